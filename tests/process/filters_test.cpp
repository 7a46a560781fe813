/*
 * Checks the image filters against literal reference implementations kept in this file: box means,
 * separable, 1-D and 2-D convolution, full convolution and correlation, and Gaussian kernels and
 * blurs. One seeded generator draws every random image, kernel and centre, so each run sees the
 * same data in the same order. Each reference function reads through the image's access operator
 * with the border letter, and its result is compared bit for bit, with fundo and centre, by iguais
 * or iguaiscor. Small hand-worked cases pin down rounding, kernel orientation, fundo and centre,
 * and death tests pin the exit messages for bad border letters.
 */
#include "process/filters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>
#include "core/gauss.h"

namespace {

// ---- Literal reference implementations: every read through the access
// with the border letter, sums in the stated order and precision. ----

template <class IMG>
IMG refconvsep(IMG a, const VETOR<double>& k, char borda) {
  typedef typename IMG::PIXEL T;
  // Tap t reads offset (n - 1 - h) - t, which reverses the kernel against the image. For n = 3, h
  // = 1, tap 0 reads j + 1 and tap 2 reads j - 1. For n = 4, h = 2, tap 1 reads j itself and tap 3
  // reads j - 2.
  const int n = k.n(), h = n / 2;
  // The column pass reads outside positions of w, not of a, so under border 'n' it sees w's fundo;
  // BorderNPadsWithArgumentFundoThenZero expects that to be 0.
  IMG w(a.nl, a.nc);
  for (int i = 0; i < a.nl; i++)
    for (int j = 0; j < a.nc; j++) {
      double s = 0;
      for (int t = 0; t < n; t++) s += k.v[t] * double(a(i, j + (n - 1 - h) - t, borda));
      // The cast to T after the row pass rounds to the pixel type before the column pass, so FLT
      // images are rounded twice, as the filter under test must be.
      w(i, j) = T(s);
    }
  for (int j = 0; j < a.nc; j++)
    for (int i = 0; i < a.nl; i++) {
      double s = 0;
      for (int t = 0; t < n; t++) s += k.v[t] * double(w(i + (n - 1 - h) - t, j, borda));
      // Writing back into the by-value copy of a keeps the argument's fundo and centre in the
      // result.
      a(i, j) = T(s);
    }
  return a;
}

template <class IMG>
IMG refconvx(const IMG& a, const VETOR<double>& k, char borda, bool colunas) {
  typedef typename IMG::PIXEL T;
  const int n = k.n(), h = n / 2;
  IMG r(a.nl, a.nc);
  for (int i = 0; i < a.nl; i++)
    for (int j = 0; j < a.nc; j++) {
      double s = 0;
      for (int t = 0; t < n; t++)
        s += k.v[t] * double(colunas ? a(i + (n - 1 - h) - t, j, borda) : a(i, j + (n - 1 - h) - t, borda));
      r(i, j) = T(s);
    }
  return r;
}

template <class IMG>
IMG refconv(const IMG& a, const IMG& k, char borda) {
  typedef typename IMG::PIXEL T;
  IMG r(a.nl, a.nc);
  for (int y = 0; y < a.nl; y++)
    for (int x = 0; x < a.nc; x++) {
      double s = 0;
      for (int i = 0; i < k.nl; i++)
        for (int j = 0; j < k.nc; j++) s += double(k(i, j)) * double(a(y + k.lc - i, x + k.cc - j, borda));
      r(y, x) = T(s);
    }
  return r;
}

// Clamps, then rounds half up: 127.5 gives 128, -3 gives 0, 300 gives 255.
BYTE rnd255(double v) { return v < 0 ? 0 : v > 255 ? 255 : BYTE(floor(v + 0.5)); }

IMGGRY refboxmean(IMGGRY a, int nl, int nc, char metodo, char borda) {
  IMGGRY w(a.nl, a.nc);
  // A window starts (side - 1) / 2 before the pixel, so even sides reach further after it. For nl
  // = 4, t = -1 and row i sees rows i - 1 .. i + 2. Either way the window always holds the pixel
  // itself, so cnt is at least 1.
  const int t = -((nl - 1) / 2), v = -((nc - 1) / 2);
  // Under 'e', outside positions are skipped and the sum is divided by the count of inside ones.
  // Otherwise outside positions are read through border 'x' and the divisor is the full window
  // size.
  const bool e = borda == 'e';
  // Separable: a vertical pass rounded into w, then a horizontal pass rounded back into the copy
  // of a. The result therefore keeps the argument's fundo and centre.
  if (metodo == 's') {
    for (int i = 0; i < a.nl; i++)
      for (int j = 0; j < a.nc; j++) {
        long s = 0, cnt = 0;
        for (int r = i + t; r < i + t + nl; r++) {
          if (e && (r < 0 || r >= a.nl)) continue;
          s += a(r, j, 'x');
          cnt++;
        }
        w(i, j) = rnd255(double(s) / double(e ? cnt : nl));
      }
    for (int i = 0; i < a.nl; i++)
      for (int j = 0; j < a.nc; j++) {
        long s = 0, cnt = 0;
        for (int c = j + v; c < j + v + nc; c++) {
          if (e && (c < 0 || c >= a.nc)) continue;
          s += w(i, c, 'x');
          cnt++;
        }
        a(i, j) = rnd255(double(s) / double(e ? cnt : nc));
      }
    return a;
  }
  // Direct mean over the whole 2-D window into the new image w, rounded once.
  for (int i = 0; i < a.nl; i++)
    for (int j = 0; j < a.nc; j++) {
      long s = 0, cnt = 0;
      for (int r = i + t; r < i + t + nl; r++)
        for (int c = j + v; c < j + v + nc; c++) {
          if (e && (r < 0 || r >= a.nl || c < 0 || c >= a.nc)) continue;
          s += a(r, c, 'x');
          cnt++;
        }
      // long(nl) * nc keeps the divisor out of int arithmetic; a 3 x 3 window divides by 9.
      w(i, j) = rnd255(double(s) / double(e ? cnt : long(nl) * nc));
    }
  return w;
}

IMGFLT refboxmeanflt(IMGFLT a, int nl, int nc, char metodo, char borda) {
  IMGFLT w(a.nl, a.nc);
  const int t = -((nl - 1) / 2), v = -((nc - 1) / 2);
  const bool e = borda == 'e';
  // mean of the values read by f(k) for k in [k0, k0 + len) along a side of dim
  auto media1 = [&](int k0, int len, int dim, auto f) -> FLT {
    if (e) {
      long double s = 0;
      long cnt = 0;
      for (int k = k0; k < k0 + len; k++)
        if (k >= 0 && k < dim) {
          s += f(k);
          cnt++;
        }
      return FLT(s / cnt);
    }
    double s = 0;
    for (int k = k0; k < k0 + len; k++) s += f(k);
    return FLT(s / double(len));
  };
  // As in the grey reference, the first pass is rounded to FLT in w before the second pass reads
  // it.
  if (metodo == 's') {
    for (int i = 0; i < a.nl; i++)
      for (int j = 0; j < a.nc; j++) w(i, j) = media1(i + t, nl, a.nl, [&](int r) { return a(r, j, 'x'); });
    for (int i = 0; i < a.nl; i++)
      for (int j = 0; j < a.nc; j++) a(i, j) = media1(j + v, nc, a.nc, [&](int c) { return w(i, c, 'x'); });
    return a;
  }
  for (int i = 0; i < a.nl; i++)
    for (int j = 0; j < a.nc; j++) {
      if (e) {
        long double s = 0;
        long cnt = 0;
        for (int r = i + t; r < i + t + nl; r++)
          for (int c = j + v; c < j + v + nc; c++)
            if (r >= 0 && r < a.nl && c >= 0 && c < a.nc) {
              // No border letter is needed here because the bounds were just checked.
              s += a(r, c);
              cnt++;
            }
        w(i, j) = FLT(s / cnt);
      } else {
        double s = 0;
        for (int r = i + t; r < i + t + nl; r++)
          for (int c = j + v; c < j + v + nc; c++) s += a(r, c, 'x');
        w(i, j) = FLT(s / double(long(nl) * nc));
      }
    }
  return w;
}

// ---- Random data and comparisons ----

std::mt19937 rng(12345);

int sorteia(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
double sorteiad(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); }

IMGGRY grisaleat(int nl, int nc, int maxv = 255) {
  IMGGRY a(nl, nc);
  for (int i = 0; i < a.n; i++) a.buf[i] = BYTE(sorteia(0, maxv));
  // A random fundo makes any stray read of the background show up under borders that should not
  // use it.
  a.fundo = BYTE(sorteia(0, 255));
  return a;
}

template <class IMG>
IMG realaleat(int nl, int nc) {
  typedef typename IMG::PIXEL T;
  IMG a(nl, nc);
  for (int i = 0; i < a.n; i++) a.buf[i] = T(sorteiad(-100, 300));
  // A nonzero random fundo makes reads under border 'n' differ from reads of zero.
  a.fundo = T(sorteiad(-50, 50));
  a.lc = sorteia(-2, nl + 1);  // exercised by the centred border letters
  a.cc = sorteia(-2, nc + 1);
  return a;
}

VETOR<double> kernelaleat(int n) {
  VETOR<double> k(n);
  // Weights of both signs and not normalised, so every tap's position and sign is visible in the
  // sum.
  for (int i = 0; i < n; i++) k(i) = sorteiad(-1, 1);
  return k;
}

// Pixels compared bit for bit, with the fields.
template <class IMG>
::testing::AssertionResult iguais(const IMG& a, const IMG& b) {
  typedef typename IMG::PIXEL T;
  if (a.nl != b.nl || a.nc != b.nc) return ::testing::AssertionFailure() << "size";
  if (a.lc != b.lc || a.cc != b.cc) return ::testing::AssertionFailure() << "centre";
  // memcmp rather than == tells -0.0 from 0.0, so a different summation order or precision fails
  // the comparison even when the values are numerically equal.
  if (std::memcmp(&a.fundo, &b.fundo, sizeof(T)) != 0) return ::testing::AssertionFailure() << "fundo";
  for (int i = 0; i < a.n; i++)
    if (std::memcmp(a.buf + i, b.buf + i, sizeof(T)) != 0)
      return ::testing::AssertionFailure() << "pixel (" << i / a.nc << ", " << i % a.nc << ")";
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult iguaiscor(const IMGCOR& a, const IMGCOR& b) {
  if (a.nl != b.nl || a.nc != b.nc) return ::testing::AssertionFailure() << "size";
  for (int i = 0; i < a.n; i++)
    if (!(a.buf[i] == b.buf[i])) return ::testing::AssertionFailure() << "pixel " << i;
  return ::testing::AssertionSuccess();
}

struct TAM {
  int nl, nc;
};
// Includes single pixels, single rows and single columns, and images smaller than most windows and
// kernels.
const TAM tamanhos[] = {{1, 1}, {1, 9}, {8, 1}, {2, 2}, {5, 6}, {6, 5}, {13, 17}, {24, 31}, {40, 33}};

// Border letters that read outside without ending the program, letters and numbers.
const char bordas[] = {'x', 'n', 'r', 'c', 's', 'N', 'X', 'C', char(0), char(1), char(3), char(4)};

// Control-character letters are printed as their numbers so failure messages stay readable.
std::string nomeborda(char b) { return b >= 32 ? std::string(1, b) : std::to_string(int(b)); }

}  // namespace

// ---------------- Box mean ----------------

TEST(BoxMean, GreyMatchesLiteralDefinition) {
  const int lados[] = {1, 2, 3, 4, 5, 8, 11};
  for (const TAM& t : tamanhos)
    for (int wl : lados)
      for (int wc : lados)
        for (char metodo : {'s', 'n'})
          for (char borda : {'e', 'x'}) {
            // Values are limited to 0..3 when wl + wc is even and use the full range otherwise.
            const IMGGRY a = grisaleat(t.nl, t.nc, (wl + wc) % 2 ? 255 : 3);
            const IMGGRY got = boxmean(a, wl, wc, metodo, borda);
            const IMGGRY want = refboxmean(a, wl, wc, metodo, borda);
            EXPECT_TRUE(iguais(got, want)) << t.nl << "x" << t.nc << " window " << wl << "x" << wc << " "
                                           << metodo << borda;
          }
}

TEST(BoxMean, GreyLargeImageAndWideWindowsMatchLiteral) {
  // Interior rows use the rounding table, edge rows divide; windows wider than
  // the image; a 5100-wide row as in the scans.
  struct { int nl, nc, wl, wc; } casos[] = {
      {3, 5100, 3, 3}, {61, 47, 3, 3}, {20, 30, 25, 41}, {7, 9, 100, 2}, {33, 20, 64, 1},
      {1, 5, 1, 1000001}, {6, 1, 1000000, 1}};
  for (auto& c : casos)
    for (char metodo : {'s', 'n'})
      for (char borda : {'e', 'x'}) {
        const IMGGRY a = grisaleat(c.nl, c.nc);
        // A fresh random image for each case; the longest windows cover the image many times over.
        EXPECT_TRUE(iguais(boxmean(a, c.wl, c.wc, metodo, borda), refboxmean(a, c.wl, c.wc, metodo, borda)))
            << c.nl << "x" << c.nc << " window " << c.wl << "x" << c.wc << " " << metodo << borda;
      }
}

TEST(BoxMean, GreyHugeWindowsDoNotOverflow) {
  // Clamped sums over 2e9 x 2e9 windows exceed 64 bits.
  IMGGRY a(3, 4, BYTE(200));
  for (char metodo : {'s', 'n'})
    for (char borda : {'e', 'x'}) {
      const IMGGRY m = boxmean(a, 2000000001, 2000000000, metodo, borda);
      for (int i = 0; i < m.n; i++) EXPECT_EQ(m.buf[i], 200) << metodo << borda;
    }
}

TEST(BoxMean, GreyDetectorCases) {
  IMGGRY um(1, 1);
  um(0, 0) = 77;
  // A 1 x 1 image under 'e' averages only itself.
  EXPECT_EQ(boxmean(um, 3, 3, 's', 'e')(0, 0), 77);

  // Means of two, three and two values, rounded half up; a single column.
  IMGGRY col(3, 1, 0, 255, 0);
  // Row 0 sees rows 0 and 1, so (0 + 255) / 2 = 127.5 rounds to 128. Row 1 sees all three rows,
  // 255 / 3 = 85. The horizontal pass sees only column 0 and changes nothing.
  const IMGGRY m = boxmean(col, 3, 3, 's', 'e');
  EXPECT_EQ(m(0, 0), 128);
  EXPECT_EQ(m(1, 0), 85);
  EXPECT_EQ(m(2, 0), 128);

  // 's' keeps the argument's fundo and centre; 'n' returns a new image.
  IMGGRY a = grisaleat(4, 6);
  a.fundo = 9;
  a.lc = 3;
  a.cc = 0;
  const IMGGRY s = boxmean(a, 3, 3, 's', 'e');
  EXPECT_EQ(s.fundo, 9);
  EXPECT_EQ(s.lc, 3);
  EXPECT_EQ(s.cc, 0);
  const IMGGRY n = boxmean(a, 3, 3, 'n', 'e');
  EXPECT_EQ(n.fundo, 0);
  // The new image's centre (1, 2) equals ((nl - 1) / 2, (nc - 1) / 2) for this 4 x 6 image.
  EXPECT_EQ(n.lc, 1);
  EXPECT_EQ(n.cc, 2);
}

TEST(BoxMean, GreySeparableRoundsAfterEachPass) {
  // Window 2 x 2 at (0, 0) is rows 0..1, columns 0..1: the column pass gives
  // 0 and round(0.5) = 1, the row pass round(0.5) = 1; the direct mean is
  // round(0.25) = 0.
  IMGGRY a(2, 2, 0, 1, 0, 0);
  EXPECT_EQ(boxmean(a, 2, 2, 's', 'e')(0, 0), 1);
  // The direct method divides the single 1 once, by 4.
  EXPECT_EQ(boxmean(a, 2, 2, 'n', 'e')(0, 0), 0);
}

TEST(BoxMean, EvenWindowReachesFurtherAfterTheCentre) {
  // An impulse at (5, 5): with a 4 x 4 window the outputs that see it are
  // rows 3..6 and columns 3..6 (window of (i, j) is rows i-1..i+2).
  IMGGRY a(12, 12, BYTE(0));
  a(5, 5) = 255;
  // Direct method with clamped border letter 'x', so only the impulse contributes.
  const IMGGRY m = boxmean(a, 4, 4, 'n', 'x');
  for (int i = 0; i < 12; i++)
    for (int j = 0; j < 12; j++) {
      const bool ve = i >= 3 && i <= 6 && j >= 3 && j <= 6;
      EXPECT_EQ(m(i, j), ve ? 16 : 0) << i << "," << j;  // 255 / 16 rounds to 16
    }
}

TEST(BoxMean, BadLettersAndEmptyWindowGiveZeroWorkImage) {
  IMGGRY a = grisaleat(3, 4);
  a.fundo = 5;
  a.lc = 0;
  struct { int wl, wc; char m, b; } casos[] = {
      {3, 3, 'q', 'e'}, {3, 3, 's', 'n'}, {3, 3, 'n', char(1)}, {0, 3, 's', 'e'}, {3, -1, 'n', 'x'}};
  for (auto& c : casos) {
    const IMGGRY r = boxmean(a, c.wl, c.wc, c.m, c.b);
    ASSERT_EQ(r.nl, 3);
    ASSERT_EQ(r.nc, 4);
    // The argument's fundo 5 and centre row 0 were set so that returning the argument, rather than
    // a fresh zero image with centre row (3 - 1) / 2, would be caught.
    EXPECT_EQ(r.fundo, 0);
    EXPECT_EQ(r.lc, 1);
    for (int i = 0; i < r.n; i++) EXPECT_EQ(r.buf[i], 0);
    const IMGFLT f = boxmean(IMGFLT(a), c.wl, c.wc, c.m, c.b);
    for (int i = 0; i < f.n; i++) EXPECT_EQ(f.buf[i], 0.0f);
  }
  // An empty image comes back empty.
  EXPECT_EQ(boxmean(IMGGRY(0, 5), 3, 3, 's', 'e').n, 0);
  EXPECT_EQ(boxmean(IMGGRY(0, 5), 3, 3, 'n', 'x').n, 0);
}

TEST(BoxMean, FloatMatchesLiteralDefinition) {
  const int lados[] = {1, 2, 3, 4, 7};
  for (const TAM& t : tamanhos)
    for (int wl : lados)
      for (int wc : lados)
        for (char metodo : {'s', 'n'})
          for (char borda : {'e', 'x'}) {
            // The same random image feeds the filter and the reference, so only the arithmetic can
            // differ.
            const IMGFLT a = realaleat<IMGFLT>(t.nl, t.nc);
            EXPECT_TRUE(iguais(boxmean(a, wl, wc, metodo, borda), refboxmeanflt(a, wl, wc, metodo, borda)))
                << t.nl << "x" << t.nc << " window " << wl << "x" << wc << " " << metodo << borda;
          }
}

// ---------------- Separable and 1-D convolution ----------------

TEST(ConvSep, MatchesLiteralForEveryBorderAndKernelLength) {
  for (const TAM& t : tamanhos)
    for (int n = 1; n <= 8; n++)
      for (char b : bordas) {
        const VETOR<double> k = kernelaleat(n);
        const IMGFLT f = realaleat<IMGFLT>(t.nl, t.nc);
        // The same kernel is used for the FLT image and then for the IMGDBL image.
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
  for (auto& c : casos)
    for (char b : {'x', 'n', 'r'}) {
      const VETOR<double> k = kernelaleat(c.n);
      const IMGFLT f = realaleat<IMGFLT>(c.nl, c.nc);
      EXPECT_TRUE(iguais(convsep(f, k, b), refconvsep(f, k, b))) << c.nl << "x" << c.nc << " n=" << c.n << b;
    }
}

TEST(ConvSep, ConvxAndConvyMatchLiteral) {
  for (const TAM& t : tamanhos)
    for (int n : {1, 2, 3, 4, 5})
      for (char b : bordas) {
        const VETOR<double> k = kernelaleat(n);
        const IMGFLT f = realaleat<IMGFLT>(t.nl, t.nc);
        const IMGDBL d = realaleat<IMGDBL>(t.nl, t.nc);
        // The reference's last argument selects columns: false for convx, true for convy.
        EXPECT_TRUE(iguais(convx(f, k, b), refconvx(f, k, b, false))) << "x " << n << nomeborda(b);
        EXPECT_TRUE(iguais(convy(f, k, b), refconvx(f, k, b, true))) << "y " << n << nomeborda(b);
        EXPECT_TRUE(iguais(convx(d, k, b), refconvx(d, k, b, false))) << "x " << n << nomeborda(b);
        EXPECT_TRUE(iguais(convy(d, k, b), refconvx(d, k, b, true))) << "y " << n << nomeborda(b);
      }
}

TEST(ConvSep, KernelIsReversedAgainstTheImage) {
  IMGFLT a(1, 5, 1.0, 2.0, 3.0, 4.0, 5.0);
  // Tap 0 of a 3-tap kernel reads c + 1, so the row shifts left. At column 4 the outside read
  // under 'x' gives the edge value 5.
  const IMGFLT adiante = convx(a, VETOR<double>(3, 1.0, 0.0, 0.0), 'x');
  // Tap 2 reads c - 1; column 0 reads the edge value 1.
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
  const IMGFLT par0 = convx(a, VETOR<double>(4, 0.0, 0.0, 0.0, 1.0), 'n');
  // n = 4, h = 2: tap 3 reads c - 2, which lies outside for columns 0 and 1.
  EXPECT_EQ(par0(0, 0), 0.0f);  // in(c - 2), fundo 0 outside
  EXPECT_EQ(par0(0, 1), 0.0f);
  EXPECT_EQ(par0(0, 2), 1.0f);
  // The new image has fundo 0 and the default centre.
  a.fundo = 3;
  a.lc = 0;
  a.cc = 4;
  const IMGFLT r = convy(a, VETOR<double>(1, 1.0), 'x');
  EXPECT_EQ(r.fundo, 0.0f);
  // The 1-tap identity keeps the pixels; cc is (5 - 1) / 2 = 2, not the argument's 4.
  EXPECT_EQ(r.cc, 2);
}

TEST(ConvSep, BorderNPadsWithArgumentFundoThenZero) {
  // Row pass reads the argument's fundo outside; column pass reads the work
  // image's fundo, 0.
  IMGFLT a(3, 3, 1.0f);
  a.fundo = 10;
  const VETOR<double> k(3, 1.0, 1.0, 1.0);
  // In the row pass, column 0 reads the outside column -1 as fundo 10, giving 10 + 1 + 1 = 12.
  const IMGFLT r = convsep(a, k, 'n');
  EXPECT_EQ(r(1, 1), 9.0f);
  EXPECT_EQ(r(0, 1), 6.0f);                 // 3 + 3 + 0
  EXPECT_EQ(r(1, 0), 36.0f);                // (10 + 1 + 1) * 3
  EXPECT_EQ(r(0, 0), 24.0f);                // 12 + 12 + 0
  EXPECT_EQ(r.fundo, 10.0f);                // kept
}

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
            for (int q = 0; q < n; q++) s += k.v[q] * double(a(i, j + (n - 1 - h) - q, 'x').*m);
            w(i, j) = FLT(s);
          }
        for (int i = 0; i < a.nl; i++)
          for (int j = 0; j < a.nc; j++) {
            double s = 0;
            for (int q = 0; q < n; q++) s += k.v[q] * double(w(i + (n - 1 - h) - q, j, 'x'));
            // Only the final value is clamped and rounded; the row pass stays in FLT.
            want(i, j).*m = rnd255(s);
          }
      }
      const IMGCOR got = convsep(a, k);
      EXPECT_TRUE(iguaiscor(got, want)) << t.nl << "x" << t.nc << " n=" << n;
      EXPECT_TRUE(got.fundo == COR(1, 2, 3));
    }
}

