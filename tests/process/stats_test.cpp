/*
 * Checks the statistics and normalisations on images and vectors against hand values and NumPy.
 * Cases cover mean, min, max, stddev and pnorm, with empty and single-pixel images, plus halfnorm
 * in its three forms and normL1. Integral images are checked, including sums that pass 32 bits and
 * are compared modulo 2^32. Also covered are whole-image comparisons and ordsim, with its death
 * messages.
 */
#include "process/stats.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>
#include "tests/process/filtertest.h"
#include "tests/process/pyref.h"

using namespace filtertest;

TEST(Stats, MeansExtremesAndEmptyImages) {
  const IMGFLT a(1, 3, 1.0, -2.0, 4.0);
  EXPECT_EQ(mean(a), 1.0);
  EXPECT_EQ(min(a), -2.0);
  EXPECT_EQ(max(a), 4.0);
  EXPECT_EQ(mean(IMGDBL(2, 1, 0.5, 1.5)), 1.0);
  const IMGFLT e;
  // Empty images give a NaN mean and the starting extremes, 1e30 for min and -1e30 for max, or
  // minsht for a short image. A single pixel has a NaN stddev, matching the n - 1 divisor used
  // against ddof=1 below.
  EXPECT_TRUE(std::isnan(mean(e)));
  EXPECT_EQ(min(e), 1e30);
  EXPECT_EQ(max(e), -1e30);
  EXPECT_EQ(max(IMGSHT()), minsht);
  EXPECT_EQ(max(IMGSHT(1, 3, SHT(-5), SHT(7), SHT(-9))), 7);
  EXPECT_TRUE(std::isnan(stddev(IMGFLT(1, 1, 3.0f))));
}

TEST(Stats, PNormCases) {
  const IMGFLT a(1, 2, 3.0, 4.0);
  EXPECT_EQ(pnorm(a, 2), 5.0);
  // Only p = 1e30 is taken as the maximum norm; for INFINITY the test expects 1.0.
  EXPECT_EQ(pnorm(a, 1e30), 4.0);
  EXPECT_EQ(pnorm(a, 1), 7.0);
  EXPECT_EQ(pnorm(a, INFINITY), 1.0);  // the largest value only at p = 1e30
  EXPECT_NEAR(pnorm(a, 3), cbrt(91.0), 1e-14);
  EXPECT_EQ(pnorm(IMGFLT(), 1e30), 0.0);
  EXPECT_EQ(pnorm(IMGFLT(), 1), 0.0);
  // p below 1 dies, and so does NaN, so the check rejects it too.
  EXPECT_DEATH(pnorm(a, 0.5), "Erro: p<1.0");
  EXPECT_DEATH(pnorm(a, NAN), "Erro: p<1.0");
}

TEST(Stats, DeviationAndNormsMatchNumPy) {
  PRECISA_SCIPY();
  IMGFLT a(17, 23);
  for (int i = 0; i < a.n; i++) a.buf[i] = FLT(sorteiad(-3, 5));
  IMGDBL d(a);
  // ref holds the sample std and then the norms for p = 2, 1e30, 3.5 and 1, in the order of ps,
  // which is why pnorm is compared with ref[k + 1] to a relative 1e-12.
  const std::vector<double> ref = pyref::roda(
      "r = [x.std(ddof=1), np.sqrt((x * x).sum()), np.abs(x).max(), (np.abs(x) ** 3.5).sum() ** (1 / 3.5), "
      "np.abs(x).sum()]",
      pyref::pixels(a));
  ASSERT_EQ(ref.size(), 5u);
  EXPECT_NEAR(stddev(a), ref[0], 1e-12);
  EXPECT_NEAR(stddev(d), ref[0], 1e-12);
  const double ps[] = {2, 1e30, 3.5, 1};
  for (int k = 0; k < 4; k++) EXPECT_NEAR(pnorm(a, ps[k]), ref[k + 1], 1e-12 * ref[k + 1]) << ps[k];
}

TEST(Stats, Normalisations) {
  IMGFLT k(1, 3, 0.5, 0.0, -0.5);
  halfnormx(k);
  EXPECT_FLOAT_EQ(k(0, 0), 0.39894228f);
  EXPECT_EQ(k(0, 1), 0.0f);
  EXPECT_FLOAT_EQ(k(0, 2), -0.39894228f);
  IMGDBL y(3, 1, 5.0, 7.0, 2.0);
  // y(2, 0) = 2 maps to 0.39894228, so the top pixel 5 becomes 5 x 0.39894228 / 2.
  halfnormy(y);  // only the bottom pixel counts
  EXPECT_DOUBLE_EQ(y(2, 0), 0.39894228);
  EXPECT_DOUBLE_EQ(y(0, 0), 5 * 0.39894228 / 2);
  IMGDBL l(1, 4, 1.0, -2.0, 3.0, -4.0);
  normL1(l);
  // The absolute sum is 10, so -4 becomes -0.4.
  EXPECT_DOUBLE_EQ(l(0, 3), -0.4);
  VETOR<double> v(4, 1.0, 3.0, 9.0, 9.0);
  halfnorm(v);
  EXPECT_DOUBLE_EQ(v(1), 3 * 0.39894228 / 4);
  VETOR<double> u(1, 2.0);
  halfnorm(u);
  EXPECT_TRUE(std::isinf(u(0)));  // zero sum: not tested
  IMGFLT vazia(0, 3);
  halfnormx(vazia);
  EXPECT_EQ(vazia.nl, 0);
}

