#include "process/morph.h"
#include "process/pixelwise.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tests/testutil.h"

namespace {

// Random bilevel image: pixels white with probability pw, random fill bits
// and a random fundo word (bit 0 included), origin moved off the centre.
IMGBIN randbin(int nl, int nc, double pw, std::mt19937& rng) {
  IMGBIN a(nl, nc);
  std::uniform_real_distribution<double> u(0, 1);
  for (int l = 0; l < nl; l++)
    for (int c = 0; c < nc; c++) a(l, c) = u(rng) < pw;
  if (a.buf && (nc & 31)) {
    const uint32_t fill = ~0u >> (nc & 31);
    for (int l = 0; l < nl; l++) a.lin[l][a.nwl - 1] ^= uint32_t(rng()) & fill;
  }
  a.fundo = uint32_t(rng());
  a.lc = 1;
  a.cc = -2;
  return a;
}

void window(bool erosion, int side, int64_t& lo, int64_t& hi) {
  const int64_t s = side;
  if (erosion) {
    lo = -((s - 1) / 2);
    hi = lo + s - 1;
  } else {
    hi = (s - 1) / 2;
    lo = hi - s + 1;
  }
}

// Straightforward separable rectangle morphology: a per-pixel scan through the
// bounded access, stopping at the first deciding pixel.
IMGBIN refbin(IMGBIN a, int nl, int nc, bool erosion) {
  a.fundo = erosion ? 1u : 0u;
  if (!a.buf) return a;
  IMGBIN w(a.nl, a.nc);
  w.fundo = a.fundo;
  auto pass = [&](const IMGBIN& src, IMGBIN& dst, int side, bool rows) {
    int64_t lo, hi;
    window(erosion, side, lo, hi);
    for (int i = 0; i < a.nl; i++)
      for (int j = 0; j < a.nc; j++) {
        bool v = erosion;
        for (int64_t d = lo; d <= hi; d++) {
          const bool x = rows ? src(i, int(j + d)) : src(int(i + d), j);
          if (x != erosion) {
            v = x;
            break;
          }
        }
        dst(i, j) = v;
      }
  };
  pass(a, w, nc, true);
  pass(w, a, nl, false);
  return a;
}

// Same for grey and floating images: running extreme from `start`, strictly
// better values only, outside reads giving the image's fundo.
template <class I, class T>
I refgen(I a, int nl, int nc, bool erosion, T start) {
  if (!a.buf) return a;
  I w(a.nl, a.nc);
  w.fundo = a.fundo;
  auto pass = [&](const I& src, I& dst, int side, bool rows) {
    int64_t lo, hi;
    window(erosion, side, lo, hi);
    for (int i = 0; i < a.nl; i++)
      for (int j = 0; j < a.nc; j++) {
        T m = start;
        for (int64_t d = lo; d <= hi; d++) {
          const T x = rows ? src(i, int(j + d)) : src(int(i + d), j);
          if (erosion ? x < m : x > m) m = x;
        }
        dst(i, j) = m;
      }
  };
  pass(a, w, nc, true);
  pass(w, a, nl, false);
  return a;
}

// Whole-word comparison: pixels, fill bits, fundo word and origin.
void expectsame(const IMGBIN& got, const IMGBIN& want, const std::string& what) {
  ASSERT_EQ(got.nl, want.nl) << what;
  ASSERT_EQ(got.nc, want.nc) << what;
  EXPECT_EQ(got.fundo, want.fundo) << what;
  EXPECT_EQ(got.lc, want.lc) << what;
  EXPECT_EQ(got.cc, want.cc) << what;
  ASSERT_EQ(got.buf != nullptr, want.buf != nullptr) << what;
  if (got.buf) {
    bool same = memcmp(got.buf, want.buf, size_t(got.nw) * 4) == 0;
    EXPECT_TRUE(same) << what;
  }
}

template <class I>
void expectsamepix(const I& got, const I& want, const std::string& what) {
  ASSERT_EQ(got.nl, want.nl) << what;
  ASSERT_EQ(got.nc, want.nc) << what;
  EXPECT_EQ(memcmp(&got.fundo, &want.fundo, sizeof(got.fundo)), 0) << what;
  EXPECT_EQ(got.lc, want.lc) << what;
  EXPECT_EQ(got.cc, want.cc) << what;
  if (got.buf) {
    EXPECT_EQ(memcmp(got.buf, want.buf, sizeof(*got.buf) * size_t(got.n)), 0) << what;
  }
}

std::string tag(int nl, int nc, int sl, int sc, double p) {
  std::ostringstream s;
  s << nl << "x" << nc << " window " << sl << "x" << sc << " white " << p;
  return s.str();
}

// Pixels of a bilevel image as text rows ('1' white), for readable failures.
std::string rows(const IMGBIN& a) {
  std::string s;
  for (int l = 0; l < a.nl; l++) {
    for (int c = 0; c < a.nc; c++) s += a(l, c) ? '1' : '0';
    s += '\n';
  }
  return s;
}

IMGBIN fromrows(const std::vector<std::string>& r) {
  IMGBIN a(int(r.size()), int(r[0].size()));
  for (int l = 0; l < a.nl; l++)
    for (int c = 0; c < a.nc; c++) a(l, c) = r[l][c] == '1';
  return a;
}

}  // namespace

