/*
 * Checks wmedian on grey, double, colour and bilevel images against refwmedian. In refwmedian each
 * tap's weight repeats its sample, taps outside the image are skipped and the lower median of the
 * sorted list is taken. A pixel whose window holds no sample keeps its own value. janelas supplies
 * nine windows with off-centre origins, zero taps and heavy weights to reach every fast path. A
 * SciPy script repeats the literal for one weighted window and gives median_filter references.
 */
#include "process/wmedian.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>
#include "tests/process/filtertest.h"
#include "tests/process/pyref.h"

using namespace filtertest;

namespace {

// Literal weighted lower median: the repeated samples sorted.
template <class IMG>
IMG refwmedian(const IMG& a, const IMGGRY& w) {
  typedef typename IMG::PIXEL T;
  IMG r(a.nl, a.nc);
  for (int i = 0; i < a.nl; i++)
    for (int j = 0; j < a.nc; j++) {
      std::vector<T> s;
      for (int k = 0; k < w.nl; k++)
        for (int l = 0; l < w.nc; l++) {
          // Tap (k, l) reads row i + k - lc and column j + l - cc, so rows grow downward here and
          // the window is not mirrored.
          const int y = i + k - w.lc, x = j + l - w.cc;
          if (y < 0 || y >= a.nl || x < 0 || x >= a.nc) continue;
          for (int p = 0; p < w(k, l); p++) s.push_back(a(y, x));
        }
      if (s.empty()) {
        r(i, j) = a(i, j);
        continue;
      }
      std::sort(s.begin(), s.end());
      // With 4 samples the index is (4 - 1) / 2 = 1, the second smallest.
      r(i, j) = s[(s.size() - 1) / 2];
    }
  return r;
}

IMGGRY janela(int nl, int nc, int lc, int cc, std::vector<int> pesos) {
  IMGGRY w(nl, nc);
  // A single weight fills the whole window.
  for (int i = 0; i < w.n; i++) w.buf[i] = BYTE(pesos.size() == 1 ? pesos[0] : pesos[i]);
  w.lc = lc;
  w.cc = cc;
  return w;
}

std::vector<IMGGRY> janelas() {
  // The 2 x 4 window with cc = 3 reads only to the left, the 1 x 3 window with cc = 0 has one tap
  // two columns right, and the 3 x 2 window with lc = 2 reads only upward.
  return {janela(3, 3, 1, 1, {1}),
          janela(5, 5, 2, 2, {1}),
          janela(2, 4, 0, 3, {1}),
          janela(3, 3, 1, 1, {1, 2, 1, 2, 4, 2, 1, 2, 1}),
          janela(3, 3, 1, 1, {0, 1, 0, 1, 2, 1, 0, 1, 0}),
          janela(5, 5, 2, 2, {3}),
          janela(3, 3, 1, 1, {1, 2, 1, 2, 9, 2, 0, 2, 5}),
          janela(1, 3, 0, 0, {0, 0, 1}),
          janela(3, 2, 2, 0, {1, 0, 7, 1, 0, 2})};
}

}  // namespace

// The fast paths (the 3 x 3 exchange network, the running histogram of
// windows of ones, the histogram of heavy windows) against the literal.
TEST(WMedian, GreyMatchesLiteral) {
  // The sizes include images smaller than the windows, so some pixels see only part of a window.
  const TAM tams[] = {{1, 1}, {1, 20}, {20, 1}, {2, 3}, {9, 40}, {23, 37}};
  for (const TAM& t : tams)
    for (const IMGGRY& w : janelas()) {
      const IMGGRY a = grisaleat(t.nl, t.nc);
      EXPECT_TRUE(iguais(wmedian(a, w), refwmedian(a, w))) << t.nl << "x" << t.nc << " window " << w.nl << "x" << w.nc;
    }
  // Few grey levels: many ties.
  const IMGGRY b = grisaleat(30, 41, 3);
  for (const IMGGRY& w : janelas()) EXPECT_TRUE(iguais(wmedian(b, w), refwmedian(b, w)));
}

TEST(WMedian, OtherClassesMatchLiteral) {
  for (const IMGGRY& w : janelas()) {
    const IMGDBL d = realaleat<IMGDBL>(11, 13);
    EXPECT_TRUE(iguais(wmedian(d, w), refwmedian(d, w)));
    IMGCOR c(9, 12);
    // Green takes only 0..9, so ties are common; only the green channel is compared with the grey
    // literal.
    for (int i = 0; i < c.n; i++) c.buf[i] = COR(BYTE(sorteia(0, 255)), BYTE(sorteia(0, 9)), BYTE(sorteia(0, 255)));
    const IMGCOR m = wmedian(c, w);
    IMGGRY canal(9, 12);
    for (int i = 0; i < c.n; i++) canal.buf[i] = c.buf[i].g;
    const IMGGRY mg = refwmedian(canal, w);
    for (int i = 0; i < c.n; i++) EXPECT_EQ(m.buf[i].g, mg.buf[i]) << i;
  }
}

