/*
 * Checks the image turns, flips, quadrant swaps, cuts and canvas padding against small worked
 * examples and against per-pixel index maps. Small helpers build inputs: seis gives a 2 x 3 image
 * with fundo 9, while aleat and binaleat give random images from one generator with a fixed seed,
 * so runs repeat. confere checks an exact pixel list and that fundo 9 survives. mapeia checks a
 * result through a lambda that maps each input (i, j) to the output position that should hold it.
 * Death cases expect exit code 1 and an exact error line.
 */
#include "process/flips.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// Has its own generator with its own seed, so random images here depend only on the order of calls
// within this file.
std::mt19937 rng(4242);

// 2 x 3 image [[1 2 3]; [4 5 6]] of any pixel class.
template <class IMG>
IMG seis() {
  // The pixels are numbered 1 to 6 in row order, and fundo is 9 so confere can check that each
  // operation keeps it.
  typedef typename IMG::PIXEL T;
  IMG a(2, 3);
  for (int i = 0; i < 6; i++) a.buf[i] = T(i + 1);
  a.fundo = T(9);
  return a;
}

template <class IMG>
void confere(const IMG& r, int nl, int nc, const int* want) {
  typedef typename IMG::PIXEL T;
  ASSERT_EQ(r.nl, nl);
  ASSERT_EQ(r.nc, nc);
  for (int i = 0; i < nl * nc; i++) EXPECT_EQ(r.buf[i], T(want[i])) << i;
  EXPECT_EQ(r.fundo, T(9));
}

template <class IMG>
IMG aleat(int nl, int nc) {
  typedef typename IMG::PIXEL T;
  IMG a(nl, nc);
  for (int i = 0; i < a.n; i++) a.buf[i] = T(int(rng() % 200) - 50);
  return a;
}

IMGBIN binaleat(int nl, int nc) {
  IMGBIN b(nl, nc);
  for (int l = 0; l < nl; l++)
    for (int c = 0; c < nc; c++) b(l, c) = (rng() & 1) != 0;
  return b;
}

// out(f(i, j)) == in(i, j) for every pixel.
template <class IMG, class F>
::testing::AssertionResult mapeia(const IMG& in, const IMG& out, F f) {
  for (int i = 0; i < in.nl; i++)
    for (int j = 0; j < in.nc; j++) {
      int l, c;
      f(i, j, l, c);
      if (!(out(l, c) == in(i, j))) return ::testing::AssertionFailure() << "(" << i << ", " << j << ")";
    }
  return ::testing::AssertionSuccess();
}

}  // namespace

TEST(Turns, TwoByThreeExampleForEveryClass) {
  // From [[1 2 3]; [4 5 6]], rot90 gives [[3 6]; [2 5]; [1 4]] (the top row ends up as the left
  // column, read bottom to top), rot270 gives [[4 1]; [5 2]; [6 3]], and flipv swaps the two rows.
  const int r90[] = {3, 6, 2, 5, 1, 4}, r270[] = {4, 1, 5, 2, 6, 3}, r180[] = {6, 5, 4, 3, 2, 1};
  const int fv[] = {4, 5, 6, 1, 2, 3};
  confere(rot90(seis<IMGGRY>()), 3, 2, r90);
  confere(rot90(seis<IMGSHT>()), 3, 2, r90);
  confere(rot90(seis<IMGFLT>()), 3, 2, r90);
  confere(rot90(seis<IMGCPX>()), 3, 2, r90);
  confere(rot270(seis<IMGGRY>()), 3, 2, r270);
  confere(rot270(seis<IMGFLT>()), 3, 2, r270);
  confere(rot270(seis<IMGCPX>()), 3, 2, r270);
  confere(rot180(seis<IMGGRY>()), 2, 3, r180);
  confere(rot180(seis<IMGFLT>()), 2, 3, r180);
  confere(rot180(seis<IMGCPX>()), 2, 3, r180);
  confere(flipv(seis<IMGGRY>()), 2, 3, fv);
  confere(flipv(seis<IMGSHT>()), 2, 3, fv);
}

