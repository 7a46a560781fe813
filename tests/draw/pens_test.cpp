#include "draw/pens.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>

#include "tests/draw/drawtest.h"

namespace {

TEST(PensLine, EdgeCasesOfTheRule) {
  IMGGRY a(12, 12, 0);
  line(a, 0, 0, 4, 2, 255, 1);
  const PIXSET want = {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}};
  EXPECT_EQ(pixelsof(a), want);
  IMGGRY b(12, 12, 0);
  line(b, 4, 2, 0, 0, 255, 1);
  EXPECT_EQ(pixelsof(b), want);
  IMGGRY one(5, 5, 0);
  line(one, 2, 3, 2, 3, 255, 1);
  EXPECT_EQ(pixelsof(one), (PIXSET{{2, 3}}));
  IMGGRY wide(10, 10, 0);
  line(wide, 5, 5, 5, 7, 255, 2);
  PIXSET w2;
  for (int l = 4; l <= 5; l++)
    for (int c = 4; c <= 7; c++) w2.insert({l, c});
  EXPECT_EQ(pixelsof(wide), w2);
  for (int w : {0, -3}) {
    IMGGRY z(10, 10, 0);
    line(z, 1, 1, 8, 5, 255, w);
    IMGCOR zc(10, 10, COR(0, 0, 0));
    point(zc, 5, 5, w, COR(1, 2, 3));
    circle(z, 5, 5, 3, 255, w);
    EXPECT_TRUE(pixelsof(z).empty());
    EXPECT_EQ(zc(5, 5), COR(0, 0, 0));
  }
}

// Every class draws the closed form of the rule, halves away from the first
// end, also for lines that leave the image (whose background then takes the
// value).
TEST(PensLine, MatchesClosedFormInEveryClass) {
  std::mt19937 rng(11);
  std::uniform_int_distribution<int> u(-15, 45);
  for (int t = 0; t < 3000; t++) {
    const int l1 = u(rng), c1 = u(rng), l2 = u(rng), c2 = u(rng);
    const PIXSET ref = refline(l1, c1, l2, c2);
    const PIXSET want = inside(ref, 30, 31);
    const bool out = want.size() != ref.size();
    IMGGRY g(30, 31, 0);
    line(g, l1, c1, l2, c2, 255, 1);
    ASSERT_EQ(pixelsof(g), want) << l1 << "," << c1 << " " << l2 << "," << c2;
    EXPECT_EQ(g.fundo, out ? 255 : 0);
    IMGBIN b(30, 31, true);
    b.fundo = 1;
    line(b, l1, c1, l2, c2, false, 1);
    ASSERT_EQ(blackof(b), want);
    EXPECT_EQ(b.fundo & 1u, out ? 0u : 1u);
    IMGCOR c(30, 31, COR(0, 0, 0));
    moveto(l1, c1);
    lineto(c, l2, c2, COR(255, 255, 255));
    EXPECT_EQ(penlc.l, l2);
    EXPECT_EQ(penlc.c, c2);
    PIXSET got;
    for (int i = 0; i < 30; i++)
      for (int j = 0; j < 31; j++)
        if (c(i, j) == COR(255, 255, 255)) got.insert({i, j});
    ASSERT_EQ(got, want);
  }
}

// Wide lines: the union of the stamps at the closed-form pixels.
TEST(PensLine, WideLineIsStampsOfTheRule) {
  std::mt19937 rng(5);
  std::uniform_int_distribution<int> u(-5, 25), uw(1, 6);
  for (int t = 0; t < 500; t++) {
    const int l1 = u(rng), c1 = u(rng), l2 = u(rng), c2 = u(rng), w = uw(rng);
    PIXSET ref;
    for (auto& p : refline(l1, c1, l2, c2))
      for (int i = 0; i < w; i++)
        for (int j = 0; j < w; j++) ref.insert({p.first - w / 2 + i, p.second - w / 2 + j});
    IMGGRY g(20, 22, 0);
    line(g, l1, c1, l2, c2, 255, w);
    ASSERT_EQ(pixelsof(g), inside(ref, 20, 22));
    EXPECT_EQ(g.fundo, inside(ref, 20, 22).size() != ref.size() ? 255 : 0);
  }
}

