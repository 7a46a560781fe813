// Rounding of real values to grey levels and to integers.
#pragma once
#include <cmath>
#include <cstdint>
#include "core/types.h"
#include "image/pixel.h"


// floor(v) as an integer, saturated to +-2^62 (NaN gives 0); far beyond any
// image index, so a saturated index still lies outside.
inline int64_t piso(double v) {
  const double lim = 4611686018427387904.0;
  if (!(v == v)) return 0;
  if (v >= lim) return int64_t(lim);
  if (v <= -lim) return -int64_t(lim);
  const int64_t t = int64_t(v);  // toward zero: one less below a negative non-integer
  return double(t) > v ? t - 1 : t;
}

// An index for the element access: int64 saturated to the int range.
inline int indice(int64_t i) { return i > INT32_MAX ? INT32_MAX : (i < INT32_MIN ? INT32_MIN : int(i)); }
