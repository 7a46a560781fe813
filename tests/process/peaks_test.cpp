#include "process/peaks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <set>
#include <vector>

namespace {

std::mt19937 rng(777);

// Values from a small set, so that ties are frequent; some at or below 0 and
// at or above 1.
IMGFLT aleat(int nl, int nc) {
  IMGFLT a(nl, nc);
  const FLT vals[] = {-2.0f, 0.0f, 0.25f, 0.5f, 1.0f, 3.0f, 7.5f};
  for (int i = 0; i < a.n; i++) a.buf[i] = vals[rng() % 7];
  return a;
}

// Row-major positions sorted by value (stable: equal values keep the scan
// order), the k first kept, then trailing entries failing `fica` dropped.
template <class CMP, class FICA>
std::vector<PARLC> refkarg(const IMGFLT& a, int k, CMP cmp, FICA fica) {
  std::vector<int> idx(size_t(a.n));
  for (int i = 0; i < a.n; i++) idx[i] = i;
  std::stable_sort(idx.begin(), idx.end(), [&](int x, int y) { return cmp(a.buf[x], a.buf[y]); });
  idx.resize(size_t(std::min(k, a.n)));
  while (!idx.empty() && !fica(a.buf[idx.back()])) idx.pop_back();
  std::vector<PARLC> r;
  for (int i : idx) r.push_back(PARLC(i / a.nc, i % a.nc));
  return r;
}

double dist(PARLC a, PARLC b) { return std::hypot(double(a.first - b.first), double(a.second - b.second)); }

}  // namespace

TEST(Kminlmax, MinimaThenMaximaSpacedAndFirstWins) {
  IMGFLT a(4, 5, 0.0f);
  a(0, 4) = 9;  // two equal maxima: the first in row-major order wins
  a(3, 0) = 9;
  a(2, 2) = 8;
  a(1, 1) = -5;
  a(3, 4) = -5;
  const VETOR<PONTOI2> r = kminlmax(a, 2, 3, 0.0);
  ASSERT_EQ(r.n(), 5);
  const int want[5][2] = {{1, 1}, {3, 4}, {0, 4}, {3, 0}, {2, 2}};
  for (int i = 0; i < 5; i++) {
    EXPECT_EQ(r.v[i].l, want[i][0]) << i;
    EXPECT_EQ(r.v[i].c, want[i][1]) << i;
  }
  // Spacing 2.5: the second 9 (distance 5) fits; the 8 at (2, 2) lies
  // within 2.5 of (3, 0), so the next acceptable value is the zero at (0, 0).
  const VETOR<PONTOI2> s = kminlmax(a, 0, 3, 2.5);
  const int want2[3][2] = {{0, 4}, {3, 0}, {0, 0}};
  for (int i = 0; i < 3; i++) {
    EXPECT_EQ(s.v[i].l, want2[i][0]) << i;
    EXPECT_EQ(s.v[i].c, want2[i][1]) << i;
  }
}

TEST(Kminlmax, MaximaAreSpacedFromTheMinimaToo) {
  // Dark (2, 2) and bright (2, 5) at distance 3; x = 5 rejects the bright
  // pixel and takes the brightest one farther than 5 from the dark one.
  IMGFLT a(5, 12, 1.0f);
  a(2, 2) = -1;
  a(2, 5) = 10;
  a(4, 11) = 6;
  a(0, 8) = 5;
  const VETOR<PONTOI2> r = kminlmax(a, 1, 1, 5.0);
  EXPECT_EQ(r.v[0].l, 2);
  EXPECT_EQ(r.v[0].c, 2);
  EXPECT_EQ(r.v[1].l, 4);
  EXPECT_EQ(r.v[1].c, 11);
}

TEST(Kminlmax, DistinctPixelsAndEmptyRequest) {
  EXPECT_EQ(kminlmax(IMGFLT(3, 3, 1.0f), 0, 0, 2.0).n(), 0);
  // x = 0: a constant image gives the first pixels in row-major order.
  const VETOR<PONTOI2> r = kminlmax(IMGFLT(2, 3, 1.0f), 2, 3, 0.0);
  std::set<std::pair<int, int>> vistos;
  for (int i = 0; i < 5; i++) vistos.insert({r.v[i].l, r.v[i].c});
  EXPECT_EQ(vistos.size(), 5u);
  EXPECT_EQ(r.v[0].l, 0);
  EXPECT_EQ(r.v[0].c, 0);
  EXPECT_EQ(r.v[2].l, 0);  // maxima restart from the scan start: (0, 2)
  EXPECT_EQ(r.v[2].c, 2);
}