TEST(WMedian, CornerAndEmptyWindows) {
  const IMGGRY a(3, 3, 9, 1, 5, 2, 8, 3, 4, 6, 7);
  const IMGGRY m = wmedian(a, janela(3, 3, 1, 1, {1}));
  EXPECT_EQ(m(0, 0), 2);  // samples 9 1 2 8: the second smallest
  EXPECT_EQ(m(1, 1), 5);
  // Only a tap two columns right: the last two columns have no sample.
  const IMGGRY e = wmedian(a, janela(1, 3, 0, 0, {0, 0, 1}));
  // e(0, 0) reads a(0, 2) = 5.
  EXPECT_EQ(e(0, 0), 5);
  EXPECT_EQ(e(0, 1), 1);
  EXPECT_EQ(e(0, 2), 5);
}

TEST(WMedian, BilevelMajority) {
  // Centre 2, edge neighbours 1, corners 0: a white pixel turns black with
  // three black neighbours (3 to 3 is a tie), a black pixel turns white only
  // with four white ones.
  const IMGGRY w = janela(3, 3, 1, 1, {0, 1, 0, 1, 2, 1, 0, 1, 0});
  IMGBIN a(3, 3);
  for (int i = 0; i < 3; i++)
    for (int j = 0; j < 3; j++) a(i, j) = true;
  a(0, 1) = false;
  a(1, 0) = false;
  // Weights total 6 when the whole window is inside; the lower median is the third of the sorted
  // samples, so three false samples make it false.
  EXPECT_TRUE(bool(wmedian(a, w)(1, 1)));
  a(1, 2) = false;
  EXPECT_FALSE(bool(wmedian(a, w)(1, 1)));
  IMGBIN b(3, 3);
  for (int i = 0; i < 3; i++)
    for (int j = 0; j < 3; j++) b(i, j) = (i + j) % 2 == 1;  // the four edge neighbours white
  EXPECT_TRUE(bool(wmedian(b, w)(1, 1)));
  b(0, 1) = false;
  EXPECT_FALSE(bool(wmedian(b, w)(1, 1)));
  // No sample: the pixel keeps its value.
  const IMGBIN e = wmedian(b, janela(1, 3, 0, 0, {0, 0, 1}));
  EXPECT_EQ(bool(e(1, 2)), bool(b(1, 2)));
}

TEST(WMedian, MatchesSciPy) {
  PRECISA_SCIPY();
  const IMGGRY a = grisaleat(17, 21);
  const IMGGRY w = janela(3, 3, 1, 1, {1, 2, 1, 2, 4, 2, 1, 2, 1});
  // Unit 3 x 3 and 5 x 5 results are compared only where the window lies inside the image, since
  // median_filter pads the border while wmedian skips outside taps. The weighted result is
  // compared everywhere because the script also skips them.
  const IMGGRY m3 = wmedian(a, janela(3, 3, 1, 1, {1})), m5 = wmedian(a, janela(5, 5, 2, 2, {1}));
  const IMGGRY mw = wmedian(a, w);
  const std::vector<double> ref = pyref::roda(
      "A = x.reshape(17, 21)\n"
      "W = np.array([[1, 2, 1], [2, 4, 2], [1, 2, 1]])\n"
      "R = np.zeros_like(A)\n"
      "for i in range(17):\n"
      "    for j in range(21):\n"
      "        s = [np.repeat(A[y, x], W[y - i + 1, x - j + 1]) for y in range(i - 1, i + 2) for x in range(j - 1, j + 2)\n"
      "             if 0 <= y < 17 and 0 <= x < 21]\n"
      "        s = np.sort(np.concatenate(s))\n"
      "        R[i, j] = s[(len(s) - 1) // 2]\n"
      "r = np.concatenate([nd.median_filter(A, 3).ravel(), nd.median_filter(A, 5).ravel(), R.ravel()])",
      pyref::pixels(a));
  ASSERT_EQ(int(ref.size()), 3 * a.n);
  for (int i = 0; i < 17; i++)
    for (int j = 0; j < 21; j++) {
      // k indexes a pixel in each of the three results concatenated in ref.
      const int k = i * 21 + j;
      if (i >= 1 && i < 16 && j >= 1 && j < 20) {
        EXPECT_EQ(m3(i, j), ref[k]) << i << "," << j;
      }
      if (i >= 2 && i < 15 && j >= 2 && j < 19) {
        EXPECT_EQ(m5(i, j), ref[a.n + k]) << i << "," << j;
      }
      EXPECT_EQ(mw(i, j), ref[2 * a.n + k]) << i << "," << j;
    }
}
