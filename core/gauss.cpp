/*
 * Gaussian densities in one and two dimensions, their first derivatives and the 2-D Laplacian. The
 * q forms take a squared distance that is already computed and skip the squaring. The 1-D
 * normaliser is s·sqrt(2π) and the 2-D one is 2π·s².
 */
#include "core/gauss.h"
#include <cmath>

static const double DOISPI = 6.283185307179586;
static const double PI = 3.141592653589793;
static const double RAIZDOISPI = 2.5066282746310002;

double gaussiana1(double x, double s) { return exp(-(x * x) / (2 * (s * s))) / (s * RAIZDOISPI); }

double gaussiana1q(double q, double s) { return exp(-q / (2 * (s * s))) / (s * RAIZDOISPI); }

double dgaussiana1(double x, double s) {
  return -x * exp(-(x * x) / (2 * (s * s))) / (RAIZDOISPI * (s * s * s));
}

double gaussiana2(double r, double s) { return exp(-(r * r) / (2 * (s * s))) / (DOISPI * (s * s)); }

double gaussiana2q(double q, double s) { return exp(-q / (2 * (s * s))) / (DOISPI * (s * s)); }

double dgaussiana2x(double x, double y, double s) {
  return -x * exp(-(x * x + y * y) / (2 * (s * s))) / (DOISPI * (s * s * s * s));
}

double dgaussiana2y(double x, double y, double s) {
  return -y * exp(-(x * x + y * y) / (2 * (s * s))) / (DOISPI * (s * s * s * s));
}

double lapgaussiana(double r, double s) { return lapgaussianaq(r * r, s); }

double lapgaussianaq(double q, double s) {
  // This is the 2-D density times (q/s⁴ − 2/s²), multiplied out: q/(2π s⁶) minus 2/(2π s⁴), which
  // is 1/(π s⁴).
  return exp(-q / (2 * (s * s))) * (q / (DOISPI * (s * s * s * s * s * s)) - 1 / (PI * (s * s * s * s)));
}
