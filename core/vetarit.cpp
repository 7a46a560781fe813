/*
 * Element-wise arithmetic, norms and simple statistics on VETOR<double>, plus conversions of
 * VETOR<CPXD>. Binary operations on two vectors stop through fatalError when the sizes differ, and
 * each returns a new vector. The statistics are built from tiramedia, which centres a vector in
 * place, and from the dot product. regrlin and ssim take their vectors by value, so the caller's
 * data stay unchanged while the copies are centred.
 */
#include "core/vetarit.h"
#include <cmath>
#include "core/polar.h"

VETOR<double> operator+(const VETOR<double>& a, const VETOR<double>& b) {
  if (b.n() != a.n()) fatalError("operator+: Os vetores nao tem o mesmo tamanho", "");
  VETOR<double> r;
  r.aloca(a.n());
  for (int i = 0; i < a.n(); i++) r(i) = a(i) + b(i);
  return r;
}

VETOR<double> operator-(const VETOR<double>& a, const VETOR<double>& b) {
  if (b.n() != a.n()) fatalError("operator-: Os vetores nao tem o mesmo tamanho", "");
  VETOR<double> r;
  r.aloca(a.n());
  for (int i = 0; i < a.n(); i++) r(i) = a(i) - b(i);
  return r;
}

VETOR<double> operator+(double s, const VETOR<double>& a) {
  VETOR<double> r;
  r.aloca(a.n());
  for (int i = 0; i < a.n(); i++) r(i) = s + a(i);
  return r;
}

VETOR<double> operator*(double s, const VETOR<double>& a) {
  VETOR<double> r;
  r.aloca(a.n());
  for (int i = 0; i < a.n(); i++) r(i) = s * a(i);
  return r;
}

double operator*(const VETOR<double>& a, const VETOR<double>& b) {
  if (a.n() != b.n()) fatalError("Erro operator*: os vetores nao tem mesmo tamanho", "");
  double s = 0;
  for (int i = 0; i < a.n(); i++) s += a(i) * b(i);
  return s;
}

double norma(const VETOR<double>& a, double p) {
  int n = a.n();
  if (p == 2) {
    double s = 0;
    for (int i = 0; i < n; i++) s += a(i) * a(i);
    return sqrt(s);
  }
  // This test comes before p > 1 because infinito is also greater than 1; placed after it,
  // infinito would reach pow.
  if (p == infinito) {
    double m = 0;
    for (int i = 0; i < n; i++)
      if (fabs(a(i)) > m) m = fabs(a(i));
    return m;
  }
  if (p > 1) {
    double s = 0;
    for (int i = 0; i < n; i++) s += pow(fabs(a(i)), p);
    return pow(s, 1.0 / p);
  }
  if (p == 1) {
    double s = 0;
    for (int i = 0; i < n; i++) s += fabs(a(i));
    return s;
  }
  fatalError("Erro: p<1.0", "");
}

void normL1(VETOR<double>& a) {
  double s = 0;
  for (int i = 0; i < a.n(); i++) s += fabs(a(i));
  for (int i = 0; i < a.n(); i++) a(i) = a(i) / s;
}

double tiramedia(VETOR<double>& a) {
  double s = 0;
  for (int i = 0; i < a.n(); i++) s += a(i);
  double m = s / a.n();
  for (int i = 0; i < a.n(); i++) a(i) = a(i) - m;
  return m;
}

VETOR<double> centra(VETOR<double> a) {
  tiramedia(a);
  return a;
}

VETOR<double> padroniza(VETOR<double> a, double k) {
  int n = a.n();
  double m = 0;
  for (int i = 0; i < n; i++) m += a(i);
  m = m / n;
  double q = 0;
  for (int i = 0; i < n; i++) q += (a(i) - m) * (a(i) - m);
  // This is the sample standard deviation, divided by n - 1. Example: a = {1, 3} with k = 1 gives
  // m = 2 and s = sqrt(2), so the elements become about -0.71 and 0.71.
  double s = sqrt(q / (n - 1));
  double d = k * s + epsilon;
  for (int i = 0; i < n; i++) {
    double v = (a(i) - m + epsilon) / d;
    if (v < -1) v = -1;
    if (v > 1) v = 1;
    a(i) = v;
  }
  return a;
}

double traco(const MATRIZ<double>& m) {
  if (m.nl != m.nc) fatalError("Erro: Matriz nao-quadrada", "");
  double s = 0;
  for (int i = 0; i < m.nl; i++) s += m(i, i);
  return s;
}

