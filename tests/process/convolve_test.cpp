/*
 * Checks the separable, 2-D and full convolution routines against literal reference sums from the
 * shared filtertest helpers, over float, double, colour and complex images. Most tests draw random
 * images and kernels, run the routine and its reference on the same input, and compare the two
 * with iguais. Other tests pin values worked by hand: which side of the kernel meets which
 * neighbour, what each border letter reads outside the image, and which fundo and centre the
 * result carries. Death tests check that a bad border letter, or an outside read under 'e', ends
 * the process with exit code 1 and the given message.
 */
#include "process/convolve.h"

#include <gtest/gtest.h>

#include <cmath>
#include "process/gaussblur.h"
#include "tests/process/filtertest.h"

using namespace filtertest;

// Each case draws a fresh n-tap kernel and fresh float and double images, so both element types
// are checked against refconvsep with the same kernel and border.
TEST(ConvSep, MatchesLiteralForEveryBorderAndKernelLength) {
  for (const TAM& t : tamanhos)
    for (int n = 1; n <= 8; n++)
      for (char b : bordas) {
        const VETOR<double> k = kernelaleat(n);
        const IMGFLT f = realaleat<IMGFLT>(t.nl, t.nc);
        EXPECT_TRUE(iguais(convsep(f, k, b), refconvsep(f, k, b)))
            << "FLT " << t.nl << "x" << t.nc << " n=" << n << " borda " << nomeborda(b);
        const IMGDBL d = realaleat<IMGDBL>(t.nl, t.nc);
        EXPECT_TRUE(iguais(convsep(d, k, b), refconvsep(d, k, b)))
            << "DBL " << t.nl << "x" << t.nc << " n=" << n << " borda " << nomeborda(b);
      }
}

TEST(ConvSep, WideRowsAndLongKernelsMatchLiteral) {
  // Rows wider than one accumulation block; kernels longer than the image.
  struct { int nl, nc, n; } casos[] = {{3, 1300, 17}, {40, 3, 25}, {5, 4, 12}};
  // The 1300-column rows with 17 taps cover long rows. The 40 x 3 and 5 x 4 images with 25 and 12
  // taps put most taps outside the image, so the border rule decides nearly every read.
  for (auto& c : casos)
    for (char b : {'x', 'n', 'r'}) {
      const VETOR<double> k = kernelaleat(c.n);
      const IMGFLT f = realaleat<IMGFLT>(c.nl, c.nc);
      EXPECT_TRUE(iguais(convsep(f, k, b), refconvsep(f, k, b))) << c.nl << "x" << c.nc << " n=" << c.n << b;
    }
}

// convy is checked against the row reference with its last argument true, so the column pass must
// equal the row rule applied along columns.
TEST(ConvSep, ConvxAndConvyMatchLiteral) {
  for (const TAM& t : tamanhos)
    for (int n : {1, 2, 3, 4, 5})
      for (char b : bordas) {
        const VETOR<double> k = kernelaleat(n);
        const IMGFLT f = realaleat<IMGFLT>(t.nl, t.nc);
        const IMGDBL d = realaleat<IMGDBL>(t.nl, t.nc);
        EXPECT_TRUE(iguais(convx(f, k, b), refconvx(f, k, b, false))) << "x " << n << nomeborda(b);
        EXPECT_TRUE(iguais(convy(f, k, b), refconvx(f, k, b, true))) << "y " << n << nomeborda(b);
        EXPECT_TRUE(iguais(convx(d, k, b), refconvx(d, k, b, false))) << "x " << n << nomeborda(b);
        EXPECT_TRUE(iguais(convy(d, k, b), refconvx(d, k, b, true))) << "y " << n << nomeborda(b);
      }
}