TEST(Stats, IntegralImages) {
  // Rows {1, 2} and {3, 4} give sums 1, 3, 4, 10 and sums of squares 1, 5, 10, 30.
  const IMGGRY a(2, 2, 1, 2, 3, 4);
  const MATRIZ<int> s = integral(a), q = integralsq(a);
  const int es[] = {1, 3, 4, 10}, eq[] = {1, 5, 10, 30};
  for (int i = 0; i < 4; i++) {
    EXPECT_EQ(s.v[i], es[i]);
    EXPECT_EQ(q.v[i], eq[i]);
  }
  // An empty image gives 0 x 0 without reading a pixel.
  const MATRIZ<int> e = integral(IMGGRY(0, 5));
  EXPECT_EQ(e.nl, 0);
  EXPECT_EQ(e.nc, 0);
  EXPECT_EQ(integralsq(IMGGRY()).n, 0);
}

// Fault: the int32 sums overflowed. Modulo 2^32, box sums taken by
// differences stay exact.
TEST(Stats, IntegralWrapsModulo32Bits) {
  const IMGGRY a(4000, 3000, BYTE(255));
  const MATRIZ<int> s = integral(a), q = integralsq(a);
  // 4000 x 3000 x 255 is about 3.06e9, beyond int32, so both sides are compared as uint32.
  const int64_t tot = int64_t(4000) * 3000 * 255;
  EXPECT_EQ(uint32_t(s(3999, 2999)), uint32_t(tot));
  EXPECT_EQ(uint32_t(q(3999, 2999)), uint32_t(tot * 255));
  // Box rows 1000..3999, columns 1000..2999.
  const uint32_t box = uint32_t(s(3999, 2999)) - uint32_t(s(999, 2999)) - uint32_t(s(3999, 999)) + uint32_t(s(999, 999));
  EXPECT_EQ(box, uint32_t(3000 * 2000 * 255));
}

TEST(Stats, IntegralMatchesNumPyCumsum) {
  PRECISA_SCIPY();
  const IMGGRY a = grisaleat(60, 70);
  const std::vector<double> ref = pyref::roda(
      "A = x.reshape(60, 70) * 1000003\n"
      "r = np.mod(A.cumsum(0).cumsum(1), 2.0 ** 32)",
      pyref::pixels(a));
  // Each pixel scaled by 1000003 wraps like a large image; the scaling
  // commutes with the sums modulo 2^32.
  const MATRIZ<int> s = integral(a);
  ASSERT_EQ(int(ref.size()), s.n);
  // Multiplying by 1000003 in uint64 and truncating to uint32 equals NumPy's scaled cumsum taken
  // mod 2^32.
  for (int i = 0; i < s.n; i++) EXPECT_EQ(uint32_t(uint64_t(s.v[i]) * 1000003u), uint32_t(ref[i])) << i;
}

TEST(Stats, Comparisons) {
  // c is 3 x 1 against a's 1 x 3, so different shapes are unequal and neither is less than the
  // other.
  const IMGGRY a(1, 3, 1, 2, 3), b(1, 3, 2, 3, 4), c(3, 1, 1, 2, 3);
  EXPECT_TRUE(a == a);
  EXPECT_FALSE(a != a);
  EXPECT_TRUE(a < b);
  EXPECT_FALSE(a < a);  // every pixel strictly less
  EXPECT_FALSE(a == c);
  EXPECT_TRUE(a != c);
  EXPECT_FALSE(a < c);
  EXPECT_FALSE(c < a);
  IMGFLT f(1, 2, 1.0, NAN);
  EXPECT_FALSE(f == f);  // NaN is never equal
  EXPECT_TRUE(f != f);
  EXPECT_TRUE(IMGFLT(1, 1, 2.0f) == IMGFLT(1, 1, 2.0f));
}

TEST(Stats, OrdsimFindsTheLine) {
  IMGGRY a(20, 30);
  for (int i = 0; i < a.n; i++) a.buf[i] = BYTE(i % 200);
  double s, o, e;
  // Identical images must give slope 1, offset 0 and an error near 0.
  ordsim(a, a, s, o, e, 0.5, 10, 15, 20, 7);
  EXPECT_NEAR(s, 1, 1e-12);
  EXPECT_NEAR(o, 0, 1e-12);
  EXPECT_NEAR(e, 0, 1e-7);
  // Every pair on equal grey levels: the first record, slope 0, error 1e30.
  const IMGGRY c(8, 8, BYTE(77));
  ordsim(c, c, s, o, e, 0.5, 4, 4, 5, 3);
  EXPECT_EQ(s, 0);
  EXPECT_EQ(o, 0);
  EXPECT_EQ(e, 1e30);
}

TEST(StatsDeath, OrdsimMessages) {
  const IMGGRY a(8, 8, BYTE(1)), b(8, 9, BYTE(1));
  IMGGRY g(8, 8);
  for (int i = 0; i < g.n; i++) g.buf[i] = BYTE(i * 3);
  double s, o, e;
  EXPECT_DEATH(ordsim(a, b, s, o, e, 0.5, 4, 4, 5, 1), "Erro: Dimensoes diferentes");
  // A 0 in the fourth numeric argument dies in a vector index check; 2.0, NaN and 1e300 in the
  // first numeric argument fail the l <= k <= r check.
  EXPECT_DEATH(ordsim(a, a, s, o, e, 0.5, 4, 4, 0, 1), "Erro VETOR::operator\\(\\) - Indice invalido");
  EXPECT_DEATH(ordsim(g, g, s, o, e, 2.0, 4, 4, 5, 1), "Erro: deveria ter l<=k<=r");
  EXPECT_DEATH(ordsim(g, g, s, o, e, NAN, 4, 4, 5, 1), "Erro: deveria ter l<=k<=r");
  EXPECT_DEATH(ordsim(g, g, s, o, e, 1e300, 4, 4, 5, 1), "Erro: deveria ter l<=k<=r");
}