TEST(Kminlmax, GreyImage) {
  IMGGRY g(3, 4, BYTE(100));
  g(2, 3) = 255;
  g(0, 0) = 255;
  g(1, 2) = 0;
  const VETOR<PONTOI2> r = kminlmax(g, 1, 2, 1.0);
  EXPECT_EQ(r.v[0].l, 1);
  EXPECT_EQ(r.v[0].c, 2);
  EXPECT_EQ(r.v[1].l, 0);
  EXPECT_EQ(r.v[1].c, 0);
  EXPECT_EQ(r.v[2].l, 2);
  EXPECT_EQ(r.v[2].c, 3);
}

// kminlmax as plain scans: every pixel of every scan, compared as doubles.
std::vector<PARLC> refkminlmax(const IMGFLT& a, int c, int d, double x) {
  std::vector<PARLC> r;
  for (int k = 0; k < c + d; k++) {
    const bool mn = k < c;
    double best = mn ? 1e30 : -1e30;
    PARLC pos(-1, -1);
    for (int i = 0; i < a.nl; i++)
      for (int j = 0; j < a.nc; j++) {
        const double v = a.lin[i][j];
        if (!(mn ? v < best : v > best)) continue;
        bool longe = true;
        for (const PARLC& p : r) longe = longe && dist(p, PARLC(i, j)) > x;
        if (longe) best = v, pos = PARLC(i, j);
      }
    r.push_back(pos);
  }
  return r;
}

TEST(Kminlmax, MatchesPlainScansAcrossBlocks) {
  // Widths around the block size, few distinct values (ties), NaN and
  // infinities that never win, and a broad hill so that the best value of a
  // block often lies inside the excluded discs.
  const FLT nan = std::nanf(""), inf = std::numeric_limits<FLT>::infinity();
  for (int rep = 0; rep < 30; rep++) {
    const int nl = 1 + int(rng() % 40), nc = 1 + int(rng() % 150);
    IMGFLT a = aleat(nl, nc);
    if (rep % 3 == 1)
      for (int i = 0; i < a.n; i++) a.buf[i] = FLT(100 - std::abs(i / nc - nl / 2) - std::abs(i % nc - nc / 2));
    for (int k = 0; k < 4; k++) a.buf[rng() % a.n] = (k & 1) ? nan : (k & 2 ? inf : -inf);
    const int c = int(rng() % 3), d = 1 + int(rng() % 5);
    const double x = double(rng() % 6);
    if (refkminlmax(a, c, d, x).back().first < 0) continue;  // not enough room
    const VETOR<PONTOI2> r = kminlmax(a, c, d, x);
    const std::vector<PARLC> want = refkminlmax(a, c, d, x);
    for (int k = 0; k < c + d; k++) EXPECT_EQ(PARLC(r.v[k].l, r.v[k].c), want[size_t(k)]) << rep << " " << k;
  }
}

TEST(KminlmaxDeath, Errors) {
  IMGFLT a(3, 3, 1.0f);
  EXPECT_EXIT(kminlmax(a, -1, 1, 1.0), testing::ExitedWithCode(1), "^Erro: kminlmax \n$");
  EXPECT_EXIT(kminlmax(a, 1, -1, 1.0), testing::ExitedWithCode(1), "^Erro: kminlmax \n$");
  EXPECT_EXIT(kminlmax(a, 1, 1, -0.5), testing::ExitedWithCode(1), "^Erro: kminlmax \n$");
  // Nine pixels cannot hold two points farther than 3 apart.
  EXPECT_EXIT(kminlmax(a, 0, 2, 3.0), testing::ExitedWithCode(1), "^Erro inesperado 2 \n$");
  EXPECT_EXIT(kminlmax(a, 2, 0, 3.0), testing::ExitedWithCode(1), "^Erro inesperado 1 \n$");
  EXPECT_EXIT(kminlmax(IMGGRY(2, 2, BYTE(3)), 1, 1, 2.0), testing::ExitedWithCode(1), "^Erro inesperado 2 \n$");
  EXPECT_EXIT(kminlmax(IMGFLT(0, 0), 1, 0, 0.0), testing::ExitedWithCode(1), "^Erro inesperado 1 \n$");
}

TEST(Kargmax, MatchesStableOrderingOnRandomImagesWithTies) {
  for (int rep = 0; rep < 40; rep++) {
    const IMGFLT a = aleat(1 + int(rng() % 9), 1 + int(rng() % 9));
    const int k = int(rng() % (a.n + 1));
    EXPECT_EQ(kargmax(a, k), refkarg(a, k, std::greater<FLT>(), [](FLT v) { return v > 0; })) << k;
    EXPECT_EQ(kargmin(a, k), refkarg(a, k, std::less<FLT>(), [](FLT v) { return v < 1; })) << k;
  }
}