TEST(Turns, LargeImagesFollowTheMappingAcrossTiles) {
  for (auto sz : {std::pair<int, int>{70, 131}, {129, 64}, {1, 97}}) {
    const IMGFLT a = aleat<IMGFLT>(sz.first, sz.second);
    const int nl = a.nl, nc = a.nc;
    // rot90 sends (i, j) to (nc-1-j, i). For example, in a 70 x 131 image, pixel (0, 130) lands at
    // (0, 0).
    EXPECT_TRUE(mapeia(a, rot90(a), [&](int i, int j, int& l, int& c) { l = nc - 1 - j, c = i; }));
    EXPECT_TRUE(mapeia(a, rot270(a), [&](int i, int j, int& l, int& c) { l = j, c = nl - 1 - i; }));
    EXPECT_TRUE(mapeia(a, rot180(a), [&](int i, int j, int& l, int& c) { l = nl - 1 - i, c = nc - 1 - j; }));
    const IMGGRY g = aleat<IMGGRY>(nl, nc);
    EXPECT_TRUE(mapeia(g, rot90(g), [&](int i, int j, int& l, int& c) { l = nc - 1 - j, c = i; }));
    EXPECT_TRUE(mapeia(g, flipv(g), [&](int i, int j, int& l, int& c) { l = nl - 1 - i, c = j; }));
  }
}

TEST(Turns, BilevelAcrossWordBoundaries) {
  IMGBIN b = binaleat(37, 70);
  b.fundo = 0;  // black background, copied
  const int nl = b.nl, nc = b.nc;
  const IMGBIN r90 = rot90(b), r270 = rot270(b), r180 = rot180(b), fv = flipv(b);
  EXPECT_TRUE(mapeia(b, r90, [&](int i, int j, int& l, int& c) { l = nc - 1 - j, c = i; }));
  EXPECT_TRUE(mapeia(b, r270, [&](int i, int j, int& l, int& c) { l = j, c = nl - 1 - i; }));
  EXPECT_TRUE(mapeia(b, r180, [&](int i, int j, int& l, int& c) { l = nl - 1 - i, c = nc - 1 - j; }));
  EXPECT_TRUE(mapeia(b, fv, [&](int i, int j, int& l, int& c) { l = nl - 1 - i, c = j; }));
  // 70 columns span three 32-bit words. After the turn there are 70 rows of 37 columns, which fit
  // in two words per row.
  EXPECT_EQ(r90.nl, 70);
  EXPECT_EQ(r90.nwl, 2);
  for (const IMGBIN* r : {&r90, &r270, &r180, &fv}) EXPECT_FALSE((*r)(-1, 0));
  // Top row becomes the left column read bottom to top.
  IMGBIN t(2, 3, true, false, 0, 0, 0, 0);  // only (0, 0) white
  // (0, 0) goes to (nc-1-0, 0) = (2, 0) in the 3 x 2 result.
  const IMGBIN u = rot90(t);
  EXPECT_TRUE(u(2, 0));
  EXPECT_FALSE(u(0, 0));
}

TEST(Turns, OriginMovesWithItsPixel) {
  IMGFLT a = aleat<IMGFLT>(4, 4);  // centre (1, 1)
  // The centre turns with its pixel. (1, 1) in a 4 x 4 image becomes (nc-1-cc, lc) = (2, 1), and
  // four turns restore both the centre and every pixel.
  IMGFLT r = rot90(a);
  EXPECT_EQ(r.lc, 2);
  EXPECT_EQ(r.cc, 1);
  EXPECT_EQ(r(r.lc, r.cc), a(a.lc, a.cc));
  for (int k = 0; k < 3; k++) r = rot90(r);
  EXPECT_EQ(r.lc, 1);
  EXPECT_EQ(r.cc, 1);
  for (int i = 0; i < a.n; i++) EXPECT_EQ(r.buf[i], a.buf[i]);

  IMGGRY g = aleat<IMGGRY>(5, 7);
  g.lc = 1;
  g.cc = 5;
  // With centre (1, 5) in a 5 x 7 image, rot270 moves it to (cc, nl-1-lc) = (5, 3) and rot180
  // moves it to (3, 1). rot180 must match two rot90 calls in pixels and centre.
  const IMGGRY h = rot270(g), m = rot180(g), d = rot90(rot90(g));
  EXPECT_EQ(h(h.lc, h.cc), g(1, 5));
  EXPECT_EQ(m(m.lc, m.cc), g(1, 5));
  EXPECT_EQ(m.lc, d.lc);
  EXPECT_EQ(m.cc, d.cc);
  for (int i = 0; i < g.n; i++) EXPECT_EQ(m.buf[i], d.buf[i]);

  // flipv keeps lc and cc where they were.
  const IMGSHT s = flipv(aleat<IMGSHT>(4, 3));
  // The centre of the 4 x 3 result is expected to stay at (1, 1), not be mirrored to (2, 1).
  EXPECT_EQ(s.lc, 1);
  EXPECT_EQ(s.cc, 1);
}

