// Pens and line primitives: square stamps, lines, lines from a pen, the marks
// 'X' and '+', arrows and circles, drawn in place into IMGBIN (bool: true
// white), IMGGRY (BYTE), IMGCOR (COR) and, for the wide line, IMGYUV (a COR
// carrying Y, Cb, Cr).
//
// Image coordinates: row l downward, column c rightward. Centred Cartesian
// coordinates: x rightward, y upward, drawn at row lc - y, column cc + x.
// Nothing is clipped: a pixel outside the image puts its value into the
// image's background element instead.
//
// Line rule: the column (x) is the major axis when |dc| >= |dl| (diagonals
// along the column), the line runs from the end with the smaller major
// coordinate, and the pixel at major offset k has minor offset
// floor((2kd + D) / 2D) (D, d: major and minor extents).
// Square stamp of side w: rows and columns from -(w/2) to w - 1 - w/2 about
// the pixel; w <= 0 draws nothing.
// Circle of radius r: for i = 0 .. ceil(r / 1.414213562) the eight points
// (+-i, +-q), (+-q, +-i); q starts at r and drops by one when
// |(q-1)^2 + i^2 - r^2| < |q^2 + i^2 - r^2| after i is advanced.
#pragma once
#include <cstdint>
#include "core/ponto.h"
#include "image/image.h"

// Pen in image coordinates (row, column); moved by moveto and lineto.
extern PONTOI2 penlc;

struct PENXY {
  int32_t x, y;
};
// Pen in centred Cartesian coordinates; moved by movetoxy and linetoxy.
extern PENXY penxy;

void moveto(int l, int c);
void movetoxy(int x, int y);

// Square stamp of side w at (l, c).
void point(IMGBIN& a, int l, int c, int w, bool v);
void point(IMGCOR& a, int l, int c, int w, COR v);

// Line from (l1, c1) to (l2, c2) with a stamp of side w at every pixel.
void line(IMGBIN& a, int l1, int c1, int l2, int c2, bool v, int w);
void line(IMGGRY& a, int l1, int c1, int l2, int c2, BYTE v, int w);
void line(IMGCOR& a, int l1, int c1, int l2, int c2, COR v, int w);
void line(IMGYUV& a, int l1, int c1, int l2, int c2, COR v, int w);

// One-pixel line from penlc to (l, c); then penlc := (l, c).
void lineto(IMGBIN& a, int l, int c, bool v);
void lineto(IMGGRY& a, int l, int c, BYTE v);
void lineto(IMGCOR& a, int l, int c, COR v);

// One-pixel line between Cartesian points (the rule runs on x and y).
void linexy(IMGBIN& a, int x1, int y1, int x2, int y2, bool v);
void linexy(IMGGRY& a, int x1, int y1, int x2, int y2, BYTE v);
void linexy(IMGCOR& a, int x1, int y1, int x2, int y2, COR v);

// linexy from penxy to (x, y); then penxy := (x, y).
void linetoxy(IMGBIN& a, int x, int y, bool v);
void linetoxy(IMGGRY& a, int x, int y, BYTE v);
void linetoxy(IMGCOR& a, int x, int y, COR v);

// Line from the tail (l1, c1) to the head (l2, c2) and, unless they coincide,
// two 3-pixel strokes at the head opening toward the tail.
void arrow(IMGBIN& a, int l1, int c1, int l2, int c2, bool v);
void arrow(IMGGRY& a, int l1, int c1, int l2, int c2, BYTE v);
void arrow(IMGCOR& a, int l1, int c1, int l2, int c2, COR v);

// (l, c) and the 4k diagonal neighbours at distances 1 .. k.
void xmark(IMGBIN& a, int l, int c, int k, bool v);
void xmark(IMGGRY& a, int l, int c, int k, BYTE v);
void xmark(IMGCOR& a, int l, int c, int k, COR v);

// (l, c) and the 4k row and column neighbours at distances 1 .. k.
void plusmark(IMGBIN& a, int l, int c, int k, bool v);
void plusmark(IMGGRY& a, int l, int c, int k, BYTE v);
void plusmark(IMGCOR& a, int l, int c, int k, COR v);

// Circle of radius r about (l, c), a stamp of side w at each of its points.
void circle(IMGBIN& a, int l, int c, int r, bool v, int w);
void circle(IMGGRY& a, int l, int c, int r, BYTE v, int w);
void circle(IMGCOR& a, int l, int c, int r, COR v, int w);

// One-pixel circle about the Cartesian centre (x, y).
void circlexy(IMGBIN& a, int x, int y, int r, bool v);
void circlexy(IMGGRY& a, int x, int y, int r, BYTE v);
void circlexy(IMGCOR& a, int x, int y, int r, COR v);
