#include "draw/shapes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <limits>
#include <sstream>

#include "draw/pens.h"
#include "tests/draw/drawtest.h"

namespace {

const VETOR<PONTO2> rect(4, PONTO2(0, 0), PONTO2(10, 0), PONTO2(10, 5), PONTO2(0, 5));

std::string printed(const MapU2D& m) {
  std::ostringstream o;
  std::streambuf* old = std::cout.rdbuf(o.rdbuf());
  imp(m);
  std::cout.rdbuf(old);
  return o.str();
}

// Every field is set in a new map.
TEST(Shapes, NewMapSetsEveryField) {
  const MapU2D m;
  EXPECT_EQ(m.MinU.x, infinito);
  EXPECT_EQ(m.MaxU.y, -infinito);
  EXPECT_EQ(m.Borda, 0);
  EXPECT_FALSE(m.GrudaY);
  EXPECT_EQ(m.fatx, 0);
  EXPECT_EQ(m.faty, 0);
  EXPECT_EQ(m.MaxD.l, 0);
  EXPECT_EQ(m.MaxD.c, 0);
  EXPECT_EQ(m.Desloc.l, 0);
  EXPECT_EQ(m.Desloc.c, 0);
  std::ostringstream want;
  want << "MinU=" << m.MinU << "\nMaxU=" << m.MaxU << "\nMaxD=" << m.MaxD << "\nGrudaY=0\nfatx=0\nfaty=0\nDesloc="
       << m.Desloc << "\n";
  EXPECT_EQ(printed(m), want.str());
}

TEST(Shapes, FitOneScale) {
  MapU2D m;
  ShapeMinMax(m, rect, 101, 101, 3, true);
  EXPECT_EQ(m.MaxD.l, 94);
  EXPECT_EQ(m.MaxD.c, 94);
  EXPECT_FALSE(m.GrudaY);
  EXPECT_DOUBLE_EQ(m.fatx, 9.4);
  EXPECT_DOUBLE_EQ(m.faty, 9.4);
  EXPECT_EQ(m.Desloc.l, 0);
  EXPECT_EQ(m.Desloc.c, 23);
  PONTOI2 p = user2pix(m, PONTO2(0, 0));
  EXPECT_EQ(p.l, 74);
  EXPECT_EQ(p.c, 3);
  p = user2pix(m, PONTO2(10, 5));
  EXPECT_EQ(p.l, 27);
  EXPECT_EQ(p.c, 97);
  const std::string s = printed(m);
  EXPECT_NE(s.find("GrudaY=0\nfatx=9.4\nfaty=9.4\n"), std::string::npos) << s;
  MapU2D c;
  ShapeMinMax(c, rect, 101, 101, 0, true);
  EXPECT_EQ(c.MaxD.l, 100);
  EXPECT_DOUBLE_EQ(c.fatx, 10);
  EXPECT_EQ(c.Desloc.c, 25);
  p = user2pix(c, PONTO2(0, 0));
  EXPECT_EQ(p.l, 75);
  EXPECT_EQ(p.c, 0);
  // A tall shape: the height decides.
  MapU2D t;
  ShapeMinMax(t, VETOR<PONTO2>(2, PONTO2(0, 0), PONTO2(1, 4)), 101, 101, 0, true);
  EXPECT_TRUE(t.GrudaY);
  EXPECT_DOUBLE_EQ(t.fatx, 25);
  EXPECT_EQ(t.Desloc.l, 37);  // (100 - 25) / 2
  EXPECT_EQ(t.Desloc.c, 0);
}

// H/W is compared with the real quotient D2/D1: with an integer quotient the
// height would decide here and the shape overflow the width.
TEST(Shapes, FitComparesRealQuotients) {
  MapU2D m;
  const VETOR<PONTO2> s(2, PONTO2(0, 0), PONTO2(1, 2.1));
  ShapeMinMax(m, s, 101, 51, 3, true);  // D1 44, D2 94: 94/44 = 2.136
  EXPECT_FALSE(m.GrudaY);
  EXPECT_DOUBLE_EQ(m.fatx, 44.0);
  for (auto q : {PONTO2(0, 0), PONTO2(1, 2.1)}) {
    const PONTOI2 p = user2pix(m, q);
    EXPECT_GE(p.c, 3);
    EXPECT_LE(p.c, 47);
  }
}

TEST(Shapes, FitSeparateScalesAndErrors) {
  MapU2D m;
  m.GrudaY = true;
  ShapeMinMax(m, rect, 51, 101, 0, false);
  EXPECT_TRUE(m.GrudaY);  // kept
  EXPECT_DOUBLE_EQ(m.fatx, 10);
  EXPECT_DOUBLE_EQ(m.faty, 10);
  EXPECT_EQ(m.Desloc.l, 0);
  EXPECT_EQ(m.Desloc.c, 0);
  EXPECT_EXIT(ShapeMinMax(m, VETOR<PONTO2>(2, PONTO2(3, 0), PONTO2(3, 5)), 50, 50, 0, true),
              testing::ExitedWithCode(1), "^Erro inesperado ShapeMinMax \n$");
  EXPECT_EXIT(ShapeMinMax(m, VETOR<PONTO2>(), 50, 50, 0, true), testing::ExitedWithCode(1),
              "^Erro inesperado ShapeMinMax \n$");
  EXPECT_EXIT(ShapeMinMax(m, rect, 200, 101, 50, true), testing::ExitedWithCode(1), "^Erro: Borda muito grande \n$");
  IMGBIN b(50, 50, true);
  EXPECT_EXIT(shapevert(VETOR<PONTO2>(), b, false), testing::ExitedWithCode(1), "^Erro inesperado ShapeMinMax \n$");
}

TEST(Shapes, UninitialisedMapsAreRefused) {
  const MapU2D m;
  IMGBIN b(20, 20, true);
  IMGCOR c(20, 20, COR(0, 0, 0));
  EXPECT_EXIT(shape2img(m, rect, b, false, true), testing::ExitedWithCode(1),
              "^Erro shape2img: MapU2D nao inicializado \n$");
  EXPECT_EXIT(shapevert(m, rect, c, COR(1, 1, 1)), testing::ExitedWithCode(1),
              "^Erro shapevert: MapU2D nao inicializado \n$");
  EXPECT_EXIT(shapegrade(m, rect, b, 1, 1, false), testing::ExitedWithCode(1),
              "^Erro shapegrade: MapU2D nao inicializado \n$");
}

TEST(Shapes, OutlineAndPen) {
  MapU2D m;
  ShapeMinMax(m, rect, 101, 101, 3, true);
  IMGBIN open(101, 101, true), closed(101, 101, true);
  shape2img(m, rect, open, false, false);
  EXPECT_EQ(penlc.l, 27);  // (0, 5)
  EXPECT_EQ(penlc.c, 3);
  shape2img(m, rect, closed, false, true);
  EXPECT_EQ(penlc.l, 74);  // back at (0, 0)
  EXPECT_EQ(penlc.c, 3);
  PIXSET want = refline(74, 3, 74, 97);
  for (auto& q : refline(74, 97, 27, 97)) want.insert(q);
  for (auto& q : refline(27, 97, 27, 3)) want.insert(q);
  EXPECT_EQ(blackof(open), want);
  for (auto& q : refline(27, 3, 74, 3)) want.insert(q);
  EXPECT_EQ(blackof(closed), want);
  // An empty shape through a valid map draws nothing and reads no point.
  IMGBIN e(101, 101, true);
  shape2img(m, VETOR<PONTO2>(), e, false, true);
  shapevert(m, VETOR<PONTO2>(), e, false);
  EXPECT_TRUE(blackof(e).empty());
  // Fit and draw: the same outline with vertex marks.
  IMGBIN f(101, 101, true);
  shape2img(rect, f, false, true, true);
  EXPECT_FALSE(f(74 - 2, 3 - 2));  // the 5 x 5 square at point 0
  EXPECT_FALSE(f(27 + 3, 3 + 3));  // X of half-size 3 at the last point
  EXPECT_FALSE(f(27 + 2, 97 - 2));  // X of half-size 2
  EXPECT_TRUE(f(27 + 3, 97 - 3));
}

TEST(Shapes, VertexMarksInColour) {
  IMGCOR c(101, 101, COR(0, 0, 0));
  shapevert(rect, c, COR(9, 9, 9));
  EXPECT_EQ(c(75, 0), COR(0, 255, 0));
  EXPECT_EQ(c(75, 100), COR(9, 9, 9));
  EXPECT_EQ(c(25, 0), COR(0, 0, 255));
  int n = 0;
  for (int i = 0; i < c.n; i++) n += c.buf[i] != COR(0, 0, 0);
  EXPECT_EQ(n, 4);
  IMGCOR one(10, 10, COR(0, 0, 0));
  MapU2D m;
  ShapeMinMax(m, rect, 10, 10, 0, true);
  shapevert(m, VETOR<PONTO2>(1, PONTO2(0, 0)), one, COR(9, 9, 9));
  EXPECT_EQ(one(7, 0), COR(0, 0, 255));  // first and last: blue last
}

TEST(Shapes, Grid) {
  MapU2D m;
  ShapeMinMax(m, rect, 101, 101, 0, true);
  IMGBIN g(101, 101, true);
  shapegrade(m, rect, g, 5, 2.5, false);
  // i = 0..2, j = 0..2, plus the 3 x 3 origin mark at (75, 0).
  EXPECT_FALSE(g(25, 100));
  EXPECT_FALSE(g(50, 50));
  EXPECT_FALSE(g(76, 1));
  EXPECT_EQ(blackof(g).size(), size_t(9 - 1 + 6));  // the origin mark keeps 6 pixels inside
  IMGBIN z(101, 101, true);
  shapegrade(m, rect, z, 0, 1, false);
  shapegrade(m, rect, z, 1, 0, false);
  EXPECT_TRUE(blackof(z).empty());
  IMGCOR n(101, 101, COR(0, 0, 0));
  shapegrade(m, rect, n, -2, 1, COR(5, 5, 5));  // a negative spacing: the origin mark only
  int k = 0;
  for (int i = 0; i < n.n; i++) k += n.buf[i] == COR(5, 5, 5);
  EXPECT_EQ(k, 6);
}

// Grid bounds from NaN or huge quotients go through the saturating conversion.
// The rectangle fills a 101 x 101 image with Borda 0 at 10 pixels per unit,
// 25 rows down: (x, y) is pixel (75 - 10 y, 10 x).
TEST(Shapes, GridBoundsAreSaturated) {
  MapU2D m;
  ShapeMinMax(m, rect, 101, 101, 0, true);
  ASSERT_EQ(m.fatx, 10);
  ASSERT_EQ(m.Desloc.c, 25);
  // dx NaN: both column bounds saturate to 0, one grid column, its x NaN,
  // whose pixel column saturates to 0; rows j = 0 .. 5. Then the origin's
  // 3 x 3 stamp at (75, 0), its left column outside.
  IMGBIN g(101, 101, true);
  g.fundo = 1;
  shapegrade(m, rect, g, std::numeric_limits<double>::quiet_NaN(), 1, false);
  PIXSET want;
  for (int j = 0; j <= 5; j++) want.insert({75 - 10 * j, 0});
  for (int l = 74; l <= 76; l++)
    for (int c = 0; c <= 1; c++) want.insert({l, c});
  EXPECT_EQ(blackof(g), want);
  EXPECT_EQ(g.fundo & 1u, 0u);
  // Column bounds -1e20 and -1e19 both saturate to the smallest int32: one
  // grid column, j = 0 .. 1; every point, and the origin, maps far outside.
  MapU2D far = m;
  far.MinU.x = -1e300;
  far.MaxU.x = -1e299;
  IMGBIN h(101, 101, true);
  h.fundo = 1;
  shapegrade(far, rect, h, 1e280, 1e6, false);
  EXPECT_TRUE(blackof(h).empty());
  EXPECT_EQ(h.fundo & 1u, 0u);
  const PONTOI2 o = user2pix(far, PONTO2(0, 0));
  EXPECT_EQ(o.c, 2147483647);
  EXPECT_EQ(o.l, 75);
}

}  // namespace
