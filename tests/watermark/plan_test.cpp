// Hole plan and synchronisation pattern against a literal reference built on
// an independent Park-Miller generator (64-bit modular product).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "core/gerador.h"
#include "watermark/plan.h"
#include "watermark/settings.h"

namespace {

struct RefGen {
  int64_t k;
  explicit RefGen(int seed) : k(int64_t(seed ^ 123459876)) { step(); }
  int64_t step() { return k = k * 16807 % 2147483647; }
};

struct Pos {
  int l, c;
};

// Positions of one tile and the generator after them.
std::vector<Pos> refperm(RefGen& g) {
  std::vector<char> taken(size_t(tilesize) * tilesize, 0);
  std::vector<Pos> p;
  const int h = holespacing / 2;
  for (int k = 0; k < npositions; k++) {
    int r, c;
    do {
      r = int(g.step() % tilesize);
      c = int(g.step() % tilesize);
    } while (taken[size_t(r) * tilesize + c]);
    for (int l = r - h; l < r - h + holespacing; l++)
      for (int j = c - h; j < c - h + holespacing; j++)
        if (l >= 0 && l < tilesize && j >= 0 && j < tilesize) taken[size_t(l) * tilesize + j] = 1;
    p.push_back({r, c});
  }
  return p;
}

// Slot values: the drawn lowest bits, overwritten by the given bits.
std::vector<int> refslots(RefGen& g, const std::vector<int>& bits) {
  std::vector<int> v(nslots);
  for (int s = 0; s < nslots; s++) v[s] = int(g.step() & 1);
  for (size_t i = 0; i < bits.size(); i++) v[i] = bits[i];
  return v;
}

VETORBIT tobits(const std::vector<int>& b) {
  VETORBIT v(int(b.size()));
  for (size_t i = 0; i < b.size(); i++) v(int(i)) = b[i] != 0;
  return v;
}

std::vector<int> somebits(int n, unsigned x) {
  std::vector<int> b(n);
  for (int i = 0; i < n; i++) {
    x = x * 1103515245u + 12345u;
    b[i] = (x >> 16) & 1;
  }
  return b;
}

struct PlanCase {
  char preset;
  int semente;
  int nbits;
};

class PlanTest : public testing::TestWithParam<PlanCase> {};

TEST_P(PlanTest, MatchesReference) {
  const PlanCase pc = GetParam();
  setpreset(pc.preset);
  RefGen g(pc.semente);
  std::vector<Pos> ref = refperm(g);
  std::vector<int> bits = somebits(pc.nbits, unsigned(pc.semente));
  std::vector<int> val = refslots(g, bits);

  // makeperm: the same positions, and the generator state after them.
  VETOR<PONTOI2> perm;
  makeperm(perm, pc.semente);
  ASSERT_EQ(perm.n(), npositions);
  for (int k = 0; k < npositions; k++) {
    ASSERT_EQ(perm(k).l, ref[k].l) << k;
    ASSERT_EQ(perm(k).c, ref[k].c) << k;
  }
  RefGen g2(pc.semente);
  refperm(g2);
  EXPECT_EQ(int64_t(ranint(gerador)), g2.step());

  // Positions of one tile keep the exclusion square apart.
  for (int a = 0; a < npositions; a++)
    for (int b = a + 1; b < npositions; b++)
      ASSERT_TRUE(std::abs(ref[a].l - ref[b].l) >= 5 || std::abs(ref[a].c - ref[b].c) >= 5);

  // makeplan: black exactly at the four copies of each hole position.
  IMGBIN plan = makeplan(tobits(bits), pc.semente);
  ASSERT_EQ(plan.nl, canonsize);
  ASSERT_EQ(plan.nc, canonsize);
  std::vector<char> hole(size_t(tilesize) * tilesize, 0);
  for (int k = 0; k < npositions; k++) {
    const int v = val[k / 4] ^ (k & 1);  // (b, not b, b, not b)
    if (v == 0) hole[size_t(ref[k].l) * tilesize + ref[k].c] = 1;
  }
  int black = 0;
  for (int i = 0; i < canonsize; i++)
    for (int j = 0; j < canonsize; j++) {
      const bool h = hole[size_t(i % tilesize) * tilesize + j % tilesize] != 0;
      ASSERT_EQ(bool(plan(i, j)), !h) << i << "," << j;
      black += h;
    }
  EXPECT_EQ(black, 2 * npositions);
  EXPECT_EQ(plan.fundo & 1u, 1u);

  // makesync: +1 where a sync slot has no hole, -1 where it has, 0 elsewhere.
  VETOR<PONTOI2> perm2;
  IMGFLT sync = makesync(perm2, pc.semente);
  ASSERT_EQ(perm2.n(), npositions);
  std::vector<float> want(size_t(tilesize) * tilesize, 0.f);
  for (int k = 4 * ndataslots; k < npositions; k++)
    want[size_t(ref[k].l) * tilesize + ref[k].c] = hole[size_t(ref[k].l) * tilesize + ref[k].c] ? -1.f : 1.f;
  int nonzero = 0;
  for (int i = 0; i < tilesize; i++)
    for (int j = 0; j < tilesize; j++) {
      ASSERT_EQ(sync(i, j), want[size_t(i) * tilesize + j]) << i << "," << j;
      nonzero += sync(i, j) != 0;
    }
  EXPECT_EQ(nonzero, 4 * nsync);
}

INSTANTIATE_TEST_SUITE_P(Presets, PlanTest,
                         testing::Values(PlanCase{'2', 20241, 16}, PlanCase{'2', 7, 16 + 268},
                                         PlanCase{'4', 20241, 16 + 264}, PlanCase{'4', 1, 16 + 1370},
                                         PlanCase{'4', 2147483647, 16}));

TEST(PlanDeathTest, PayloadTooLong) {
  setpreset('4');
  EXPECT_EXIT(makeplan(VETORBIT(1386 + 1), 5), testing::ExitedWithCode(1),
              "^Erro: Excesso de bits. Diminua #bits ou redimensione o sistema. \n$");
  setpreset('2');
  EXPECT_EXIT(makeplan(VETORBIT(284 + 1), 5), testing::ExitedWithCode(1), "Erro: Excesso de bits");
}

// Seeds whose masked value is 0 or 2^31 - 1 make every draw 0.
TEST(PlanDeathTest, DegenerateSeeds) {
  setpreset('2');
  for (int seed : {123459876, 2024023771}) {
    VETOR<PONTOI2> perm;
    EXPECT_EXIT(makeperm(perm, seed), testing::ExitedWithCode(1),
                "^Erro: Fiz 10000 tentativas e nao achei local para furo na permutacao \n$");
  }
}

// The exclusion square is clipped, not wrapped: some positions near one edge
// lie closer than 5 cells to positions near the opposite edge of the next copy.
TEST(PlanTest, ExclusionSquareDoesNotWrap) {
  setpreset('4');
  VETOR<PONTOI2> perm;
  makeperm(perm, 20241);
  int across = 0;
  for (int a = 0; a < npositions; a++)
    for (int b = 0; b < npositions; b++) {
      const int dl = std::abs(perm(a).l - perm(b).l), dc = std::abs(perm(a).c - perm(b).c);
      const int wl = std::min(dl, tilesize - dl), wc = std::min(dc, tilesize - dc);
      if (a != b && (dl >= 5 || dc >= 5) && wl < 5 && wc < 5) across++;
    }
  EXPECT_GT(across, 0);
}

}  // namespace
