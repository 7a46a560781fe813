#include "core/gerador.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {
int32_t valor(const GERADOR& g) { return g.estado ^ ranmask; }
}  // namespace

TEST(Gerador, KnownAnswers) {
  GERADOR g;
  ranseed(g, 1);
  EXPECT_EQ(valor(g), 520949737);
  EXPECT_EQ(ranint(g), 311400940);
  EXPECT_EQ(ranint(g), 297950841);
  EXPECT_EQ(ranint(g), 1875403530);
  EXPECT_EQ(valor(g), 1875403530);
  // Minimal-standard check: from the value 1, the 10000th value.
  GERADOR h;
  h.estado = 1 ^ ranmask;
  int k = 0;
  for (int i = 0; i < 10000; i++) k = ranint(h);
  EXPECT_EQ(k, 1043618065);
  // The process-wide generator starts at a masked state like any other.
  GERADOR inicial;
  EXPECT_EQ(gerador.estado, inicial.estado);
}

TEST(Gerador, MatchesMinstdRand0OverManySeeds) {
  std::mt19937 sorteio(12345);
  std::uniform_int_distribution<int> seeds(0, 2147483647);
  int testadas = 0;
  for (int t = 0; t < 3000; t++) {
    int seed = t < 10 ? t : seeds(sorteio);
    int32_t x = seed ^ ranmask;
    if (x <= 0 || x >= 2147483647) continue;
    std::minstd_rand0 ref{uint32_t(x)};
    GERADOR g, c;
    int primeiro = ranseedv(g, seed);
    ranseed(c, seed);
    ASSERT_EQ(c.estado, g.estado) << seed;
    ASSERT_EQ(uint32_t(primeiro), ref()) << seed;
    for (int i = 0; i < 200; i++) {
      int k = ranint(g);
      ASSERT_EQ(uint32_t(k), ref()) << seed << " " << i;
      ASSERT_GE(k, 1);
      ASSERT_LE(k, 2147483646);
    }
    testadas++;
  }
  EXPECT_GT(testadas, 2900);
}

TEST(Gerador, DegenerateSeedsStickAtZero) {
  for (int seed : {ranmask, ranmask ^ 2147483647}) {
    GERADOR g;
    ranseed(g, seed);
    EXPECT_EQ(valor(g), 0) << seed;
    for (int i = 0; i < 3; i++) EXPECT_EQ(ranint(g), 0);
  }
  // A negative seed still steps into 0..2147483646.
  GERADOR g;
  ranseed(g, -7);
  for (int i = 0; i < 100; i++) {
    int k = ranint(g);
    ASSERT_GE(k, 0);
    ASSERT_LE(k, 2147483646);
  }
}

TEST(Gerador, CopiesRanint2AndRandbl) {
  GERADOR a;
  ranseed(a, 987654);
  GERADOR b = a;
  for (int i = 0; i < 5; i++) EXPECT_EQ(ranint(a), ranint(b));

  GERADOR c = a;
  uint32_t k1 = uint32_t(ranint(c)), k2 = uint32_t(ranint(c));
  EXPECT_EQ(ranint2(a), k1 ^ (k2 << 8));
  EXPECT_EQ(a.estado, c.estado);

  for (int i = 0; i < 1000; i++) {
    GERADOR d = a;
    int k = ranint(d);
    double x = randbl(a);
    ASSERT_EQ(a.estado, d.estado);
    ASSERT_GT(x, 0.0);
    ASSERT_LT(x, 1.0);
    ASSERT_NEAR(x, k / 2147483647.0, 4e-16);
  }
}

TEST(Gerador, RanpermAsWritten) {
  GERADOR g;
  ranseed(g, 42);
  GERADOR antes = g;
  for (int n : {-1, 0, 1, 2}) {
    VETOR<int> p = ranperm(g, n);
    EXPECT_EQ(p.n(), n);
    for (int i = 0; i < n; i++) EXPECT_EQ(p(i), i);
  }
  EXPECT_EQ(g.estado, antes.estado);  // nothing drawn for n < 3

  // n = 3: one draw; element 0 goes to position 1 or 2 by the draw's parity.
  GERADOR r = g;
  int k = ranint(r);
  VETOR<int> p3 = ranperm(g, 3);
  EXPECT_EQ(g.estado, r.estado);
  int j = 1 + k % 2;
  EXPECT_EQ(p3(0), j);
  EXPECT_EQ(p3(j), 0);
  EXPECT_EQ(p3(3 - j), 3 - j);

  // Larger n, against the swaps driven by the reference sequence.
  for (int n : {4, 17, 500}) {
    ranseed(g, 1000 + n);
    std::minstd_rand0 ref{uint32_t((1000 + n) ^ ranmask)};
    ref();
    std::vector<int> q(n);
    for (int i = 0; i < n; i++) q[i] = i;
    for (int i = 1; i <= n - 2; i++) std::swap(q[i - 1], q[i + int(ref() % uint32_t(n - i))]);
    VETOR<int> p = ranperm(g, n);
    std::vector<bool> visto(n, false);
    for (int i = 0; i < n; i++) {
      EXPECT_EQ(p(i), q[i]) << n << " " << i;
      visto[p(i)] = true;
    }
    for (int i = 0; i < n; i++) EXPECT_TRUE(visto[i]);
    EXPECT_EQ(uint32_t(ranint(g)), ref());  // exactly n - 2 draws
  }
}

TEST(Gerador, RangaussPolarPairs) {
  GERADOR g;
  ranseed(g, 5);
  const double c = 1.0 / 2147483647.0;
  double soma = 0, soma2 = 0;
  const int pares = 20000;
  for (int t = 0; t < pares; t++) {
    // Work out the accepted pair from a copy; the test of r is made on the
    // single-precision u, w and r.
    GERADOR r = g;
    FLT u, w, q;
    do {
      u = FLT(2.0 * ranint(r) * c - 1);
      w = FLT(2.0 * ranint(r) * c - 1);
      q = u * u + w * w;
    } while (!(q > 0 && q < 1));
    double f = std::sqrt(-2 * std::log(double(q)) / q);
    FLT y1 = rangauss(g);
    ASSERT_EQ(g.estado, r.estado);
    ASSERT_NEAR(y1, w * f, 1e-5 * (1 + std::fabs(w * f)));
    FLT y2 = rangauss(g);  // the kept deviate: nothing drawn
    ASSERT_EQ(g.estado, r.estado);
    ASSERT_NEAR(y2, u * f, 1e-5 * (1 + std::fabs(u * f)));
    soma += double(y1) + y2;
    soma2 += double(y1) * y1 + double(y2) * y2;
  }
  double media = soma / (2 * pares), var = soma2 / (2 * pares) - media * media;
  EXPECT_NEAR(media, 0, 0.03);
  EXPECT_NEAR(var, 1, 0.03);

  // The kept deviate is shared by all generators, but a generator whose state
  // word is negative drops it and draws.
  rangauss(g);
  GERADOR h;
  h.estado = -5;
  GERADOR antes = h;
  rangauss(h);
  EXPECT_NE(h.estado, antes.estado);
  GERADOR outro;  // takes the deviate kept by h's pair
  ranseed(outro, 9);
  GERADOR outroantes = outro;
  rangauss(outro);
  EXPECT_EQ(outro.estado, outroantes.estado);
}
