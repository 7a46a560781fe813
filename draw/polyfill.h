// Polygon filling by rows, and the pixel runs of a polygon.
//
// A polygon is a VETOR<PONTOI2> of vertices (row l, column c), closed from the
// last vertex back to the first; edge i runs from p(i) to p(i+1). Every edge
// gives the column where it crosses each of its rows, rounded to the nearest
// integer with halves away from its top end; the crossings of a row, sorted,
// bound the spans 1st-2nd, 3rd-4th, ... that are filled (even-odd rule), and
// the one-pixel outline is drawn on top.
//
// Vertex flags say whether a vertex's own row counts for its outgoing edge:
// - a vertex whose next vertex lies on its row (a horizontal or zero-length
//   edge follows) has no flag, and that edge gives no crossing;
// - any other vertex has its flag set when the nearest earlier vertex on
//   another row and the next vertex lie on opposite sides of its row.
// So a vertex where the outline passes through its row counts once and a top
// or bottom vertex (or horizontal run) does not, and every row pairs up.
#pragma once
#include <queue>
#include <vector>
#include "core/ponto.h"
#include "core/vetor.h"
#include "core/vetorbit.h"
#include "image/image.h"

// Orders points by row, then column, the larger first: a priority queue with
// it yields the smallest point first.
struct PONTOI2MAIOR {
  bool operator()(const PONTOI2& a, const PONTOI2& b) const { return a.l != b.l ? a.l > b.l : a.c > b.c; }
};
typedef std::priority_queue<PONTOI2, std::vector<PONTOI2>, PONTOI2MAIOR> FILAPONTOI2;

// The vertex flags, n bits (empty for an empty polygon).
VETORBIT polyflags(VETOR<PONTOI2> p);

// Pushes one crossing per row of the edge (l1, c1)-(l2, c2); f1 and f2 say
// whether the rows of the first and second end point count. A horizontal
// edge pushes (l1, c1) when both flags are set, nothing otherwise.
void edgecross(int l1, int c1, bool f1, int l2, int c2, bool f2, FILAPONTOI2& q);
// Pushes every pixel of the one-pixel line (l1, c1)-(l2, c2) twice.
void edgeline(int l1, int c1, int l2, int c2, FILAPONTOI2& q);

void fillpoly(IMGBIN& a, VETOR<PONTOI2> p, bool v);
void fillpoly(IMGGRY& a, VETOR<PONTOI2> p, BYTE v);
void fillpoly(IMGCOR& a, VETOR<PONTOI2> p, COR v);

// The pixels that fillpoly sets, as maximal runs of a row: the leftmost and
// the rightmost pixel of each run, in row and then column order.
VETOR<PONTOI2> polypixels(VETOR<PONTOI2> p);
