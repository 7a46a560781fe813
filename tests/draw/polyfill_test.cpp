#include "draw/polyfill.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <vector>

#include "tests/draw/drawtest.h"

namespace {

// Plain reference: flags by the vertex rule, crossings from the closed form
// per row, spans between crossing pairs, then the outline.
PIXSET reffill(const std::vector<PONTOI2>& p) {
  const int n = int(p.size());
  PIXSET s;
  if (n == 0) return s;
  auto at = [&](int i) { return p[size_t(((i % n) + n) % n)]; };
  std::map<int64_t, std::vector<int64_t>> rows;
  for (int i = 0; i < n; i++) {
    const PONTOI2 a = at(i), b = at(i + 1);
    if (a.l == b.l) continue;
    int k = 1;
    while (at(i - k).l == a.l) k++;
    const bool flag = (at(i - k).l < a.l) != (b.l < a.l);
    const bool down = b.l > a.l;
    const PONTOI2 top = down ? a : b, bot = down ? b : a;
    const int64_t D = int64_t(bot.l) - top.l, d = std::llabs(int64_t(bot.c) - top.c);
    const int64_t sg = bot.c > top.c ? 1 : (bot.c < top.c ? -1 : 0);
    for (int64_t r = top.l; r <= bot.l; r++) {
      if (r == a.l && !flag) continue;
      if (r == b.l) continue;
      const int64_t k2 = r - top.l;
      rows[r].push_back(top.c + sg * int64_t((2 * k2 * d + D) / (2 * D)));
    }
  }
  for (auto& r : rows) {
    std::sort(r.second.begin(), r.second.end());
    EXPECT_EQ(r.second.size() % 2, 0u);
    for (size_t i = 0; i + 1 < r.second.size(); i += 2)
      for (int64_t c = r.second[i]; c <= r.second[i + 1]; c++) s.insert({r.first, c});
  }
  for (int i = 0; i < n; i++)
    for (auto& q : refline(at(i).l, at(i).c, at(i + 1).l, at(i + 1).c)) s.insert(q);
  return s;
}

PIXSET runsexpanded(const VETOR<PONTOI2>& r) {
  PIXSET s;
  EXPECT_EQ(r.n() % 2, 0);
  for (int i = 0; i + 1 < r.n(); i += 2) {
    EXPECT_EQ(r(i).l, r(i + 1).l);
    EXPECT_LE(r(i).c, r(i + 1).c);
    if (i >= 2 && r(i).l == r(i - 1).l) {
      EXPECT_GT(int64_t(r(i).c), int64_t(r(i - 1).c) + 1);  // maximal runs
    }
    for (int64_t c = r(i).c; c <= r(i + 1).c; c++) s.insert({r(i).l, c});
  }
  return s;
}

// Fills in the three classes and the runs agree with the expected pixels.
void checkall(const std::vector<PONTOI2>& v, const PIXSET& want, int nl = 60, int nc = 60) {
  const VETOR<PONTOI2> p = tovetor(v);
  IMGGRY g(nl, nc, 0);
  fillpoly(g, p, 255);
  ASSERT_EQ(pixelsof(g), inside(want, nl, nc));
  EXPECT_EQ(g.fundo, inside(want, nl, nc).size() != want.size() ? 255 : 0);
  IMGBIN b(nl, nc, true);
  fillpoly(b, p, false);
  ASSERT_EQ(blackof(b), inside(want, nl, nc));
  IMGCOR c(nl, nc, COR(0, 0, 0));
  fillpoly(c, p, COR(1, 2, 3));
  int k = 0;
  for (int i = 0; i < c.n; i++) k += c.buf[i] == COR(1, 2, 3);
  EXPECT_EQ(size_t(k), inside(want, nl, nc).size());
  ASSERT_EQ(runsexpanded(polypixels(p)), want);
}

TEST(Polyfill, TriangleOfTheRule) {
  const std::vector<PONTOI2> t = {{0, 5}, {10, 0}, {8, 10}};
  const PIXSET want = reffill(t);
  EXPECT_EQ(want.size(), 63u);
  checkall(t, want);
  // The crossings of its edges, as the fill gathers them.
  const VETORBIT f = polyflags(tovetor(t));
  FILAPONTOI2 q;
  for (int i = 0; i < 3; i++) edgecross(t[i].l, t[i].c, f(i), t[(i + 1) % 3].l, t[(i + 1) % 3].c, false, q);
  const int want_q[][2] = {{1, 4}, {1, 6}, {2, 4}, {2, 6}, {3, 3}, {3, 7}, {4, 3}, {4, 8}, {5, 2},
                           {5, 8}, {6, 2}, {6, 9}, {7, 1}, {7, 9}, {8, 1}, {8, 10}, {9, 0}, {9, 5}};
  ASSERT_EQ(q.size(), 18u);
  for (auto& w : want_q) {
    EXPECT_EQ(q.top().l, w[0]);
    EXPECT_EQ(q.top().c, w[1]);
    q.pop();
  }
  const VETOR<PONTOI2> r = polypixels(tovetor(t));
  ASSERT_EQ(r.n(), 22);
  EXPECT_EQ(r(0).l, 0);
  EXPECT_EQ(r(0).c, 5);
  EXPECT_EQ(r(1).c, 5);
  EXPECT_EQ(r(18).l, 9);
  EXPECT_EQ(r(18).c, 0);
  EXPECT_EQ(r(19).c, 7);
  EXPECT_EQ(r(21).l, 10);
  EXPECT_EQ(r(21).c, 2);
}

TEST(Polyfill, FlagsAndEdges) {
  EXPECT_EQ(polyflags(tovetor({})).n, 0);
  // Passing vertex set, top and bottom clear.
  EXPECT_EQ(polyflags(tovetor({{0, 0}, {5, 5}, {10, 0}, {5, -5}})), VETORBIT(4, 0, 1, 0, 1));
  // Horizontal edges: a vertex followed by one has no flag; the vertex after
  // it compares the vertex before the run (rectangle: same side, clear;
  // staircase: opposite sides, set).
  EXPECT_EQ(polyflags(tovetor({{0, 0}, {0, 5}, {5, 5}, {5, 0}})), VETORBIT(4, 0, 0, 0, 0));
  EXPECT_EQ(polyflags(tovetor({{0, 0}, {0, 5}, {5, 5}, {5, 10}, {10, 10}, {10, 0}})), VETORBIT(6, 0, 0, 0, 1, 0, 0));
  FILAPONTOI2 q;
  edgecross(3, 1, true, 3, 9, true, q);
  edgecross(3, 1, true, 3, 9, false, q);
  ASSERT_EQ(q.size(), 1u);
  EXPECT_EQ(q.top().c, 1);
  q.pop();
  // The top row left out: the column is carried from it.
  edgecross(0, 0, false, 4, 10, true, q);
  const int cols[] = {3, 5, 8, 10};
  for (int c : cols) {
    EXPECT_EQ(q.top().c, c);
    q.pop();
  }
  edgeline(0, 0, 2, 4, q);
  ASSERT_EQ(q.size(), 10u);
}

TEST(Polyfill, OrderStartAndSpecialShapes) {
  const std::vector<PONTOI2> t = {{0, 5}, {10, 0}, {8, 10}};
  const PIXSET want = reffill(t);
  checkall({{10, 0}, {8, 10}, {0, 5}}, want);
  checkall({{8, 10}, {10, 0}, {0, 5}}, want);
  // Star: even-odd leaves the central pentagon open but for the outline.
  const std::vector<PONTOI2> star = {{1, 20}, {35, 9}, {13, 38}, {15, 2}, {36, 31}};
  const PIXSET s = reffill(star);
  EXPECT_EQ(s.count({22, 20}), 0u);
  EXPECT_EQ(s.count({10, 20}), 1u);
  checkall(star, s);
  checkall({{3, 4}, {20, 11}}, refline(3, 4, 20, 11));
  checkall({{7, 7}}, PIXSET{{7, 7}});
  checkall({{7, 7}, {7, 7}, {7, 7}}, PIXSET{{7, 7}});
  checkall({{-5, 10}, {30, -8}, {40, 70}}, reffill({{-5, 10}, {30, -8}, {40, 70}}));  // partly outside
  // An empty polygon reads no vertex.
  checkall({}, PIXSET{});
}

// Rectilinear polygons (histograms with shared columns), repeated vertices,
// any start and orientation: exactly the closed region.
TEST(Polyfill, HorizontalEdgesFillTheClosedRegion) {
  std::mt19937 rng(8);
  for (int t = 0; t < 400; t++) {
    std::vector<int> xs, tops;
    const int bottom = 40;
    std::vector<PONTOI2> v = histogram(rng, bottom, 40, xs, tops);
    const int m = int(tops.size());
    const bool flip = rng() % 2;
    if (flip)
      for (auto& p : v) p.l = 45 - p.l;
    for (int k = int(rng() % 3); k > 0; k--) {
      const size_t i = rng() % v.size();
      v.insert(v.begin() + long(i), v[i]);
    }
    if (rng() % 2) std::reverse(v.begin(), v.end());
    std::rotate(v.begin(), v.begin() + long(rng() % v.size()), v.end());
    PIXSET want;
    for (int i = 0; i < m; i++)
      for (int l = tops[size_t(i)]; l <= bottom; l++)
        for (int c = xs[size_t(i)]; c <= xs[size_t(i) + 1]; c++) want.insert({flip ? 45 - l : l, c});
    checkall(v, want);
  }
}

TEST(Polyfill, RandomPolygonsMatchReference) {
  std::mt19937 rng(4);
  std::uniform_int_distribution<int> u(-10, 70);
  for (int t = 0; t < 600; t++) {
    std::vector<PONTOI2> v(3 + rng() % 8);
    for (auto& p : v) p = PONTOI2(u(rng), u(rng));
    if (t % 3 == 0)  // horizontal edges and repeats
      for (size_t i = 1; i < v.size(); i += 2) v[i].l = v[i - 1].l;
    checkall(v, reffill(v));
  }
}

// Crossings in 64 bits: the diagonal from (-2e9, -2e9) to (2e9, 2e9).
TEST(Polyfill, HugeCoordinatesNoOverflow) {
  const std::vector<PONTOI2> t = {{-2000000000, -2000000000}, {2000000000, 2000000000}, {2000000000, -2000000000}};
  IMGGRY g(50, 50, 0);
  fillpoly(g, tovetor(t), 255);
  PIXSET want;
  for (int l = 0; l < 50; l++)
    for (int c = 0; c <= l; c++) want.insert({l, c});
  EXPECT_EQ(pixelsof(g), want);
  EXPECT_EQ(g.fundo, 255);
}

}  // namespace
