/*
 * Builds the kernels for edge detection and the filters that use them. There are fixed 3 x 3 and 2
 * x 2 tables, a Laplacian of Gaussian, and Gaussian-derivative kernels sampled at rotated tap
 * positions. derivada samples a derivative kernel and grnormal scales it by the half sum of the
 * unturned kernel. The gradient filters convolve with both kernels and combine them into a
 * magnitude. divergenteT combines the 1-D normal1 convolutions, and gradthresh takes a percentile
 * of the magnitude. Every kernel side goes through meialargura, so an oversized or NaN sigma ends
 * fatally before any allocation.
 */
#include "process/edges.h"

#include <cmath>
#include <cstdint>
#include <string>
#include "core/base.h"
#include "core/gauss.h"
#include "core/selection.h"
#include "process/convolve.h"
#include "process/stats.h"

namespace {

// Target sum of the half kernel in grnormal: the factor metade / s brings the half sum to this
// value.
const double metade = 0.39894228;

IMGFLT fixo(int n, const FLT* v) {
  IMGFLT k(n, n);
  k.carrega(v);
  return k;
}

// The 'x' or 'y' table of a fixed kernel.
IMGFLT direcional(char d, const char* nome, int n, const FLT* x, const FLT* y) {
  if (d == 'x') return fixo(n, x);
  if (d == 'y') return fixo(n, y);
  fatalError(std::string("Erro ") + nome + ": direcao invalido", "");
}

// Half-width floor(m sigma) of a kernel whose side 2w + 1 must fit the image
// sizes; beyond, the allocation fails.
int meialargura(double m, double sigma, const char* msg) {
  const double w = floor(m * sigma);
  // The negated test also catches a NaN width. Example: m = 5 and sigma = 1.5 give w = 7, a 15 x
  // 15 kernel.
  if (!(w <= (maxint32 - 1) / 2)) fatalError(msg, "");
  return int(w);
}

// Derivative of the Gaussian along x (dx) or y, turned by angle, unscaled.
template <class IMG>
IMG derivada(double sigma, double angle, bool dx) {
  typedef typename IMG::PIXEL T;
  const int w = meialargura(5, sigma, IMG::msgaloca);
  MATRIZ<double> m(2, 2, cos(angle), sin(angle), -sin(angle), cos(angle));
  IMG k(2 * w + 1, 2 * w + 1);
  for (int i = 0; i < k.nl; i++)
    for (int j = 0; j < k.nc; j++) {
      // The centre tap is (0, 0) and row 0, column 0 is (-w, w). The point is turned by rotpt
      // before the derivative is sampled there.
      double x = j - w, y = w - i;
      rotpt(x, y, m);
      k.lin[i][j] = T(dx ? dgaussiana2x(x, y, sigma) : dgaussiana2y(x, y, sigma));
    }
  return k;
}

// The scaled kernel: S is the half sum of the unturned kernel (the columns
// left of the centre for dx, the rows below it for dy).
template <class IMG>
IMG grnormal(double sigma, double angle, bool dx) {
  typedef typename IMG::PIXEL T;
  if (!(sigma > 0)) fatalError(dx ? "Erro grnormalx: desvio muito pequeno" : "Erro grnormaly: desvio muito pequeno", "");
  IMG k0 = derivada<IMG>(sigma, 0, dx);
  double s = 0;
  if (dx) {
    for (int i = 0; i < k0.nl; i++)
      for (int j = 0; j < k0.nc / 2; j++) s += k0.lin[i][j];
  } else {
    // nl / 2 + 1 = w + 1: only the rows strictly below the centre (y < 0) are summed. For dx, j <
    // nc / 2 = w keeps the columns with x < 0.
    for (int i = k0.nl / 2 + 1; i < k0.nl; i++)
      for (int j = 0; j < k0.nc; j++) s += k0.lin[i][j];
  }
  // The turned kernel is scaled by the unturned kernel's half sum, so every angle shares one
  // scale. Angle 0 reuses k0 instead of sampling it again.
  IMG k = angle == 0 ? std::move(k0) : derivada<IMG>(sigma, angle, dx);
  const double f = metade / s;
  for (int i = 0; i < k.n; i++) k.buf[i] = T(k.buf[i] * f);
  return k;
}

template <class IMG>
IMG gradientT(const IMG& a, double sigma, double angle) {
  typedef typename IMG::PIXEL T;
  const IMG gx = conv(a, grnormal<IMG>(sigma, angle, true), 'x');
  const IMG gy = conv(a, grnormal<IMG>(sigma, angle, false), 'x');
  IMG r(a.nl, a.nc);
  // The squares are summed in double before the result is cast back to the pixel type.
  for (int i = 0; i < r.n; i++) r.buf[i] = T(sqrt(double(gx.buf[i]) * gx.buf[i] + double(gy.buf[i]) * gy.buf[i]));
  return r;
}

template <class IMG>
IMG divergenteT(const IMG& entx, const IMG& enty, double sigma) {
  typedef typename IMG::PIXEL T;
  if (entx.nl != enty.nl || entx.nc != enty.nc)
    fatalError("Erro Divergente: entx e enty tem dimensoes diferentes", "");
  const VETOR<double> k = normal1(sigma);
  const IMG dx = convx(entx, k, 'x'), dy = convy(enty, k, 'x');
  IMG r(entx.nl, entx.nc);
  // A difference, not a sum: the y derivative is taken along rows that grow downwards while y
  // points up.
  for (int i = 0; i < r.n; i++) r.buf[i] = T(dx.buf[i] - dy.buf[i]);
  return r;
}

}  // namespace

