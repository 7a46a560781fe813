#include "draw/plots.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "draw/pens.h"
#include "tests/draw/drawtest.h"

namespace {

const VETOR<double> rising(4, 0.0, 1.0, 2.0, 3.0);

TEST(Plots, FuncaoMinMaxBothBounds) {
  double mn, mx;
  FuncaoMinMax(rising, mn, mx);  // a rising vector sets both
  EXPECT_EQ(mn, 0);
  EXPECT_EQ(mx, 3);
  FuncaoMinMax(VETOR<double>(3, 2.0, -1.0, 5.0), mn, mx);
  EXPECT_EQ(mn, -1);
  EXPECT_EQ(mx, 5);
  const char* msg = "^Erro inesperado FuncaoMinMax \n$";
  EXPECT_EXIT(FuncaoMinMax(VETOR<double>(3, 2.0, 2.0, 2.0), mn, mx), testing::ExitedWithCode(1), msg);
  EXPECT_EXIT(FuncaoMinMax(VETOR<double>(), mn, mx), testing::ExitedWithCode(1), msg);
  EXPECT_EXIT(plot(VETOR<double>(2, 1.0, 1.0), 5, '.'), testing::ExitedWithCode(1), msg);
}

TEST(Plots, CurveModes) {
  IMGBIN d = plot(rising, 4, '.');
  EXPECT_EQ(blackof(d), (PIXSET{{3, 0}, {2, 1}, {1, 2}, {0, 3}}));
  IMGBIN b = plot(rising, 4, ':');
  EXPECT_EQ(blackof(b), (PIXSET{{3, 0}, {3, 1}, {2, 1}, {3, 2}, {2, 2}, {1, 2}, {3, 3}, {2, 3}, {1, 3}, {0, 3}}));
  EXPECT_EQ(penlc.l, 0);
  IMGBIN s = plot(rising, 4, '-');
  EXPECT_EQ(blackof(s), (PIXSET{{3, 0}, {3, 1}, {2, 1}, {2, 2}, {1, 2}, {1, 3}, {0, 3}}));
  EXPECT_EQ(penlc.l, 0);
  EXPECT_EQ(penlc.c, 3);
  IMGCOR c = plot(VETOR<double>(3, -1.0, 1.0, 0.0), 5, '.', COR(9, 8, 7));
  ASSERT_EQ(c.nl, 5);
  ASSERT_EQ(c.nc, 3);
  EXPECT_EQ(c(4, 0), COR(9, 8, 7));
  EXPECT_EQ(c(0, 1), COR(9, 8, 7));
  EXPECT_EQ(c(2, 2), COR(9, 8, 7));  // 4 - floor(0.5 * 2 + 0.5)
  EXPECT_EQ(c(0, 0), COR(255, 255, 255));
  EXPECT_EXIT(plot(rising, 4, 'x'), testing::ExitedWithCode(1), "^Erro: modo invalido \n$");
  EXPECT_EXIT(plot(rising, 4, '*', COR(0, 0, 0)), testing::ExitedWithCode(1), "^Erro: modo invalido \n$");
}

TEST(Plots, IntoGivenImage) {
  // Explicit bounds: a constant vector is a horizontal line.
  IMGBIN a(13, 23, true);
  plot(VETOR<double>(3, 1.0, 1.0, 1.0), a, false, false, 0, 2, infinito);
  // sy = 10 / 2, row 11 - floor(5) = 6; columns 1, 11, 21.
  PIXSET row6;
  for (int c = 1; c <= 21; c++) row6.insert({6, c});
  EXPECT_EQ(blackof(a), row6);
  EXPECT_EQ(penlc.l, 6);
  EXPECT_EQ(penlc.c, 21);
  // Markers, the zero row and ticks at multiples of dy.
  IMGBIN m(13, 23, true);
  plot(VETOR<double>(2, -2.0, 2.0), m, true, true, -infinito, infinito, 1.5);
  // sy = 10 / 4: rows 11 (v = -2), 1 (v = 2); zero row 11 - 5 = 6.
  EXPECT_FALSE(m(11, 0));
  EXPECT_FALSE(m(12, 2));
  EXPECT_FALSE(m(0, 22));
  // Ticks: t = 1.5 at row 11 - floor(8.75) = 3, t = -1.5 at row 11 - 1 = 10.
  for (int r : {2, 3, 4, 9, 10, 11})
    for (int c = 0; c <= 2; c++) EXPECT_FALSE(m(r, c)) << r;
  EXPECT_TRUE(m(6, 1));  // no tick at 0
  EXPECT_TRUE(m(6, 12));  // the white zero row and curve value are both true
}

// One value: sx = 0 and the point at column 1 (a division by n - 1 = 0).
TEST(Plots, SingleValueAtColumnOne) {
  IMGBIN a(10, 10, true);
  plot(VETOR<double>(1, 0.5), a, false, true, 0, 1, infinito);
  EXPECT_EQ(penlc.l, 5);  // 8 - floor(0.5 * 7)
  EXPECT_EQ(penlc.c, 1);
  PIXSET block;
  for (int l = 4; l <= 6; l++)
    for (int c = 0; c <= 2; c++) block.insert({l, c});
  EXPECT_EQ(blackof(a), block);
}

// Tick spacings of 0 or less, or not finite, draw no ticks (and end).
TEST(Plots, BadTickSpacingDrawsNoTicks) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (double dy : {0.0, -1.0, nan, -std::numeric_limits<double>::infinity()}) {
    IMGBIN a(13, 23, true);
    plot(VETOR<double>(2, 1.0, 1.0), a, true, false, -5, 5, dy);
    for (int r = 0; r < 13; r++)
      for (int c = 0; c <= 2; c++) EXPECT_TRUE(a(r, c)) << dy;
  }
}

