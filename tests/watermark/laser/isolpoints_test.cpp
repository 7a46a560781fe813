// Dot detector of the laser build: no mean test for light dots, dark dots up
// to a 3 x 3 mean of 244.
#include <gtest/gtest.h>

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

TEST(LaserIsolPoints, SinglePixelDots) {
  // A lone white pixel in ink, 3 x 3 mean 28: found.
  IMGGRY a(11, 11, BYTE(0));
  a.lin[5][5] = 255;
  IMGBIN r = isolpoints(a, 2, 18, 0, 0, 192, 128);
  EXPECT_EQ(countblack(r), 1);
  EXPECT_FALSE(r(5, 5));
  // A lone black pixel on paper, mean 227: found.
  IMGGRY b(11, 11, BYTE(255));
  b.lin[5][5] = 0;
  r = isolpoints(b, 2, 18, 0, 0, 192, 128);
  EXPECT_EQ(countblack(r), 1);
  EXPECT_FALSE(r(5, 5));
  // Grey 160 gives a mean of 244 (found), 165 a mean of 245 (not found).
  b.lin[5][5] = 160;
  EXPECT_EQ(countblack(isolpoints(b, 2, 18, 0, 0, 192, 128)), 1);
  b.lin[5][5] = 165;
  EXPECT_EQ(countblack(isolpoints(b, 2, 18, 0, 0, 192, 128)), 0);
}

TEST(LaserIsolPoints, SameAsWholeRingCounts) {
  uint64_t seed = 100;
  for (int d : {1, 2, 3})
    for (int th : {0, 18, 40}) {
      IMGGRY a = dotpage(83, 121, seed++);
      IMGBIN want = isolref(a, d, th, 0, 1, 192, 128);
      EXPECT_GT(countblack(want), 20);
      EXPECT_TRUE(isolpoints(a, d, th, 0, 1, 192, 128) == want) << d << " " << th;
    }
}

TEST(LaserIsolPoints, SameChecks) {
  EXPECT_EXIT(isolpoints(IMGGRY(3, 3, BYTE(0)), 2, 18, 0, 0, 192, 300), testing::ExitedWithCode(1),
              "^Erro: Escuro fora do intervalo \n$");
}

}  // namespace
