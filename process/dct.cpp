/*
 * Discrete cosine transforms of vectors and FLT images built on the complex fft, plus a Walsh
 * transform and zig-zag scan orders. A PLANODCT holds the rotation weights and complex work
 * buffers for one length. The shared planos cache hands plans to dct1 and dct2, so a call that
 * reuses one of the two latest lengths up to 1024 builds nothing. dct2 runs the 1-D rule along
 * every row into a work image, then along every column back into its own copy of a.
 */
#include "process/dct.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>
#include "core/base.h"
#include "process/fft.h"

namespace {

const double PI = 3.141592653589793;
const double RAIZ2 = 1.4142135623730951;

// Weights and work buffers of the DCT of one length.
class PLANODCT {
 public:
  explicit PLANODCT(int n) : n_(n) {
    // Odd lengths mirror x into a buffer of 2n elements, so the buffers need twice the length; n =
    // 5 gives 10.
    const int64_t m = n % 2 ? 2 * int64_t(n) : n;
    if (m > maxint32) fatalError("Erro VETOR::aloca - Falta memoria", "");
    v_.resize(size_t(m));
    V_.resize(size_t(m));
    wd_.resize(size_t(n));
    wi_.resize(size_t(n));
    const double sd = sqrt(2.0 * n);
    for (int k = 0; k < n; k++) {
      const double t = PI * k / (2.0 * n);
      wd_[k] = CPXD(cos(t), -sin(t)) / sd;
      wi_[k] = sd * CPXD(cos(t), sin(t));
    }
    // Tap 0 is scaled apart from the others; its inverse weight is divided by root 2 for even n
    // but multiplied for odd n, matching the two different inverse branches.
    if (n > 0) {
      wd_[0] /= RAIZ2;
      if (n % 2 == 0)
        wi_[0] /= RAIZ2;
      else
        wi_[0] *= RAIZ2;
    }
  }

  // x[0..n-1] -> X[0..n-1]; x and X may be the same array.
  void direta(const double* x, double* X) {
    const int n = n_;
    CPXD* v = v_.data();
    if (n % 2 == 0) {
      // Even samples go forward into the first half and odd ones backward into the second; n = 6
      // gives v = x0 x2 x4 x5 x3 x1, so one n-point fft serves.
      for (int i = 0; i < n / 2; i++) {
        v[i] = x[2 * i];
        v[n / 2 + i] = x[n - 1 - 2 * i];
      }
      fft(v, n, V_.data());
      for (int k = 0; k < n; k++) X[k] = 2 * (V_[k] * wd_[k]).real();
    } else {
      // x followed by its mirror; n = 3 gives x0 x1 x2 x2 x1 x0. Only the first n outputs are
      // kept.
      for (int i = 0; i < n; i++) v[i] = v[2 * n - 1 - i] = x[i];
      fft(v, 2 * n, V_.data());
      for (int k = 0; k < n; k++) X[k] = (V_[k] * wd_[k]).real();
    }
  }

  int n() const { return n_; }

  void inversa(const double* X, double* x) {
    const int n = n_;
    CPXD* v = v_.data();
    if (n % 2 == 0) {
      for (int k = 0; k < n; k++) v[k] = X[k] * wi_[k];
      ifft(v, n, V_.data());
      // Undoes direta's reordering: the first half of the result fills the even positions, and the
      // second half, read backward, fills the odd ones.
      for (int m = 0; m < n / 2; m++) x[2 * m] = V_[m].real();
      for (int m = 1; m <= n / 2; m++) x[2 * m - 1] = V_[n - m].real();
    } else {
      for (int k = 0; k < n; k++) v[k] = X[k] * wi_[k];
      v[n] = 0;
      // The upper half of the 2n-point spectrum is rebuilt from X in reverse and turned by -i;
      // element n stays 0.
      for (int h = 1; h < n; h++) v[n + h] = CPXD(0, -1) * X[n - h] * wi_[h];
      ifft(v, 2 * n, V_.data());
      for (int i = 0; i < n; i++) x[i] = V_[i].real();
    }
  }

 private:
  int n_;
  std::vector<CPXD> v_, V_, wd_, wi_;
};

// The plans of the last two lengths up to 1024 used are kept, so that a
// transform repeated block by block computes no weights and allocates nothing.
class PLANOS {
 public:
  // A longer length's plan is built into the caller's `proprio`.
  PLANODCT& operator()(int n, std::unique_ptr<PLANODCT>& proprio) {
    // Lengths above 1024 are not cached; such a plan lives only as long as the caller's proprio.
    if (n > 1024) {
      proprio.reset(new PLANODCT(n));
      return *proprio;
    }
    for (int i = 0; i < 2; i++)
      if (curtos_[i] && curtos_[i]->n() == n) {
        ultimo_ = i;
        return *curtos_[i];
      }
    // A miss replaces the slot not used last: lengths 8, 16, 8, 32 put 8 in slot 1 and 16 in slot
    // 0, find 8 again, then let 32 replace 16.
    ultimo_ = 1 - ultimo_;
    curtos_[ultimo_].reset(new PLANODCT(n));
    return *curtos_[ultimo_];
  }

