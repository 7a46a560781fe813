/*
 * Angle measures for 2-D points, spherical-style coordinates in 3 and 4 dimensions, cyclic finite
 * differences and uniform B-spline curves over a VETOR<PONTO2> of control points. Each curve
 * evaluator maps t through parameter, turns it into a knot position u, and lets blend sum a basis
 * function over the control points near u. bspoint, bsdiff1 and bsdiff2 differ only in whether
 * they pass the cubic basis or one of its derivatives.
 */
#include "draw/curves.h"

#include <cmath>
#include <limits>

namespace {

constexpr double pi = 3.141592653589793, dpi = 6.283185307179586;

// atan2(y, x) reduced to [0, 2 pi).
double angle(double y, double x) {
  double a = fmod(atan2(y, x), dpi);
  if (a < 0) a += dpi;
  return a;
}

double parameter(double t, char modo) {
  // Mode 'n' clamps t to [0, 1], and mode 'r' wraps it, so t = -0.25 becomes 0.75. Any other mode
  // is fatal.
  if (modo == 'n') return t < 0 ? 0 : (t > 1 ? 1 : t);
  if (modo == 'r') {
    t = fmod(t, 1.0);
    return t < 0 ? t + 1 : t;
  }
  fatalError("Erro: modo invalido", "");
}

// Sum of w(u - j) c(j) for j = k - lo .. k + hi, k = floor(u); indices
// outside the control points are left out (w is still evaluated).
template <class W>
PONTO2 blend(const VETOR<PONTO2>& c, double u, int lo, int hi, W w) {
  const int64_t k = satint(floor(u));
  PONTO2 s(0, 0);
  // The window indices are computed in int64_t.
  for (int64_t j = k - lo; j <= k + hi; j++) {
    const double b = w(u - double(j));
    if (j < 0 || j >= c.n()) continue;
    s.x += b * c.v[j].x;
    s.y += b * c.v[j].y;
  }
  return s;
}

template <class W>
PONTO2 cubic(const VETOR<PONTO2>& c, double t, char modo, W w) {
  t = parameter(t, modo);
  // u = t (n - 3) + 1 spans [1, n - 2]. At t = 0 the weights on c0..c3 are bs3(1), bs3(0), bs3(-1)
  // and bs3(-2), that is 1/6, 4/6, 1/6 and 0, so the curve starts near c1, not at c0.
  return blend(c, t * (c.n() - 3) + 1, 1, 2, w);
}

}  // namespace

// A cheap measure in [0, 4) that grows with the true angle. The point is scaled to |x| + |y| = 1
// and each quadrant adds one unit, so (1, 1) gives 0.5 and (-1, 0) gives 2. A point within epsilon
// of the origin gives 0.
double pseudoang4(PONTO2 p) {
  const double s = fabs(p.x) + fabs(p.y);
  if (s <= epsilon) return 0;
  const double x = p.x / s, y = p.y / s;
  if (x > 0 && y >= 0) return y;
  if (x <= 0 && y > 0) return 1 - x;
  if (x < 0 && y <= 0) return 2 - y;
  if (x >= 0 && y < 0) return 3 + x;
  return std::numeric_limits<double>::quiet_NaN();
}

// Eight units per turn, computed from coordinate ratios: (1, 0) gives 0, (1, 1) gives 1 and (0, 1)
// gives 2. A point near zero is fatal.
double pseudoang8(PONTO2 p) {
  const double x = p.x, y = p.y;
  if (fabs(x) < epsilon && fabs(y) < epsilon) fatalError("Erro: Vetor nulo", "");
  if (fabs(x) > fabs(y)) {
    const double r = y / x;
    if (x > 0) return r >= 0 ? r : r + 8;
    return r + 4;
  }
  return y > 0 ? 2 - x / y : 6 - x / y;
}

double angle2pi(PONTO2 p) { return angle(p.y, p.x); }

PONTO3 cart2sph3(PONTO3 p) {
  const double x = p.v[0], y = p.v[1], z = p.v[2];
  const double r = sqrt(x * x + y * y + z * z);
  if (r < epsilon) return PONTO3(0, 0, 0);
  // The first angle is angle(y, x) + pi, which lies in [pi, 3 pi). The second is acos(z / r),
  // which lies in [0, pi].
  return PONTO3(r, angle(y, x) + pi, acos(z / r));
}

PONTO4 cart2sph4(PONTO4 p) {
  const double* v = p.v;
  const double r = sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2] + v[3] * v[3]);
  if (r < epsilon) return PONTO4(0, 0, 0, 0);
  return PONTO4(r, angle(v[1], v[0]) + pi, acos(v[2] / r), acos(v[3] / r));
}