TEST(Kargmax, EdgeCases) {
  const IMGFLT a = aleat(3, 4);
  EXPECT_TRUE(kargmax(a, 0).empty());  // k = 0 reads no slot
  EXPECT_TRUE(kargmin(a, 0).empty());
  EXPECT_TRUE(kargmax(IMGFLT(2, 2, 0.0f), 3).empty());
  EXPECT_TRUE(kargmin(IMGFLT(2, 2, 1.0f), 4).empty());
  IMGFLT b(2, 2, -1.0f);
  b(1, 0) = 2;
  const std::vector<PARLC> r = kargmax(b, 4);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0], PARLC(1, 0));
}

TEST(KargmaxDeath, MoreThanThePixels) {
  EXPECT_EXIT(kargmax(IMGFLT(2, 2, 1.0f), 5), testing::ExitedWithCode(1), "^Erro: kargmax a.n\\(\\)<k \n$");
  EXPECT_EXIT(kargmin(IMGFLT(2, 2, 1.0f), 5), testing::ExitedWithCode(1), "kargmin");
}

TEST(Kheap, PlainAndSpaced) {
  IMGFLT a(4, 4, 0.0f);
  a(0, 0) = 5;
  a(0, 1) = 4;
  a(3, 3) = 3;
  a(2, 0) = 2;
  a(1, 2) = -1;
  // x = 0: the k largest positive pixels, in descending order.
  EXPECT_EQ(kmaxheap(a, 3, 0.0), (std::vector<PARLC>{{0, 0}, {0, 1}, {3, 3}}));
  EXPECT_EQ(kmaxheap(a, 9, -1.0).size(), 4u);  // only the positive ones
  // x = 1.5: (0, 1) is within 1.5 of (0, 0).
  EXPECT_EQ(kmaxheap(a, 3, 1.5), (std::vector<PARLC>{{0, 0}, {3, 3}, {2, 0}}));
  // x = 1: distance 1 rejects as well (not strictly greater).
  EXPECT_EQ(kmaxheap(a, 2, 1.0), (std::vector<PARLC>{{0, 0}, {3, 3}}));
  // Minima below 1: -1 first, then zeros spaced by more than 2 (which zeros
  // depends on the heap's order among equal values).
  const std::vector<PARLC> m = kminheap(a, 3, 2.0);
  ASSERT_GE(m.size(), 2u);
  EXPECT_EQ(m[0], PARLC(1, 2));
  for (size_t i = 0; i < m.size(); i++)
    for (size_t j = 0; j < i; j++) EXPECT_GT(dist(m[i], m[j]), 2.0);
  EXPECT_TRUE(kminheap(IMGFLT(3, 3, 1.0f), 2, 0.0).empty());
}

TEST(Kheap, HeapmaxIncremental) {
  HEAPMAX h;
  EXPECT_EQ(h.proximo(1.0), PARLC(-1, -1));
  IMGFLT a(3, 3, 0.0f);
  a(0, 0) = 3;
  a(0, 1) = 2;
  a(2, 2) = 1;
  h.carrega(a);
  EXPECT_EQ(h.heap.size(), 3u);
  EXPECT_EQ(h.proximo(1.0), PARLC(0, 0));
  EXPECT_EQ(h.proximo(1.0), PARLC(2, 2));  // (0, 1) at distance 1 is dropped
  EXPECT_EQ(h.proximo(1.0), PARLC(-1, -1));
  h.desfaz();
  EXPECT_EQ(h.aceitos, (std::vector<PARLC>{{0, 0}}));
  h.desfaz();
  h.desfaz();  // nothing left to undo
  EXPECT_TRUE(h.aceitos.empty());
  // Loading adds to what is there; the last entry is returned when accepted.
  IMGFLT b(1, 1, 4.0f);
  h.carrega(b);
  EXPECT_EQ(h.proximo(0.0), PARLC(0, 0));
  EXPECT_EQ(h.proximo(0.0), PARLC(-1, -1));
}

TEST(Argmax, FirstExtremeAndEmptyImages) {
  EXPECT_EQ(argmax(IMGFLT(3, 3, 2.0f)).l, 0);
  EXPECT_EQ(argmax(IMGFLT(3, 3, 2.0f)).c, 0);
  IMGFLT a(3, 4, 0.0f);
  a(1, 2) = 7;
  a(2, 0) = 7;
  a(0, 3) = -7;
  a(2, 3) = -7;
  EXPECT_EQ(argmax(a).l, 1);
  EXPECT_EQ(argmax(a).c, 2);
  EXPECT_EQ(argmin(a).l, 0);
  EXPECT_EQ(argmin(a).c, 3);
  const PONTOI2 z = argmax(IMGFLT(0, 4));
  EXPECT_EQ(z.l, 0);
  EXPECT_EQ(z.c, 0);
  EXPECT_EQ(argmin(IMGFLT(3, 0)).l, 0);
}
