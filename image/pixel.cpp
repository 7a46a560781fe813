/*
 * Channel-wise operations on COR pixels: inversion, maximum, minimum, comparison of all three
 * channels and the red-blue swap.
 */
#include "image/pixel.h"

COR operator~(COR a) { return COR(BYTE(~a.r), BYTE(~a.g), BYTE(~a.b)); }

COR operator||(COR a, COR b) {
  return COR(a.r > b.r ? a.r : b.r, a.g > b.g ? a.g : b.g, a.b > b.b ? a.b : b.b);
}

COR operator&&(COR a, COR b) {
  return COR(a.r < b.r ? a.r : b.r, a.g < b.g ? a.g : b.g, a.b < b.b ? a.b : b.b);
}

bool operator==(COR a, COR b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

bool operator!=(COR a, COR b) { return !(a == b); }

// Green stays; applying it twice restores the pixel.
void rgb2bgr(COR& a) {
  const BYTE t = a.r;
  a.r = a.b;
  a.b = t;
}