 private:
  std::unique_ptr<PLANODCT> curtos_[2];
  int ultimo_ = 0;
};
PLANOS planos;

VETOR<double> dct1(VETOR<double> x, bool inversa) {
  if (x.n() < 1) x(0);  // no weight w[0]: the index message
  std::unique_ptr<PLANODCT> proprio;
  PLANODCT& p = planos(x.n(), proprio);
  if (inversa)
    p.inversa(x.v, x.v);
  else
    p.direta(x.v, x.v);
  return x;
}

// Rows into a work image, then its columns back into a.
IMGFLT dct2(IMGFLT a, bool inversa) {
  if (!a.buf) return a;
  IMGFLT w(a.nl, a.nc);
  // One buffer long enough for either a row or a column, transformed in place.
  std::vector<double> lin(static_cast<size_t>(a.nc > a.nl ? a.nc : a.nl));
  auto transforma = [&](PLANODCT& p) {
    if (inversa)
      p.inversa(lin.data(), lin.data());
    else
      p.direta(lin.data(), lin.data());
  };
  {
    // The row plan, if it was the caller's own, is freed here before the column plan is built.
    std::unique_ptr<PLANODCT> proprio;
    PLANODCT& p = planos(a.nc, proprio);
    for (int i = 0; i < a.nl; i++) {
      for (int j = 0; j < a.nc; j++) lin[j] = a.lin[i][j];
      transforma(p);
      for (int j = 0; j < a.nc; j++) w.lin[i][j] = FLT(lin[j]);
    }
  }
  std::unique_ptr<PLANODCT> proprio;
  PLANODCT& p = planos(a.nl, proprio);
  for (int j = 0; j < a.nc; j++) {
    for (int i = 0; i < a.nl; i++) lin[i] = w.lin[i][j];
    transforma(p);
    for (int i = 0; i < a.nl; i++) a.lin[i][j] = FLT(lin[i]);
  }
  return a;
}

// Exponent of the last walsh image.
int walshM = 0;

// The zig-zag walk: visita(r, c) for every position in order.
template <class V, class F>
void zigzagT(int nl, int nc, V& v, F elemento) {
  if (nl < 1 || nc < 1) {
    v.redim(0);
    return;
  }
  const int64_t tot = int64_t(nl) * nc;
  // Position counts beyond int32 end the program as an allocation failure; v is re-dimensioned
  // only when its size differs.
  if (tot > maxint32) fatalError("Erro VETOR::aloca - Falta memoria", "");
  if (v.n() != tot) v.redim(int(tot));
  int i = 0;
  // Each step walks one anti-diagonal r + c = s, and even s runs from the bottom row up. A 2 x 3
  // image indexed r*nc+c gives 0 1 3 4 2 5.
  for (int64_t s = 0; s <= int64_t(nl) + nc - 2; s++) {
    const int r0 = int(s - nc + 1 > 0 ? s - nc + 1 : 0), r1 = int(s < nl - 1 ? s : nl - 1);
    if (s % 2 == 0)
      for (int r = r1; r >= r0; r--) v.v[i++] = elemento(r, int(s - r));
    else
      for (int r = r0; r <= r1; r++) v.v[i++] = elemento(r, int(s - r));
  }
}

}  // namespace

VETOR<double> dct(VETOR<double> x) { return dct1(std::move(x), false); }
VETOR<double> idct(VETOR<double> x) { return dct1(std::move(x), true); }
IMGFLT dct(IMGFLT a) { return dct2(std::move(a), false); }
IMGFLT idct(IMGFLT a) { return dct2(std::move(a), true); }

IMGFLT walsh(IMGFLT a) {
  const int n = a.nl;
  if (n != a.nc || n == 0) fatalError("Erro: Imagem deve ser quadrada", "");
  const int M = arredonda(quillmar::log2(n));
  walshM = M;
  // M is the rounded log2, so n = 6 gives M = 3, and 8 != 6 fails the check.
  if (M < 0 || M > 30 || (1 << M) != n) fatalError("Erro: Imagem deve ser quadrada e de dimensao 2^M", "");
  // h[u][x] = sum over b of p_b(u) x_b, mod 2.
  std::vector<unsigned char> h(size_t(n) * size_t(n));
  for (int u = 0; u < n; u++)
    for (int x = 0; x < n; x++) {
      int e = 0;
      for (int b = 0; b < M; b++) e += __builtin_popcount(unsigned(u) >> (M - 1 - b)) * ((x >> b) & 1);
      h[size_t(u) * n + x] = (unsigned char)(e & 1);
    }
  // raiz equals n. With n = 2 (M = 1, h[u][x] = u x mod 2), r(0, 0) = (a00 + a01 + a10 + a11) / 2.
  const double raiz = sqrt(double(n) * n);
  IMGFLT r(n, n);
  for (int u = 0; u < n; u++)
    for (int v = 0; v < n; v++) {
      double s = 0;
      for (int x = 0; x < n; x++) {
        const unsigned char hu = h[size_t(u) * n + x];
        const FLT* ax = a.lin[x];
        for (int y = 0; y < n; y++) {
          const double t = ax[y] / raiz;
          // The sign is -1 raised to the sum of the two parities, so each output sums all n^2
          // inputs, n^4 steps in all.
          s += (hu ^ h[size_t(v) * n + y]) ? -t : t;
        }
      }
      r.lin[u][v] = FLT(s);
    }
  return r;
}

void zigzag(int nl, int nc, VETOR<int>& v) {
  zigzagT(nl, nc, v, [nc](int r, int c) { return r * nc + c; });
}
void zigzag(int nl, int nc, VETOR<PONTOI2>& v) {
  zigzagT(nl, nc, v, [](int r, int c) { return PONTOI2(r, c); });
}