TEST(MorphRect, BilevelMatchesPixelReference) {
  std::mt19937 rng(12345);
  const int sizes[][2] = {{1, 1}, {1, 37}, {37, 1}, {5, 7}, {31, 33}, {33, 95}, {64, 64}, {65, 129}, {47, 200}};
  const int sides[] = {-3, 0, 1, 2, 3, 4, 9, 12, 35, 64, 65, 130};
  for (auto& sz : sizes)
    for (double p : {0.5, 0.93, 0.07}) {
      const IMGBIN a = randbin(sz[0], sz[1], p, rng);
      for (int sl : sides)
        for (int sc : sides) {
          const std::string t = tag(sz[0], sz[1], sl, sc, p);
          expectsame(erode(a, sl, sc), refbin(a, sl, sc, true), "erode " + t);
          expectsame(dilate(a, sl, sc), refbin(a, sl, sc, false), "dilate " + t);
        }
    }
}

TEST(MorphRect, BilevelLargeSidesAndPageWidths) {
  // Rows wider than one buffer word pair and windows far beyond the image.
  std::mt19937 rng(99);
  const int sizes[][2] = {{3, 1000}, {301, 5}, {40, 517}};
  const int sides[] = {1, 9, 12, 35, 127, 128, 129, 2000};
  for (auto& sz : sizes) {
    const IMGBIN a = randbin(sz[0], sz[1], 0.97, rng);
    const IMGBIN b = randbin(sz[0], sz[1], 0.03, rng);
    for (int s : sides)
      for (int s2 : {1, s}) {
        const std::string t = tag(sz[0], sz[1], s, s2, 0);
        expectsame(erode(a, s2, s), refbin(a, s2, s, true), "erode " + t);
        expectsame(dilate(b, s2, s), refbin(b, s2, s, false), "dilate " + t);
        expectsame(erode(a, s, s2), refbin(a, s, s2, true), "erode " + t);
        expectsame(dilate(b, s, s2), refbin(b, s, s2, false), "dilate " + t);
      }
    // The extreme sides: a window that covers the whole image (as the odd
    // side 2001 does here), and no window at all.
    const int big = 2147483647, small = -2147483647 - 1;
    expectsame(erode(a, big, 3), refbin(a, 2001, 3, true), "erode max side");
    expectsame(dilate(b, 4, big), refbin(b, 4, 2001, false), "dilate max side");
    expectsame(erode(a, small, 3), refbin(a, 0, 3, true), "erode min side");
    expectsame(dilate(b, 2, small), refbin(b, 2, 0, false), "dilate min side");
  }
}

TEST(MorphRect, EvenSidesPlaceTheExtraPixel) {
  // Erosion of a white 4 x 4 block leaves one pixel, at (11, 11).
  IMGBIN a(20, 20, false);
  for (int l = 10; l <= 13; l++)
    for (int c = 10; c <= 13; c++) a(l, c) = true;
  IMGBIN e = erode(a, 4, 4);
  for (int l = 0; l < 20; l++)
    for (int c = 0; c < 20; c++) EXPECT_EQ(bool(e(l, c)), l == 11 && c == 11) << l << "," << c;
  // Dilation of the single pixel (10, 10) makes rows and columns 9..12 white.
  IMGBIN p(20, 20, false);
  p(10, 10) = true;
  IMGBIN d = dilate(p, 4, 4);
  for (int l = 0; l < 20; l++)
    for (int c = 0; c < 20; c++)
      EXPECT_EQ(bool(d(l, c)), l >= 9 && l <= 12 && c >= 9 && c <= 12) << l << "," << c;
  // Erosion then dilation by one even square is an opening: the block returns.
  EXPECT_TRUE(dilate(erode(a, 4, 4), 4, 4) == a);
}

