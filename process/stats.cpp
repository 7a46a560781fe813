/*
 * Computes means, extremes, deviations and norms of images, normalises them in place, builds
 * integral images of grey levels, compares images pixel by pixel, and fits a line between two grey
 * images from random pixel pairs. Templates in the anonymous namespace serve IMGFLT and IMGDBL
 * alike, reading the buffer in order up to a.n and summing in double.
 */
#include "process/stats.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>
#include "core/base.h"
#include "core/gerador.h"
#include "core/selection.h"
#include "process/resize.h"

namespace {

// The half sums in halfnormx, halfnormy and halfnorm are scaled to this value.
const double metade = 0.39894228;

template <class IMG>
double soma(const IMG& a) {
  double s = 0;
  for (int i = 0; i < a.n; i++) s += a.buf[i];
  return s;
}

template <class IMG>
double meanT(const IMG& a) {
  // The pixel count is formed in int64 so nl * nc cannot overflow int; an image with no pixels
  // gives 0 / 0, NaN.
  return soma(a) / double(int64_t(a.nl) * a.nc);
}

template <class IMG>
double stddevT(const IMG& a) {
  const double m = meanT(a);
  double s = 0;
  for (int i = 0; i < a.n; i++) {
    const double d = a.buf[i] - m;
    s += d * d;
  }
  // Dividing by n - 1 gives the sample deviation; a single pixel gives NaN.
  return sqrt(s / double(int64_t(a.nl) * a.nc - 1));
}

template <class IMG>
void escala(IMG& a, double f) {
  typedef typename IMG::PIXEL T;
  for (int i = 0; i < a.n; i++) a.buf[i] = T(a.buf[i] * f);
}

template <class IMG>
void normL1T(IMG& a) {
  typedef typename IMG::PIXEL T;
  double s = 0;
  for (int i = 0; i < a.n; i++) s += fabs(double(a.buf[i]));
  for (int i = 0; i < a.n; i++) a.buf[i] = T(a.buf[i] / s);
}

template <class IMG>
void halfnormxT(IMG& a) {
  if (a.nl < 1) return;
  double s = 0;
  // Only columns j < nc / 2 are summed (nc = 5 sums columns 0 and 1), but the whole image is
  // scaled.
  for (int i = 0; i < a.nl; i++)
    for (int j = 0; j < a.nc / 2; j++) s += a.lin[i][j];
  escala(a, metade / s);
}

template <class IMG>
void halfnormyT(IMG& a) {
  double s = 0;
  // Only rows after nl / 2 are summed: nl = 5 sums rows 3 and 4.
  for (int i = a.nl / 2 + 1; i < a.nl; i++)
    for (int j = 0; j < a.nc; j++) s += a.lin[i][j];
  escala(a, metade / s);
}

// S(i, j) = sum of f(a(r, c)) over r <= i, c <= j, modulo 2^32.
template <class F>
MATRIZ<int> integralT(const IMGGRY& a, F f) {
  const int nl = a.buf ? a.nl : 0, nc = a.buf ? a.nc : 0;
  MATRIZ<int> s(nl, nc);
  std::vector<uint32_t> acima(size_t(nc), 0);
  for (int i = 0; i < nl; i++) {
    const BYTE* row = a.lin[i];
    int* o = s.v + int64_t(i) * nc;
    uint32_t linha = 0;
    // linha is the prefix sum of row i and acima[j] adds it down column j, so acima[j] is S(i, j).
    // Example rows [1, 2], [3, 4]: acima becomes [1, 3], then [4, 10]. memcpy stores the wrapped
    // unsigned bits into the int.
    for (int j = 0; j < nc; j++) {
      linha += f(row[j]);
      acima[j] += linha;
      uint32_t v = acima[j];
      std::memcpy(&o[j], &v, sizeof v);
    }
  }
  return s;
}

// Pixel comparison over equal sizes: false at the first pair where ok fails.
template <class IMG, class OK>
bool todos(const IMG& a, const IMG& b, OK ok) {
  if (a.nl != b.nl || a.nc != b.nc) return false;
  for (int i = 0; i < a.n; i++)
    if (!ok(a.buf[i], b.buf[i])) return false;
  return true;
}

}  // namespace

double mean(const IMGFLT& a) { return meanT(a); }
double mean(const IMGDBL& a) { return meanT(a); }

double min(const IMGFLT& a) {
  // An empty image returns infinito; a NaN pixel never passes the comparison.
  double m = infinito;
  for (int i = 0; i < a.n; i++)
    if (a.buf[i] < m) m = a.buf[i];
  return m;
}

double max(const IMGFLT& a) {
  double m = -infinito;
  for (int i = 0; i < a.n; i++)
    if (a.buf[i] > m) m = a.buf[i];
  return m;
}

SHT max(const IMGSHT& a) {
  SHT m = minsht;
  for (int i = 0; i < a.n; i++)
    if (a.buf[i] > m) m = a.buf[i];
  return m;
}

double stddev(const IMGFLT& a) { return stddevT(a); }
double stddev(const IMGDBL& a) { return stddevT(a); }

