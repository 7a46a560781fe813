/*
 * Checks the point types against literal expectations. Real-to-integer conversions must truncate
 * toward zero and clamp to the int32 range. PONTO3 indexing must exit on a bad index. Printers
 * must use the stream's current format. Matrix-point products must require a square matrix of
 * matching size. orient and cruza must classify turns and crossings exactly on integer input.
 * Fatal cases are death tests: each expects exit status 1 and one fixed stderr line.
 */
#include "core/ponto.h"

#include <gtest/gtest.h>

#include <sstream>

#include "core/matriz.h"

// Formats through operator<< into a fresh stream with default settings, so the expected strings
// below assume six significant digits.
template <class P>
static std::string str(const P& p) {
  std::ostringstream s;
  s << p;
  return s.str();
}

TEST(Ponto, ConversionsSaturateAndTruncate) {
  // Each row is a real pair and the integers it must become: 2.9 -> 2, -2.9 -> -2 and -0.5 -> 0 by
  // truncation, while 3e9 and 1e300 clamp to 2147483647 and their negatives to -2147483648.
  struct { double x, y; int l, c; } cases[] = {
      {2.9, -2.9, 2, -2}, {3e9, -3e9, 2147483647, -2147483647 - 1}, {-0.5, 0.99, 0, 0},
      {2147483647.0, -2147483648.0, 2147483647, -2147483647 - 1}, {1e300, -1e300, 2147483647, -2147483647 - 1}};
  for (auto& k : cases) {
    PONTOI2 a(PONTO2(k.x, k.y));
    PONTOI2 b;
    // Assignment from PONTO2 must return the target itself, not a copy, which the address
    // comparison catches.
    PONTOI2& rb = (b = PONTO2(k.x, k.y));
    EXPECT_EQ(&rb, &b);
    EXPECT_EQ(a.l, k.l) << k.x;
    EXPECT_EQ(a.c, k.c) << k.y;
    EXPECT_EQ(b.l, k.l);
    EXPECT_EQ(b.c, k.c);
  }
  // Integer to real is exact for every int32, the minimum included.
  PONTO2 r(PONTOI2(-2147483647 - 1, 2147483647));
  EXPECT_EQ(r.x, -2147483648.0);
  EXPECT_EQ(r.y, 2147483647.0);
  PONTO2 r2;
  r2 = PONTOI2(12, 7);
  EXPECT_EQ(r2.x, 12.0);
  EXPECT_EQ(r2.y, 7.0);

  PONTOI3 i3(PONTO3(1.9, -1.9, 5e9));
  EXPECT_EQ(i3.v[0], 1);
  EXPECT_EQ(i3.v[1], -1);
  EXPECT_EQ(i3.v[2], 2147483647);
  // The three-double constructor clamps the same way: -4e9 becomes -2147483648 and 0.5 becomes 0.
  PONTOI3 j3(-4e9, 0.5, 7.0);
  EXPECT_EQ(str(j3), "[-2147483648 0 7]");
  PONTO3 p3(j3);
  EXPECT_EQ(p3(0), -2147483648.0);

  PONTOI4 i4(PONTO4(1.5, -2.5, 3e10, -0.1));
  EXPECT_EQ(str(i4), "[1 -2 2147483647 0]");
  PONTOI4 j4;
  j4 = PONTO4(9.99, 8, 7, 6);
  EXPECT_EQ(str(j4), "[9 8 7 6]");
  EXPECT_EQ(str(PONTO4(int2pontoi4(4, -3, 2, -1))), "[4 -3 2 -1]");
}

TEST(Ponto, Ponto3IndexIsChecked) {
  PONTO3 p(1, 2, 3);
  p(2) = 9;
  EXPECT_EQ(p(2), 9);
  EXPECT_EQ(p(0), 1);
  // Both 3 and -1 fall outside 0..2; the accessor prints and exits with status 1 instead of
  // throwing, so only a death test sees it.
  EXPECT_EXIT(p(3), testing::ExitedWithCode(1), "^Indice invalida PONTO3 \n$");
  EXPECT_EXIT(p(-1), testing::ExitedWithCode(1), "^Indice invalida PONTO3 \n$");
}