IMGFLT laplace8() {
  static const FLT v[] = {-1, -1, -1, -1, 8, -1, -1, -1, -1};
  return fixo(3, v);
}
IMGFLT laplace4() {
  static const FLT v[] = {0, -1, 0, -1, 4, -1, 0, -1, 0};
  return fixo(3, v);
}
IMGFLT sobel(char d) {
  static const FLT x[] = {1, 0, -1, 2, 0, -2, 1, 0, -1}, y[] = {-1, -2, -1, 0, 0, 0, 1, 2, 1};
  return direcional(d, "sobel", 3, x, y);
}
IMGFLT prewitt(char d) {
  static const FLT x[] = {1, 0, -1, 1, 0, -1, 1, 0, -1}, y[] = {-1, -1, -1, 0, 0, 0, 1, 1, 1};
  return direcional(d, "prewitt", 3, x, y);
}
IMGFLT sobeld(char d) {
  static const FLT x[] = {0, -1, -2, 1, 0, -1, 2, 1, 0}, y[] = {-2, -1, 0, -1, 0, 1, 0, 1, 2};
  return direcional(d, "sobeld", 3, x, y);
}
IMGFLT prewittd(char d) {
  static const FLT x[] = {0, -1, -1, 1, 0, -1, 1, 1, 0}, y[] = {-1, -1, 0, -1, 0, 1, 0, 1, 1};
  return direcional(d, "prewittd", 3, x, y);
}
IMGFLT roberts(char d) {
  static const FLT x[] = {0, -1, 1, 0}, y[] = {-1, 0, 0, 1};
  return direcional(d, "roberts", 2, x, y);
}

IMGFLT lapgauss(double sigma) {
  // The negated test also maps a NaN sigma to the 1 x 1 zero kernel.
  if (!(sigma > 0)) return IMGFLT(1, 1, 0.0f);
  const int w = meialargura(3, sigma, IMGFLT::msgaloca);
  IMGFLT k(2 * w + 1, 2 * w + 1);
  for (int i = 0; i < k.nl; i++)
    for (int j = 0; j < k.nc; j++) {
      // Only the squared distance to the centre is passed, so the kernel is radially symmetric.
      // sigma = 1 gives w = 3, a 7 x 7 kernel.
      const double di = i - w, dj = j - w;
      k.lin[i][j] = FLT(lapgaussianaq(di * di + dj * dj, sigma));
    }
  return k;
}