TEST(ConvSepDeath, BorderErrors) {
  IMGFLT a(4, 4, 1.0f);
  // Border 'e' with more than one tap would read outside, and the process exits with code 1 and
  // this exact stderr text.
  EXPECT_EXIT(convsep(a, VETOR<double>(3, 1.0, 1.0, 1.0), 'e'), testing::ExitedWithCode(1), "^Indice invalido \n$");
  // An unknown letter gives the other message instead.
  EXPECT_EXIT(convsep(a, VETOR<double>(2, 1.0, 1.0), 'q'), testing::ExitedWithCode(1),
              "^Erro: Modo de acesso invalido \n$");
  EXPECT_EXIT(convy(a, VETOR<double>(2, 1.0, 1.0), 'e'), testing::ExitedWithCode(1), "^Indice invalido \n$");
  EXPECT_EXIT(gaussblur(a, 1.0, char(7)), testing::ExitedWithCode(1), "^Erro: Modo de acesso invalido \n$");
}

TEST(ConvSep, BorderEWithOneTapReadsNothingOutside) {
  const IMGFLT a = realaleat<IMGFLT>(5, 7);
  const VETOR<double> k(1, 0.5);
  // With one tap no read leaves the image, so 'e' is accepted.
  EXPECT_TRUE(iguais(convsep(a, k, 'e'), refconvsep(a, k, 'e')));
}

