// Dot detector of the inkjet build, ring counter, rescaling of point images.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "image/image.h"
#include "process/pixelwise.h"
#include "tests/watermark/verifyutil.h"
#include "watermark/isolpoints.h"

namespace {

int countblack(const IMGBIN& a) {
  int n = 0;
  for (int l = 0; l < a.nl; l++)
    for (int c = 0; c < a.nc; c++) n += !a(l, c);
  return n;
}

TEST(IsolPoints, ParameterChecksInOrder) {
  IMGGRY a(8, 8, BYTE(100));
  struct Case {
    int d, th, sp, sn, cl, es;
    const char* msg;
  };
  const Case cases[] = {
      {0, 30, 0, 0, 192, 128, "Erro: dist tem que ser positivo"},
      {-2, 999, 0, 0, 192, 128, "Erro: dist tem que ser positivo"},
      {4, 256, 0, 0, 192, 128, "Erro: Thresh fora do intervalo"},
      {4, -1, -1, 0, 192, 128, "Erro: Thresh fora do intervalo"},
      {4, 30, 256, 0, 192, 128, "Erro: SubMaxPos fora do intervalo"},
      {4, 30, 0, -1, 192, 128, "Erro: SubMaxNeg fora do intervalo"},
      {4, 30, 0, 0, 300, -5, "Erro: Claro fora do intervalo"},
      {4, 30, 0, 0, 192, 256, "Erro: Escuro fora do intervalo"},
  };
  for (const Case& k : cases)
    EXPECT_EXIT(isolpoints(a, k.d, k.th, k.sp, k.sn, k.cl, k.es), testing::ExitedWithCode(1),
                std::string("^") + k.msg + " \n$")
        << k.msg;
}

TEST(IsolPoints, StoresTheSettings) {
  IMGGRY a(5, 5, BYTE(0));
  isolpoints(a, 3, 17, 1, 2, 201, 99);
  EXPECT_EQ(dist, 3);
  EXPECT_EQ(Thresh, 17);
  EXPECT_EQ(Claro, 201);
  EXPECT_EQ(Escuro, 99);
}

TEST(IsolPoints, UniformImageHasNoDot) {
  for (int v : {0, 128, 255}) EXPECT_EQ(countblack(isolpoints(IMGGRY(20, 30, BYTE(v)), 4, 30, 0, 0, 192, 128)), 0);
}

TEST(IsolPoints, InkjetMeanTests) {
  // A lone white pixel in ink: the ring passes but the 3 x 3 mean is 28.
  IMGGRY a(21, 21, BYTE(0));
  a.lin[10][10] = 255;
  EXPECT_EQ(countblack(isolpoints(a, 4, 30, 0, 0, 192, 128)), 0);
  // A white 3 x 3 square: every pixel of it.
  for (int l = 9; l <= 11; l++)
    for (int c = 9; c <= 11; c++) a.lin[l][c] = 255;
  IMGBIN r = isolpoints(a, 4, 30, 0, 0, 192, 128);
  EXPECT_EQ(countblack(r), 9);
  EXPECT_FALSE(r(9, 9));
  EXPECT_FALSE(r(11, 11));

  // A lone black pixel on paper: mean 227 > 214; a black 2 x 2 dot: mean 142.
  IMGGRY b(21, 21, BYTE(255));
  b.lin[10][10] = 0;
  EXPECT_EQ(countblack(isolpoints(b, 4, 30, 0, 0, 192, 128)), 0);
  b.lin[10][11] = b.lin[11][10] = b.lin[11][11] = 0;
  r = isolpoints(b, 4, 30, 0, 0, 192, 128);
  EXPECT_EQ(countblack(r), 4);
  EXPECT_FALSE(r(11, 11));
}

TEST(IsolPoints, SubMaxAtRingSizeLeavesOnlyTheMeanTest) {
  IMGGRY a(6, 6, BYTE(61));
  a.lin[0][0] = 0;  // pulls the means of its neighbours to 60 or below
  IMGBIN r = isolpoints(a, 1, 30, 8, 0, 192, 128);
  const IMGGRY m = boxmean(a, 3, 3, 's', 'e');
  for (int l = 0; l < 6; l++)
    for (int c = 0; c < 6; c++) EXPECT_EQ(!r(l, c), m.lin[l][c] > 60) << l << "," << c;
}

TEST(RingCount, CornerRingIsClamped) {
  // Radius 1 around (0, 0): the clamped ring reads (0,1) twice, (1,1), the
  // centre three times and (1,0) twice.
  IMGGRY a(5, 5, BYTE(0));
  a.lin[0][0] = 255;
  isolpoints(IMGGRY(1, 1, BYTE(0)), 1, 30, 0, 0, 192, 128);
  int pos = 0, neg = 0;
  ringcount(a, pos, neg, 0, 0);
  EXPECT_EQ(pos, 5);
  EXPECT_EQ(neg, 0);
  pos = neg = 0;
  ringtest(a, pos, neg, 0, 0, -1, -1);  // the centre itself never passes
  ringtest(a, pos, neg, 0, 0, 4, 4);
  EXPECT_EQ(pos, 1);
  // Counts add to what the caller holds; a dark centre on light counts neg.
  a.preenche(250);
  a.lin[2][2] = 10;
  pos = 3;
  neg = 4;
  ringcount(a, pos, neg, 2, 2);
  EXPECT_EQ(pos, 3);
  EXPECT_EQ(neg, 12);
}

// The detector stops reading a ring once its outcome is known and takes the
// 3 x 3 mean only where a ring passes; it must give exactly what whole ring
// counts and the box mean give, at the borders and on thin images too (a
// SubMaxPos of 8 dist leaves the mean test alone to decide).
TEST(IsolPoints, SameAsWholeRingCounts) {
  struct Set {
    int d, th, sp, sn, cl, es;
  };
  const Set sets[] = {{4, 30, 0, 0, 192, 128}, {2, 18, 0, 0, 192, 128}, {1, 10, 0, 0, 150, 160},
                      {3, 25, 5, 2, 192, 128}, {2, 0, 16, 0, 0, 255},   {1, 40, 3, 8, 100, 90}};
  uint64_t seed = 1;
  for (const Set& s : sets)
    for (const auto& size : {std::pair<int, int>{97, 133}, {7, 5}, {1, 40}, {40, 1}, {2, 2}, {1, 1}, {2, 30}}) {
      IMGGRY a = dotpage(size.first, size.second, seed++);
      IMGBIN got = isolpoints(a, s.d, s.th, s.sp, s.sn, s.cl, s.es);
      IMGBIN want = isolref(a, s.d, s.th, s.sp, s.sn, s.cl, s.es);
      EXPECT_TRUE(got == want) << "dist " << s.d << " Thresh " << s.th << " size " << size.first << "x"
                               << size.second;
    }
}

TEST(IsolPoints, ScreenAtTheByteLimits) {
  // Noise over the whole byte range and a page of only 0 and 255, with the
  // thresholds at their ends: the screen's saturating byte arithmetic must
  // keep every pixel that the whole ring passes.
  struct Set {
    int d, th, cl, es;
  };
  const Set sets[] = {{1, 0, 0, 255}, {2, 254, 255, 0}, {1, 0, 255, 0}, {3, 100, 128, 128}, {1, 255, 0, 255}};
  uint64_t seed = 99;
  for (bool twolevels : {false, true})
    for (const Set& s : sets) {
      LCG g(seed++);
      IMGGRY a(37, 150);
      for (int i = 0; i < a.n; i++) a.buf[i] = BYTE(twolevels ? 255 * g.below(2) : g.below(256));
      IMGBIN got = isolpoints(a, s.d, s.th, 0, 0, s.cl, s.es);
      EXPECT_TRUE(got == isolref(a, s.d, s.th, 0, 0, s.cl, s.es)) << "dist " << s.d << " Thresh " << s.th;
    }
}

TEST(IsolPoints, EmptyImage) {
  IMGBIN r = isolpoints(IMGGRY(0, 0), 4, 30, 0, 0, 192, 128);
  EXPECT_EQ(r.nl, 0);
  EXPECT_EQ(r.nc, 0);
}

TEST(PointResize, SameSizeCopiesAndShrinkScatters) {
  IMGBIN a(7, 9, true);
  a(0, 0) = false;
  a(3, 8) = false;
  a(6, 4) = false;
  IMGBIN r = pointresize(a, 7, 9);
  EXPECT_TRUE(r == a);
  EXPECT_TRUE((r.fundo & 1u) != 0);

  // 4400 rows to 1024: rows 4398 and 4399 map to 1024, outside; the
  // background turns black instead.
  IMGBIN b(4400, 3, true);
  b(4397, 1) = false;
  r = pointresize(b, 1024, 3);
  EXPECT_EQ(countblack(r), 1);
  EXPECT_FALSE(r(int(floor(4397 * (1024.0 / 4400) + 0.5)), 1));
  EXPECT_TRUE((r.fundo & 1u) != 0);
  b(4399, 2) = false;
  r = pointresize(b, 1024, 3);
  EXPECT_EQ(countblack(r), 1);
  EXPECT_FALSE((r.fundo & 1u) != 0);

  // Points that land on one pixel merge; an empty input gives all white.
  IMGBIN c(10, 10, true);
  c(4, 4) = c(4, 3) = c(3, 4) = false;  // all three go to (2, 2)
  c(4, 5) = false;                         // to (2, 3)
  EXPECT_EQ(countblack(pointresize(c, 5, 5)), 2);
  EXPECT_EQ(countblack(pointresize(IMGBIN(0, 0), 4, 6)), 0);
  EXPECT_EQ(pointresize(IMGBIN(0, 0), 4, 6).nc, 6);
}

TEST(ThreshBin, BelowIsBlack) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  IMGFLT a(1, 4, 0.49, 0.5, 0.51, double(nan));
  IMGBIN r = threshbin(a, 0.5);
  EXPECT_FALSE(r(0, 0));
  EXPECT_TRUE(r(0, 1));
  EXPECT_TRUE(r(0, 2));
  EXPECT_TRUE(r(0, 3));
  EXPECT_TRUE((r.fundo & 1u) != 0);
}

}  // namespace