void regrlinc(const VETOR<double>& x, double sxx, const VETOR<double>& y, double syy, double t, double& rho,
              double& slope) {
  // Regression of x on y: slope = x.y / y.y.
  slope = (x * y) / syy;
  double as = fabs(slope);
  // rho is the correlation x.y / sqrt(sxx syy), computed only when |slope| lies strictly between t
  // and 1/t. With t = 0.1 that means 0.1 < |slope| < 10; any other slope gives rho = 0.
  if (t < as && as < 1 / t)
    rho = slope * syy / sqrt(syy * sxx);
  else
    rho = 0;
}

void regrlin(VETOR<double> x, VETOR<double> y, double t, double& rho, double& slope, double& intercept) {
  double mx = tiramedia(x);
  double my = tiramedia(y);
  double sxx = x * x;
  double syy = y * y;
  regrlinc(x, sxx, y, syy, t, rho, slope);
  // The centred fit has no constant term, so the intercept comes from the means: mx = slope my +
  // intercept.
  intercept = mx - my * slope;
}

double ssimmv(const VETOR<double>& x, double vx, double mx, const VETOR<double>& y, double vy, double my,
              double alpha, double beta, double gamma) {
  // l compares the means, c compares the spreads and s the cross term. vx and vy are the sums of
  // squares that ssim passes. epsilon keeps each ratio defined when both sides are zero.
  double l = (2 * mx * my + epsilon) / (mx * mx + my * my + epsilon);
  double c = (2 * sqrt(vx * vy) + epsilon) / (vx + vy + epsilon);
  double s = (x * y + epsilon) / (sqrt(vx * vy) + epsilon);
  return pow(l, alpha) * pow(c, beta) * pow(s, gamma);
}

double ssim(VETOR<double> x, VETOR<double> y, double alpha, double beta, double gamma) {
  double mx = tiramedia(x);
  double my = tiramedia(y);
  double vx = x * x;
  double vy = y * y;
  return ssimmv(x, vx, mx, y, vy, my, alpha, beta, gamma);
}

// Modulus scaled by the larger part, so that it neither overflows nor underflows.
static double modulo(const CPXD& z) {
  double re = z.real(), im = z.imag();
  double ar = fabs(re), ai = fabs(im);
  double m = ar > ai ? ar : ai;
  if (m == 0) return 0;
  double u = re / m, w = im / m;
  // Example: z = 3e200 + 4e200i gives m = 4e200, u = 0.75 and w = 1, so the result is 4e200 * 1.25
  // = 5e200. Squaring 3e200 directly would overflow.
  return m * sqrt(u * u + w * w);
}

VETOR<double> real(const VETOR<CPXD>& a) {
  VETOR<double> r;
  r.aloca(a.n());
  for (int i = 0; i < a.n(); i++) r(i) = a(i).real();
  return r;
}

VETOR<double> imag(const VETOR<CPXD>& a) {
  VETOR<double> r;
  r.aloca(a.n());
  for (int i = 0; i < a.n(); i++) r(i) = a(i).imag();
  return r;
}

VETOR<double> abs(const VETOR<CPXD>& a) {
  VETOR<double> r;
  r.aloca(a.n());
  for (int i = 0; i < a.n(); i++) r(i) = modulo(a(i));
  return r;
}

VETOR<double> arg(const VETOR<CPXD>& a) {
  VETOR<double> r;
  r.aloca(a.n());
  for (int i = 0; i < a.n(); i++) r(i) = atan2(a(i).imag(), a(i).real());
  return r;
}

VETOR<CPXD> conj(const VETOR<CPXD>& a) {
  VETOR<CPXD> r(a.n());
  for (int i = 0; i < a.n(); i++) r(i) = CPXD(a(i).real(), -a(i).imag());
  return r;
}

VETOR<CPXD> operator*(const VETOR<CPXD>& a, const VETOR<CPXD>& b) {
  if (a.n() != b.n()) fatalError("Erro VETOR<CPXD> operator*: tamanhos diferentes", "");
  VETOR<CPXD> r(a.n());
  for (int i = 0; i < a.n(); i++) r(i) = a(i) * b(i);
  return r;
}

VETOR<CPXD> cpx2polar(VETOR<CPXD> a) {
  // The modulus goes to the real part and the argument, from atan2 in [-pi, pi], to the imaginary
  // part.
  for (int i = 0; i < a.n(); i++) a(i) = CPXD(modulo(a(i)), atan2(a(i).imag(), a(i).real()));
  return a;
}

VETOR<CPXD> polar2cpx(VETOR<CPXD> a) {
  for (int i = 0; i < a.n(); i++) {
    // The real part is passed first and the imaginary part second, matching the (modulus,
    // argument) layout that cpx2polar writes.
    PONTO2 p = polar2cart(a(i).real(), a(i).imag());
    a(i) = CPXD(p.x, p.y);
  }
  return a;
}