// ---------------- 2-D convolution ----------------

TEST(Conv2D, MatchesLiteralWithAnyKernelOrigin) {
  for (const TAM& t : tamanhos)
    for (int knl : {1, 2, 3, 5})
      for (int knc : {1, 3, 4})
        for (char b : {'x', 'n', 'r', 'C'}) {
          IMGFLT k = realaleat<IMGFLT>(knl, knc);
          // Origins from -1 to the kernel size lie partly outside the kernel.
          k.lc = sorteia(-1, knl);
          k.cc = sorteia(-1, knc);
          const IMGFLT a = realaleat<IMGFLT>(t.nl, t.nc);
          EXPECT_TRUE(iguais(conv(a, k, b), refconv(a, k, b))) << knl << "x" << knc << b;
          IMGDBL kd(k);
          // The centre is set again on kd so that both kernel types use the same origin.
          kd.lc = k.lc;
          kd.cc = k.cc;
          const IMGDBL ad = realaleat<IMGDBL>(t.nl, t.nc);
          EXPECT_TRUE(iguais(conv(ad, kd, b), refconv(ad, kd, b))) << knl << "x" << knc << b;
        }
}

TEST(Conv2D, OriginTapWeighsThePixel) {
  const IMGDBL a = realaleat<IMGDBL>(4, 5);
  // A 1 x 1 kernel of 2 doubles each pixel exactly, since multiplying by 2 does not round.
  const IMGDBL dobro = conv(a, IMGDBL(1, 1, 2.0), 'x');
  for (int i = 0; i < a.n; i++) EXPECT_EQ(dobro.buf[i], 2 * a.buf[i]);
  IMGDBL k(3, 3, 0.0);
  k(0, 0) = 1;  // origin (1, 1): out(r, c) = a(r + 1, c + 1)
  const IMGDBL s = conv(a, k, 'n');
  for (int r = 0; r < 4; r++)
    for (int c = 0; c < 5; c++) EXPECT_EQ(s(r, c), (r < 3 && c < 4) ? a(r + 1, c + 1) : a.fundo) << r << c;
}

