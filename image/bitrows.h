// Row-wise bit access used by the IMGBIN members and the conversions.
#pragma once
#include <cstdint>
#include "image/imgbin.h"

// Bit (l, c) of an allocated IMGBIN.
inline bool bitat(const IMGBIN& s, int l, int c) {
  return ((s.lin[l][c >> 5] >> (31 - (c & 31))) & 1u) != 0;
}

// Sets every pixel of d from f(l, c), row by row, a word at a time; the fill
// bits at the end of each row keep their values.
template <class F>
inline void bitfill(IMGBIN& d, F f) {
  if (!d.buf) return;
  const int full = d.nc >> 5, rem = d.nc & 31;
  for (int l = 0; l < d.nl; l++) {
    uint32_t* w = d.lin[l];
    int c = 0;
    for (int k = 0; k < full; k++) {
      uint32_t x = 0;
      for (int b = 0; b < 32; b++, c++) x = (x << 1) | (f(l, c) ? 1u : 0u);
      w[k] = x;
    }
    if (rem) {
      uint32_t x = 0;
      for (int b = 0; b < rem; b++, c++) x = (x << 1) | (f(l, c) ? 1u : 0u);
      const uint32_t mask = ~0u << (32 - rem);
      w[full] = (w[full] & ~mask) | (x << (32 - rem));
    }
  }
}
