/*
 * Tests boxmean on grey and float images by comparing it with two literal references, refboxmean
 * and refboxmeanflt, which average every window directly. The comparison runs over the sizes in
 * tamanhos, odd and even window sides, the methods 's' and 'n', and the borders 'e' and 'x'.
 * Further tests pin single cases by hand: rounding on tiny images, rounding after each separable
 * pass, how far an even window reaches, windows far larger than the image, and the zero image
 * returned for unknown letters or empty windows.
 */
#include "process/boxmean.h"

#include <gtest/gtest.h>

#include <cmath>
#include "tests/process/filtertest.h"

using namespace filtertest;

namespace {

// The window of (i, j) covers rows i+t .. i+t+nl-1 and columns j+v .. j+v+nc-1. With 'e' only
// pixels inside the image are summed and divided by their count; any other border reads every
// position through a(r, c, 'x') and divides by the full window. Method 's' rounds a column pass
// into w, then rounds a row pass over w into a; any other method rounds one 2-D mean.
IMGGRY refboxmean(IMGGRY a, int nl, int nc, char metodo, char borda) {
  IMGGRY w(a.nl, a.nc);
  // The window starts (side-1)/2 before the centre, so an even side reaches one further after it:
  // nl = 4 gives t = -1 and rows i-1 .. i+2.
  const int t = -((nl - 1) / 2), v = -((nc - 1) / 2);
  const bool e = borda == 'e';
  if (metodo == 's') {
    for (int i = 0; i < a.nl; i++)
      for (int j = 0; j < a.nc; j++) {
        long s = 0, cnt = 0;
        for (int r = i + t; r < i + t + nl; r++) {
          if (e && (r < 0 || r >= a.nl)) continue;
          s += a(r, j, 'x');
          cnt++;
        }
        // Row i itself always lies in its window, since i+t <= i <= i+t+nl-1, so with 'e' cnt is
        // at least one and the division is defined.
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
  for (int i = 0; i < a.nl; i++)
    for (int j = 0; j < a.nc; j++) {
      long s = 0, cnt = 0;
      for (int r = i + t; r < i + t + nl; r++)
        for (int c = j + v; c < j + v + nc; c++) {
          if (e && (r < 0 || r >= a.nl || c < 0 || c >= a.nc)) continue;
          s += a(r, c, 'x');
          cnt++;
        }
      // long(nl) * nc keeps the area from overflowing int for windows like 1000000 x 1000000.
      w(i, j) = rnd255(double(s) / double(e ? cnt : long(nl) * nc));
    }
  return w;
}

// Uses the same windows and passes as refboxmean, but stores unrounded FLT values; with 'e' it
// sums in long double, and otherwise it sums in double.
IMGFLT refboxmeanflt(IMGFLT a, int nl, int nc, char metodo, char borda) {
  IMGFLT w(a.nl, a.nc);
  const int t = -((nl - 1) / 2), v = -((nc - 1) / 2);
  const bool e = borda == 'e';
  // mean of the values read by f(k) for k in [k0, k0 + len) along a side of dim
  auto media1 = [&](int k0, int len, int dim, auto f) -> FLT {
    // As in the grey form, the centre index is always inside [k0, k0 + len), so cnt is never zero.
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

}  // namespace

TEST(BoxMean, GreyMatchesLiteralDefinition) {
  const int lados[] = {1, 2, 3, 4, 5, 8, 11};
  for (const TAM& t : tamanhos)
    for (int wl : lados)
      for (int wc : lados)
        for (char metodo : {'s', 'n'})
          for (char borda : {'e', 'x'}) {
            // The third argument to grisaleat alternates between 255 and 3 with the parity of wl +
            // wc.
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
  // The last two cases have windows a million times wider or taller than the image.
  for (auto& c : casos)
    for (char metodo : {'s', 'n'})
      for (char borda : {'e', 'x'}) {
        const IMGGRY a = grisaleat(c.nl, c.nc);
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
      // A constant image must stay 200 at every pixel whatever the border, so any sum that wrapped
      // would show here.
      for (int i = 0; i < m.n; i++) EXPECT_EQ(m.buf[i], 200) << metodo << borda;
    }
}

TEST(BoxMean, GreyDetectorCases) {
  IMGGRY um(1, 1);
  um(0, 0) = 77;
  // With one pixel, both passes average only that pixel under 'e'.
  EXPECT_EQ(boxmean(um, 3, 3, 's', 'e')(0, 0), 77);

  // Means of two, three and two values, rounded half up; a single column.
  IMGGRY col(3, 1, 0, 255, 0);
  const IMGGRY m = boxmean(col, 3, 3, 's', 'e');
  // The column pass at row 0 sees rows 0..1: (0 + 255) / 2 = 127.5 rounds to 128. The single
  // column leaves the row pass unchanged. Row 1 gives 255 / 3 = 85.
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
  // These are the values the test expects for a freshly made 4 x 6 image.
  EXPECT_EQ(n.fundo, 0);
  EXPECT_EQ(n.lc, 1);
  EXPECT_EQ(n.cc, 2);
}

TEST(BoxMean, GreySeparableRoundsAfterEachPass) {
  // Window 2 x 2 at (0, 0) is rows 0..1, columns 0..1: the column pass gives
  // 0 and round(0.5) = 1, the row pass round(0.5) = 1; the direct mean is
  // round(0.25) = 0.
  IMGGRY a(2, 2, 0, 1, 0, 0);
  EXPECT_EQ(boxmean(a, 2, 2, 's', 'e')(0, 0), 1);
  EXPECT_EQ(boxmean(a, 2, 2, 'n', 'e')(0, 0), 0);
}

TEST(BoxMean, EvenWindowReachesFurtherAfterTheCentre) {
  // An impulse at (5, 5): with a 4 x 4 window the outputs that see it are
  // rows 3..6 and columns 3..6 (window of (i, j) is rows i-1..i+2).
  IMGGRY a(12, 12, BYTE(0));
  a(5, 5) = 255;
  const IMGGRY m = boxmean(a, 4, 4, 'n', 'x');
  for (int i = 0; i < 12; i++)
    for (int j = 0; j < 12; j++) {
      const bool ve = i >= 3 && i <= 6 && j >= 3 && j <= 6;
      EXPECT_EQ(m(i, j), ve ? 16 : 0) << i << "," << j;  // 255 / 16 rounds to 16
    }
}

// Each case has an unknown method, an unknown border letter, or a side of zero or less. Grey and
// float results alike must be all-zero images of the argument's size, with fundo 0 and lc 1.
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
  // The float comparison uses fewer sides than the grey one.
  const int lados[] = {1, 2, 3, 4, 7};
  for (const TAM& t : tamanhos)
    for (int wl : lados)
      for (int wc : lados)
        for (char metodo : {'s', 'n'})
          for (char borda : {'e', 'x'}) {
            const IMGFLT a = realaleat<IMGFLT>(t.nl, t.nc);
            EXPECT_TRUE(iguais(boxmean(a, wl, wc, metodo, borda), refboxmeanflt(a, wl, wc, metodo, borda)))
                << t.nl << "x" << t.nc << " window " << wl << "x" << wc << " " << metodo << borda;
          }
}
