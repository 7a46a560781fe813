// Searches for extreme pixels: spaced minima and maxima, the k largest or
// smallest pixels, heap-based spaced searches and the single extremes.
//
// Pixels are read in row-major order and compared strictly, so the first of
// equal values wins. Spacing tests keep a candidate only when its Euclidean
// distance to every point already chosen is strictly greater than x.
#pragma once
#include <utility>
#include <vector>
#include "core/ponto.h"
#include "core/vetor.h"
#include "image/image.h"

// (row, column)
typedef std::pair<int, int> PARLC;

// One heap entry: a pixel value and its position.
struct VALPIX {
  FLT v;
  int l;
  int c;
};

// Incremental peak heap: the largest remaining pixel on top, and the points
// accepted so far.
class HEAPMAX {
 public:
  std::vector<VALPIX> heap;
  std::vector<PARLC> aceitos;

  // Adds every pixel of a that is above 0; entries already there stay.
  void carrega(IMGFLT a);
  // Pops until an entry farther than x from every accepted point turns up,
  // accepts and returns it; (-1, -1) when the heap runs out.
  PARLC proximo(double x);
  // Forgets the last accepted point.
  void desfaz();
};

// The c smallest, then the d largest pixels, each farther than x from every
// point chosen before it (the minima included for the maxima). Each point
// takes one scan of the image.
VETOR<PONTOI2> kminlmax(const IMGFLT& a, int c, int d, double x);
VETOR<PONTOI2> kminlmax(IMGGRY a, int c, int d, double x);

// Up to k largest pixels above 0, largest first (k = 0: none).
std::vector<PARLC> kargmax(IMGFLT a, int k);
// Up to k smallest pixels below 1, smallest first (k = 0: none).
std::vector<PARLC> kargmin(IMGFLT a, int k);

// Up to k of the smallest pixels below 1 (kminheap) or the largest above 0
// (kmaxheap), spaced by more than x when x > 0, in the order taken.
std::vector<PARLC> kminheap(IMGFLT a, int k, double x);
std::vector<PARLC> kmaxheap(IMGFLT a, int k, double x);

// Position of the first largest (smallest) pixel; (0, 0) for an empty image.
PONTOI2 argmax(IMGFLT a);
PONTOI2 argmin(IMGFLT a);
