// MATRIZ<T>: dense row-major matrix with value semantics, and the linear
// algebra on MATRIZ<double>.
#pragma once
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>
#include "core/base.h"
#include "core/vetor.h"

template <class T>
class MATRIZ {
 public:
  T* v;     // nl*nc elements, row after row; null when empty
  int nl;
  int nc;
  int n;

  // Sets the size and allocates; the previous buffer is not freed. Elements
  // are left undefined. A negative size or one beyond int32 is fatal.
  void aloca(int nl0, int nc0) {
    v = nullptr;
    nl = 0;
    nc = 0;
    n = 0;
    int64_t tot = int64_t(nl0) * int64_t(nc0);
    if (nl0 < 0 || nc0 < 0 || tot > int64_t(maxint32)) fatalError("Erro MATRIZ::aloca - Falta memoria", "");
    if (tot >= 1) {
      try {
        v = new T[size_t(tot)];
      } catch (const std::bad_alloc&) {
        fatalError("Erro MATRIZ::aloca - Falta memoria", "");
      }
    }
    nl = nl0;
    nc = nc0;
    n = int(tot);
  }

  MATRIZ() { aloca(0, 0); }
  MATRIZ(int nl0, int nc0) { aloca(nl0, nc0); }

  // MATRIZ<double>(2, 3, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0): the elements in
  // row-major order; at least nl*nc values must be given.
  template <class... A, class U = T, std::enable_if_t<std::is_same<U, double>::value, int> = 0>
  MATRIZ(int nl0, int nc0, double v0, double v1, A... rest) {
    static_assert((std::is_convertible<A, double>::value && ...), "valores devem ser double");
    aloca(nl0, nc0);
    if (n < 1) return;
    if (int64_t(2 + sizeof...(rest)) < int64_t(n))
      fatalError("Erro MATRIZ::MATRIZ - Numero de valores invalido", "");
    double vals[] = {v0, v1, static_cast<double>(rest)...};
    for (int i = 0; i < n; i++) v[i] = vals[i];
  }

  MATRIZ(const MATRIZ& o) {
    aloca(o.nl, o.nc);
    copyelems(o);
  }

  MATRIZ(MATRIZ&& o) noexcept : v(o.v), nl(o.nl), nc(o.nc), n(o.n) {
    o.v = nullptr;
    o.nl = o.nc = o.n = 0;
  }

  MATRIZ& operator=(const MATRIZ& o) {
    if (this == &o) return *this;
    if (nl != o.nl || nc != o.nc) {
      delete[] v;
      aloca(o.nl, o.nc);
    }
    copyelems(o);
    return *this;
  }

  MATRIZ& operator=(MATRIZ&& o) noexcept {
    if (this == &o) return *this;
    delete[] v;
    v = o.v;
    nl = o.nl;
    nc = o.nc;
    n = o.n;
    o.v = nullptr;
    o.nl = o.nc = o.n = 0;
    return *this;
  }

  ~MATRIZ() { delete[] v; }

  // Always re-allocates: the contents are lost even when the size is the same.
  void redim(int nl0, int nc0) {
    delete[] v;
    v = nullptr;
    aloca(nl0, nc0);
  }

  T& operator()(int l, int c) {
    if (unsigned(l) >= unsigned(nl) || unsigned(c) >= unsigned(nc))
      fatalError("Erro MATRIZ::operator(l,c) - Indice invalido", "");
    return v[size_t(l) * size_t(nc) + size_t(c)];
  }
  const T& operator()(int l, int c) const { return const_cast<MATRIZ&>(*this)(l, c); }

 private:
  void copyelems(const MATRIZ& o) {
    if (o.n > 0) memcpy(static_cast<void*>(v), o.v, size_t(o.n) * sizeof(T));
  }
};

VETOR<double> operator*(const MATRIZ<double>& a, const VETOR<double>& x);
VETOR<double> operator*(const VETOR<double>& x, const MATRIZ<double>& a);
MATRIZ<double> operator*(const MATRIZ<double>& a, const MATRIZ<double>& b);
MATRIZ<double> operator*(double s, const MATRIZ<double>& a);
MATRIZ<double> operator+(const MATRIZ<double>& a, const MATRIZ<double>& b);
MATRIZ<double> operator-(const MATRIZ<double>& a, const MATRIZ<double>& b);
MATRIZ<double> operator-(MATRIZ<double> a);
MATRIZ<double> transposta(const MATRIZ<double>& a);
MATRIZ<double> identidade(int n);
// p-norm of all elements taken as one vector (p = infinito: largest |x|).
double norma(const MATRIZ<double>& a, double p);

// Cyclic Jacobi on a symmetric matrix: eigenvalues in d (unsorted), unit
// eigenvectors in the columns of v. Zeroes the part of a above the diagonal.
void JACOBI(MATRIZ<double>& a, VETOR<double>& d, MATRIZ<double>& v, int& nrot);
// Sorts d descending, moving the columns of v alike.
void eigord(VETOR<double>& d, MATRIZ<double>& v);
void eigsym(MATRIZ<double> a, VETOR<double>& d, MATRIZ<double>& v);

// Crout LU with implicit partial pivoting, in place; d is the interchange parity.
void LUDCMP(MATRIZ<double>& a, VETOR<int>& indx, double& d);
void LUSOLVE(const MATRIZ<double>& a, const VETOR<int>& indx, VETOR<double>& b);
VETOR<double> lineq(MATRIZ<double> a, VETOR<double> b);
MATRIZ<double> lineq(MATRIZ<double> a, const MATRIZ<double>& b);
double det(MATRIZ<double> a);
MATRIZ<double> inv(MATRIZ<double> a);

// Gauss-Jordan with full pivoting: a becomes its inverse, b the solutions.
// Returns 0 on success, 1/2 for bad sizes, 3/4 for a singular matrix.
int gaussj(MATRIZ<double>& a, MATRIZ<double>& b);
void gaussjerro(MATRIZ<double>& a, MATRIZ<double>& b);