// ---------------- Full convolution and correlation ----------------

TEST(ConvFull, UnitImageGivesKernelOrItsReversal) {
  IMGFLT um(1, 1, 1.0f);
  IMGFLT k(2, 3, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0);
  const IMGFLT c = convfull(um, k);
  const IMGFLT r = corrfull(um, k);
  // The full output is (a.nl + k.nl - 1) x (a.nc + k.nc - 1), which is 2 x 3 here.
  ASSERT_EQ(c.nl, 2);
  ASSERT_EQ(c.nc, 3);
  for (int i = 0; i < 2; i++)
    for (int j = 0; j < 3; j++) {
      EXPECT_EQ(c(i, j), k(i, j));
      EXPECT_EQ(r(i, j), k(1 - i, 2 - j));
    }
  IMGCPX umz(1, 1, CPX(1, 0));
  // The doubles after the first CPX are read in real and imaginary pairs, as the expectations
  // show: 3.0, -4.0 gives 3 - 4i.
  IMGCPX kz(1, 2, CPX(1, 2), 3.0, -4.0);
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
  const IMGFLT c = convfull(a, k);
  ASSERT_EQ(c.nl, 3);
  ASSERT_EQ(c.nc, 2);
  // Convolving rows 1 2 and 3 4 with the column 1, 1 gives rows 1 2, then 1 + 3 and 2 + 4, then 3
  // 4.
  const FLT want[] = {1, 2, 4, 6, 3, 4};
  for (int i = 0; i < 6; i++) EXPECT_EQ(c.buf[i], want[i]) << i;
  EXPECT_EQ(c.fundo, 0.0f);
  // Zero shift sits at (k.nl - 1, k.nc - 1): the sum of a * conj(a).
  IMGCPX z(2, 2, CPX(1, 1), 2.0, 0.0, 0.0, -3.0, 1.0, 2.0);
  const IMGCPX r = corrfull(z, z);
  ASSERT_EQ(r.nl, 3);
  // The squared magnitudes are |1 + i|^2 = 2, |2|^2 = 4, |-3i|^2 = 9 and |1 + 2i|^2 = 5.
  EXPECT_EQ(r(1, 1), CPX(2 + 4 + 9 + 5, 0));
}