// Cartesian lines run the rule on (x, y): the row is lc - y, and halves are
// rounded along y, not along the row.
TEST(PensLine, CartesianRuleRunsOnXY) {
  std::mt19937 rng(2);
  std::uniform_int_distribution<int> u(-12, 12);
  int differ = 0;
  for (int t = 0; t < 2000; t++) {
    const int x1 = u(rng), y1 = u(rng), x2 = u(rng), y2 = u(rng);
    PIXSET ref;
    for (auto& p : refline(y1, x1, y2, x2)) ref.insert({5 - p.first, 7 + p.second});
    IMGGRY g(11, 15, 0);  // lc 5, cc 7
    linexy(g, x1, y1, x2, y2, 255);
    ASSERT_EQ(pixelsof(g), inside(ref, 11, 15));
    if (ref != refline(5 - y1, 7 + x1, 5 - y2, 7 + x2)) differ++;
  }
  EXPECT_GT(differ, 0);  // the image-coordinate rule would differ
  IMGBIN b(11, 15, true);
  movetoxy(0, 0);
  linetoxy(b, 3, 0, false);
  EXPECT_EQ(blackof(b), (PIXSET{{5, 7}, {5, 8}, {5, 9}, {5, 10}}));
  EXPECT_EQ(penxy.x, 3);
  EXPECT_EQ(penxy.y, 0);
}

TEST(PensLine, PenContinuesAcrossImages) {
  IMGBIN a(10, 10, true), b(10, 10, true);
  moveto(3, 4);
  lineto(a, 3, 6, false);
  lineto(b, 5, 6, false);
  EXPECT_EQ(blackof(a), (PIXSET{{3, 4}, {3, 5}, {3, 6}}));
  EXPECT_EQ(blackof(b), (PIXSET{{3, 6}, {4, 6}, {5, 6}}));
}

// Error terms in 64 bits: a line across the whole int32 range keeps the rule.
TEST(PensLine, HugeCoordinatesNoOverflow) {
  const int l1 = -2000000000, c1 = -1999999999, l2 = 2000000000, c2 = 2000000019;
  IMGGRY g(40, 40, 0);
  line(g, l1, c1, l2, c2, 255, 1);
  PIXSET want;
  // The rows of the image: the row-major rule at k = l - l1.
  const int64_t D = int64_t(l2) - l1, d = int64_t(c2) - c1;
  for (int64_t l = 0; l < 40; l++) {
    const int64_t k = l - l1;
    const int64_t c = c1 + int64_t((__int128(2) * k * d + D) / (__int128(2) * D));
    if (c >= 0 && c < 40) want.insert({l, c});
  }
  EXPECT_FALSE(want.empty());
  EXPECT_EQ(pixelsof(g), want);
  EXPECT_EQ(g.fundo, 255);
}

TEST(PensPoint, StampsAndMarks) {
  IMGBIN a(10, 10, true);
  point(a, 5, 5, 2, false);
  EXPECT_EQ(blackof(a), (PIXSET{{4, 4}, {4, 5}, {5, 4}, {5, 5}}));
  IMGCOR c(10, 10, COR(0, 0, 0));
  point(c, 5, 5, 3, COR(9, 9, 9));
  EXPECT_EQ(c(4, 4), COR(9, 9, 9));
  EXPECT_EQ(c(6, 6), COR(9, 9, 9));
  EXPECT_EQ(c(7, 7), COR(0, 0, 0));

  IMGGRY x(12, 12, 0), p(12, 12, 0), x0(12, 12, 0), p0(12, 12, 0);
  xmark(x, 5, 5, 2, 255);
  plusmark(p, 5, 5, 2, 255);
  xmark(x0, 5, 5, -1, 255);
  plusmark(p0, 5, 5, 0, 255);
  EXPECT_EQ(pixelsof(x), (PIXSET{{5, 5}, {4, 4}, {4, 6}, {6, 4}, {6, 6}, {3, 3}, {3, 7}, {7, 3}, {7, 7}}));
  EXPECT_EQ(pixelsof(p), (PIXSET{{5, 5}, {5, 4}, {5, 6}, {4, 5}, {6, 5}, {5, 3}, {5, 7}, {3, 5}, {7, 5}}));
  EXPECT_EQ(pixelsof(x0), (PIXSET{{5, 5}}));
  EXPECT_EQ(pixelsof(p0), (PIXSET{{5, 5}}));

  IMGBIN e(4, 4, true);
  e.fundo = 1;
  xmark(e, 0, 0, 1, false);  // three of its pixels lie outside
  EXPECT_EQ(blackof(e), (PIXSET{{0, 0}, {1, 1}}));
  EXPECT_EQ(e.fundo & 1u, 0u);
}

