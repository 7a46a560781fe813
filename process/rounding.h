// Rounding of real values to grey levels and to integers.
#pragma once
#include <cmath>
#include "core/types.h"

// 0 below 0, 255 above 255, otherwise floor(v + 0.5).
inline BYTE arred255(double v) {
  if (v < 0) return 0;
  if (v > 255) return 255;
  return BYTE(std::floor(v + 0.5));
}