// ---------------- Gaussian kernels and blurs ----------------

TEST(Gauss, OneDimensionalKernel) {
  const VETOR<double> k1 = gauss1d(1.0);
  // The half-width is floor(4 sigma): for sigma 1 it is 4, giving 9 taps.
  ASSERT_EQ(k1.n(), 9);
  double s = 0;
  for (int i = 0; i < 9; i++) s += k1.v[i];
  EXPECT_NEAR(s, 1.0, 1e-15);
  for (int i = 0; i < 9; i++) {
    EXPECT_EQ(k1.v[i], k1.v[8 - i]);
    EXPECT_NEAR(k1.v[i] / k1.v[4], exp(-(i - 4) * (i - 4) / 2.0), 1e-15) << i;
  }
  // floor(0.96) = 0 gives a single tap of 1. NaN also gives one tap, and 0.25 gives half-width 1,
  // hence 3 taps.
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
  const IMGDBL k = gausskernel2d<IMGDBL>(0.5);
  // For sigma 0.5 the half-width is floor(2) = 2, so 5 x 5 centred at (2, 2).
  ASSERT_EQ(k.nl, 5);
  ASSERT_EQ(k.nc, 5);
  EXPECT_EQ(k.lc, 2);
  EXPECT_EQ(k.cc, 2);
  double s = 0;
  for (int i = 0; i < k.n; i++) s += k.buf[i];
  EXPECT_NEAR(s, 1.0, 1e-15);
  EXPECT_EQ(k(0, 1), k(1, 0));
  // One step from the centre the ratio is exp(-1 / (2 sigma^2)) = exp(-2).
  EXPECT_NEAR(k(2, 3) / k(2, 2), exp(-1 / (2 * 0.25)), 1e-15);
  const IMGFLT kf = gausskernel2d<IMGFLT>(0.1);
  // floor(0.4) = 0 leaves a 1 x 1 kernel.
  ASSERT_EQ(kf.n, 1);
  EXPECT_EQ(kf(0, 0), 1.0f);
}