TEST(Ponto, Printers) {
  EXPECT_EQ(str(PONTOI2(12, 7)), "[12 7]");
  EXPECT_EQ(str(PONTO2(1.5, -2)), "[1.5 -2]");
  // Six significant digits by default: 1/3 prints 0.333333, 1234567 prints 1.23457e+06, and
  // negative zero keeps its sign.
  EXPECT_EQ(str(PONTO2(1.0 / 3, 1e-7)), "[0.333333 1e-07]");
  EXPECT_EQ(str(PONTO3(0.25, 1234567, -0.0)), "[0.25 1.23457e+06 -0]");
  EXPECT_EQ(str(PONTO4(1, 2, 3, 4.5)), "[1 2 3 4.5]");
  std::ostringstream s;
  s.precision(3);
  s << PONTO2(3.14159, 2.71828);  // the stream's settings apply
  EXPECT_EQ(s.str(), "[3.14 2.72]");

  VETOR<PONTOI2> c(4);
  c(0) = PONTOI2(511, 511);
  c(1) = PONTOI2(511, 1535);
  c(2) = PONTOI2(1535, 511);
  c(3) = PONTOI2(1535, 1535);
  // The vector printer writes the count, each element followed by a space inside brackets, then a
  // newline; even an empty vector prints its brackets.
  EXPECT_EQ(str(c), "n=4 [[511 511] [511 1535] [1535 511] [1535 1535] ]\n");
  EXPECT_EQ(str(VETOR<PONTOI2>()), "n=0 []\n");
}

TEST(Ponto, MatrixProducts) {
  MATRIZ<double> m(3, 3, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0, 10.0);
  PONTO3 p(1, -1, 2);
  // Rows times p = (1,-1,2): 1-2+6 = 5, 4-5+12 = 11, 7-8+20 = 19.
  PONTO3 col = m * p;  // rows times p
  EXPECT_EQ(str(col), "[5 11 19]");
  // p times columns: 1-4+14 = 11, 2-5+16 = 13, 3-6+20 = 17.
  PONTO3 row = p * m;  // p times columns
  EXPECT_EQ(str(row), "[11 13 17]");

  MATRIZ<double> r(2, 2, 0.0, -1.0, 1.0, 0.0);  // quarter turn
  // r*(3,4) = (0*3-1*4, 1*3+0*4) = (-4,3), while (3,4)*r below gives (3*0+4*1, 3*(-1)+4*0) =
  // (4,-3), the opposite turn.
  PONTO2 q = r * PONTO2(3, 4);
  EXPECT_EQ(q.x, -4);
  EXPECT_EQ(q.y, 3);
  PONTO2 q2 = PONTO2(3, 4) * r;
  EXPECT_EQ(q2.x, 4);
  EXPECT_EQ(q2.y, -3);

  // Each element is accumulated from 0 in index order: (1e16 + 1) - 1e16 = 0.
  MATRIZ<double> big(2, 2, 1e16, 1.0, 0.0, 1.0);
  PONTO2 b = big * PONTO2(1, 1);
  EXPECT_EQ(b.x, 1e16 + 1);
  MATRIZ<double> k(3, 3, 1e16, 1.0, -1e16, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0);
  EXPECT_EQ((k * PONTO3(1, 1, 1))(0), 0.0);

  MATRIZ<double> m32(3, 2), m22(2, 2), m23(2, 3);
  // Sizes are checked before any arithmetic: a 3-point needs 3x3 on either side and a 2-point 2x2,
  // so even the square 3x3 m is refused for a 2-point.
  EXPECT_EXIT(m32 * p, testing::ExitedWithCode(1), "^PONTO3 operator\\*: Matriz deve ser 3x3 \n$");
  EXPECT_EXIT(p * m32, testing::ExitedWithCode(1), "^PONTO3 operator\\*: Matriz deve ser 3x3 \n$");
  EXPECT_EXIT(m23 * PONTO2(1, 1), testing::ExitedWithCode(1), "^PONTO2 operator\\*: Matriz deve ser 2x2 \n$");
  EXPECT_EXIT(PONTO2(1, 1) * m, testing::ExitedWithCode(1), "^PONTO2 operator\\*: Matriz deve ser 2x2 \n$");
}