// Rows and columns from NaN or huge values go through the saturating
// conversion: row 0 for NaN, the int32 bounds beyond (drawn into fundo).
TEST(Plots, NaNAndHugeValuesAreSaturated) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const VETOR<double> v(4, 0.0, nan, 1e300, 1.0);
  IMGBIN a(10, 10, true);
  plot(v, a, false, true, 0, 1, infinito);
  EXPECT_FALSE(a(0, 3));  // NaN: row satint(8 - NaN) = 0, column 3 -> marker around (0, 3)
  IMGCOR c = plot(v, 6, '.', COR(1, 1, 1));
  EXPECT_EQ(c(0, 1), COR(1, 1, 1));
  EXPECT_EQ(c(5, 0), COR(1, 1, 1));
  // f = 5 / 2e300: rows 2, 0 and 5.
  IMGBIN s = plot(VETOR<double>(3, 0.0, 1e300, -1e300), 6, '-');
  EXPECT_EQ(blackof(s), (PIXSET{{2, 0}, {2, 1}, {1, 1}, {0, 1}, {0, 2}, {1, 2}, {2, 2}, {3, 2}, {4, 2}, {5, 2}}));
}

TEST(Plots, Profiles) {
  IMGGRY g(3, 4, 0);
  g(1, 0) = 255;
  g(1, 1) = 0;
  g(1, 2) = 10;
  g(1, 3) = 10;
  IMGBIN r = rowprofile(g, 1, '.');
  ASSERT_EQ(r.nl, 256);
  ASSERT_EQ(r.nc, 4);
  EXPECT_EQ(blackof(r), (PIXSET{{0, 0}, {255, 1}, {245, 2}, {245, 3}}));
  IMGBIN rb = rowprofile(g, 1, ':');
  EXPECT_EQ(blackof(rb).size(), size_t(256 + 1 + 11 + 11));
  IMGBIN rs = rowprofile(g, 1, '-');
  EXPECT_FALSE(rs(100, 1));  // the step down from 255 to 0 at column 1
  EXPECT_EQ(penlc.l, 245);
  EXPECT_EQ(penlc.c, 3);
  IMGBIN c = colprofile(g, 2, ':');
  ASSERT_EQ(c.nl, 3);
  ASSERT_EQ(c.nc, 256);
  EXPECT_EQ(blackof(c), (PIXSET{{0, 0}, {1, 0}, {1, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 5}, {1, 6}, {1, 7}, {1, 8}, {1, 9},
                                {1, 10}, {2, 0}}));
  IMGBIN out = colprofile(g, 9, '.');  // outside: fundo 0
  EXPECT_EQ(blackof(out), (PIXSET{{0, 0}, {1, 0}, {2, 0}}));
  EXPECT_EXIT(rowprofile(g, 0, 'q'), testing::ExitedWithCode(1), "^Erro: modo invalido \n$");
}

