/*
 * Tests two operations on binary images, where false ('#') is black and true ('.') is white.
 * areafilter must keep exactly the 8-connected black components of at least n pixels. compcentres
 * must mark one black pixel at the bounding-box centre of each 4-connected black component. Both
 * are compared with a breadth-first labelling on random images as well as on hand-drawn cases.
 * Further tests cover the flood helpers that areafilter's tests rely on, empty images, and a page
 * that is black throughout.
 */
#include "process/components.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <random>
#include <string>
#include <vector>

namespace {

// '#' becomes false (black); r must be non-empty and its rows all as long as the first.
IMGBIN fromrows(const std::vector<std::string>& r) {
  IMGBIN a(int(r.size()), int(r[0].size()));
  for (int l = 0; l < a.nl; l++)
    for (int c = 0; c < a.nc; c++) a(l, c) = r[l][c] != '#';
  return a;
}

// '#' black, '.' white.
std::string rows(const IMGBIN& a) {
  std::string s;
  for (int l = 0; l < a.nl; l++) {
    for (int c = 0; c < a.nc; c++) s += a(l, c) ? '.' : '#';
    s += '\n';
  }
  return s;
}

IMGBIN randbin(int nl, int nc, double pblack, std::mt19937& rng) {
  IMGBIN a(nl, nc);
  std::uniform_real_distribution<double> u(0, 1);
  for (int l = 0; l < nl; l++)
    for (int c = 0; c < nc; c++) a(l, c) = !(u(rng) < pblack);
  return a;
}

// Labels of the black components (breadth first), -1 on white.
std::vector<int> labels(const IMGBIN& a, bool eight, int& count) {
  std::vector<int> lab(size_t(a.nl) * a.nc, -1);
  // count returns the number of components, and labels run 0 .. count-1.
  count = 0;
  for (int l = 0; l < a.nl; l++)
    for (int c = 0; c < a.nc; c++) {
      if (a(l, c) || lab[size_t(l) * a.nc + c] >= 0) continue;
      std::deque<std::pair<int, int>> q{{l, c}};
      lab[size_t(l) * a.nc + c] = count;
      while (!q.empty()) {
        auto [i, j] = q.front();
        q.pop_front();
        for (int di = -1; di <= 1; di++)
          for (int dj = -1; dj <= 1; dj++) {
            // Four-connectivity skips the diagonal neighbours.
            if (!eight && di != 0 && dj != 0) continue;
            const int y = i + di, x = j + dj;
            if (y < 0 || y >= a.nl || x < 0 || x >= a.nc || a(y, x)) continue;
            int& v = lab[size_t(y) * a.nc + x];
            // Labelling a pixel when it is queued, not when it is popped, keeps each pixel in the
            // queue once.
            if (v < 0) {
              v = count;
              q.push_back({y, x});
            }
          }
      }
      count++;
    }
  return lab;
}

IMGBIN refareafilter(const IMGBIN& a, int n) {
  int count;
  std::vector<int> lab = labels(a, true, count);
  std::vector<int> size(size_t(count), 0);
  for (int v : lab)
    if (v >= 0) size[size_t(v)]++;
  IMGBIN r(a.nl, a.nc, true);
  for (int l = 0; l < a.nl; l++)
    for (int c = 0; c < a.nc; c++) {
      const int v = lab[size_t(l) * a.nc + c];
      // With n <= 1 every black pixel passes, so the result equals the input.
      if (v >= 0 && size[size_t(v)] >= n) r(l, c) = false;
    }
  return r;
}

IMGBIN refcentres(const IMGBIN& a) {
  int count;
  std::vector<int> lab = labels(a, false, count);
  std::vector<int> l0(size_t(count), a.nl), l1(size_t(count), -1), c0(size_t(count), a.nc), c1(size_t(count), -1);
  for (int l = 0; l < a.nl; l++)
    for (int c = 0; c < a.nc; c++) {
      const int v = lab[size_t(l) * a.nc + c];
      if (v < 0) continue;
      l0[size_t(v)] = std::min(l0[size_t(v)], l);
      l1[size_t(v)] = std::max(l1[size_t(v)], l);
      c0[size_t(v)] = std::min(c0[size_t(v)], c);
      c1[size_t(v)] = std::max(c1[size_t(v)], c);
    }
  IMGBIN r(a.nl, a.nc, true);
  // Centres are midpoints rounded down. A centre may fall on white or inside another component,
  // and components sharing a centre write the same pixel.
  for (size_t v = 0; v < size_t(count); v++) r((l0[v] + l1[v]) / 2, (c0[v] + c1[v]) / 2) = false;
  return r;
}

}  // namespace

TEST(AreaFilter, KeepsComponentsOfAtLeastN) {
  const IMGBIN a = fromrows({"#....##",
                             ".#...#.",
                             ".....#.",
                             "##.....",
                             "......#"});
  // The diagonal pair is one 8-connected component of 2.
  EXPECT_EQ(rows(areafilter(a, 2)), "#....##\n.#...#.\n.....#.\n##.....\n.......\n");
  EXPECT_EQ(rows(areafilter(a, 3)), ".....##\n.....#.\n.....#.\n.......\n.......\n");
  EXPECT_EQ(rows(areafilter(a, 5)), rows(IMGBIN(5, 7, true)));
  // An n of 1, 0 or less returns the input unchanged.
  for (int n : {1, 0, -4}) EXPECT_EQ(rows(areafilter(a, n)), rows(a)) << n;
  // The argument is unchanged; the result has the default origin and fundo.
  IMGBIN b = a;
  b.lc = 0;
  b.fundo = 0;
  IMGBIN r = areafilter(b, 2);
  EXPECT_EQ(rows(b), rows(a));
  EXPECT_EQ(r.lc, 2);
  EXPECT_EQ(r.cc, 3);
  // Only bit 0 of fundo is checked; it must be white.
  EXPECT_EQ(r.fundo & 1u, 1u);
}

