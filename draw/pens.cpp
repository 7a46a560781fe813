/*
 * Holds the two global pens and turns the drawpix stamps and lines into pens, marks, arrows and
 * circles for each image class. lineto and linetoxy read a pen, draw a one-pixel line with line1
 * or line1xy, then move the pen to the end point, so a path is a moveto followed by chained lineto
 * calls. Both circle families share one octant rule and mirror each of its points eight ways.
 */
#include "draw/pens.h"

#include <cmath>
#include "draw/drawpix.h"

using namespace drawpix;

PONTOI2 penlc;  // (0, 0) from the start; the Cartesian pen is set by the font's start-up
PENXY penxy;

void moveto(int l, int c) {
  penlc.l = l;
  penlc.c = c;
}

void movetoxy(int x, int y) {
  penxy.x = x;
  penxy.y = y;
}

namespace {

// The line is drawn before the pen moves, because moveto overwrites the start point. The pen takes
// (l, c) even when the line leaves the image.
template <class I>
void lineto_(I& a, int l, int c, typename Ops<I>::V v) {
  line1(a, penlc.l, penlc.c, l, c, v);
  moveto(l, c);
}

template <class I>
void linetoxy_(I& a, int x, int y, typename Ops<I>::V v) {
  line1xy(a, penxy.x, penxy.y, x, y, v);
  movetoxy(x, y);
}

}  // namespace

namespace drawpix {

// The strokes run 45 degrees to either side of the head-to-tail direction; an is that direction's
// Cartesian angle, with the row difference negated so y points up. Example: tail (10, 0) and head
// (10, 10) give an = pi, and rounding 3 sin b and 3 cos b ends the strokes at (8, 8) and (12, 8).
template <class I>
void arrowline(I& a, I64 l1, I64 c1, I64 l2, I64 c2, typename Ops<I>::V v) {
  line1(a, l1, c1, l2, c2, v);
  // A zero-length arrow has no direction, so only its one pixel is drawn.
  if (l1 == l2 && c1 == c2) return;
  const double an = atan2(double(l2) - l1, double(c1) - c2);
  const double q = 3.141592653589793 / 4;
  for (double b : {an - q, an + q})
    line1(a, l2, c2, l2 - I64(floor(3 * sin(b) + 0.5)), c2 + I64(floor(3 * cos(b) + 0.5)), v);
}
// plots.cpp draws IMGCOR arrows through the drawpix.h declaration, which has no body there, so
// this explicit instantiation supplies one.
template void arrowline(IMGCOR&, I64, I64, I64, I64, COR);

}  // namespace drawpix

namespace {

// With k <= 0 only the centre is drawn; every pixel goes through put, so pixels outside the image
// set the background.
template <class I>
void xmark_(I& a, int l, int c, int k, typename Ops<I>::V v) {
  put(a, l, c, v);
  for (I64 j = 1; j <= k; j++) {
    put(a, l - j, c - j, v);
    put(a, l - j, c + j, v);
    put(a, l + j, c - j, v);
    put(a, l + j, c + j, v);
  }
}

template <class I>
void plusmark_(I& a, int l, int c, int k, typename Ops<I>::V v) {
  put(a, l, c, v);
  for (I64 j = 1; j <= k; j++) {
    put(a, l, c - j, v);
    put(a, l, c + j, v);
    put(a, l - j, c, v);
    put(a, l + j, c, v);
  }
}

// The circle rule: f(i, q) for each step, q for the current i.
template <class F>
void circlerule(int r, F f) {
  // Only the octant from the top of the circle to the 45 degree diagonal is walked, and the
  // callers mirror it; r = 0 gives the single step (0, 0).
  const I64 n = I64(ceil(r / 1.414213562));
  const I64 r2 = I64(r) * r;
  I64 q = r;
  for (I64 i = 0; i <= n;) {
    f(i, q);
    i++;
    // After i advances, q drops when q - 1 gives the smaller squared-radius error; a tie keeps q.
    // Example r = 5: the steps are (0,5), (1,5), (2,5), (3,4), (4,3).
    const I64 e1 = q * q + i * i - r2, e2 = (q - 1) * (q - 1) + i * i - r2;
    if ((e1 < 0 ? -e1 : e1) > (e2 < 0 ? -e2 : e2)) q--;
  }
}

template <class I>
void circle_(I& a, int l, int c, int r, typename Ops<I>::V v, int w) {
  if (w <= 0) return;
  // Points on the axes and on the diagonal come out of several mirrors, so they get repeated
  // stamps of the same value.
  circlerule(r, [&](I64 i, I64 q) {
    stamp(a, l + i, c + q, w, v);
    stamp(a, l - i, c + q, w, v);
    stamp(a, l + i, c - q, w, v);
    stamp(a, l - i, c - q, w, v);
    stamp(a, l + q, c + i, w, v);
    stamp(a, l - q, c + i, w, v);
    stamp(a, l + q, c - i, w, v);
    stamp(a, l - q, c - i, w, v);
  });
}

template <class I>
void circlexy_(I& a, int x, int y, int r, typename Ops<I>::V v) {
  circlerule(r, [&](I64 i, I64 q) {
    putxy(a, x + i, y + q, v);
    putxy(a, x - i, y + q, v);
    putxy(a, x + i, y - q, v);
    putxy(a, x - i, y - q, v);
    putxy(a, x + q, y + i, v);
    putxy(a, x + q, y - i, v);
    putxy(a, x - q, y + i, v);
    putxy(a, x - q, y - i, v);
  });
}

}  // namespace

