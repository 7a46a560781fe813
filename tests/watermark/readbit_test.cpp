// Reading one bit from sixteen local means, and the read statistics.
#include <gtest/gtest.h>

#include <cmath>

#include "core/base.h"
#include "image/image.h"
#include "tests/watermark/verifyutil.h"
#include "watermark/readbit.h"
#include "watermark/settings.h"

namespace {

class ReadBit : public testing::Test {
 protected:
  void SetUp() override {
    setpreset('2');  // tilesize 256, holespacing 9: 5 x 5 local means
    mincoef = mintau = infinito;
    sumcoef = sumtau = 0;
    ncoef = ntau = 0;
    img = IMGFLT(600, 600, 1.0f);
    img.fundo = 1.0f;
  }
  // Sets the 5 x 5 square around (l, c) to v, so its local mean is exactly v.
  void block(int l, int c, float v) {
    for (int i = l - 2; i <= l + 2; i++)
      for (int j = c - 2; j <= c + 2; j++) img(i, j) = v;
  }
  // Sets the square around position k of the slot in tile copy q.
  void sample(int k, int q, float v) { block(L[k] + (q & 2 ? 256 : 0), C[k] + (q & 1 ? 256 : 0), v); }
  bool read() { return readbit(img, L[0], C[0], L[1], C[1], L[2], C[2], L[3], C[3]); }

  IMGFLT img;
  const int L[4] = {20, 40, 60, 80};
  const int C[4] = {30, 50, 70, 90};
};

TEST_F(ReadBit, LocalMeanReadsTheBackgroundOutside) {
  IMGFLT a(10, 10, 1.0f);
  a.fundo = 0;
  EXPECT_DOUBLE_EQ(localmean(a, 0, 0), 9.0 / 25);
  EXPECT_DOUBLE_EQ(localmean(a, 0, 5), 15.0 / 25);
  EXPECT_DOUBLE_EQ(localmean(a, 5, 5), 1.0);
  EXPECT_DOUBLE_EQ(localmean(a, -3, 5), 0.0);
}

TEST_F(ReadBit, ProportionalToTheTemplate) {
  // Dark places at positions 1 and 3 in all four tiles: bit 1, coefficient 1,
  // no residual, so tau is infinite and not summed.
  for (int q = 0; q < 4; q++) sample(1, q, 0), sample(3, q, 0);
  EXPECT_TRUE(read());
  EXPECT_DOUBLE_EQ(mincoef, 1.0);
  EXPECT_EQ(mintau, infinito);
  EXPECT_EQ(ncoef, 1);
  EXPECT_EQ(ntau, 0);
  EXPECT_DOUBLE_EQ(sumcoef, 1.0);

  // The opposite holes read 0.
  img.preenche(1.0f);
  for (int q = 0; q < 4; q++) sample(0, q, 0), sample(2, q, 0);
  EXPECT_FALSE(read());
  EXPECT_EQ(ncoef, 2);
  EXPECT_DOUBLE_EQ(sumcoef, 2.0);
}

TEST_F(ReadBit, OrthogonalToTheTemplate) {
  // Dark in tiles 0 and 3 of every position: the template sees no difference.
  for (int k = 0; k < 4; k++) sample(k, 0, 0), sample(k, 3, 0);
  EXPECT_FALSE(read());
  EXPECT_EQ(mincoef, 0.0);
  EXPECT_EQ(mintau, 0.0);
  EXPECT_EQ(ntau, 1);
}

TEST_F(ReadBit, AllSamplesEqualCountAsUnreadable) {
  // No dot near the slot: 0/0 in both figures. The read counts as a
  // coefficient and a tau of 0, so the minimum shows it and the sums stay numbers.
  mincoef = 0.5;
  EXPECT_FALSE(read());
  EXPECT_EQ(mincoef, 0.0);
  EXPECT_EQ(mintau, 0.0);
  EXPECT_EQ(sumcoef, 0.0);
  EXPECT_EQ(ncoef, 1);
  EXPECT_EQ(sumtau, 0.0);
  EXPECT_EQ(ntau, 1);
}

TEST_F(ReadBit, FiguresOfARandomSlot) {
  // Coefficient and tau against the plain formulas: |Pearson correlation| and
  // the fitted amplitude over the residual's standard error.
  LCG g(7);
  const double t[16] = {1, 1, 1, 1, -1, -1, -1, -1, 1, 1, 1, 1, -1, -1, -1, -1};
  double wantmin = infinito, wantmintau = infinito, wantsum = 0, tausum = 0;
  int taun = 0;
  for (int rep = 0; rep < 20; rep++) {
    double s[16];
    for (int k = 0; k < 4; k++)
      for (int q = 0; q < 4; q++) {
        s[4 * k + q] = g.below(1000) / 1000.0;
        sample(k, q, float(s[4 * k + q]));
        s[4 * k + q] = double(float(s[4 * k + q]));
      }
    double m = 0;
    for (double v : s) m += v;
    m /= 16;
    double st = 0, ss = 0;
    for (int i = 0; i < 16; i++) st += (s[i] - m) * t[i], ss += (s[i] - m) * (s[i] - m);
    const double coef = fabs(st / (4 * sqrt(ss)));
    const double b = st / 16;
    double ee = 0;
    for (int i = 0; i < 16; i++) ee += (s[i] - m - b * t[i]) * (s[i] - m - b * t[i]);
    const double tau = fabs(b / (sqrt(ee) / (4 * sqrt(15.0))));
    const double before = sumcoef;
    EXPECT_EQ(read(), st > 0);
    EXPECT_NEAR(sumcoef - before, coef, 1e-9);
    wantmin = std::min(wantmin, coef);
    wantsum += coef;
    if (tau < 1000) tausum += tau, taun++;
    wantmintau = std::min(wantmintau, tau);
  }
  EXPECT_NEAR(mincoef, wantmin, 1e-9);
  EXPECT_NEAR(mintau, wantmintau, 1e-6 * wantmintau);
  EXPECT_NEAR(sumcoef, wantsum, 1e-9);
  EXPECT_NEAR(sumtau, tausum, 1e-6);
  EXPECT_EQ(ntau, taun);
  EXPECT_EQ(ncoef, 20);
}

// peekbit reads the bit that readbit reads, leaves the statistics alone,
// and tells a slot with sixteen equal samples (-1) from a 0.
TEST_F(ReadBit, PeekLeavesTheStatistics) {
  auto peek = [&] { return peekbit(img, L[0], C[0], L[1], C[1], L[2], C[2], L[3], C[3]); };
  EXPECT_EQ(peek(), -1);
  for (int q = 0; q < 4; q++) sample(1, q, 0), sample(3, q, 0.2f);
  sample(0, 2, 0.5f);
  EXPECT_EQ(peek(), 1);
  img.preenche(1.0f);
  for (int q = 0; q < 4; q++) sample(0, q, 0.1f), sample(2, q, 0);
  EXPECT_EQ(peek(), 0);
  EXPECT_EQ(ncoef, 0);
  EXPECT_EQ(mincoef, infinito);
  EXPECT_EQ(read(), false);
  EXPECT_EQ(ncoef, 1);
}

}  // namespace