TEST(Quadrants, SwapAndInverse) {
  IMGFLT a(3, 3);
  for (int i = 0; i < 9; i++) a.buf[i] = FLT(i);
  a.fundo = 7;
  // The centre pixel (1, 1) moves to (0, 0), the centre becomes (0, 0), and fundo is reset to 0 no
  // matter what the input had.
  const IMGFLT c = centre2origin(a);
  EXPECT_EQ(c(0, 0), a(1, 1));
  EXPECT_EQ(c(2, 2), a(0, 0));
  EXPECT_EQ(c.lc, 0);
  EXPECT_EQ(c.cc, 0);
  EXPECT_EQ(c.fundo, 0.0f);
  const IMGFLT o = origin2centre(a);
  EXPECT_EQ(o(1, 1), a(0, 0));
  EXPECT_EQ(o.lc, 1);
  EXPECT_EQ(o.cc, 1);
  for (auto sz : {std::pair<int, int>{4, 6}, {5, 4}, {1, 1}, {7, 3}}) {
    const IMGFLT f = aleat<IMGFLT>(sz.first, sz.second);
    const IMGFLT v = origin2centre(centre2origin(f)), w = centre2origin(origin2centre(f));
    for (int i = 0; i < f.n; i++) {
      EXPECT_EQ(v.buf[i], f.buf[i]);
      EXPECT_EQ(w.buf[i], f.buf[i]);
    }
    const int nl = f.nl, nc = f.nc;
    EXPECT_TRUE(mapeia(f, centre2origin(f), [&](int i, int j, int& l, int& cc) {
      // Each axis is shifted by half its length, wrapping around. For a 4 x 6 image, (0, 0) goes
      // to (2, 3). Round trips in either order must return the input for both odd and even sizes.
      l = (i - nl / 2 + nl) % nl, cc = (j - nc / 2 + nc) % nc;
    }));
  }
  IMGCPX z(2, 4);
  // In a 2 x 4 image, (1, 2) maps to ((1-1+2)%2, (2-2+4)%4) = (0, 0).
  z(1, 2) = CPX(3, 4);
  z.fundo = CPX(1, 1);
  const IMGCPX zc = centre2origin(z);
  EXPECT_EQ(zc(0, 0), CPX(3, 4));
  EXPECT_EQ(zc.fundo, CPX(0, 0));
  EXPECT_EQ(origin2centre(zc)(1, 2), CPX(3, 4));
  EXPECT_EQ(centre2origin(IMGFLT(0, 3)).n, 0);
}

TEST(Subimg, ModesAndOutsideReads) {
  IMGFLT a(4, 5);
  for (int i = 0; i < 20; i++) a.buf[i] = FLT(i);
  a.fundo = -1;
  a.lc = 0;
  // Mode 'i' takes two inclusive corners, so (2, 3) to (2, 3) is one pixel, and (1, 1) to (2, 3)
  // is 2 x 3.
  const IMGFLT one = subimg(a, 2, 3, 2, 3, 'i');
  ASSERT_EQ(one.n, 1);
  EXPECT_EQ(one(0, 0), a(2, 3));
  EXPECT_EQ(one.fundo, 0.0f);
  const IMGFLT i = subimg(a, 1, 1, 2, 3, 'i');
  ASSERT_EQ(i.nl, 2);
  ASSERT_EQ(i.nc, 3);
  EXPECT_EQ(i(1, 2), a(2, 3));
  EXPECT_EQ(i.lc, 0);
  EXPECT_EQ(i.cc, 1);
  const IMGFLT u = subimg(a, -1, -1, 2, 2, 'u');
  EXPECT_EQ(u(0, 0), -1.0f);
  EXPECT_EQ(u(0, 1), -1.0f);
  EXPECT_EQ(u(1, 0), -1.0f);
  EXPECT_EQ(u(1, 1), a(0, 0));
  // Mode 'l' takes a lower-right corner and a size, so the 2 x 3 cut ending at (3, 4) starts at
  // (2, 2).
  const IMGFLT l = subimg(a, 3, 4, 2, 3, 'l');  // lower-right corner (3, 4)
  ASSERT_EQ(l.nl, 2);
  EXPECT_EQ(l(0, 0), a(2, 2));
  EXPECT_EQ(l(1, 2), a(3, 4));
  // A cut wider than the image on both sides.
  const IMGFLT w = subimg(a, 1, -2, 1, 9, 'u');
  for (int j = 0; j < 9; j++) EXPECT_EQ(w(0, j), a(1, j - 2)) << j;
  // An unrecognised mode letter gives a 0 x 0 image rather than an exit.
  const IMGFLT x = subimg(a, 0, 0, 3, 3, 'q');
  EXPECT_EQ(x.nl, 0);
  EXPECT_EQ(x.nc, 0);
  EXPECT_EQ(subimg(IMGFLT(0, 0), 0, 0, 2, 2, 'u')(1, 1), 0.0f);
}