TEST(ConvSep, KernelIsReversedAgainstTheImage) {
  IMGFLT a(1, 5, 1.0, 2.0, 3.0, 4.0, 5.0);
  // For three taps h = 1, so tap q reads in(c + 1 - q). Weight on tap 0 reads the right neighbour,
  // giving 2, 3, 4, 5 and, clamped by 'x', 5 again at the end. Weight on tap 2 reads the left
  // neighbour, giving 1 at the start.
  const IMGFLT adiante = convx(a, VETOR<double>(3, 1.0, 0.0, 0.0), 'x');
  const IMGFLT atras = convx(a, VETOR<double>(3, 0.0, 0.0, 1.0), 'x');
  const FLT qadiante[] = {2, 3, 4, 5, 5}, qatras[] = {1, 1, 2, 3, 4};
  for (int c = 0; c < 5; c++) {
    EXPECT_EQ(adiante(0, c), qadiante[c]) << c;
    EXPECT_EQ(atras(0, c), qatras[c]) << c;
  }
  // Even kernel: tap n/2 - 1 weighs the pixel itself, the window reaches one
  // further before it.
  const IMGFLT par = convx(a, VETOR<double>(4, 0.0, 1.0, 0.0, 0.0), 'n');
  for (int c = 0; c < 5; c++) EXPECT_EQ(par(0, c), a(0, c)) << c;
  // With four taps h = 2, tap q reads in(c + 1 - q), so weight on tap 3 first meets an image pixel
  // at column 2, where it reads the value 1.
  const IMGFLT par0 = convx(a, VETOR<double>(4, 0.0, 0.0, 0.0, 1.0), 'n');
  EXPECT_EQ(par0(0, 0), 0.0f);  // in(c - 2), fundo 0 outside
  EXPECT_EQ(par0(0, 1), 0.0f);
  EXPECT_EQ(par0(0, 2), 1.0f);
  // The new image has fundo 0 and the default centre.
  a.fundo = 3;
  a.lc = 0;
  a.cc = 4;
  // A one-tap kernel of weight 1 copies the pixels, so only the result's fundo and centre are
  // under test. The argument's fundo 3 and centre (0, 4) are not carried over; cc is 2 for five
  // columns.
  const IMGFLT r = convy(a, VETOR<double>(1, 1.0), 'x');
  EXPECT_EQ(r.fundo, 0.0f);
  EXPECT_EQ(r.cc, 2);
}

TEST(ConvSep, BorderNPadsWithArgumentFundoThenZero) {
  // Row pass reads the argument's fundo outside; column pass reads the work
  // image's fundo, 0.
  IMGFLT a(3, 3, 1.0f);
  a.fundo = 10;
  const VETOR<double> k(3, 1.0, 1.0, 1.0);
  const IMGFLT r = convsep(a, k, 'n');
  EXPECT_EQ(r(1, 1), 9.0f);
  EXPECT_EQ(r(0, 1), 6.0f);                 // 3 + 3 + 0
  EXPECT_EQ(r(1, 0), 36.0f);                // (10 + 1 + 1) * 3
  EXPECT_EQ(r(0, 0), 24.0f);                // 12 + 12 + 0
  EXPECT_EQ(r.fundo, 10.0f);                // kept
}

// The expected image is built channel by channel. A row pass fills a float plane, then a column
// pass is rounded and clamped by rnd255; both passes read with 'x'. The call without a border
// letter is therefore compared with clamped reads.
TEST(ConvSep, ColourMatchesLiteralWithClampAndRounding) {
  for (const TAM& t : tamanhos)
    for (int n : {1, 2, 3, 6}) {
      VETOR<double> k = kernelaleat(n);
      k(0) += 0.7;  // weights of both signs; outputs below 0 and above 255
      IMGCOR a(t.nl, t.nc);
      for (int i = 0; i < a.n; i++) a.buf[i] = COR(BYTE(sorteia(0, 255)), BYTE(sorteia(0, 255)), BYTE(sorteia(0, 255)));
      a.fundo = COR(1, 2, 3);
      // reference: each channel through FLT planes with clamped reads
      IMGCOR want = a;
      BYTE COR::*canais[3] = {&COR::r, &COR::g, &COR::b};
      const int h = n / 2;
      for (auto m : canais) {
        IMGFLT w(a.nl, a.nc);
        for (int i = 0; i < a.nl; i++)
          for (int j = 0; j < a.nc; j++) {
            double s = 0;
            // The offset n - 1 - h reverses the kernel around its centre. For example, with n = 6
            // and h = 3, taps 0 to 5 read columns j + 2 down to j - 3.
            for (int q = 0; q < n; q++) s += k.v[q] * double(a(i, j + (n - 1 - h) - q, 'x').*m);
            // The reference rounds each row sum to FLT before the column pass reads it.
            w(i, j) = FLT(s);
          }
        for (int i = 0; i < a.nl; i++)
          for (int j = 0; j < a.nc; j++) {
            double s = 0;
            for (int q = 0; q < n; q++) s += k.v[q] * double(w(i + (n - 1 - h) - q, j, 'x'));
            want(i, j).*m = rnd255(s);
          }
      }
      const IMGCOR got = convsep(a, k);
      EXPECT_TRUE(iguaiscor(got, want)) << t.nl << "x" << t.nc << " n=" << n;
      // The colour result keeps the argument's fundo.
      EXPECT_TRUE(got.fundo == COR(1, 2, 3));
    }
}