PONTO4 pseudoang4d(PONTO4 p) {
  const double* v = p.v;
  const double s = fabs(v[0]) + fabs(v[1]) + fabs(v[2]) + fabs(v[3]);
  if (s < epsilon) return PONTO4(0, 0, 0, 0);
  // The L1 counterpart of cart2sph4. It uses s = |v0| + ... + |v3| in place of r, pseudoang4 for
  // the first angle, and 1 - v/s, in [0, 2], in place of each acos.
  return PONTO4(s, pseudoang4(PONTO2(v[0], v[1])), 1 - v[2] / s, 1 - v[3] / s);
}

void vet2shape(const VETOR<double>& v, VETOR<PONTO2>& shape) {
  shape.redim(v.n());
  for (int i = 0; i < v.n(); i++) shape.v[i] = PONTO2(i, v.v[i]);
}

VETOR<PONTO2> diff1(const VETOR<PONTO2>& p) {
  const int n = p.n();
  VETOR<PONTO2> r(n);
  for (int i = 0; i < n; i++) {
    // Indices wrap, so the points form a closed curve: point 0 uses points n - 1 and 1.
    const PONTO2 a = p.v[(i + n - 1) % n], b = p.v[(i + 1) % n];
    r.v[i] = PONTO2((b.x - a.x) / 2, (b.y - a.y) / 2);
  }
  return r;
}

VETOR<PONTO2> diff2(const VETOR<PONTO2>& p) {
  const int n = p.n();
  VETOR<PONTO2> r(n);
  for (int i = 0; i < n; i++) {
    const PONTO2 a = p.v[(i + n - 1) % n], m = p.v[i], b = p.v[(i + 1) % n];
    // Second difference b - 2m + a, with the same wrap-around.
    r.v[i] = PONTO2(b.x - 2 * m.x + a.x, b.y - 2 * m.y + a.y);
  }
  return r;
}

double bs3(double x) {
  const double a = fabs(x);
  // The cubic B-spline centred at 0, nonzero on (-2, 2): bs3(0) = 4/6 and bs3(1) = 1/6.
  if (a < 1) return (3 * a * a * a - 6 * a * a + 4) / 6;
  if (a < 2) return (2 - a) * (2 - a) * (2 - a) / 6;
  return 0;
}

double dbs3(double x) {
  if (x >= 2) return 0;
  // The derivative of bs3, written piece by piece on signed x because it is odd.
  if (x >= 1) return -(2 - x) * (2 - x) / 2;
  if (x >= 0) return 1.5 * x * x - 2 * x;
  if (x >= -1) return -1.5 * x * x - 2 * x;
  if (x >= -2) return (x + 2) * (x + 2) / 2;
  return 0;
}

double d2bs3(double x) {
  // The second derivative of bs3: continuous, with d2bs3(0) = -2.
  if (x >= 2) return 0;
  if (x >= 1) return 2 - x;
  if (x >= 0) return 3 * x - 2;
  if (x >= -1) return -3 * x - 2;
  if (x >= -2) return x + 2;
  return 0;
}

double bs(double x, int grau) {
  const double a = fabs(x);
  switch (grau) {
    case 1:
      return a < 1 ? 1 - a : 0;
    case 2:
      // The degree 2 spline is also centred at 0; it is 0.75 there and nonzero for |x| < 1.5.
      if (a < 0.5) return 0.75 - a * a;
      if (a < 1.5) return a * a / 2 - 1.5 * a + 1.125;
      return 0;
    case 3:
      return bs3(x);
    default:
      fatalError("Erro: bs grau deve ser 1, 2 ou 3", "");
  }
}

PONTO2 bspoint(const VETOR<PONTO2>& c, double t, char modo) { return cubic(c, t, modo, bs3); }

PONTO2 bsdiff1(const VETOR<PONTO2>& c, double t, char modo) {
  PONTO2 p = cubic(c, t, modo, dbs3);
  // du/dt = n - 3, so the derivative in u is scaled by it; bsdiff2 scales by its square.
  const double f = c.n() - 3.0;
  return PONTO2(p.x * f, p.y * f);
}

PONTO2 bsdiff2(const VETOR<PONTO2>& c, double t, char modo) {
  PONTO2 p = cubic(c, t, modo, d2bs3);
  const double f = (c.n() - 3.0) * (c.n() - 3.0);
  return PONTO2(p.x * f, p.y * f);
}

PONTO2 bspointg(const VETOR<PONTO2>& c, double t, int grau, char modo) {
  t = parameter(t, modo);
  // h = grau / 2 centres the window. Degree 1 gives h = 0, u = t (n - 1) and linear interpolation
  // between c(k) and c(k + 1). Degree 3 gives h = 1 and the same u as bspoint.
  const int h = grau / 2;
  return blend(c, t * (c.n() - 2.0 * h - 1) + h, h, h + 1, [grau](double x) { return bs(x, grau); });
}
