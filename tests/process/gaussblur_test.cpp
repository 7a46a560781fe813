/*
 * Checks the 1-D and 2-D Gaussian kernels and the blurs built on them. Each blur result is
 * compared bit for bit with the literal references in filtertest.h, which read the image through
 * the border letter. The copies passed to the references have fundo 0.5, so outside reads in the
 * blur are expected to see 0.5. Other checks cover the small-sigma cutoff, fundo and centre
 * handling, and the colour and 2-D forms.
 */
#include "process/gaussblur.h"

#include <gtest/gtest.h>

#include <cmath>
#include "core/gauss.h"
#include "process/convolve.h"
#include "tests/process/filtertest.h"

using namespace filtertest;

TEST(Gauss, OneDimensionalKernel) {
  // With sigma 1 the half width is 4 taps, so the kernel is symmetric about v[4] and sums to 1
  // within 1e-15.
  const VETOR<double> k1 = gauss1d(1.0);
  ASSERT_EQ(k1.n(), 9);
  double s = 0;
  for (int i = 0; i < 9; i++) s += k1.v[i];
  EXPECT_NEAR(s, 1.0, 1e-15);
  for (int i = 0; i < 9; i++) {
    EXPECT_EQ(k1.v[i], k1.v[8 - i]);
    EXPECT_NEAR(k1.v[i] / k1.v[4], exp(-(i - 4) * (i - 4) / 2.0), 1e-15) << i;
  }
  // The observed sizes fit a half width of floor(4 sigma): 0.24 gives 1 tap, 0.25 gives 3, 1.3
  // gives 11. NaN also gives the single tap of value 1.
  EXPECT_EQ(gauss1d(0.24).n(), 1);
  EXPECT_EQ(gauss1d(0.24)(0), 1.0);
  EXPECT_EQ(gauss1d(NAN).n(), 1);
  EXPECT_EQ(gauss1d(0.25).n(), 3);
  EXPECT_EQ(gauss1d(1.3).n(), 11);  // floor(5.2) = 5
  // Taps are the density divided by the sum of their absolute values.
  const double q4 = gaussiana1q(4, 0.6), q1 = gaussiana1q(1, 0.6), q0 = gaussiana1q(0, 0.6);
  const double soma = q4 + q1 + q0 + q1 + q4;
  const VETOR<double> k3 = gauss1d(0.6);
  ASSERT_EQ(k3.n(), 5);
  EXPECT_EQ(k3.v[0], q4 / soma);
  EXPECT_EQ(k3.v[1], q1 / soma);
  EXPECT_EQ(k3.v[2], q0 / soma);
}

TEST(Gauss, TwoDimensionalKernel) {
  // sigma 0.5 gives a 5 x 5 kernel centred at (2, 2). A neighbour one step away relates to the
  // centre by exp(-1 / (2 * 0.25)) = exp(-2).
  const IMGDBL k = gausskernel2d<IMGDBL>(0.5);
  ASSERT_EQ(k.nl, 5);
  ASSERT_EQ(k.nc, 5);
  EXPECT_EQ(k.lc, 2);
  EXPECT_EQ(k.cc, 2);
  double s = 0;
  for (int i = 0; i < k.n; i++) s += k.buf[i];
  EXPECT_NEAR(s, 1.0, 1e-15);
  EXPECT_EQ(k(0, 1), k(1, 0));
  EXPECT_NEAR(k(2, 3) / k(2, 2), exp(-1 / (2 * 0.25)), 1e-15);
  const IMGFLT kf = gausskernel2d<IMGFLT>(0.1);
  ASSERT_EQ(kf.n, 1);
  EXPECT_EQ(kf(0, 0), 1.0f);
}