TEST(AreaFilter, MatchesLabellingOnRandomImages) {
  std::mt19937 rng(11);
  for (auto sz : {std::pair<int, int>{1, 1}, {1, 40}, {33, 1}, {37, 71}, {64, 65}})
    for (double p : {0.2, 0.45, 0.6})
      for (int n : {2, 3, 7, 40}) {
        IMGBIN a = randbin(sz.first, sz.second, p, rng);
        EXPECT_EQ(rows(areafilter(a, n)), rows(refareafilter(a, n)))
            << sz.first << "x" << sz.second << " p " << p << " n " << n;
      }
}

TEST(AreaFilter, FloodHelpersMarkTheComponent) {
  IMGBIN a = fromrows({"##.", "..#", "#.."});
  IMGGRY g(a);
  g.fundo = 255;
  // IMGGRY(a) makes black 0. The 8-connected component at (0, 0) is (0, 0), (0, 1) and (1, 2), so
  // floodcount gives 3 and marks those pixels 64.
  EXPECT_EQ(floodcount(0, 0, g), 3);
  EXPECT_EQ(g(0, 0), 64);
  EXPECT_EQ(g(1, 2), 64);
  EXPECT_EQ(g(2, 0), 0);  // not connected
  IMGBIN out(3, 3, true);
  // floodpaint draws the same component black into out and marks it 128 in g.
  floodpaint(0, 1, g, out);
  EXPECT_EQ(rows(out), "##.\n..#\n...\n");
  EXPECT_EQ(g(0, 1), 128);
  EXPECT_EQ(g(1, 2), 128);
}

TEST(CompCentres, BoxCentres) {
  struct Case {
    std::vector<std::string> in;
    std::string want;
  } cases[] = {
      // Corner contact: two components, two centres.
      {{"#..", ".#.", "..."}, "#..\n.#.\n...\n"},
      // An L: the box centre (1, 1), white in the input.
      {{"#..", "#..", "###"}, "...\n.#.\n...\n"},
      // A ring around a white centre.
      {{"###", "#.#", "###"}, "...\n.#.\n...\n"},
      // Two components with the same box centre give one black pixel.
      {{"#####", "#...#", "#.#.#", "#...#", "#####"}, ".....\n.....\n..#..\n.....\n.....\n"},
      // A component inside a ring, beside the ring's centre: the centre is
      // not part of it.
      {{"#######", "#.....#", "#.....#", "#...#.#", "#...#.#", "#.....#", "#######"},
       ".......\n.......\n.......\n...##..\n.......\n.......\n.......\n"},
      // Even box sides round down.
      {{"....", "##..", "##.."}, "....\n#...\n....\n"},
  };
  // The input is printed with each failure.
  for (auto& k : cases) EXPECT_EQ(rows(compcentres(fromrows(k.in))), k.want) << rows(fromrows(k.in));
  // Rows 3..4 and columns 7..8 give (3, 7).
  IMGBIN a(8, 12, true);
  for (int l = 3; l <= 4; l++)
    for (int c = 7; c <= 8; c++) a(l, c) = false;
  IMGBIN r = compcentres(a);
  for (int l = 0; l < 8; l++)
    for (int c = 0; c < 12; c++) EXPECT_EQ(bool(r(l, c)), !(l == 3 && c == 7)) << l << "," << c;
}

TEST(CompCentres, MatchesLabellingOnRandomImages) {
  // Widths around and beyond one word, a black fundo in the argument (set to
  // white inside), and the argument left unchanged.
  std::mt19937 rng(12);
  for (auto sz : {std::pair<int, int>{1, 1}, {1, 70}, {40, 1}, {31, 33}, {50, 97}})
    for (double p : {0.1, 0.4, 0.55, 0.9}) {
      IMGBIN a = randbin(sz.first, sz.second, p, rng);
      a.fundo = 0;
      const std::string before = rows(a);
      EXPECT_EQ(rows(compcentres(a)), rows(refcentres(a))) << sz.first << "x" << sz.second << " p " << p;
      EXPECT_EQ(rows(a), before);
    }
}

TEST(Components, EmptyImagesAndWholeBlackPage) {
  for (auto sz : {std::pair<int, int>{0, 0}, {0, 4}, {3, 0}}) {
    IMGBIN a(sz.first, sz.second);
    IMGBIN r = areafilter(a, 2), c = compcentres(a);
    EXPECT_EQ(r.nl, sz.first);
    EXPECT_EQ(r.nc, sz.second);
    // An empty areafilter result must have a null buffer; for compcentres only the size is
    // checked.
    EXPECT_EQ(r.buf, nullptr);
    EXPECT_EQ(c.nl, sz.first);
    EXPECT_EQ(c.nc, sz.second);
  }
  // One component filling the page: no recursion, one centre.
  IMGBIN page(1000, 900, false);
  IMGBIN c = compcentres(page);
  EXPECT_FALSE(c(499, 449));
  int black = 0;
  for (int l = 0; l < c.nl; l++)
    for (int k = 0; k < c.nc; k++) black += !c(l, k);
  EXPECT_EQ(black, 1);
  // An n equal to the page area keeps the one component, and one pixel more clears the page.
  EXPECT_EQ(rows(areafilter(page, 1000 * 900)), rows(page));
  EXPECT_EQ(rows(areafilter(page, 1000 * 900 + 1)), rows(IMGBIN(1000, 900, true)));
}