TEST(Ponto, Orient) {
  // want is the sign of (b-a) x (c-a) with l as the first coordinate, e.g. (0,1),(1,0) from the
  // origin gives 0*0 - 1*1 = -1.
  struct { PONTOI2 a, b, c; int want; } ic[] = {
      {{0, 0}, {0, 1}, {1, 0}, -1},
      {{0, 0}, {1, 0}, {0, 1}, 1},
      {{0, 0}, {2, 2}, {5, 5}, 0},
      {{0, 0}, {1, 1}, {0, 1}, 1},   // ul, dr, ur
      {{0, 0}, {1, 1}, {1, 0}, -1},  // ul, dr, dl
      {{7, 7}, {7, 7}, {3, 9}, 0},
      // Far beyond int32 products: still exact.
      {{-2147483647 - 1, -2147483647 - 1}, {2147483647, 2147483647}, {2147483647, 2147483646}, -1},
      {{-2147483647 - 1, -2147483647 - 1}, {2147483647, 2147483647}, {2147483646, 2147483647}, 1},
      {{-2147483647 - 1, 2147483647}, {2147483647, -2147483647 - 1}, {0, -1}, 0},
      {{-2147483647 - 1, 2147483647}, {2147483647, -2147483647 - 1}, {0, 0}, 1},
  };
  for (auto& k : ic) {
    EXPECT_EQ(orient(k.a, k.b, k.c), k.want) << k.a << k.b << k.c;
    // The real form agrees where the doubles are exact.
    if (std::abs(double(k.a.l)) < 1e6) {
      EXPECT_EQ(orient(PONTO2(k.a), PONTO2(k.b), PONTO2(k.c)), k.want);
    }
  }
  // Real form: |v| below epsilon counts as 0; NaN gives -1.
  EXPECT_EQ(orient(PONTO2(0, 0), PONTO2(1e-11, 0), PONTO2(0, 1e-10)), 0);  // v = 1e-21
  EXPECT_EQ(orient(PONTO2(0, 0), PONTO2(1e-9, 0), PONTO2(0, 1e-10)), 1);   // v = 1e-19
  EXPECT_EQ(orient(PONTO2(0, 0), PONTO2(0, 1e-10), PONTO2(1e-9, 0)), -1);  // v = -1e-19
  EXPECT_EQ(orient(PONTO2(0, 0), PONTO2(NAN, 0), PONTO2(0, 1)), -1);
}

TEST(Ponto, Cruza) {
  // want is 1 for a proper crossing and 0 for none; the -1 rows are the degenerate ones, c lying
  // on a-b or four collinear points, even disjoint ones.
  struct { PONTOI2 a, b, c, d; int want; } cases[] = {
      {{0, 0}, {2, 2}, {0, 2}, {2, 0}, 1},
      {{0, 0}, {1, 1}, {2, 0}, {3, 1}, 0},
      {{0, 0}, {2, 2}, {1, 1}, {3, 0}, -1},
      {{0, 0}, {4, 0}, {1, 1}, {1, 5}, 0},    // c-d lies on one side of a-b
      {{0, 0}, {4, 0}, {2, -1}, {9, 1}, 0},   // a-b's line crosses c-d but not the segment
      {{0, 0}, {4, 0}, {2, -1}, {3, 1}, 1},
      {{0, 0}, {4, 0}, {5, 0}, {6, 0}, -1},   // collinear
      {{-2000000000, -2000000000}, {2000000000, 2000000000}, {-2000000000, 2000000000}, {2000000000, -2000000000}, 1},
  };
  for (auto& k : cases) EXPECT_EQ(cruza(k.a, k.b, k.c, k.d), k.want) << k.a << k.b << k.c << k.d;
}