TEST(MorphRect, BorderAndFundo) {
  // White touching the border stays white under erosion (outside is white);
  // black at the border stays black under dilation (outside is black).
  IMGBIN w(6, 70, true);
  IMGBIN e = erode(w, 5, 9);
  EXPECT_EQ(rows(e), rows(w));
  EXPECT_EQ(e.fundo, 1u);
  IMGBIN b(6, 70, false);
  IMGBIN d = dilate(b, 5, 9);
  EXPECT_EQ(rows(d), rows(b));
  EXPECT_EQ(d.fundo, 0u);
  // A 1 x 1 window changes only fundo; lc and cc stay those of the argument.
  std::mt19937 rng(7);
  IMGBIN a = randbin(9, 40, 0.5, rng);
  a.fundo = 0;
  IMGBIN one = erode(a, 1, 1);
  EXPECT_EQ(rows(one), rows(a));
  EXPECT_EQ(one.fundo, 1u);
  EXPECT_EQ(one.lc, a.lc);
  EXPECT_EQ(one.cc, a.cc);
  EXPECT_EQ(memcmp(one.buf, a.buf, size_t(a.nw) * 4), 0);  // fill bits carried along
  a.fundo = 1;
  EXPECT_EQ(dilate(a, 1, 1).fundo, 0u);
  // Sides of 0 or less: erosion all white, dilation all black.
  EXPECT_EQ(rows(erode(a, 0, 5)), rows(IMGBIN(9, 40, true)));
  EXPECT_EQ(rows(erode(a, 3, -1)), rows(IMGBIN(9, 40, true)));
  EXPECT_EQ(rows(dilate(a, -2, 3)), rows(IMGBIN(9, 40, false)));
  EXPECT_EQ(rows(dilate(a, 3, 0)), rows(IMGBIN(9, 40, false)));
}

TEST(MorphRect, EmptyImages) {
  for (auto sz : {std::pair<int, int>{0, 0}, {0, 5}, {4, 0}, {-2, -3}}) {
    IMGBIN a(sz.first, sz.second);
    a.fundo = 0;
    IMGBIN e = erode(a, 3, 3);
    EXPECT_EQ(e.nl, sz.first);
    EXPECT_EQ(e.nc, sz.second);
    EXPECT_EQ(e.buf, nullptr);
    EXPECT_EQ(e.fundo, 1u);
    EXPECT_EQ(dilate(a, 3, 3).fundo, 0u);
    IMGGRY g(sz.first, sz.second);
    EXPECT_EQ(erode(g, 2, 2).fundo, 255);
    IMGFLT f(sz.first, sz.second);
    EXPECT_EQ(dilate(f, 2, 2).buf, nullptr);
  }
}

