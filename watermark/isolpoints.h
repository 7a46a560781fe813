// Isolated-dot detection in a grey scan and the rescaling of the point image
// to the canonical grid.
#pragma once
#include "image/image.h"

// Detector settings of the most recent isolpoints call (0 before the first);
// ringcount and ringtest read them.
extern int dist;    // radius of the square ring around a candidate centre
extern int Thresh;  // grey difference a ring pixel must exceed
extern int Claro;   // lowest grey of a ring pixel around a dark dot
extern int Escuro;  // highest grey of a ring pixel around a light dot

// One black pixel at every centre of a small isolated dot of either polarity,
// on white, of the image's size. A centre needs at least 8 dist - SubMaxPos
// ring pixels darker than itself by more than Thresh and not above Escuro (a
// light dot), or 8 dist - SubMaxNeg ring pixels lighter by more than Thresh
// and not below Claro (a dark dot), and its 3 x 3 mean must pass the build's
// mean tests. Bad parameters are fatal.
IMGBIN isolpoints(const IMGGRY& img, int dist, int Thresh, int SubMaxPos, int SubMaxNeg, int Claro,
                  int Escuro);

// Adds to pos (neg) the ring pixels of radius dist around (l, c) that pass
// the light (dark) dot test; reads are clamped to the image.
void ringcount(IMGGRY& img, int& pos, int& neg, int l, int c);
// The same test for the single ring pixel (l + dl, c + dc).
void ringtest(IMGGRY& img, int& pos, int& neg, int l, int c, int dl, int dc);

// Calls f(c) for every black pixel (l, c) of row l, columns in order, a
// word at a time: all-white words cost one test.
template <class F>
inline void eachblack(const IMGBIN& a, int l, F f) {
  const uint32_t* w = a.lin[l];
  for (int k = 0; k < a.nwl; k++) {
    uint32_t b = ~w[k];
    if (!b) continue;
    const int c0 = k << 5;
    if (a.nc - c0 < 32) b &= ~(0xFFFFFFFFu >> (a.nc - c0));  // not the padding
    while (b) {
      const int z = __builtin_clz(b);
      f(c0 + z);
      b &= ~(0x80000000u >> z);
    }
  }
}

// The black pixels of pts scattered into a new white nl x nc image; a pixel
// that lands outside turns the result's fundo black.
IMGBIN pointresize(const IMGBIN& pts, int nl, int nc);

// Black where img < x, white elsewhere (NaN gives white).
IMGBIN threshbin(const IMGFLT& img, double x);