void point(IMGBIN& a, int l, int c, int w, bool v) { stamp(a, l, c, w, v); }
void point(IMGCOR& a, int l, int c, int w, COR v) { stamp(a, l, c, w, v); }

void line(IMGBIN& a, int l1, int c1, int l2, int c2, bool v, int w) { linewide(a, l1, c1, l2, c2, v, w); }
void line(IMGGRY& a, int l1, int c1, int l2, int c2, BYTE v, int w) { linewide(a, l1, c1, l2, c2, v, w); }
void line(IMGCOR& a, int l1, int c1, int l2, int c2, COR v, int w) { linewide(a, l1, c1, l2, c2, v, w); }
void line(IMGYUV& a, int l1, int c1, int l2, int c2, COR v, int w) { linewide(a, l1, c1, l2, c2, v, w); }

void lineto(IMGBIN& a, int l, int c, bool v) { lineto_(a, l, c, v); }
void lineto(IMGGRY& a, int l, int c, BYTE v) { lineto_(a, l, c, v); }
void lineto(IMGCOR& a, int l, int c, COR v) { lineto_(a, l, c, v); }

void linexy(IMGBIN& a, int x1, int y1, int x2, int y2, bool v) { line1xy(a, x1, y1, x2, y2, v); }
void linexy(IMGGRY& a, int x1, int y1, int x2, int y2, BYTE v) { line1xy(a, x1, y1, x2, y2, v); }
void linexy(IMGCOR& a, int x1, int y1, int x2, int y2, COR v) { line1xy(a, x1, y1, x2, y2, v); }

void linetoxy(IMGBIN& a, int x, int y, bool v) { linetoxy_(a, x, y, v); }
void linetoxy(IMGGRY& a, int x, int y, BYTE v) { linetoxy_(a, x, y, v); }
void linetoxy(IMGCOR& a, int x, int y, COR v) { linetoxy_(a, x, y, v); }

void arrow(IMGBIN& a, int l1, int c1, int l2, int c2, bool v) { arrowline(a, l1, c1, l2, c2, v); }
void arrow(IMGGRY& a, int l1, int c1, int l2, int c2, BYTE v) { arrowline(a, l1, c1, l2, c2, v); }
void arrow(IMGCOR& a, int l1, int c1, int l2, int c2, COR v) { arrowline(a, l1, c1, l2, c2, v); }

void xmark(IMGBIN& a, int l, int c, int k, bool v) { xmark_(a, l, c, k, v); }
void xmark(IMGGRY& a, int l, int c, int k, BYTE v) { xmark_(a, l, c, k, v); }
void xmark(IMGCOR& a, int l, int c, int k, COR v) { xmark_(a, l, c, k, v); }

void plusmark(IMGBIN& a, int l, int c, int k, bool v) { plusmark_(a, l, c, k, v); }
void plusmark(IMGGRY& a, int l, int c, int k, BYTE v) { plusmark_(a, l, c, k, v); }
void plusmark(IMGCOR& a, int l, int c, int k, COR v) { plusmark_(a, l, c, k, v); }

void circle(IMGBIN& a, int l, int c, int r, bool v, int w) { circle_(a, l, c, r, v, w); }
void circle(IMGGRY& a, int l, int c, int r, BYTE v, int w) { circle_(a, l, c, r, v, w); }
void circle(IMGCOR& a, int l, int c, int r, COR v, int w) { circle_(a, l, c, r, v, w); }

void circlexy(IMGBIN& a, int x, int y, int r, bool v) { circlexy_(a, x, y, r, v); }
void circlexy(IMGGRY& a, int x, int y, int r, BYTE v) { circlexy_(a, x, y, r, v); }
void circlexy(IMGCOR& a, int x, int y, int r, COR v) { circlexy_(a, x, y, r, v); }