TEST(SubimgDeath, NonPositiveCut) {
  IMGFLT a(3, 3, 1.0f);
  // A size of zero or less, whether derived from corners as in 'i' or given directly, exits with
  // code 1.
  EXPECT_EXIT(subimg(a, 2, 0, 1, 2, 'i'), testing::ExitedWithCode(1), "^Erro: nl ou nc nao-positivo \n$");
  EXPECT_EXIT(subimg(a, 0, 0, 3, 0, 'u'), testing::ExitedWithCode(1), "^Erro: nl ou nc nao-positivo \n$");
  EXPECT_EXIT(subimg(a, 2, 2, -1, 1, 'l'), testing::ExitedWithCode(1), "^Erro: nl ou nc nao-positivo \n$");
}

TEST(Canvas, PadcentreAndZeropad) {
  IMGBIN b(2, 2, false, false, 0, 0);
  b.fundo = 0;
  // The 2 x 2 input is placed at offset (5-2)/2 = 1 on each axis, and the rest of the canvas takes
  // the value v.
  const IMGBIN p = padcentre(b, 5, 5, true);
  for (int l = 0; l < 5; l++)
    for (int c = 0; c < 5; c++) EXPECT_EQ(p(l, c), !(l >= 1 && l <= 2 && c >= 1 && c <= 2)) << l << c;
  const IMGBIN q = padcentre(binaleat(3, 40), 4, 75, false);  // extra row and column at the end
  EXPECT_EQ(q.lc, 1);
  EXPECT_EQ(q.cc, 37);
  EXPECT_TRUE(q(-1, 0));  // fundo white whatever v
  const IMGBIN s = binaleat(3, 40);
  // Offsets are (4-3)/2 = 0 and (75-40)/2 = 17, so the odd extra row and column fall at the end.
  // The new centre is (1, 37).
  const IMGBIN t = padcentre(s, 4, 75, false);
  for (int l = 0; l < 4; l++)
    for (int c = 0; c < 75; c++) {
      const bool dentro = l < 3 && c >= 17 && c < 57;
      EXPECT_EQ(t(l, c), dentro ? s(l, c - 17) : false) << l << "," << c;
    }

  IMGCPX z(2, 3);
  for (int i = 0; i < 6; i++) z.buf[i] = CPX(FLT(i), FLT(-i));
  z.fundo = CPX(5, 5);
  z.lc = 0;
  // Same size: the pixels and lc are kept and fundo becomes zero.
  const IMGCPX same = zeropad(z, 2, 3);
  for (int i = 0; i < 6; i++) EXPECT_EQ(same.buf[i], z.buf[i]);
  EXPECT_EQ(same.fundo, CPX(0, 0));
  EXPECT_EQ(same.lc, 0);
  // Pixels keep their (row, column), and the new cells are zero. The expected lc moves from 0 to 1
  // with the larger size.
  const IMGCPX big = zeropad(z, 3, 4);
  EXPECT_EQ(big(1, 2), z(1, 2));
  EXPECT_EQ(big(2, 0), CPX(0, 0));
  EXPECT_EQ(big(0, 3), CPX(0, 0));
  EXPECT_EQ(big.lc, 1);
  // A smaller size keeps the top-left part, here 1 x 2.
  const IMGCPX cut = zeropad(z, 1, 2);
  EXPECT_EQ(cut(0, 1), z(0, 1));
  EXPECT_EQ(cut.n, 2);
}

TEST(CanvasDeath, SmallerCanvas) {
  IMGBIN b(3, 3, true);
  // Either output dimension smaller than the input exits with code 1, even when the other
  // dimension is larger.
  EXPECT_EXIT(padcentre(b, 2, 5, true), testing::ExitedWithCode(1), "^Erro: Saida menor que entrada \n$");
  EXPECT_EXIT(padcentre(b, 5, 2, true), testing::ExitedWithCode(1), "^Erro: Saida menor que entrada \n$");
}