TEST(MorphRect, AgreesWithImageMagick) {
  // The rectangle Rectangle:WxH+x+y with its origin at ((W-1)/2, (H-1)/2):
  // ImageMagick erodes with the kernel and dilates with its reflection. One
  // run of the tool does every case (written as plain PGM, quicker than PBM).
  if (runshell("command -v convert-im6.q16 >/dev/null 2>&1") != 0) GTEST_SKIP() << "no ImageMagick";
  const std::string dir = scratchdir();
  std::mt19937 rng(2024);
  const int cases[][4] = {{23, 41, 4, 3}, {30, 70, 9, 9}, {17, 35, 12, 5}, {40, 33, 2, 8}};
  std::vector<IMGBIN> want;
  std::string cmd = "convert-im6.q16";
  int k = 0;
  for (auto& cs : cases) {
    const int nl = cs[0], nc = cs[1], h = cs[2], w = cs[3];
    for (bool er : {true, false}) {
      IMGBIN a = randbin(nl, nc, er ? 0.9 : 0.1, rng);
      want.push_back(er ? erode(a, h, w) : dilate(a, h, w));
      std::string pbm = "P1\n" + std::to_string(nc) + " " + std::to_string(nl) + "\n";
      for (int l = 0; l < nl; l++) {
        for (int c = 0; c < nc; c++) pbm += a(l, c) ? "0 " : "1 ";  // PBM: 1 is black
        pbm += "\n";
      }
      const std::string in = dir + "/in" + std::to_string(k) + ".pbm";
      const std::string out = dir + "/out" + std::to_string(k) + ".pgm";
      writefile(in, pbm);
      const std::string kernel = "Rectangle:" + std::to_string(w) + "x" + std::to_string(h) + "+" +
                                 std::to_string((w - 1) / 2) + "+" + std::to_string((h - 1) / 2);
      const bool lastcase = k == 2 * int(sizeof(cases) / sizeof(cases[0])) - 1;
      cmd += std::string(lastcase ? " " : " \\( ") + in + " -virtual-pixel " +
             (er ? "white -morphology Erode " : "black -morphology Dilate ") + kernel + " -compress none " +
             (lastcase ? out : "-write " + out + " \\) +delete");
      k++;
    }
  }
  ASSERT_EQ(runshell(cmd), 0) << cmd;
  for (int i = 0; i < k; i++) {
    std::istringstream in(readfile(dir + "/out" + std::to_string(i) + ".pgm"));
    std::string magic;
    int w2 = 0, h2 = 0, maxval = 0;
    in >> magic >> w2 >> h2 >> maxval;
    ASSERT_EQ(magic, "P2");
    ASSERT_EQ(w2, want[i].nc);
    ASSERT_EQ(h2, want[i].nl);
    std::string got;
    for (int l = 0; l < h2; l++) {
      for (int c = 0; c < w2; c++) {
        int v = -1;
        in >> v;
        got += v == maxval ? '1' : '0';
      }
      got += '\n';
    }
    EXPECT_EQ(rows(want[i]), got) << "case " << i;
  }
}

TEST(MorphRect, GreyMatchesReference) {
  std::mt19937 rng(5);
  const int sizes[][2] = {{1, 1}, {7, 5}, {20, 33}};
  const int sides[] = {-1, 0, 1, 2, 3, 4, 7, 40};
  for (auto& sz : sizes) {
    IMGGRY a(sz[0], sz[1]);
    for (int i = 0; i < a.n; i++) a.buf[i] = BYTE(rng());
    a.fundo = 17;
    a.lc = 0;
    for (int sl : sides)
      for (int sc : sides) {
        const std::string t = tag(sz[0], sz[1], sl, sc, 0);
        IMGGRY ae = a, ad = a;
        ae.fundo = 255;
        ad.fundo = 0;
        expectsamepix(erode(a, sl, sc), refgen(ae, sl, sc, true, BYTE(255)), "erode " + t);
        expectsamepix(dilate(a, sl, sc), refgen(ad, sl, sc, false, BYTE(0)), "dilate " + t);
      }
  }
}

TEST(MorphRect, FloatMatchesReferenceWithItsOwnFundo) {
  // The float forms read the image's own fundo outside and never take a NaN;
  // of equal values (+0 and -0) the first in the window wins.
  std::mt19937 rng(6);
  const FLT nan = std::numeric_limits<FLT>::quiet_NaN();
  const FLT specials[] = {0.0f, -0.0f, nan, 1e31f, -1e31f, 3.5f};
  const int sides[] = {-2, 0, 1, 2, 3, 4, 9};
  for (FLT fundo : {0.25f, -0.0f, nan, -5.0f, 7.0f}) {
    IMGFLT a(9, 11);
    for (int i = 0; i < a.n; i++)
      a.buf[i] = rng() % 3 == 0 ? specials[rng() % 6] : FLT(int(rng() % 21) - 10) * 0.5f;
    a.fundo = fundo;
    for (int sl : sides)
      for (int sc : sides) {
        const std::string t = tag(9, 11, sl, sc, fundo);
        expectsamepix(erode(a, sl, sc), refgen(a, sl, sc, true, FLT(1e30)), "erode " + t);
        expectsamepix(dilate(a, sl, sc), refgen(a, sl, sc, false, FLT(-1e30)), "dilate " + t);
      }
  }
  // A zero side writes the start value in its pass; the other pass still
  // reads fundo beyond the border.
  IMGFLT b(3, 3, 2.0f);
  b.fundo = -7;
  IMGFLT e = erode(b, 3, 0);
  EXPECT_EQ(e(0, 0), -7.0f);
  IMGFLT e2 = erode(b, 1, 0);
  EXPECT_EQ(e2(1, 1), FLT(1e30));
  EXPECT_EQ(e2.fundo, -7.0f);
}

