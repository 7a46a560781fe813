/*
 * Converts between polar and Cartesian coordinates; cart2polar divides both coordinates by the
 * larger magnitude before squaring, so the squares stay finite.
 */
#include "core/polar.h"
#include <cmath>

PONTO2 polar2cart(double r, double a) { return PONTO2(r * cos(a), r * sin(a)); }

PONTO2 cart2polar(double x, double y) {
  double ax = fabs(x), ay = fabs(y);
  double m = ax > ay ? ax : ay;
  double mod = 0;
  if (m != 0) {
    double u = x / m, w = y / m;
    mod = m * sqrt(u * u + w * w);
  }
  return PONTO2(mod, atan2(y, x));
}
