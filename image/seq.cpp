/*
 * Stretches a float frame sequence in place to 0..1, using one minimum and maximum taken over all
 * frames.
 */
#include "image/seq.h"

void minmaxnorm(I3DFLT& s) {
  if (s.n < 1) return;
  FLT mn = s(0, 0, 0), mx = mn;
  for (int i = 0; i < s.n; i++)
    for (int l = 0; l < s.nl; l++)
      for (int c = 0; c < s.nc; c++) {
        const FLT p = s(i, l, c);
        if (p < mn) mn = p;
        if (p > mx) mx = p;
      }
  const double lo = double(mn);
  const double r = double(mx) - lo;
  if (!(r >= epsilon)) return;  // one value: nothing to stretch
  for (int i = 0; i < s.n; i++)
    for (int l = 0; l < s.nl; l++)
      for (int c = 0; c < s.nc; c++) {
        FLT& p = s(i, l, c);
        // Positions outside a frame that was resized smaller come back as the shared fundo, so
        // this skips them and leaves the background unchanged.
        if (&p != &s.fundo) p = FLT((double(p) - lo) / r);
      }
}
