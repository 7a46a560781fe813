/*
 * Checks the arithmetic helpers on VETOR and MATRIZ: elementwise sums and scalings, the dot
 * product and its rounding, p-norms, L1 normalising, centring and standardising, trace, linear
 * regression, ssim and the complex-vector functions. Each fatal case runs as a death test that
 * expects exit code 1 and one exact message. The regex is anchored with ^ and \n$, so the trailing
 * space and newline must match too.
 */
#include "core/vetarit.h"

#include <gtest/gtest.h>

#include <cmath>

// Length is checked with ASSERT so a wrong size returns before any out-of-range index. A tol of 0
// selects exact equality; any other tol compares within tol.
static void expectVec(const VETOR<double>& v, std::initializer_list<double> want, double tol = 0) {
  ASSERT_EQ(v.n(), int(want.size()));
  int i = 0;
  for (double w : want) {
    if (tol == 0)
      EXPECT_EQ(v(i), w) << "element " << i;
    else
      EXPECT_NEAR(v(i), w, tol) << "element " << i;
    i++;
  }
}

TEST(VetArit, ElementwiseAndDot) {
  VETOR<double> a(3, 1.0, 2.0, 3.0), b(3, 0.5, -1.0, 4.0);
  // Each element is a(i) + b(i): 1 + 0.5, 2 - 1, 3 + 4.
  expectVec(a + b, {1.5, 1, 7});
  expectVec(a - b, {0.5, 3, -1});
  expectVec(2.0 + a, {3, 4, 5});
  expectVec(-0.5 * a, {-0.5, -1, -1.5});
  // 1 * 0.5 + 2 * (-1) + 3 * 4 = 0.5 - 2 + 12 = 10.5, which is exact in double.
  EXPECT_EQ(a * b, 10.5);
  // Two empty vectors have dot product 0, not an error.
  EXPECT_EQ(VETOR<double>() * VETOR<double>(), 0.0);
  // Products rounded and added from index 0: (1e16 + 1) - 1e16 = 0.
  EXPECT_EQ(VETOR<double>(3, 1e16, 1.0, -1e16) * VETOR<double>(3, 1.0, 1.0, 1.0), 0.0);
  // Each product rounded to double before it is added: x*x needs 61 bits, so a
  // fused or extended accumulation would leave 2^-60 here.
  double x = 1.0 + std::ldexp(1.0, -30), xx = x * x;
  VETOR<double> p(2, -1.0, x), q(2, xx, x);
  // -1 * xx is exact, and x * x rounds to xx, so the two terms cancel.
  EXPECT_EQ(p * q, 0.0);

  VETOR<double> c(2);
  // A length mismatch is fatal for +, - and *, each with its own wording.
  EXPECT_EXIT(a + c, testing::ExitedWithCode(1), "^operator\\+: Os vetores nao tem o mesmo tamanho \n$");
  EXPECT_EXIT(a - c, testing::ExitedWithCode(1), "^operator-: Os vetores nao tem o mesmo tamanho \n$");
  EXPECT_EXIT(a * c, testing::ExitedWithCode(1), "^Erro operator\\*: os vetores nao tem mesmo tamanho \n$");
}

TEST(VetArit, NormsAndCentring) {
  VETOR<double> a(2, 3.0, 4.0);
  // For (3, 4): p = 2 gives 5, p = 1e30 gives the largest magnitude 4, p = 1 gives 7, and p = 3
  // gives the cube root of 27 + 64 = 91.
  EXPECT_EQ(norma(a, 2), 5);
  EXPECT_EQ(norma(a, 1e30), 4);
  EXPECT_EQ(norma(a, 1), 7);
  EXPECT_NEAR(norma(a, 3), std::cbrt(91.0), 1e-14);
  for (double p : {1.0, 2.0, 3.0, 1e30}) EXPECT_EQ(norma(VETOR<double>(), p), 0) << p;
  // Any p below 1 is rejected.
  EXPECT_EXIT(norma(a, 0.5), testing::ExitedWithCode(1), "^Erro: p<1.0 \n$");

  VETOR<double> n1(4, 1.0, -2.0, 3.0, -2.0);
  normL1(n1);
  // Divides by the sum of magnitudes 1 + 2 + 3 + 2 = 8 in place.
  expectVec(n1, {0.125, -0.25, 0.375, -0.25});
  VETOR<double> e;
  normL1(e);
  EXPECT_EQ(e.n(), 0);

  VETOR<double> v(4, 1.0, 2.0, 3.0, 6.0);
  // ci is set to check that centra carries it to its result.
  v.ci = 1;
  VETOR<double> c = centra(v);
  // The mean of 1, 2, 3, 6 is 3, so each value drops by 3.
  expectVec(c, {-2, -1, 0, 3});
  EXPECT_EQ(c.ci, 1);
  EXPECT_EQ(v(0), 1);  // by value
  // tiramedia returns the mean and also centres v in place.
  EXPECT_EQ(tiramedia(v), 3);
  expectVec(v, {-2, -1, 0, 3});
  // An empty vector gives a NaN mean.
  EXPECT_TRUE(std::isnan(tiramedia(e)));

  // 1, 2, 3 have mean 2 and sample standard deviation 1, so with 1 each centred value stays as it
  // is.
  expectVec(padroniza(VETOR<double>(3, 1.0, 2.0, 3.0), 1), {-1, 0, 1}, 1e-15);
  // With 0.5 the end values come out at -1 and 1. The middle value, centred to 0, comes out as
  // 1e-20 / (0.5 + 1e-20) rather than 0.
  VETOR<double> clip = padroniza(VETOR<double>(3, 1.0, 2.0, 3.0), 0.5);
  EXPECT_EQ(clip(0), -1);
  EXPECT_EQ(clip(2), 1);
  EXPECT_EQ(clip(1), 1e-20 / (0.5 + 1e-20));
  // 1..5 have mean 3 and sample variance 2.5. With 2, each centred value is divided by 2 *
  // sqrt(2.5): -2 becomes -1 / sqrt(2.5).
  expectVec(padroniza(VETOR<double>(5, 1.0, 2.0, 3.0, 4.0, 5.0), 2), {-1 / std::sqrt(2.5), -0.5 / std::sqrt(2.5), 0,
                                                                     0.5 / std::sqrt(2.5), 1 / std::sqrt(2.5)},
            1e-15);

  // Diagonal 1.5 + 2.5 = 4; the off-diagonal 9s are ignored.
  EXPECT_EQ(traco(MATRIZ<double>(2, 2, 1.5, 9.0, 9.0, 2.5)), 4);
  EXPECT_EQ(traco(MATRIZ<double>()), 0);
  EXPECT_EXIT(traco(MATRIZ<double>(2, 3)), testing::ExitedWithCode(1), "^Erro: Matriz nao-quadrada \n$");
}

