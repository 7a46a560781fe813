// Conversions between polar and Cartesian coordinates.
#pragma once
#include "core/ponto.h"

// (r cos a, r sin a), a in radians.
PONTO2 polar2cart(double r, double a);
// (modulus, atan2(y, x)), the modulus scaled to avoid overflow.
PONTO2 cart2polar(double x, double y);