TEST(Gauss, BlurMatchesLiteralSeparableConvolution) {
  // The verify road: IMGFLT with border 'x'; the others for the letters.
  for (const TAM& t : tamanhos)
    for (double sigma : {0.25, 0.7, 1.0, 1.6, 3.0})
      for (char b : {'x', 'n', 'r', 's'}) {
        // The blur gets f with its random fundo, while the reference gets a copy whose fundo is
        // 0.5. Bit equality then shows that outside reads use 0.5 and that the sums run in the
        // reference's order.
        IMGFLT f = realaleat<IMGFLT>(t.nl, t.nc);
        IMGFLT ff = f;
        ff.fundo = 0.5f;
        EXPECT_TRUE(iguais(gaussblur(f, sigma, b), refconvsep(ff, gauss1d(sigma), b)))
            << t.nl << "x" << t.nc << " sigma " << sigma << b;
        IMGDBL d = realaleat<IMGDBL>(t.nl, t.nc);
        IMGDBL dd = d;
        dd.fundo = 0.5;
        EXPECT_TRUE(iguais(gaussblur(d, sigma, b), refconvsep(dd, gauss1d(sigma), b)))
            << t.nl << "x" << t.nc << " sigma " << sigma << b;
      }
}

TEST(Gauss, BlurFundoAndSmallSigma) {
  IMGFLT a = realaleat<IMGFLT>(6, 7);
  a.fundo = 3;
  // Below 0.25 the input comes back unchanged, fundo included. From 0.25 up, fundo becomes 0.5 and
  // lc and cc are kept.
  EXPECT_TRUE(iguais(gaussblur(a, 0.2, 'x'), a));  // unchanged, fundo included
  EXPECT_TRUE(iguais(gaussblur(a, NAN, 'x'), a));
  const IMGFLT b = gaussblur(a, 0.25, 'x');
  EXPECT_EQ(b.fundo, 0.5f);
  EXPECT_EQ(b.lc, a.lc);
  EXPECT_EQ(b.cc, a.cc);
  // A constant image stays constant with border 'x'.
  const IMGFLT c = gaussblur(IMGFLT(30, 20, 37.25f), 2.0, 'x');
  for (int i = 0; i < c.n; i++) EXPECT_NEAR(c.buf[i], 37.25f, 1e-4) << i;
  // Border 'n' reads the 0.5 background in the row pass.
  const IMGFLT z = gaussblur(IMGFLT(1, 1, 0.0f), 1.0, 'n');
  EXPECT_GT(z(0, 0), 0.0f);
}

TEST(Gauss, ColourBlurAndTwoDimensionalBlur) {
  IMGCOR a(5, 6);
  for (int i = 0; i < a.n; i++) a.buf[i] = COR(BYTE(sorteia(0, 255)), BYTE(sorteia(0, 255)), BYTE(sorteia(0, 255)));
  a.fundo = COR(9, 9, 9);
  EXPECT_TRUE(iguaiscor(gaussblur(a, 0.2), a));
  const IMGCOR b = gaussblur(a, 1.0);
  // The colour blur must equal convsep with the same 1-D kernel and keep the input's fundo.
  EXPECT_TRUE(iguaiscor(b, convsep(a, gauss1d(1.0))));
  EXPECT_TRUE(b.fundo == COR(9, 9, 9));

  for (char bd : {'x', 'n'}) {
    IMGFLT f = realaleat<IMGFLT>(9, 8);
    IMGFLT ff = f;
    ff.fundo = 0.5f;
    // The 2-D blur must equal the 2-D reference, and its fundo becomes 0.
    const IMGFLT g = gaussblur2d(f, 0.8, bd);
    EXPECT_TRUE(iguais(g, refconv(ff, gausskernel2d<IMGFLT>(0.8), bd)));
    EXPECT_EQ(g.fundo, 0.0f);
    IMGDBL d = realaleat<IMGDBL>(4, 11);
    IMGDBL dd = d;
    dd.fundo = 0.5;
    EXPECT_TRUE(iguais(gaussblur2d(d, 0.3, bd), refconv(dd, gausskernel2d<IMGDBL>(0.3), bd)));
  }
  // No shortcut for small sigma: a copy of the pixels in a new image.
  IMGFLT f = realaleat<IMGFLT>(3, 3);
  const IMGFLT g = gaussblur2d(f, 0.1, 'x');
  for (int i = 0; i < 9; i++) EXPECT_EQ(g.buf[i], f.buf[i]);
  EXPECT_EQ(g.fundo, 0.0f);
}