TEST(ConvSepDeath, BorderErrors) {
  IMGFLT a(4, 4, 1.0f);
  // Under 'e' a three-tap kernel reads outside the 4 x 4 image at its edges, so the call exits
  // with the index message. Unknown letters such as 'q' or char(7) give the access-mode message
  // instead, also when they come through gaussblur.
  EXPECT_EXIT(convsep(a, VETOR<double>(3, 1.0, 1.0, 1.0), 'e'), testing::ExitedWithCode(1), "^Indice invalido \n$");
  EXPECT_EXIT(convsep(a, VETOR<double>(2, 1.0, 1.0), 'q'), testing::ExitedWithCode(1),
              "^Erro: Modo de acesso invalido \n$");
  EXPECT_EXIT(convy(a, VETOR<double>(2, 1.0, 1.0), 'e'), testing::ExitedWithCode(1), "^Indice invalido \n$");
  EXPECT_EXIT(gaussblur(a, 1.0, char(7)), testing::ExitedWithCode(1), "^Erro: Modo de acesso invalido \n$");
}

// A single tap has h = 0 and reads only the pixel itself, so 'e' never reaches outside and the
// result matches the reference.
TEST(ConvSep, BorderEWithOneTapReadsNothingOutside) {
  const IMGFLT a = realaleat<IMGFLT>(5, 7);
  const VETOR<double> k(1, 0.5);
  EXPECT_TRUE(iguais(convsep(a, k, 'e'), refconvsep(a, k, 'e')));
}

// ---------------- 2-D convolution ----------------

TEST(Conv2D, MatchesLiteralWithAnyKernelOrigin) {
  // Kernel sizes include even ones, and the origin is drawn from -1 up to the kernel size, so
  // origins at or past the kernel's edge are covered. The border letters also include 'C'.
  for (const TAM& t : tamanhos)
    for (int knl : {1, 2, 3, 5})
      for (int knc : {1, 3, 4})
        for (char b : {'x', 'n', 'r', 'C'}) {
          IMGFLT k = realaleat<IMGFLT>(knl, knc);
          k.lc = sorteia(-1, knl);
          k.cc = sorteia(-1, knc);
          const IMGFLT a = realaleat<IMGFLT>(t.nl, t.nc);
          EXPECT_TRUE(iguais(conv(a, k, b), refconv(a, k, b))) << knl << "x" << knc << b;
          // The origin is set again on the double kernel so both element types are tested with the
          // same lc and cc.
          IMGDBL kd(k);
          kd.lc = k.lc;
          kd.cc = k.cc;
          const IMGDBL ad = realaleat<IMGDBL>(t.nl, t.nc);
          EXPECT_TRUE(iguais(conv(ad, kd, b), refconv(ad, kd, b))) << knl << "x" << knc << b;
        }
}

