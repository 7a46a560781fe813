/*
 * Builds Gaussian kernels with a half-width of floor(4 sigma) and blurs with them, either
 * separably with the 1-D kernel through convsep or with the square kernel through conv. A sigma
 * below 0.25, or NaN, gives a single tap of 1, and the separable blurs then return their input at
 * once.
 */
#include "process/gaussblur.h"

#include <cmath>
#include <cstdint>
#include "core/base.h"
#include "core/gauss.h"
#include "core/vetarit.h"
#include "process/convolve.h"

namespace {

// For sigma = 1, b = 4 and the kernel has 9 taps. Rejecting q >= 1e9, infinity and NaN keeps 2b +
// 1 within int.
int64_t ladogauss(double sigma) {
  const double q = floor(4 * sigma);
  if (!(q < 1e9)) fatalError("Erro VETOR::aloca - Falta memoria", "");
  return int64_t(q);
}

}  // namespace

VETOR<double> gauss1d(double sigma) {
  if (!(sigma >= 0.25)) {
    VETOR<double> k(1);
    k(0) = 1.0;
    return k;
  }
  const int64_t b = ladogauss(sigma);
  const int n = int(2 * b + 1);
  VETOR<double> k(n);
  for (int i = 0; i < n; i++) {
    const int64_t d = i - b;
    k(i) = gaussiana1q(double(d * d), sigma);
  }
  normL1(k);
  return k;
}

namespace {
template <class IMG>
IMG gausskernel2dT(double sigma) {
  typedef typename IMG::PIXEL T;
  if (!(sigma >= 0.25)) return IMG(1, 1, T(1));
  const int64_t b = ladogauss(sigma);
  const int n = int(2 * b + 1);
  IMG k(n, n);
  // The sum is taken in long double over the weights after rounding to T, and each weight is then
  // divided by it.
  long double s = 0;
  for (int i = 0; i < n; i++)
    for (int j = 0; j < n; j++) {
      const int64_t di = i - b, dj = j - b;
      k.lin[i][j] = T(gaussiana2q(double(di * di + dj * dj), sigma));
      s += fabsl((long double)k.lin[i][j]);
    }
  for (int i = 0; i < n; i++)
    for (int j = 0; j < n; j++) k.lin[i][j] = T(k.lin[i][j] / s);
  return k;
}
}  // namespace

template <>
IMGFLT gausskernel2d<IMGFLT>(double sigma) {
  return gausskernel2dT<IMGFLT>(sigma);
}
template <>
IMGDBL gausskernel2d<IMGDBL>(double sigma) {
  return gausskernel2dT<IMGDBL>(sigma);
}

IMGFLT gaussblur(IMGFLT a, double sigma, char borda) {
  if (!(sigma >= 0.25)) return a;
  a.fundo = 0.5f;
  return convsep(std::move(a), gauss1d(sigma), borda);
}

IMGDBL gaussblur(IMGDBL a, double sigma, char borda) {
  if (!(sigma >= 0.25)) return a;
  a.fundo = 0.5;
  return convsep(std::move(a), gauss1d(sigma), borda);
}

IMGCOR gaussblur(IMGCOR a, double sigma) {
  if (!(sigma >= 0.25)) return a;
  return convsep(std::move(a), gauss1d(sigma));
}

// There is no sigma test here: a small sigma yields the 1 x 1 kernel, and conv still runs.
IMGFLT gaussblur2d(IMGFLT a, double sigma, char borda) {
  a.fundo = 0.5f;
  return conv(std::move(a), gausskernel2d<IMGFLT>(sigma), borda);
}

IMGDBL gaussblur2d(IMGDBL a, double sigma, char borda) {
  a.fundo = 0.5;
  return conv(std::move(a), gausskernel2d<IMGDBL>(sigma), borda);
}