TEST(MorphElement, FullRectangleEqualsRectangleForm) {
  std::mt19937 rng(8);
  for (int h : {1, 2, 3, 4, 5})
    for (int w : {1, 2, 3, 6}) {
      IMGBIN a = randbin(13, 40, 0.6, rng);
      IMGBIN e(h, w, true);
      EXPECT_EQ(rows(erode(a, e)), rows(erode(a, h, w))) << h << "x" << w;
      IMGBIN b = randbin(13, 40, 0.2, rng);
      EXPECT_EQ(rows(dilate(b, e)), rows(dilate(b, h, w))) << h << "x" << w;
      IMGGRY g(11, 9);
      for (int i = 0; i < g.n; i++) g.buf[i] = BYTE(rng());
      IMGSHT flat(h, w, SHT(0));
      IMGGRY ge = erode(g, flat), gr = erode(g, h, w);
      EXPECT_EQ(memcmp(ge.buf, gr.buf, size_t(g.n)), 0) << h << "x" << w;
      IMGGRY gd = dilate(g, flat), gdr = dilate(g, h, w);
      EXPECT_EQ(memcmp(gd.buf, gdr.buf, size_t(g.n)), 0) << h << "x" << w;
    }
}

TEST(MorphElement, OriginReflectionHeightsAndHoles) {
  // Element 1 x 2 with its origin on the left cell: erosion looks right,
  // dilation (reflected) looks left.
  IMGBIN a = fromrows({"0110100111"});
  IMGBIN e(1, 2, true);
  e.cc = 0;
  EXPECT_EQ(rows(erode(a, e)), "0100000111\n");  // the last pixel reads white outside
  EXPECT_EQ(rows(dilate(a, e)), "0111110111\n");
  IMGBIN r = erode(a, e);
  EXPECT_EQ(r.fundo & 1u, 1u);
  EXPECT_EQ(r.lc, 0);
  EXPECT_EQ(r.cc, 4);
  // Grey: one cell of height 10, a hole of minsht; clamped to 0..255.
  IMGGRY g(1, 4, BYTE(5), BYTE(100), 250, 30);
  IMGSHT h(1, 2, SHT(10), minsht);
  h.cc = 0;
  IMGGRY ge = erode(g, h), gd = dilate(g, h);
  const BYTE we[] = {0, 90, 240, 20}, wd[] = {15, 110, 255, 40};
  for (int c = 0; c < 4; c++) {
    EXPECT_EQ(ge(0, c), we[c]) << c;
    EXPECT_EQ(gd(0, c), wd[c]) << c;
  }
  // No member cell: erosion 255 everywhere, dilation 0.
  IMGSHT none(1, 1, minsht);
  EXPECT_EQ(erode(g, none)(0, 2), 255);
  EXPECT_EQ(dilate(g, none)(0, 2), 0);
}

TEST(MorphElement, HitMissFindsIsolatedBlackPixels) {
  IMGBIN a = fromrows({"01111", "11111", "11001", "11111"});
  IMGGRY t(3, 3, BYTE(255));
  t(1, 1) = 0;
  t(0, 0) = 128;  // not tested
  IMGBIN r = hitmiss(a, t);
  EXPECT_EQ(rows(r), "10000\n00000\n00000\n00000\n");
  EXPECT_EQ(r.fundo, 0u);
  a.fundo = 0;  // outside now black: the corner pixel fails
  EXPECT_EQ(rows(hitmiss(a, t)), rows(IMGBIN(4, 5, false)));
}

TEST(MorphElement, PrimintAndItsChecks) {
  // Must be white at the origin, must be black left and right of it.
  IMGBIN e1 = fromrows({"010"}), e2 = fromrows({"010"});
  IMGBIN a = fromrows({"010110101"});
  EXPECT_EQ(rows(primint(a, e1, e2)), "010000100\n");  // outside white fails the last
  a.fundo = 0;
  EXPECT_EQ(rows(primint(a, e1, e2)), "010000101\n");
  IMGBIN big(1, 4, true), moved = fromrows({"010"});
  moved.cc = 0;
  EXPECT_EXIT(primint(a, e1, big), testing::ExitedWithCode(1), "Erro primint: e1 e e2 devem ter mesmas dimensoes");
  EXPECT_EXIT(primint(a, e1, moved), testing::ExitedWithCode(1), "Erro primint: e1 e e2 devem mesmos centros");
}