double pnorm(const IMGFLT& a, double p) {
  double s = 0;
  if (p == 2) {
    for (int i = 0; i < a.n; i++) s += double(a.buf[i]) * a.buf[i];
    return sqrt(s);
  }
  // infinity is tested before p > 1 so it never reaches pow. Example p = 3 over pixels 1 and 2: (1
  // + 8)^(1/3), about 2.08.
  if (p == infinito) {
    for (int i = 0; i < a.n; i++)
      if (fabs(a.buf[i]) > s) s = fabs(a.buf[i]);
    return s;
  }
  if (p > 1) {
    for (int i = 0; i < a.n; i++) s += pow(fabs(double(a.buf[i])), p);
    return pow(s, 1 / p);
  }
  if (p == 1) {
    for (int i = 0; i < a.n; i++) s += fabs(double(a.buf[i]));
    return s;
  }
  // Reached for p below 1 or a NaN p.
  fatalError("Erro: p<1.0", "");
}

void normL1(IMGFLT& a) { normL1T(a); }
void normL1(IMGDBL& a) { normL1T(a); }
void halfnormx(IMGFLT& a) { halfnormxT(a); }
void halfnormx(IMGDBL& a) { halfnormxT(a); }
void halfnormy(IMGFLT& a) { halfnormyT(a); }
void halfnormy(IMGDBL& a) { halfnormyT(a); }

void halfnorm(VETOR<double>& a) {
  double s = 0;
  for (int i = 0; i < a.n() / 2; i++) s += a.v[i];
  const double f = metade / s;
  for (int i = 0; i < a.n(); i++) a.v[i] *= f;
}

MATRIZ<int> integral(const IMGGRY& a) {
  return integralT(a, [](BYTE x) { return uint32_t(x); });
}
MATRIZ<int> integralsq(const IMGGRY& a) {
  return integralT(a, [](BYTE x) { return uint32_t(x) * x; });
}

bool operator==(const IMGGRY& a, const IMGGRY& b) {
  return todos(a, b, [](BYTE x, BYTE y) { return x == y; });
}
bool operator!=(const IMGGRY& a, const IMGGRY& b) { return !(a == b); }
// True only when every pixel of a is strictly below its pair in b; different sizes give false.
bool operator<(const IMGGRY& a, const IMGGRY& b) {
  return todos(a, b, [](BYTE x, BYTE y) { return x < y; });
}
bool operator==(const IMGFLT& a, const IMGFLT& b) {
  return todos(a, b, [](FLT x, FLT y) { return x == y; });
}
bool operator!=(const IMGFLT& a, const IMGFLT& b) { return !(a == b); }

void ordsim(const IMGGRY& a, const IMGGRY& b, double& slope, double& intercept, double& error, double fraction,
            int nl, int nc, int npairs, int seed) {
  // K, the number of smallest residuals averaged, is nl nc fraction rounded; a NaN gives 0,
  // rejected in the loop.
  const double kd = floor(nl * fraction * nc + 0.5);
  const int K = kd == kd ? satint(kd) : 0;
  if (a.nl != b.nl || a.nc != b.nc) fatalError("Erro: Dimensoes diferentes", "");
  const IMGGRY B = resize(b, nl, nc);
  const IMGGRY A = resize(a, nl, nc);
  GERADOR g;
  ranseed(g, seed);
  VETOR<PARPIX> rec(npairs > 0 ? npairs : 0);
  for (int r = 0; r < rec.n(); r++) {
    PARPIX& p = rec.v[r];
    p.p1.l = ranint(g) % nl;
    p.p1.c = ranint(g) % nc;
    p.p2.l = ranint(g) % nl;
    p.p2.c = ranint(g) % nc;
  }
  const int n = A.n;
  VETOR<double> res(n);
  int melhor = 0;
  double menor = infinito;
  for (int r = 0; r < rec.n(); r++) {
    PARPIX& p = rec.v[r];
    const double b1 = B.lin[p.p1.l][p.p1.c] / 255.0, b2 = B.lin[p.p2.l][p.p2.c] / 255.0;
    const double a1 = A.lin[p.p1.l][p.p1.c] / 255.0, a2 = A.lin[p.p2.l][p.p2.c] / 255.0;
    // The line through (a1, b1) and (a2, b2) in 0..1 units. Example a1 = 0.2, b1 = 0.5, a2 = 0.6,
    // b2 = 0.9: slope 1, intercept 0.3.
    if (fabs(a1 - a2) > epsilon) {
      p.slope = (b1 - b2) / (a1 - a2);
      p.intercept = b2 - a2 * p.slope;
    } else {
      p.slope = p.intercept = 0;
    }
    // A zero slope, from nearly equal a values or equal b values, gets infinite error.
    if (p.slope == 0) {
      p.error = infinito;
    } else {
      // kmenor is called over 0..n - 1 with K - 1, then the first K residuals give the root mean
      // square error.
      for (int k = 0; k < n; k++) res.v[k] = fabs(p.slope * A.buf[k] / 255.0 + p.intercept - B.buf[k] / 255.0);
      if (K < 1 || K > n) fatalError("Erro: deveria ter l<=k<=r", "");
      kmenor(res, 0, K - 1, n - 1);
      double s = 0;
      for (int k = 0; k < K; k++) s += res.v[k];
      p.error = sqrt(s / K);
    }
    // Strict < keeps the first of equal errors; if none is finite, pair 0 is returned.
    if (p.error < menor) {
      menor = p.error;
      melhor = r;
    }
  }
  const PARPIX& w = rec(melhor);
  slope = w.slope;
  intercept = w.intercept;
  error = w.error;
}
