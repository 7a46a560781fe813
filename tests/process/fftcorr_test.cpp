/*
 * Tests the FFT-based cross-correlation, convolution and phase correlation. Impulses pin down
 * result sizes and lag positions to the pixel, and random images are compared with direct double
 * sums from direta, corrfull and convfull. xcorrpassos spells the correlation out step by step:
 * zero padding to powers of two, both forward transforms, product with the conjugated spectrum of
 * b, inverse transform, xcorrshift and real part; xcorrfft must reproduce its bits, including
 * across calls that reuse a kept spectrum. Empty inputs, the shift itself and the
 * phase-correlation windows are covered last.
 */
#include "process/fftcorr.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "process/fft.h"

namespace {

IMGFLT aleatoria(int nl, int nc, unsigned seed, float lo = -1, float hi = 1) {
  std::mt19937 g(seed);
  std::uniform_real_distribution<float> u(lo, hi);
  IMGFLT a(nl, nc);
  for (int i = 0; i < a.n; i++) a.buf[i] = u(g);
  return a;
}

IMGCPX aleatoriacpx(int nl, int nc, unsigned seed) {
  std::mt19937 g(seed);
  std::uniform_real_distribution<float> u(-1, 1);
  IMGCPX a(nl, nc);
  for (int i = 0; i < a.n; i++) a.buf[i] = CPX(u(g), u(g));
  return a;
}

IMGFLT impulso(int nl, int nc, int y, int x) {
  IMGFLT a(nl, nc, 0.0f);
  a.lin[y][x] = 1;
  return a;
}

// Pixels outside the image count as zero, which gives the full-size sums their zero border.
CPXD pix(const IMGFLT& a, int l, int c) {
  return (l >= 0 && l < a.nl && c >= 0 && c < a.nc) ? CPXD(a.lin[l][c], 0) : CPXD(0, 0);
}
CPXD pix(const IMGCPX& a, int l, int c) {
  return (l >= 0 && l < a.nl && c >= 0 && c < a.nc) ? CPXD(a.lin[l][c].real(), a.lin[l][c].imag()) : CPXD(0, 0);
}

// Direct full correlation (b conjugated) or convolution, in double.
template <class I>
std::vector<CPXD> direta(const I& a, const I& b, bool corr) {
  // The full result has nl1 + nl2 - 1 rows and nc1 + nc2 - 1 columns; for correlation, row i is
  // the lag i - (b.nl - 1), so row b.nl - 1 is zero lag.
  const int ml = a.nl + b.nl - 1, mc = a.nc + b.nc - 1;
  std::vector<CPXD> r(size_t(ml * mc));
  for (int i = 0; i < ml; i++)
    for (int j = 0; j < mc; j++) {
      // Correlation shifts a by the lag and conjugates b; convolution reads a at (i - y, j - x).
      CPXD s = 0;
      for (int y = 0; y < b.nl; y++)
        for (int x = 0; x < b.nc; x++)
          s += corr ? pix(a, y + i - (b.nl - 1), x + j - (b.nc - 1)) * std::conj(pix(b, y, x))
                    : pix(a, i - y, j - x) * pix(b, y, x);
      r[size_t(i * mc + j)] = s;
    }
  return r;
}

double perto(const std::vector<CPXD>& want, const IMGFLT& got) {
  double d = 0;
  for (int i = 0; i < got.n; i++) d = std::max(d, std::abs(want[size_t(i)] - CPXD(got.buf[i], 0)));
  return d;
}
double perto(const std::vector<CPXD>& want, const IMGCPX& got) {
  double d = 0;
  for (int i = 0; i < got.n; i++)
    d = std::max(d, std::abs(want[size_t(i)] - CPXD(got.buf[i].real(), got.buf[i].imag())));
  return d;
}

// ---- xcorrfft of real images: size and lag positions to the pixel ----

TEST(Xcorrfft, SizeAndZeroShiftToThePixel) {
  // Each case is two impulses, with wn the power of two at or above nl1 + nl2 - 1; for example 5 +
  // 4 - 1 = 8 needs no extra rows, and 1024 + 1024 - 1 gives 2048.
  const struct { int nl1, nc1, nl2, nc2, ya, xa, yb, xb, wn; } casos[] = {
      {1, 1, 1, 1, 0, 0, 0, 0, 1},       {2, 2, 2, 2, 1, 1, 0, 0, 4},
      {2, 2, 2, 2, 0, 0, 1, 1, 4},       {5, 4, 4, 3, 2, 1, 3, 2, 8},    // 8 rows: no extra padding
      {5, 5, 5, 5, 4, 0, 0, 4, 16},      {7, 3, 2, 9, 6, 2, 1, 8, 8},    // 9 rows: 16
      {64, 64, 64, 64, 10, 50, 40, 3, 128}, {100, 37, 20, 50, 99, 36, 0, 0, 128},
      {1024, 1024, 1024, 1024, 0, 1023, 1023, 0, 2048}};
  for (auto c : casos) {
    IMGFLT r = xcorrfft(impulso(c.nl1, c.nc1, c.ya, c.xa), impulso(c.nl2, c.nc2, c.yb, c.xb));
    ASSERT_EQ(r.nl, c.nl1 + c.nl2 - 1);
    ASSERT_EQ(r.nc, c.nc1 + c.nc2 - 1);
    EXPECT_EQ(W_n, c.wn);  // the inverse transform's column pass ran at the padded height
    // The peak sits at lag ya - yb, moved by nl2 - 1 into the result; for the 5 x 4 and 4 x 3
    // case, py = 2 - 3 + 3 = 2 and px = 1 - 2 + 2 = 1.
    const int py = c.ya - c.yb + c.nl2 - 1, px = c.xa - c.xb + c.nc2 - 1;
    int by = -1, bx = -1;
    float best = -1;
    for (int l = 0; l < r.nl; l++)
      for (int k = 0; k < r.nc; k++)
        if (r.lin[l][k] > best) {
          best = r.lin[l][k];
          by = l;
          bx = k;
        }
    EXPECT_EQ(by, py) << c.nl1 << "x" << c.nc1 << " " << c.nl2 << "x" << c.nc2;
    EXPECT_EQ(bx, px) << c.nl1 << "x" << c.nc1 << " " << c.nl2 << "x" << c.nc2;
    EXPECT_NEAR(best, 1, 1e-5);
    // The result's origin is set to (nl - 1) / 2 and (nc - 1) / 2, and its background to zero.
    EXPECT_EQ(r.lc, (r.nl - 1) / 2);
    EXPECT_EQ(r.cc, (r.nc - 1) / 2);
    EXPECT_EQ(r.fundo, 0.0f);
  }
}

// One pixel by one pixel is a single product: 3 × -2.5 = -7.5.
TEST(Xcorrfft, OneByOneIsTheProduct) {
  IMGFLT r = xcorrfft(IMGFLT(1, 1, 3.0f), IMGFLT(1, 1, -2.5f));
  ASSERT_EQ(r.n, 1);
  EXPECT_FLOAT_EQ(r.lin[0][0], -7.5f);
}

TEST(Xcorrfft, MatchesDirectSums) {
  const IMGFLT a = aleatoria(13, 9, 1), b = aleatoria(6, 11, 2);
  EXPECT_LT(perto(direta(a, b, true), xcorrfft(a, b)), 1e-5);
  EXPECT_LT(perto(direta(b, a, true), xcorrfft(b, a)), 1e-5);
  const IMGCPX ca = aleatoriacpx(7, 12, 3), cb = aleatoriacpx(5, 4, 4);
  EXPECT_LT(perto(direta(ca, cb, true), xcorrfft(ca, cb)), 1e-5);
}

// With pixels in [0, 1), the autocorrelation is largest at zero lag (S - 1, S - 1), where it
// equals the sum of squares, and it is symmetric through that point.
TEST(Xcorrfft, AutoCorrelationPeaksAtTheCentre) {
  const int S = 32;
  const IMGFLT a = aleatoria(S, S, 5, 0, 1);
  IMGFLT r = xcorrfft(a, a);
  ASSERT_EQ(r.nl, 2 * S - 1);
  ASSERT_EQ(r.nc, 2 * S - 1);
  double ss = 0;
  for (int i = 0; i < a.n; i++) ss += double(a.buf[i]) * a.buf[i];
  EXPECT_NEAR(r.lin[S - 1][S - 1], ss, 1e-5 * ss);
  for (int l = 0; l < r.nl; l++)
    for (int c = 0; c < r.nc; c++) {
      EXPECT_NEAR(r.lin[l][c], r.lin[2 * S - 2 - l][2 * S - 2 - c], 1e-4);
      if (l != S - 1 || c != S - 1) {
        EXPECT_LT(r.lin[l][c], r.lin[S - 1][S - 1]);
      }
    }
}

// xcorrfft's steps as first written: both spectra computed, b's conjugated
// and multiplied in, inverse transform, shift, real part.
IMGFLT xcorrpassos(const IMGFLT& a, const IMGFLT& b) {
  // pot returns the smallest power of two not below x, and 1 for any x up to 1.
  auto pot = [](int x) {
    int n = 1;
    while (n < x) n *= 2;
    return n;
  };
  const int nl = pot(a.nl + b.nl - 1), nc = pot(a.nc + b.nc - 1);
  IMGCPX ca(a.nl, a.nc), cb(b.nl, b.nc);
  for (int i = 0; i < a.n; i++) ca.buf[i] = CPX(a.buf[i], 0);
  for (int i = 0; i < b.n; i++) cb.buf[i] = CPX(b.buf[i], 0);
  // Both images are padded to the same power-of-two size before the forward transforms.
  IMGCPX fa = fft(ca, nl, nc), fb = fft(cb, nl, nc);
  for (int i = 0; i < fa.n; i++) fa.buf[i] = std::conj(fb.buf[i]) * fa.buf[i];
  // xcorrshift moves the negative lags from the end of the circular result to the front and cuts
  // it to the full-correlation size.
  IMGCPX c = xcorrshift(ifft(fa), a.nl, a.nc, b.nl, b.nc);
  IMGFLT r(c.nl, c.nc);
  for (int i = 0; i < c.n; i++) r.buf[i] = c.buf[i].real();
  return r;
}

::testing::AssertionResult mesmosbits(const IMGFLT& a, const IMGFLT& b) {
  // Pixels are compared by their bytes, so a negative zero, a NaN and a one-ulp change all count.
  if (a.nl != b.nl || a.nc != b.nc) return ::testing::AssertionFailure() << "sizes differ";
  for (int i = 0; i < a.n; i++)
    if (memcmp(&a.buf[i], &b.buf[i], sizeof(FLT)) != 0)
      return ::testing::AssertionFailure() << "pixel " << i / a.nc << "," << i % a.nc << ": " << a.buf[i]
                                           << " vs " << b.buf[i];
  return ::testing::AssertionSuccess();
}

// A spectrum is computed once for the same input (both arguments alike, or
// one pattern correlated with several images in turn); the bits stay those
// of the computation with every spectrum.
TEST(Xcorrfft, ReusedSpectraKeepTheBits) {
  // s2 differs from s only by one ulp in its last pixel, so a spectrum kept from s and used for s2
  // would change the bits.
  const IMGFLT a = aleatoria(40, 23, 6), a2 = aleatoria(40, 23, 8), big = aleatoria(70, 23, 9);
  IMGFLT s = aleatoria(40, 23, 7), s2 = s;
  s2.lin[39][22] = std::nextafter(s2.lin[39][22], 2.0f);
  EXPECT_TRUE(mesmosbits(xcorrfft(a, a), xcorrpassos(a, a)));
  // The sequence alternates patterns and images of equal and different sizes, so a kept spectrum
  // is hit and missed in turn.
  const IMGFLT* seq[][2] = {{&a, &s}, {&a2, &s}, {&a, &s}, {&a, &s2}, {&big, &s2}, {&a2, &s2}, {&s2, &s2}, {&a, &s2}};
  for (auto& c : seq) EXPECT_TRUE(mesmosbits(xcorrfft(*c[0], *c[1]), xcorrpassos(*c[0], *c[1])));
  // The other users of the kept spectrum: convolution and phase correlation.
  IMGFLT c1 = convfft(a2, s2), c2 = convfft(a2, IMGFLT(s2));
  EXPECT_TRUE(mesmosbits(c1, c2));
  IMGFLT p1 = phasecorr(a, s, 'f');
  IMGFLT p2 = phasecorr(a, s2, 'f');
  IMGFLT p3 = phasecorr(a, s, 'f');
  EXPECT_TRUE(mesmosbits(p1, p3));
  // p2 uses s2 and p3 goes back to s, so p3 must equal p1 and differ from p2.
  EXPECT_FALSE(mesmosbits(p1, p2));
  // The complex form.
  IMGCPX ca(40, 23), cs(40, 23);
  for (int i = 0; i < ca.n; i++) {
    ca.buf[i] = CPX(a.buf[i], 0);
    cs.buf[i] = CPX(s.buf[i], 0);
  }
  // The complex overload on zero-imaginary inputs must give the real overload's bits in its real
  // part.
  IMGCPX rc = xcorrfft(ca, cs), ra = xcorrfft(ca, ca);
  const IMGFLT want = xcorrpassos(a, s), wanta = xcorrpassos(a, a);
  for (int i = 0; i < rc.n; i++) {
    const float r = rc.buf[i].real(), q = ra.buf[i].real();
    ASSERT_EQ(memcmp(&r, &want.buf[i], sizeof r), 0) << i;
    ASSERT_EQ(memcmp(&q, &wanta.buf[i], sizeof q), 0) << i;
  }
}

// The padding, the spectrum product and the extraction ride on the
// transforms' passes: zero rows inside the image, a negative zero, an
// infinity, and sizes whose padding leaves whole batches of columns out of
// the result must give the bits of the plain steps; so must planes wide
// enough to be held in several blocks of rows.
TEST(Xcorrfft, FusedPassesKeepTheBits) {
  // The last size gives planes thousands of columns wide.
  const float inf = std::numeric_limits<float>::infinity();
  const struct { int nl1, nc1, nl2, nc2; } tamanhos[] = {
      {33, 9, 17, 9}, {5, 70, 3, 3}, {64, 64, 64, 64}, {1, 1, 9, 40}, {40, 9000, 9, 7000}};
  unsigned seed = 20;
  for (auto t : tamanhos) {
    IMGFLT a = aleatoria(t.nl1, t.nc1, seed++), b = aleatoria(t.nl2, t.nc2, seed++);
    // Rows 1 and 2 become zero and pixel (0, 0) a negative zero; images with 3 rows or fewer keep
    // only the negative zero.
    for (int c = 0; c < a.nc && a.nl > 3; c++) a.lin[1][c] = a.lin[2][c] = 0.0f;
    a.lin[0][0] = -0.0f;
    EXPECT_TRUE(mesmosbits(xcorrfft(a, b), xcorrpassos(a, b))) << t.nl1 << "x" << t.nc1;
    EXPECT_TRUE(mesmosbits(xcorrfft(a, a), xcorrpassos(a, a))) << t.nl1 << "x" << t.nc1;
    // An infinity in b's last row goes through the padding, product and extraction as well.
    b.lin[b.nl - 1][0] = inf;
    EXPECT_TRUE(mesmosbits(xcorrfft(a, b), xcorrpassos(a, b))) << t.nl1 << "x" << t.nc1 << " inf";
  }
}

// The vector form of length 11 + 6 - 1 = 16 pads to 16, which leaves W_n at 16; the
// autocorrelation has 11 + 11 - 1 = 21 values.
TEST(Xcorrfft, VectorForm) {
  std::mt19937 g(9);
  std::uniform_real_distribution<double> u(-1, 1);
  VETOR<CPXD> a(11), b(6);
  for (int i = 0; i < 11; i++) a(i) = CPXD(u(g), u(g));
  for (int i = 0; i < 6; i++) b(i) = CPXD(u(g), u(g));
  VETOR<CPXD> r = xcorrfft(a, b), d = corrfull(a, b);
  ASSERT_EQ(r.n(), 16);
  EXPECT_EQ(W_n, 16);
  for (int i = 0; i < 16; i++) EXPECT_NEAR(std::abs(r(i) - d(i)), 0, 1e-13) << i;
  VETOR<CPXD> ra = xcorrfft(a, a), da = corrfull(a, a);
  for (int i = 0; i < 21; i++) EXPECT_NEAR(std::abs(ra(i) - da(i)), 0, 1e-13) << i;
}

// An empty argument gives an empty result (the padded size would be taken
// from the logarithm of zero or of a negative number).
TEST(FftCorr, EmptyArgumentsGiveEmptyResults) {
  const IMGFLT a = aleatoria(3, 4, 1), e(0, 0), e2(3, 0);
  for (const IMGFLT* x : {&e, &e2}) {
    for (IMGFLT r : {xcorrfft(*x, a), xcorrfft(a, *x), convfft(*x, a), convfft(a, *x), phasecorr(*x, a, 'f'),
                     phasecorr(a, *x, 's')}) {
      EXPECT_EQ(r.nl, 0);
      EXPECT_EQ(r.nc, 0);
      EXPECT_EQ(r.buf, nullptr);
    }
  }
  EXPECT_EQ(xcorrfft(IMGCPX(0, 0), IMGCPX(0, 0)).n, 0);
  EXPECT_EQ(convfft(IMGCPX(2, 2), IMGCPX(0, 5)).n, 0);
  EXPECT_EQ(xcorrfft(VETOR<CPXD>(0), VETOR<CPXD>(0)).n(), 0);
  EXPECT_EQ(convfft(VETOR<CPXD>(3), VETOR<CPXD>(0)).n(), 0);
}

// ---- Convolution ----

TEST(Convfft, SmallCasesAndDirectSums) {
  // [1, 2] convolved with [1, 1] is [1, 3, 2]; the images give 9 + 8 - 1 and 14 + 3 - 1, so 16 x
  // 16, and the complex images 7 x 12.
  VETOR<CPXD> r = convfft(VETOR<CPXD>(2, CPXD(1), CPXD(2)), VETOR<CPXD>(2, CPXD(1), CPXD(1)));
  ASSERT_EQ(r.n(), 3);
  const double want[3] = {1, 3, 2};
  for (int i = 0; i < 3; i++) EXPECT_NEAR(std::abs(r(i) - want[i]), 0, 1e-15);
  const IMGFLT a = aleatoria(9, 14, 11), b = aleatoria(8, 3, 12);
  IMGFLT c = convfft(a, b);
  ASSERT_EQ(c.nl, 16);
  ASSERT_EQ(c.nc, 16);
  EXPECT_LT(perto(direta(a, b, false), c), 1e-5);
  const IMGCPX ca = aleatoriacpx(5, 6, 13), cb = aleatoriacpx(3, 7, 14);
  IMGCPX cc = convfft(ca, cb);
  ASSERT_EQ(cc.nl, 7);
  ASSERT_EQ(cc.nc, 12);
  EXPECT_LT(perto(direta(ca, cb, false), cc), 1e-5);
  VETOR<CPXD> va(5), vb(4);
  for (int i = 0; i < 5; i++) va(i) = CPXD(i + 1, -i);
  for (int i = 0; i < 4; i++) vb(i) = CPXD(0.5 * i, 1);
  VETOR<CPXD> vc = convfft(va, vb), vd = convfull(va, vb);
  ASSERT_EQ(vc.n(), 8);
  for (int i = 0; i < 8; i++) EXPECT_NEAR(std::abs(vc(i) - vd(i)), 0, 1e-13);
}

// ---- Direct sums and the shift ----

TEST(FftCorr, DirectSumsOfVectors) {
  // For a = [1, 2] and b = [1, 1], lags -1, 0, 1 give a0 b1 = 1, a0 b0 + a1 b1 = 3 and a1 b0 = 2.
  auto dv = [](double x, double y) { return VETOR<double>(2, x, y); };
  VETOR<double> r = corrfull(dv(1, 2), dv(1, 1));
  ASSERT_EQ(r.n(), 3);
  EXPECT_EQ(r(0), 1);
  EXPECT_EQ(r(1), 3);
  EXPECT_EQ(r(2), 2);
  // With b = [1, 0], the same lags give 1 × 0, 1 × 1 + 2 × 0 and 2 × 1, i.e. 0, 1, 2.
  r = corrfull(dv(1, 2), dv(1, 0));
  EXPECT_EQ(r(0), 0);
  EXPECT_EQ(r(1), 1);
  EXPECT_EQ(r(2), 2);
  // [1, 2, 3] convolved with [1, -1] is 1, 2 - 1, 3 - 2, -3.
  r = convfull(VETOR<double>(3, 1.0, 2.0, 3.0), dv(1, -1));
  ASSERT_EQ(r.n(), 4);
  const double wc[4] = {1, 1, 1, -3};
  for (int i = 0; i < 4; i++) EXPECT_EQ(r(i), wc[i]);
  // A background set by the caller is ignored: outside counts zero.
  VETOR<double> a = dv(1, 2);
  a.fundo = 9;
  EXPECT_EQ(corrfull(a, dv(1, 1))(0), 1);
  EXPECT_EQ(convfull(a, dv(1, 1))(2), 2);
  // Complex: b conjugated in the correlation, not in the convolution.
  VETOR<CPXD> x(1, CPXD(0, 1)), y(1, CPXD(0, 1));
  // i times conj(i) is 1 for correlation, and i times i is -1 for convolution.
  EXPECT_EQ(corrfull(x, y)(0), CPXD(1, 0));
  EXPECT_EQ(convfull(x, y)(0), CPXD(-1, 0));
}

TEST(FftCorr, Xcorrshift) {
  VETOR<CPXD> c(4);
  for (int i = 0; i < 4; i++) c(i) = CPXD(i, 0);
  // With n2 = 2, lag -1 comes first, and it sits at the end of the circular vector, so 3, 0, 1, 2.
  VETOR<CPXD> r = xcorrshift(c, 3, 2);
  ASSERT_EQ(r.n(), 4);
  const int want[4] = {3, 0, 1, 2};
  for (int i = 0; i < 4; i++) EXPECT_EQ(r(i).real(), want[i]);
  IMGCPX ci(3, 4);
  for (int l = 0; l < 3; l++)
    for (int k = 0; k < 4; k++) ci.lin[l][k] = CPX(float(10 * l + k), 0);
  // Row lag -1 is row 2 and column lag -1 is column 3, so ri(0, 0) = ci(2, 3) = 23, ri(1, 1) =
  // ci(0, 0) = 0 and ri(2, 3) = ci(1, 2) = 12.
  IMGCPX ri = xcorrshift(ci, 2, 3, 2, 2);  // 3 x 4: row lag -1 first, column lag -1 first
  ASSERT_EQ(ri.nl, 3);
  ASSERT_EQ(ri.nc, 4);
  EXPECT_EQ(ri.lin[0][0].real(), 23);
  EXPECT_EQ(ri.lin[1][1].real(), 0);
  EXPECT_EQ(ri.lin[2][3].real(), 12);
  // The circular input must hold at least n1 + n2 - 1 values; otherwise the process exits with
  // code 1.
  EXPECT_EXIT(xcorrshift(c, 3, 3), testing::ExitedWithCode(1), "^Erro xcorrshift: a.n\\(\\)<n1\\+n2-1 \n$");
  EXPECT_EXIT(xcorrshift(ci, 2, 3, 2, 3), testing::ExitedWithCode(1),
              "^Erro xcorrshift: a.nl\\(\\)<nl1\\+nl2-1 \\|\\| a.nc\\(\\)<nc1\\+nc2-1 \n$");
}

// ---- Phase correlation (phases added: a phase-only convolution) ----

TEST(Phasecorr, WindowsAndPeak) {
  // Impulses at (3, 4) and (2, 1) combine as a convolution, so the full result peaks at (3 + 2, 4
  // + 1) = (5, 5).
  IMGFLT a = impulso(10, 12, 3, 4), b = impulso(6, 5, 2, 1);
  IMGFLT f = phasecorr(a, b, 'f');
  // 'f' gives the full size: 10 + 6 - 1 by 12 + 5 - 1.
  ASSERT_EQ(f.nl, 15);
  ASSERT_EQ(f.nc, 16);
  EXPECT_NEAR(f.lin[5][5], 1, 1e-5);
  EXPECT_NEAR(f.lin[4][5], 0, 1e-5);
  // 's' keeps a's 10 x 12 size, offset by 6 / 2 = 3 rows and 5 / 2 = 2 columns from the full
  // result.
  IMGFLT s = phasecorr(a, b, 's');
  ASSERT_EQ(s.nl, 10);
  ASSERT_EQ(s.nc, 12);
  EXPECT_NEAR(s.lin[5 - 3][5 - 2], 1, 1e-5);
  // 'v' keeps 10 - 6 + 1 by 12 - 5 + 1, offset by 5 rows and 4 columns, the pattern's size minus
  // one.
  IMGFLT v = phasecorr(a, b, 'v');
  ASSERT_EQ(v.nl, 5);
  ASSERT_EQ(v.nc, 8);
  EXPECT_NEAR(v.lin[5 - 5][5 - 4], 1, 1e-5);
  // Equal sizes leave a single pixel in the 'v' window.
  IMGFLT v1 = phasecorr(aleatoria(7, 9, 3), aleatoria(7, 9, 4), 'v');
  EXPECT_EQ(v1.nl, 1);
  EXPECT_EQ(v1.nc, 1);
  EXPECT_GE(v1.lin[0][0], 0);
  // Any window letter other than those above ends the process with code 1.
  EXPECT_EXIT(phasecorr(a, b, 'x'), testing::ExitedWithCode(1), "^Erro inesperado \n$");
}

}  // namespace
