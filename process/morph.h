// Erosion and dilation by rectangles and by structuring elements, hit-or-miss
// and the interval transform.
//
// Bilevel forms work on the white (1) set: erode shrinks it, dilate grows it.
// Rectangle windows for output pixel (i, j), side s along an axis:
//   erode:  i - (s-1)/2 .. i - (s-1)/2 + s - 1
//   dilate: i + (s-1)/2 - s + 1 .. i + (s-1)/2
// (an even side has its extra pixel below/right for erode, above/left for
// dilate). A side of 0 or less gives that pass's start value everywhere.
#pragma once
#include "image/image.h"

// Rectangle of nl rows by nc columns, separable (rows first, then columns).
// The result keeps a's size, lc and cc. Outside pixels and the result's fundo:
// IMGBIN erode 1, dilate 0; IMGGRY erode 255, dilate 0; IMGFLT a's own fundo.
IMGBIN erode(IMGBIN a, int nl, int nc);
IMGBIN dilate(IMGBIN a, int nl, int nc);
IMGGRY erode(IMGGRY a, int nl, int nc);
IMGGRY dilate(IMGGRY a, int nl, int nc);
IMGFLT erode(IMGFLT a, int nl, int nc);
IMGFLT dilate(IMGFLT a, int nl, int nc);

// Structuring elements with their origin at (e.lc, e.cc). New results of a's
// size. Bilevel elements: the 1-cells; grey elements: every cell other than
// minsht, with its height.
IMGBIN erode(IMGBIN a, const IMGBIN& e);
IMGBIN dilate(IMGBIN a, const IMGBIN& e);
IMGGRY erode(IMGGRY a, const IMGSHT& e);
IMGGRY dilate(IMGGRY a, const IMGSHT& e);

// Hit-or-miss: template cells of 0 must be black, 255 white, others free.
// Outside pixels read a's fundo; the result's fundo is 0.
IMGBIN hitmiss(const IMGBIN& a, const IMGGRY& t);

// 1 where every 1-cell of e1 is white and every 0-cell of e2 is black. e1 and
// e2 must agree in size and origin.
IMGBIN primint(const IMGBIN& a, const IMGBIN& e1, const IMGBIN& e2);