TEST(Gauss, BlurMatchesLiteralSeparableConvolution) {
  // The verify road: IMGFLT with border 'x'; the others for the letters.
  for (const TAM& t : tamanhos)
    for (double sigma : {0.25, 0.7, 1.0, 1.6, 3.0})
      for (char b : {'x', 'n', 'r', 's'}) {
        IMGFLT f = realaleat<IMGFLT>(t.nl, t.nc);
        IMGFLT ff = f;
        // The copies carry fundo 0.5, the background gaussblur is expected to give its result,
        // which under 'n' is what the row pass reads outside.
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
  // A 1-tap kernel returns the argument untouched, fundo 3 included.
  EXPECT_TRUE(iguais(gaussblur(a, 0.2, 'x'), a));  // unchanged, fundo included
  EXPECT_TRUE(iguais(gaussblur(a, NAN, 'x'), a));
  const IMGFLT b = gaussblur(a, 0.25, 'x');
  // Once the kernel has 3 taps, the result carries fundo 0.5 and keeps the argument's centre.
  EXPECT_EQ(b.fundo, 0.5f);
  EXPECT_EQ(b.lc, a.lc);
  EXPECT_EQ(b.cc, a.cc);
  // A constant image stays constant with border 'x'.
  const IMGFLT c = gaussblur(IMGFLT(30, 20, 37.25f), 2.0, 'x');
  // The taps sum to 1 and 'x' reads only image values, so only float rounding separates the result
  // from 37.25.
  for (int i = 0; i < c.n; i++) EXPECT_NEAR(c.buf[i], 37.25f, 1e-4) << i;
  // Border 'n' reads the 0.5 background in the row pass.
  const IMGFLT z = gaussblur(IMGFLT(1, 1, 0.0f), 1.0, 'n');
  // Zero pixels can give a positive result only through the 0.5 read outside.
  EXPECT_GT(z(0, 0), 0.0f);
}

TEST(Gauss, ColourBlurAndTwoDimensionalBlur) {
  IMGCOR a(5, 6);
  for (int i = 0; i < a.n; i++) a.buf[i] = COR(BYTE(sorteia(0, 255)), BYTE(sorteia(0, 255)), BYTE(sorteia(0, 255)));
  a.fundo = COR(9, 9, 9);
  EXPECT_TRUE(iguaiscor(gaussblur(a, 0.2), a));
  const IMGCOR b = gaussblur(a, 1.0);
  // The colour blur must equal convsep with the same kernel and no border letter, and keep fundo
  // 9.
  EXPECT_TRUE(iguaiscor(b, convsep(a, gauss1d(1.0))));
  EXPECT_TRUE(b.fundo == COR(9, 9, 9));

  for (char bd : {'x', 'n'}) {
    IMGFLT f = realaleat<IMGFLT>(9, 8);
    IMGFLT ff = f;
    ff.fundo = 0.5f;
    const IMGFLT g = gaussblur2d(f, 0.8, bd);
    // The 2-D blur is compared with a direct 2-D convolution of a copy carrying fundo 0.5.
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
  // Even with a 1 x 1 kernel, gaussblur2d builds a new image, so the pixels match but fundo is 0.
  for (int i = 0; i < 9; i++) EXPECT_EQ(g.buf[i], f.buf[i]);
  EXPECT_EQ(g.fundo, 0.0f);
}