TEST(Conv2D, OriginTapWeighsThePixel) {
  const IMGDBL a = realaleat<IMGDBL>(4, 5);
  // A 1 x 1 kernel of weight 2 has its only tap at the origin, so every pixel doubles.
  const IMGDBL dobro = conv(a, IMGDBL(1, 1, 2.0), 'x');
  for (int i = 0; i < a.n; i++) EXPECT_EQ(dobro.buf[i], 2 * a.buf[i]);
  IMGDBL k(3, 3, 0.0);
  k(0, 0) = 1;  // origin (1, 1): out(r, c) = a(r + 1, c + 1)
  // Border 'n' reads fundo outside, so in the last row and last column, where a(r + 1, c + 1)
  // falls outside, the output equals a.fundo.
  const IMGDBL s = conv(a, k, 'n');
  for (int r = 0; r < 4; r++)
    for (int c = 0; c < 5; c++) EXPECT_EQ(s(r, c), (r < 3 && c < 4) ? a(r + 1, c + 1) : a.fundo) << r << c;
}

// ---------------- Full convolution and correlation ----------------

TEST(ConvFull, UnitImageGivesKernelOrItsReversal) {
  IMGFLT um(1, 1, 1.0f);
  IMGFLT k(2, 3, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0);
  // A full convolution is a.nl + k.nl - 1 by a.nc + k.nc - 1, here 2 x 3. A single unit pixel
  // returns the kernel itself, and correlation returns it turned by 180 degrees.
  const IMGFLT c = convfull(um, k);
  const IMGFLT r = corrfull(um, k);
  ASSERT_EQ(c.nl, 2);
  ASSERT_EQ(c.nc, 3);
  for (int i = 0; i < 2; i++)
    for (int j = 0; j < 3; j++) {
      EXPECT_EQ(c(i, j), k(i, j));
      EXPECT_EQ(r(i, j), k(1 - i, 2 - j));
    }
  IMGCPX umz(1, 1, CPX(1, 0));
  IMGCPX kz(1, 2, CPX(1, 2), 3.0, -4.0);
  // Correlation of complex images also conjugates, so 3 - 4i at the far end of kz appears as 3 +
  // 4i at (0, 0).
  const IMGCPX cz = convfull(umz, kz), rz = corrfull(umz, kz);
  EXPECT_EQ(cz(0, 0), CPX(1, 2));
  EXPECT_EQ(cz(0, 1), CPX(3, -4));
  EXPECT_EQ(rz(0, 0), CPX(3, 4));  // reversed and conjugated
  EXPECT_EQ(rz(0, 1), CPX(1, -2));
}

TEST(ConvFull, SizesZeroPaddingAndZeroShiftCorrelation) {
  // The arguments' fundo is ignored: outside reads are 0.
  IMGFLT a(2, 2, 1.0, 2.0, 3.0, 4.0);
  a.fundo = 100;
  IMGFLT k(2, 1, 1.0, 1.0);
  k.fundo = 100;
  // Rows (1, 2) and (3, 4) convolved with a two-row kernel of ones give (1, 2), (1 + 3, 2 + 4) =
  // (4, 6), and (3, 4). A fundo of 100 would change the first and last rows.
  const IMGFLT c = convfull(a, k);
  ASSERT_EQ(c.nl, 3);
  ASSERT_EQ(c.nc, 2);
  const FLT want[] = {1, 2, 4, 6, 3, 4};
  for (int i = 0; i < 6; i++) EXPECT_EQ(c.buf[i], want[i]) << i;
  EXPECT_EQ(c.fundo, 0.0f);
  // Zero shift sits at (k.nl - 1, k.nc - 1): the sum of a * conj(a).
  IMGCPX z(2, 2, CPX(1, 1), 2.0, 0.0, 0.0, -3.0, 1.0, 2.0);
  // The four pixels are 1 + i, 2, -3i and 1 + 2i, with squared magnitudes 2, 4, 9 and 5. Their
  // sum, 20 with zero imaginary part, is the zero-shift value.
  const IMGCPX r = corrfull(z, z);
  ASSERT_EQ(r.nl, 3);
  EXPECT_EQ(r(1, 1), CPX(2 + 4 + 9 + 5, 0));
}
