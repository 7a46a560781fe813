/*
 * Fits a shape's bounding box into an image and draws its outline, vertex marks and grid through
 * that fit. ShapeMinMax fills a MapU2D from the shape and the image size, and user2pix then turns
 * each user point into a pixel for every drawing routine. The drawing routines first reject a map
 * still holding its constructor's infinito bounds, so ShapeMinMax, or the local fit helper, must
 * run before them. The overloads that take no map fit the shape to the whole image with one scale
 * and then draw.
 */
#include "draw/shapes.h"

#include <cmath>
#include <iostream>
#include "draw/drawpix.h"
#include "draw/pens.h"

using namespace drawpix;

void ShapeMinMax(MapU2D& map, const VETOR<PONTO2>& shape, int nl, int nc, int Borda, bool umaescala) {
  map.MinU = PONTO2(infinito, infinito);
  map.MaxU = PONTO2(-infinito, -infinito);
  map.Borda = Borda;
  for (int i = 0; i < shape.n(); i++) {
    const PONTO2 p = shape.v[i];
    if (p.x > map.MaxU.x) map.MaxU.x = p.x;
    if (p.y > map.MaxU.y) map.MaxU.y = p.y;
    if (p.x < map.MinU.x) map.MinU.x = p.x;
    if (p.y < map.MinU.y) map.MinU.y = p.y;
  }
  // An empty shape leaves MinU above MaxU, and points that all share an x or a y leave them equal;
  // both are fatal here, before W or H could be zero in the divisions below.
  if (!(map.MinU.x < map.MaxU.x) || !(map.MinU.y < map.MaxU.y)) fatalError("Erro inesperado ShapeMinMax", "");
  // Taken in 64 bits so a huge Borda cannot overflow; MaxD must stay positive. Example: nc 100,
  // Borda 3 gives D1 = 93.
  const int64_t b = 2 * int64_t(Borda) + 1;
  if (!(b < nc) || !(b < nl)) fatalError("Erro: Borda muito grande", "");
  const int D1 = int(nc - b), D2 = int(nl - b);
  map.MaxD = PONTOI2(D1, D2);
  const double W = map.MaxU.x - map.MinU.x, H = map.MaxU.y - map.MinU.y;
  // Half the pixels left over once the floored scaled extent is taken from D. Example: D 93,
  // extent 60.4 gives (93 - 60) / 2 = 16.
  auto centre = [](int D, double extent) { return int((D - int64_t(satint(floor(extent)))) / 2); };
  if (umaescala) {
    // The shape is tall for the usable area, so the height sets the scale and x is centred.
    // Example: W 10, H 20, D1 = D2 = 93: fatx = 4.65, the x extent 46.5 gives a column offset of
    // (93 - 46) / 2 = 23.
    if (H / W > double(D2) / D1) {
      map.GrudaY = true;
      map.fatx = D2 / H;
      map.Desloc = PONTOI2(centre(D1, W * map.fatx), 0);
    } else {
      map.GrudaY = false;
      map.fatx = D1 / W;
      map.Desloc = PONTOI2(0, centre(D2, H * map.fatx));
    }
    map.faty = map.fatx;
  } else {
    // Up to rounding W fatx is D1 and H faty is D2, so both centring offsets come out 0.
    map.fatx = D1 / W;
    map.faty = D2 / H;
    map.Desloc = PONTOI2(centre(D1, W * map.fatx), centre(D2, H * map.faty));
  }
}

PONTOI2 user2pix(const MapU2D& map, PONTO2 p) {
  const double c = double(map.Borda) + map.Desloc.l + floor((p.x - map.MinU.x) * map.fatx + 0.5);
  // y is flipped. In the example above with Borda 3, y = MinU.y lands on row 3 + 93 - 0 - 0 = 96
  // and y = MaxU.y on row 96 - floor(93.5) = 3, leaving 3 free rows on each side of a 100-row
  // image.
  const double l = double(map.Borda) + map.MaxD.c - map.Desloc.c - floor((p.y - map.MinU.y) * map.faty + 0.5);
  return PONTOI2(satint(l), satint(c));
}

void imp(const MapU2D& map) {
  std::cout << "MinU=" << map.MinU << "\n"
            << "MaxU=" << map.MaxU << "\n"
            << "MaxD=" << map.MaxD << "\n"
            << "GrudaY=" << (map.GrudaY ? 1 : 0) << "\n"
            << "fatx=" << map.fatx << "\n"
            << "faty=" << map.faty << "\n"
            << "Desloc=" << map.Desloc << "\n";
  std::cout.flush();
}