TEST(VetArit, RegressionAndSsim) {
  VETOR<double> x(3, 1.0, 3.0, 5.0), y(3, 0.0, 1.0, 2.0);
  double rho = -9, slope = -9, icpt = -9;
  // x = 2y + 1 exactly, so slope 2, intercept 1 and rho 1.
  regrlin(x, y, 0.1, rho, slope, icpt);
  EXPECT_EQ(slope, 2);
  EXPECT_EQ(icpt, 1);
  EXPECT_EQ(rho, 1);
  // Here the third argument changes rho to 0 while the slope stays 2.
  regrlin(x, y, 0.6, rho, slope, icpt);
  EXPECT_EQ(slope, 2);
  EXPECT_EQ(rho, 0);
  // Anti-correlated with noise: rho is the correlation coefficient.
  VETOR<double> xa(4, 4.0, 3.5, 1.0, 0.0), ya(4, 0.0, 1.0, 2.0, 3.0);
  regrlin(xa, ya, 0.1, rho, slope, icpt);
  VETOR<double> cx = centra(xa), cy = centra(ya);
  EXPECT_NEAR(rho, (cx * cy) / std::sqrt((cx * cx) * (cy * cy)), 1e-15);
  EXPECT_LT(rho, -0.9);
  // The slope is that of x on y: cx·cy over cy·cy.
  EXPECT_NEAR(slope, (cx * cy) / (cy * cy), 1e-15);

  VETOR<double> s(5, 1.0, 4.0, 2.0, 8.0, 5.0);
  EXPECT_NEAR(ssim(s, s, 1, 1, 1), 1, 1e-15);
  VETOR<double> s2 = 2.0 * s;
  // Same shape, different mean and spread: l and c below 1, s = 1.
  double m1 = 4, m2 = 8, v1 = centra(s) * centra(s), v2 = 4 * v1;
  double l = (2 * m1 * m2) / (m1 * m1 + m2 * m2), c = 2 * std::sqrt(v1 * v2) / (v1 + v2);
  // The structure term is 1 because s2 is a scaled s, leaving l * c.
  EXPECT_NEAR(ssim(s, s2, 1, 1, 1), l * c, 1e-15);
  // Exponents (2, 0, 1) square the luminance term and drop the contrast term.
  EXPECT_NEAR(ssim(s, s2, 2, 0, 1), l * l, 1e-15);
  // With only the structure term left, a negated vector gives -1.
  EXPECT_NEAR(ssim(s, -1.0 * s, 0, 0, 1), -1, 1e-15);
}

TEST(VetArit, ComplexVectors) {
  VETOR<CPXD> a(3, CPXD(3, 4), CPXD(-1, 0), CPXD(0, 0));
  // ci is set to check which results keep it: conj gives 0 and cpx2polar keeps 2.
  a.ci = 2;
  expectVec(real(a), {3, -1, 0});
  expectVec(imag(a), {4, 0, 0});
  expectVec(abs(a), {5, 1, 0});
  expectVec(arg(a), {std::atan2(4.0, 3.0), M_PI, 0});
  // The scaled modulus neither overflows nor underflows.
  VETOR<CPXD> ext(2, CPXD(3e300, 4e300), CPXD(3e-300, -4e-300));
  // Exact equality: squaring 3e300 would overflow and squaring 3e-300 would underflow.
  expectVec(abs(ext), {5e300, 5e-300}, 0);
  EXPECT_NEAR(abs(ext)(0) / 5e300, 1, 1e-15);
  VETOR<CPXD> cj = conj(a);
  EXPECT_EQ(cj(0), CPXD(3, -4));
  EXPECT_EQ(cj.ci, 0);
  // Elementwise product: (3 + 4i)(3 - 4i) = 25.
  VETOR<CPXD> pr = a * conj(a);
  EXPECT_EQ(pr(0), CPXD(25, 0));
  EXPECT_EQ(pr(1), CPXD(1, 0));
  VETOR<CPXD> pol = cpx2polar(a);
  EXPECT_EQ(pol.ci, 2);
  // The modulus goes in the real part and the angle in the imaginary part.
  EXPECT_EQ(pol(0), CPXD(5, std::atan2(4.0, 3.0)));
  VETOR<CPXD> back = polar2cpx(pol);
  for (int i = 0; i < 3; i++) {
    EXPECT_NEAR(back(i).real(), a(i).real(), 1e-15);
    EXPECT_NEAR(back(i).imag(), a(i).imag(), 1e-15);
  }
  EXPECT_EXIT(VETOR<CPXD>(2) * VETOR<CPXD>(3), testing::ExitedWithCode(1),
              "^Erro VETOR<CPXD> operator\\*: tamanhos diferentes \n$");
}