TEST(PensArrow, HeadStrokes) {
  IMGGRY a(20, 20, 0);
  arrow(a, 10, 0, 10, 10, 255);
  PIXSET want = refline(10, 0, 10, 10);
  for (auto& q : refline(10, 10, 8, 8)) want.insert(q);
  for (auto& q : refline(10, 10, 12, 8)) want.insert(q);
  EXPECT_EQ(pixelsof(a), want);
  IMGBIN b(5, 5, true);
  arrow(b, 2, 2, 2, 2, false);
  EXPECT_EQ(blackof(b), (PIXSET{{2, 2}}));
}

// The circle's points: for i = 0 .. ceil(r / 1.414213562), the q that
// minimises |q^2 + i^2 - r^2| (ties to the larger q), mirrored eight ways.
PIXSET refcircle(int64_t l, int64_t c, int64_t r) {
  PIXSET s;
  const int64_t n = int64_t(std::ceil(r / 1.414213562));
  int64_t q = r;
  for (int64_t i = 0; i <= n; i++) {
    auto err = [&](int64_t x) { return std::llabs(x * x + i * i - r * r); };
    while (err(q - 1) < err(q)) q--;
    for (int64_t a : {i, -i})
      for (int64_t b : {q, -q}) {
        s.insert({l + a, c + b});
        s.insert({l + b, c + a});
      }
  }
  return s;
}

TEST(PensCircle, RuleAndEdgeCases) {
  IMGGRY a(41, 41, 0);
  circle(a, 20, 20, 5, 255, 1);
  for (auto p : {std::make_pair(20, 25), {25, 20}, {15, 20}, {20, 15}, {24, 23}}) EXPECT_EQ(a(p.first, p.second), 255);
  for (int r = 0; r <= 120; r++) {
    IMGGRY g(251, 251, 0);
    circle(g, 125, 125, r, 255, 1);
    ASSERT_EQ(pixelsof(g), refcircle(125, 125, r)) << r;
  }
  IMGGRY m(9, 9, 0);
  circle(m, 4, 4, -1, 255, 1);
  EXPECT_EQ(pixelsof(m), (PIXSET{{4, 3}, {4, 5}, {3, 4}, {5, 4}}));
  IMGGRY m2(9, 9, 0);
  circle(m2, 4, 4, -2, 255, 1);
  EXPECT_TRUE(pixelsof(m2).empty());
  IMGBIN xy(21, 21, true);  // lc = cc = 10
  circlexy(xy, 2, 3, 4, false);
  PIXSET want;
  for (auto& p : refcircle(3, 2, 4)) want.insert({10 - p.first, 10 + p.second});
  EXPECT_EQ(blackof(xy), want);
}

// q^2 + i^2 - r^2 needs 64 bits from r = 46341 on.
TEST(PensCircle, LargeRadiusNoOverflow) {
  for (int r : {46341, 60000}) {
    IMGGRY g(60, 60, 0);
    circle(g, 30, 30 - r, r, 255, 1);  // the arc passes through (30, 30)
    const PIXSET want = inside(refcircle(30, 30 - r, r), 60, 60);
    EXPECT_FALSE(want.empty());
    EXPECT_EQ(pixelsof(g), want) << r;
  }
}

// A 4:2:0 pixel writes its luma and its two chroma samples; outside pixels
// touch only the block's background, which receives Y.
TEST(PensYuv, WideLineLeavingTheImage) {
  IMGYUV y(8, 8);
  y.img.preenche(0);
  y.img.fundo = 0;
  line(y, 6, 6, 9, 9, COR(200, 100, 50), 3);
  for (int l = 0; l < 8; l++)
    for (int c = 0; c < 8; c++) {
      const bool drawn = l >= 5 && c >= 5;
      EXPECT_EQ(y.img.buf[l * 8 + c], drawn ? 200 : 0) << l << "," << c;
    }
  for (int l = 0; l < 4; l++)
    for (int c = 0; c < 4; c++) {
      const bool drawn = l >= 2 && c >= 2;
      EXPECT_EQ(y.img.buf[y.offu + l * 4 + c], drawn ? 100 : 0);
      EXPECT_EQ(y.img.buf[y.offv + l * 4 + c], drawn ? 50 : 0);
    }
  EXPECT_EQ(y.img.fundo, 200);
}

}  // namespace
