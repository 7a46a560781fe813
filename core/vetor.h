// VETOR<T>: bounds-checked one-dimensional array with value semantics.
#pragma once
#include <cstring>
#include <new>
#include <type_traits>
#include "core/base.h"

// Fixed-size array whose plain accessor stops the program on a bad index. Copies are deep: each
// object owns v and frees it with delete[].
template <class T>
class VETOR {
 public:
  T* v;
  int n_;
  // Value handed out for an out-of-range index in the 'n' and 'c' access modes. A write through it
  // changes only this field.
  T fundo{};
  // Offset added to the index in access mode 'c'. aloca resets it to 0, and copying carries it
  // along.
  int ci;

  // Does not free v, so redim and operator= delete it first. The () value-initialises, so numeric
  // elements start at zero; n <= 0 leaves v null.
  void aloca(int n) {
    n_ = n;
    ci = 0;
    v = nullptr;
    if (n > 0) {
      v = new (std::nothrow) T[size_t(n)]();
      if (v == nullptr) fatalError("Erro VETOR::aloca - Falta memoria", "");
    }
  }

  VETOR() { aloca(0); }
  explicit VETOR(int n) { aloca(n); }

  // VETOR<double>(3, 1, 0.5, -1): a count followed by exactly that many values.
  template <class A0, class... A,
            class = std::enable_if_t<std::is_convertible<A0, T>::value>>
  VETOR(int n, A0 first, A... rest) {
    // The enable_if keeps this form apart from VETOR(int). This form needs at least one value, and
    // the count must match them exactly.
    if (n != int(1 + sizeof...(rest))) fatalError("Erro VETOR::VETOR - Numero de valores invalido", "");
    aloca(n);
    T vals[] = {static_cast<T>(first), static_cast<T>(rest)...};
    for (int i = 0; i < n; i++) v[i] = vals[i];
  }

  VETOR(const VETOR& o) {
    aloca(o.n_);
    ci = o.ci;
    copyelems(o);
  }

  VETOR& operator=(const VETOR& o) {
    if (this == &o) return *this;
    // Storage is reused when the sizes match, so only a size change reallocates.
    if (n_ != o.n_) {
      delete[] v;
      aloca(o.n_);
    }
    ci = o.ci;
    copyelems(o);
    return *this;
  }

  ~VETOR() { delete[] v; }

  void redim(int n) {
    if (n == n_) return;
    delete[] v;
    aloca(n);
  }

  int n() const { return n_; }

  T& operator()(int i) {
    if (i < 0 || i >= n_) fatalError("Erro VETOR::operator() - Indice invalido", "");
    return v[i];
  }
  const T& operator()(int i) const { return const_cast<VETOR&>(*this)(i); }

  T& operator()(int i, int modo) {
    switch (modo) {
      case 'n': case 0:
        return (i >= 0 && i < n_) ? v[i] : fundo;
      case 'e': case 2:
        if (i < 0 || i >= n_) fatalError("Erro VETOR::operator(i,'e') - Indice invalido", "");
        return v[i];
      case 'r': case 3: {
        if (n_ <= 0) fatalError("Erro VETOR::operator(i,'r') - Vetor vazio", "");
        // 'r' wraps the index: with n = 5, i = -1 gives k = -1 % 5 = -1, and then 4.
        int k = i % n_;
        if (k < 0) k += n_;
        return v[k];
      }
      case 'c': case 4: {
        // Adding in long long keeps i + ci from overflowing int.
        long long k = (long long)i + ci;
        return (k >= 0 && k < n_) ? v[k] : fundo;
      }
      default:
        fatalError("Erro VETOR::operator(i,modo) - modo invalido", "");
    }
  }

 private:
  void copyelems(const VETOR& o) {
    if (o.n_ <= 0) return;
    // Trivially copyable elements are copied with one memcpy; other types go through their own
    // assignment.
    if (std::is_trivially_copyable<T>::value)
      memcpy(static_cast<void*>(v), o.v, size_t(o.n_) * sizeof(T));
    else
      for (int i = 0; i < o.n_; i++) v[i] = o.v[i];
  }
};