IMGFLT lapgaussfilter(IMGFLT a, double sigma) { return conv(std::move(a), lapgauss(sigma), 'x'); }

template <>
IMGDBL grnormalx<IMGDBL>(double sigma, double angle) {
  return grnormal<IMGDBL>(sigma, angle, true);
}
template <>
IMGFLT grnormalx<IMGFLT>(double sigma, double angle) {
  return grnormal<IMGFLT>(sigma, angle, true);
}
template <>
IMGDBL grnormaly<IMGDBL>(double sigma, double angle) {
  return grnormal<IMGDBL>(sigma, angle, false);
}
template <>
IMGFLT grnormaly<IMGFLT>(double sigma, double angle) {
  return grnormal<IMGFLT>(sigma, angle, false);
}

IMGDBL grnormalxfilter(IMGDBL a, double sigma, double angle) {
  return conv(std::move(a), grnormalx<IMGDBL>(sigma, angle), 'x');
}
IMGFLT grnormalxfilter(IMGFLT a, double sigma, double angle) {
  return conv(std::move(a), grnormalx<IMGFLT>(sigma, angle), 'x');
}
IMGDBL grnormalyfilter(IMGDBL a, double sigma, double angle) {
  return conv(std::move(a), grnormaly<IMGDBL>(sigma, angle), 'x');
}
IMGFLT grnormalyfilter(IMGFLT a, double sigma, double angle) {
  return conv(std::move(a), grnormaly<IMGFLT>(sigma, angle), 'x');
}

IMGDBL gradient(IMGDBL a, double sigma, double angle) { return gradientT(a, sigma, angle); }
IMGFLT gradient(IMGFLT a, double sigma, double angle) { return gradientT(a, sigma, angle); }

double gradthresh(IMGDBL a, double p, double sigma) {
  const IMGDBL g = gradient(std::move(a), sigma, 0);
  const int n = g.n;
  VETOR<FLT> v(n);
  for (int i = 0; i < n; i++) v.v[i] = FLT(fabs(g.buf[i]));
  // Examples with n = 100: p = 50 gives bd = 50, the 50th smallest; p = -2 gives 100 - 2 = 98; p =
  // 0 gives 0, returned as 0.
  const double bd = p >= 0 ? floor(p * n / 100 + 0.5) : n - floor(0.5 - p);
  if (!(bd >= 1)) return 0.0;  // NaN included
  if (bd > n) return 1.0;
  // The rank bd is passed to kmenor as the 0-based index bd - 1.
  return kmenor(v, 0, int(bd) - 1, n - 1);
}

VETOR<double> normal1(double sigma) {
  // The bound keeps w = floor(5 sigma) at least 1: 5 * 0.3335 is about 1.67, giving 3 taps.
  if (!(sigma > 0.3334)) fatalError("Erro normal1: desvio muito pequeno", "");
  const int w = meialargura(5, sigma, "Erro VETOR::aloca - Falta memoria");
  VETOR<double> k(2 * w + 1);
  // Tap i sits at offset i - w from the centre.
  for (int i = 0; i < k.n(); i++) k.v[i] = dgaussiana1(i - w, sigma);
  halfnorm(k);
  return k;
}

IMGDBL Divergente(IMGDBL entx, IMGDBL enty, double sigma) { return divergenteT(entx, enty, sigma); }
IMGFLT Divergente(IMGFLT entx, IMGFLT enty, double sigma) { return divergenteT(entx, enty, sigma); }

void rotpt(double& x, double& y, const MATRIZ<double>& m) {
  if (m.nl != 2 || m.nc != 2) fatalError("Inesperado", "");
  // The new x is held apart because y must still be computed from the old x.
  const double nx = x * m.v[0] + y * m.v[2];
  y = x * m.v[1] + y * m.v[3];
  x = nx;
}