namespace {

void checkmap(const MapU2D& map, const char* msg) {
  // Only MinU.x is tested, so a default-constructed map stops here with msg.
  if (map.MinU.x == infinito) fatalError(msg, "");
}

template <class I>
void outline(const MapU2D& map, const VETOR<PONTO2>& shape, I& a, typename Ops<I>::V v, bool fechado) {
  checkmap(map, "Erro shape2img: MapU2D nao inicializado");
  const int n = shape.n();
  if (n == 0) return;
  const PONTOI2 p0 = user2pix(map, shape.v[0]);
  moveto(p0.l, p0.c);
  // The loop starts at point 0 as well, so its first lineto goes from the pen to the pixel it
  // already stands on.
  for (int i = 0; i < n; i++) {
    const PONTOI2 p = user2pix(map, shape.v[i]);
    lineto(a, p.l, p.c, v);
  }
  if (fechado) lineto(a, p0.l, p0.c, v);
}

template <class I>
void grade(const MapU2D& map, I& a, double dx, double dy, typename Ops<I>::V v) {
  checkmap(map, "Erro shapegrade: MapU2D nao inicializado");
  // A zero step would divide below; nothing is drawn, not even the origin mark.
  if (dx == 0 || dy == 0) return;
  // Example: MinU.x -0.5, MaxU.x 2.3, dx 1 gives i from -1 to 3.
  const int64_t i1 = satint(floor(map.MinU.x / dx)), i2 = satint(ceil(map.MaxU.x / dx));
  const int64_t j1 = satint(floor(map.MinU.y / dy)), j2 = satint(ceil(map.MaxU.y / dy));
  for (int64_t i = i1; i <= i2; i++)
    for (int64_t j = j1; j <= j2; j++) {
      const PONTOI2 p = user2pix(map, PONTO2(double(i) * dx, double(j) * dy));
      put(a, p.l, p.c, v);
    }
  // The origin is marked even when (0, 0) lies outside the shape's box.
  const PONTOI2 o = user2pix(map, PONTO2(0, 0));
  stamp(a, o.l, o.c, 3, v);
}

MapU2D fit(const VETOR<PONTO2>& shape, int nl, int nc, int borda) {
  MapU2D m;
  ShapeMinMax(m, shape, nl, nc, borda, true);
  return m;
}

}  // namespace

void shape2img(MapU2D map, const VETOR<PONTO2>& shape, IMGBIN& a, bool valor, bool fechado) {
  outline(map, shape, a, valor, fechado);
}
void shape2img(MapU2D map, const VETOR<PONTO2>& shape, IMGCOR& a, COR valor, bool fechado) {
  outline(map, shape, a, valor, fechado);
}

void shapevert(MapU2D map, const VETOR<PONTO2>& shape, IMGBIN& a, bool valor) {
  checkmap(map, "Erro shapevert: MapU2D nao inicializado");
  const int n = shape.n();
  for (int i = 0; i < n; i++) {
    const PONTOI2 p = user2pix(map, shape.v[i]);
    if (i == 0)
      point(a, p.l, p.c, 5, valor);
    else
      xmark(a, p.l, p.c, i == n - 1 ? 3 : 2, valor);
  }
}

void shapevert(MapU2D map, const VETOR<PONTO2>& shape, IMGCOR& a, COR valor) {
  checkmap(map, "Erro shapevert: MapU2D nao inicializado");
  const int n = shape.n();
  if (n == 0) return;
  for (int i = 0; i < n; i++) {
    const PONTOI2 p = user2pix(map, shape.v[i]);
    put(a, p.l, p.c, valor);
  }
  const PONTOI2 p0 = user2pix(map, shape.v[0]), pn = user2pix(map, shape.v[n - 1]);
  // The end colours are put after every vertex so they win; in a one-point shape blue overwrites
  // green.
  put(a, p0.l, p0.c, COR(0, 255, 0));
  put(a, pn.l, pn.c, COR(0, 0, 255));
}

void shapegrade(MapU2D map, const VETOR<PONTO2>&, IMGBIN& a, double dx, double dy, bool valor) {
  grade(map, a, dx, dy, valor);
}
void shapegrade(MapU2D map, const VETOR<PONTO2>&, IMGCOR& a, double dx, double dy, COR valor) {
  grade(map, a, dx, dy, valor);
}

void shapevert(const VETOR<PONTO2>& shape, IMGBIN& a, bool valor) { shapevert(fit(shape, a.nl, a.nc, 3), shape, a, valor); }
void shapevert(const VETOR<PONTO2>& shape, IMGCOR& a, COR valor) { shapevert(fit(shape, a.nl, a.nc, 0), shape, a, valor); }

void shape2img(const VETOR<PONTO2>& shape, IMGBIN& a, bool valor, bool fechado, bool vertices) {
  const MapU2D m = fit(shape, a.nl, a.nc, 3);
  shape2img(m, shape, a, valor, fechado);
  // The marks go on top of the outline, through the same map.
  if (vertices) shapevert(m, shape, a, valor);
}
void shape2img(const VETOR<PONTO2>& shape, IMGCOR& a, COR valor, bool fechado, bool vertices) {
  const MapU2D m = fit(shape, a.nl, a.nc, 0);
  shape2img(m, shape, a, valor, fechado);
  if (vertices) shapevert(m, shape, a, valor);
}
