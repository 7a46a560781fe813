// Shape maps: a shape (VETOR<PONTO2> in user units, x rightward, y upward) is
// fitted into an image with a margin `Borda`, and drawn through the fit.
//
// Pixel of a user point (x, y) through a map:
//   column = Borda + Desloc.l + floor((x - MinU.x) fatx + 0.5)
//   row    = Borda + MaxD.c - Desloc.c - floor((y - MinU.y) faty + 0.5)
// MaxD and Desloc hold the column (x) first, in their `l` field, and the row
// (y) second. A map whose MinU.x is infinito is not initialised, and the
// drawing functions refuse it.
#pragma once
#include "core/ponto.h"
#include "core/vetor.h"
#include "image/image.h"

struct MapU2D {
  PONTO2 MinU;     // smallest x and y of the shape
  PONTO2 MaxU;     // largest x and y
  PONTOI2 MaxD;    // usable pixels: nc - 2 Borda - 1, nl - 2 Borda - 1
  bool GrudaY;     // one scale: the height sets it
  double fatx;     // pixels per user unit along x
  double faty;     // and along y
  PONTOI2 Desloc;  // centring offsets: columns, rows
  int Borda;       // margin kept free on every side
  MapU2D()
      : MinU(infinito, infinito), MaxU(-infinito, -infinito), MaxD(0, 0), GrudaY(false), fatx(0), faty(0),
        Desloc(0, 0), Borda(0) {}
};

// Fits the shape into an nl x nc image: one common scale (the tighter axis
// decides, the other is centred) or separate scales.
void ShapeMinMax(MapU2D& map, const VETOR<PONTO2>& shape, int nl, int nc, int Borda, bool umaescala);
// The pixel (row, column) of a user point; the map is not tested.
PONTOI2 user2pix(const MapU2D& map, PONTO2 p);
// The fields from MinU to Desloc, one per line, to standard output.
void imp(const MapU2D& map);

// The outline through the map from point 0; `fechado` joins the last point
// back to the first. penlc ends at the last pixel drawn to.
void shape2img(MapU2D map, const VETOR<PONTO2>& shape, IMGBIN& a, bool valor, bool fechado);
void shape2img(MapU2D map, const VETOR<PONTO2>& shape, IMGCOR& a, COR valor, bool fechado);
// Vertex marks: IMGBIN a 5 x 5 square on point 0, an X of half-size 3 on the
// last point and of 2 on the others; IMGCOR the value at every vertex, point
// 0 green and the last point blue.
void shapevert(MapU2D map, const VETOR<PONTO2>& shape, IMGBIN& a, bool valor);
void shapevert(MapU2D map, const VETOR<PONTO2>& shape, IMGCOR& a, COR valor);
// The user points (i dx, j dy) over the shape's box, one step beyond where
// its corners are not multiples, and a 3 x 3 square at the user origin.
void shapegrade(MapU2D map, const VETOR<PONTO2>& shape, IMGBIN& a, double dx, double dy, bool valor);
void shapegrade(MapU2D map, const VETOR<PONTO2>& shape, IMGCOR& a, double dx, double dy, COR valor);

// Fit (one scale, Borda 3 for IMGBIN and 0 for IMGCOR) and draw.
void shapevert(const VETOR<PONTO2>& shape, IMGBIN& a, bool valor);
void shapevert(const VETOR<PONTO2>& shape, IMGCOR& a, COR valor);
void shape2img(const VETOR<PONTO2>& shape, IMGBIN& a, bool valor, bool fechado, bool vertices);
void shape2img(const VETOR<PONTO2>& shape, IMGCOR& a, COR valor, bool fechado, bool vertices);