TEST(Plots, FieldArrows) {
  IMGGRY g(2, 3, 0);
  g(1, 2) = 77;
  IMGCPX f(4, 4);
  f(0, 0) = CPX(0, 0);
  f(0, 1) = CPX(1, 0);
  f(1, 1) = CPX(0, 1);
  IMGCOR a = fieldarrows(g, f, 3, 8, 1);
  ASSERT_EQ(a.nl, 32);
  ASSERT_EQ(a.nc, 32);
  EXPECT_EQ(a(15, 23), COR(77, 77, 77));  // enlarged grey
  EXPECT_EQ(a(31, 31), COR(0, 0, 0));  // beyond the grey image: its fundo
  EXPECT_EQ(a(4, 4), COR(0, 0, 255));  // zero vector
  EXPECT_EQ(a(4, 12), COR(255, 0, 0));  // tail at (4, 12)
  EXPECT_EQ(a(4, 15), COR(255, 0, 0));  // head 3 columns right
  EXPECT_EQ(a(12, 12), COR(255, 0, 0));  // (1, 1) points up: tail (12, 12), head (9, 12)
  EXPECT_EQ(a(9, 12), COR(255, 0, 0));
  EXPECT_EQ(a(28, 28), COR(0, 0, 255));
  IMGCOR b = fieldarrows(g, f, 3, 8, 2);  // tails at 4, 20
  EXPECT_EQ(b(4, 4), COR(0, 0, 255));
  EXPECT_EQ(b(20, 20), COR(0, 0, 255));
  EXPECT_EQ(b(4, 12), COR(0, 0, 0));
  EXPECT_EQ(b(12, 12), COR(0, 0, 0));
}

// A step below 1 never ended: no arrows, the enlarged grey image is made.
TEST(Plots, FieldArrowsStepBelowOneDrawsNoArrows) {
  IMGGRY g(2, 2, 50);
  IMGCPX f(2, 2);
  for (int step : {0, -3}) {
    IMGCOR a = fieldarrows(g, f, 1, 4, step);
    ASSERT_EQ(a.nl, 8);
    for (int i = 0; i < a.n; i++) ASSERT_EQ(a.buf[i], COR(50, 50, 50));
  }
}

// Sizes in 64 bits: beyond int32 is the class's allocation failure; heads
// from non-finite scales go through the saturating conversion.
TEST(Plots, FieldArrowsSizeAndHeadConversions) {
  IMGGRY g(2, 2, 50);
  IMGCPX f(70000, 1);
  EXPECT_EXIT(fieldarrows(g, f, 1, 40000, 1), testing::ExitedWithCode(1), "^Erro IMGCOR::aloca - Falta memoria \n$");
  IMGCPX h(2, 2, CPX(1, 1));
  for (double s : {std::numeric_limits<double>::quiet_NaN(), 1e300, -1e300}) {
    IMGCOR a = fieldarrows(g, h, s, 5, 1);
    EXPECT_EQ(a.nl, 10);
  }
}

}  // namespace
