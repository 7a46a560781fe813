/*
 * Checks the bit scramblers, cifra/decifra, PALAVRAS and RESUMO against known answers from seed 1
 * and against plain references written here with std::vector and bit strings. The references draw
 * from a GERADOR exactly as the code under test must. After each call the two generator states are
 * compared, which checks the number and order of draws. passos counts those draws outright.
 */
#include "core/scramble.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

// Returned by value, so each caller starts from its own identical state.
GERADOR semeado(int x) {
  GERADOR g;
  ranseed(g, x);
  return g;
}

// Generator values between two states: how many draws were made.
int passos(GERADOR antes, const GERADOR& depois) {
  // Steps a copy of the earlier state at most 1000 times and returns the count at which it equals
  // the later one, or -1 if it never does.
  for (int k = 0; k < 1000; k++) {
    if (antes.estado == depois.estado) return k;
    ranint(antes);
  }
  return -1;
}

// Plain reference: the permutation of 32 written out with std::vector and a
// bit string, drawing exactly as the scramblers do.
std::vector<int> permref(GERADOR& g) {
  std::vector<int> p(32);
  for (int i = 0; i < 32; i++) p[i] = i;
  // Step i swaps slot i-1 with a slot drawn from i..31, never with itself, using 30 draws in all,
  // the count later expected of ranbits and ranbits2.
  for (int i = 1; i <= 30; i++) std::swap(p[i - 1], p[i + ranint(g) % (32 - i)]);
  return p;
}
unsigned aplica(unsigned x, const std::vector<int>& p) {
  std::string s, r(32, '0');
  for (int i = 0; i < 32; i++) s += (x & (0x80000000u >> i)) ? '1' : '0';
  // Output bit i, counted from the most significant, takes input bit p[i]; with p[0] = 5 the top
  // output bit is the sixth from the top of x.
  for (int i = 0; i < 32; i++) r[i] = s[p[i]];
  unsigned y = 0;
  for (int i = 0; i < 32; i++) y = 2 * y + (r[i] == '1');
  return y;
}
unsigned mixref(GERADOR& g) {
  // The two draws are sequenced k1 then k2; k2 is shifted 8 left before the xor, so its top 8 bits
  // are lost.
  const unsigned k1 = unsigned(ranint(g)), k2 = unsigned(ranint(g));
  return k1 ^ (k2 << 8);
}

// Copies the n() words of the raw buffer so whole vectors can be compared with ==.
std::vector<unsigned> palavras(const VETOR<unsigned>& w) { return std::vector<unsigned>(w.v, w.v + w.n()); }

}  // namespace

TEST(Scramblers, KnownAnswersFromSeedOne) {
  GERADOR g = semeado(1);
  EXPECT_EQ(ranbits2(g, 0x12345678u), 0x3a21119du);
  EXPECT_EQ(g.estado ^ ranmask, 1638081310);
  g = semeado(1);
  EXPECT_EQ(ranbits(g, 0x12345678u), 0xe110c6d4u);
  g = semeado(1);
  EXPECT_EQ(ranxbits2(g, 0x12345678u), 0x0072c6d4u);
  g = semeado(1);
  EXPECT_EQ(ranxbits(g, 0x12345678u), 0x3b1772c8u);
  g = semeado(1);
  VETOR<unsigned> w(3, 1u, 2u, 3u);
  cifra(g, w);
  EXPECT_EQ(palavras(w), (std::vector<unsigned>{0xf0d1e0ec, 0x94fc4d36, 0xe910cd23}));
  EXPECT_EQ(palavras(PALAVRAS(3, 1)), (std::vector<unsigned>{0xd0d1e0ec, 0xb196b80a, 0x1878914a}));
  RESUMO r(64, 1);
  for (int i = 0; i < 40; i++) r.poebit(i % 3 == 0);
  r.fecha();
  EXPECT_EQ(palavras(r), (std::vector<unsigned>{0x158483a8, 0x4bb3e3fc}));
}

TEST(Scramblers, MatchThePlainReferenceAndDrawTheirCount) {
  std::mt19937 rng(7);
  for (int seed : {1, 2, 99, 123456789, -5}) {
    const unsigned x = unsigned(rng());
    GERADOR a = semeado(seed), b = a;
    const std::vector<int> p = permref(b);
    // ranbits2 applies p itself, ranbits its inverse r, ranxbits2 xors the mask after permuting,
    // and ranxbits xors before the inverse permutation; in every form the mask is drawn before the
    // permutation.
    EXPECT_EQ(ranbits2(a, x), aplica(x, p));
    EXPECT_EQ(a.estado, b.estado);
    std::vector<int> r(32);
    // r undoes p: if output bit i came from input bit p[i], r sends it back.
    for (int i = 0; i < 32; i++) r[p[i]] = i;
    a = b = semeado(seed);
    permref(b);
    EXPECT_EQ(ranbits(a, x), aplica(x, r));
    EXPECT_EQ(a.estado, b.estado);
    a = b = semeado(seed);
    unsigned m = mixref(b);
    EXPECT_EQ(ranxbits2(a, x), m ^ aplica(x, permref(b)));
    EXPECT_EQ(a.estado, b.estado);
    a = b = semeado(seed);
    m = mixref(b);
    const std::vector<int> p2 = permref(b);
    for (int i = 0; i < 32; i++) r[p2[i]] = i;
    // Xoring before the inverse mirrors ranxbits2's xor after the forward permutation, so each
    // form undoes the other.
    EXPECT_EQ(ranxbits(a, x), aplica(m ^ x, r));
    EXPECT_EQ(a.estado, b.estado);

    const GERADOR g0 = semeado(seed);
    GERADOR g = g0;
    ranbits(g, x);
    EXPECT_EQ(passos(g0, g), 30);
    g = g0;
    ranbits2(g, x);
    EXPECT_EQ(passos(g0, g), 30);
    g = g0;
    ranxbits(g, x);
    EXPECT_EQ(passos(g0, g), 32);
    g = g0;
    ranxbits2(g, x);
    EXPECT_EQ(passos(g0, g), 32);
  }
  // ranperminv returns exactly the requested length, zero included.
  EXPECT_EQ(ranperminv(gerador, 2).n(), 2);
  EXPECT_EQ(ranperminv(gerador, 0).n(), 0);
}

TEST(Scramblers, EachInverseUndoesItsForm) {
  std::mt19937 rng(11);
  for (int t = 0; t < 200; t++) {
    // Shifting right one bit keeps the seed nonnegative as an int.
    const GERADOR g0 = semeado(int(rng() >> 1));
    const unsigned x = unsigned(rng());
    GERADOR a = g0, b = g0;
    EXPECT_EQ(ranbits(b, ranbits2(a, x)), x);
    a = b = g0;
    EXPECT_EQ(ranxbits(b, ranxbits2(a, x)), x);
  }
  for (int n : {1, 2, 7}) {
    VETOR<unsigned> w(n);
    for (int i = 0; i < n; i++) w.v[i] = unsigned(rng());
    const std::vector<unsigned> orig = palavras(w);
    GERADOR a = semeado(n), b = a;
    cifra(a, w);
    EXPECT_NE(palavras(w), orig);
    decifra(b, w);
    EXPECT_EQ(palavras(w), orig) << n;
    EXPECT_EQ(a.estado, b.estado);
    // Each word costs 32 draws, a mask and a permutation, as in ranxbits.
    EXPECT_EQ(passos(semeado(n), a), 32 * n);
  }
}

TEST(Scramblers, CifraChainsThroughTheScrambledWord) {
  std::vector<unsigned> x = {5, 0xdeadbeef, 0, 77};
  VETOR<unsigned> w(4);
  for (int i = 0; i < 4; i++) w.v[i] = x[i];
  GERADOR a = semeado(3), b = a;
  cifra(a, w);
  unsigned prev = 0;
  for (int i = 0; i < 4; i++) {
    const unsigned m = mixref(b);
    const unsigned s = aplica(x[i], permref(b));
    // Word i is its mask xor its permuted plain word xor the previous output word, with no
    // previous word for the first, so each output depends on every word before it.
    prev = i == 0 ? m ^ s : m ^ prev ^ s;
    EXPECT_EQ(w.v[i], prev) << i;
  }
}

TEST(Scramblers, EmptySequencesAreFatal) {
  VETOR<unsigned> w;
  // With no words, the first element access fails VETOR's index check, which exits with status 1.
  const char* msg = "^Erro VETOR::operator\\(\\) - Indice invalido \n$";
  EXPECT_EXIT(cifra(gerador, w), testing::ExitedWithCode(1), msg);
  EXPECT_EXIT(decifra(gerador, w), testing::ExitedWithCode(1), msg);
}

TEST(WordStreams, PalavrasDependOnlyOnSizeAndKey) {
  GERADOR g;
  std::vector<unsigned> want;
  ranseed(g, 42);
  for (int i = 0; i < 5; i++) want.push_back(mixref(g));
  ranint(gerador);
  // Draws from the shared gerador just before must not change the result: PALAVRAS uses only its
  // own generator seeded with the key.
  const PALAVRAS p(5, 42);
  EXPECT_EQ(palavras(p), want);
  EXPECT_EQ(p.g.estado, g.estado);
  for (int k = 0; k < 3; k++) ranint(gerador);
  EXPECT_EQ(palavras(PALAVRAS(5, 42)), want);
  EXPECT_EQ(PALAVRAS(0, 42).n(), 0);
}

namespace {

// Plain digest: words from the key, a stir for every 32 bits and one for the
// rest at the close.
std::vector<unsigned> resumoref(int nbits, int key, const std::vector<bool>& bits) {
  // Words needed for nbits, rounded up: 33 bits give 2 words, zero or negative give none; the
  // int64 sum keeps nbits near INT_MAX from overflowing.
  const int nw = nbits > 0 ? int((int64_t(nbits) + 31) / 32) : 0;
  GERADOR g;
  ranseed(g, key);
  std::vector<unsigned> w(nw);
  for (auto& x : w) x = mixref(g);
  auto stir = [&](unsigned v) {
    // Each 16-bit half, low first, reseeds the generator and xors a fresh mask into every word.
    for (unsigned half : {v & 0xFFFFu, v >> 16}) {
      ranseed(g, int(half));
      for (auto& x : w) x ^= mixref(g);
    }
  };
  unsigned acc = 0;
  size_t k = 0;
  for (; k < bits.size(); k++) {
    // acc is never cleared, so at a close after 33 bits it holds bits 1 to 32, the last full
    // block's tail shifted up plus the new bit.
    acc = acc * 2 + bits[k];
    if (k % 32 == 31) stir(acc);
  }
  // Only a partial block gets a closing stir; a length that is a multiple of 32, zero included,
  // gets none.
  if (k % 32 != 0) stir(acc);
  return w;
}

}  // namespace

TEST(Digest, MatchesThePlainReference) {
  std::mt19937 rng(5);
  for (int nbits : {1, 31, 32, 33, 64, 100, 0, -4}) {
    for (int len : {0, 1, 31, 32, 33, 64, 95}) {
      std::vector<bool> bits(len);
      for (int i = 0; i < len; i++) bits[i] = rng() & 1;
      RESUMO r(nbits, nbits * 7 + len);
      // The word count rounds up like resumoref and is zero for zero or negative nbits.
      EXPECT_EQ(r.n(), nbits > 0 ? (nbits + 31) / 32 : 0);
      EXPECT_EQ(r.nbits, nbits);
      for (bool b : bits) r.poebit(b);
      r.fecha();
      EXPECT_EQ(palavras(r), resumoref(nbits, nbits * 7 + len, bits)) << nbits << " " << len;
    }
  }
}

TEST(Digest, StirsEveryThirtyTwoBitsAndAtTheClose) {
  RESUMO a(64, 9);
  const std::vector<unsigned> w0 = palavras(a);
  for (int i = 0; i < 31; i++) a.poebit(i % 3 == 0);
  EXPECT_EQ(palavras(a), w0);  // no stir before 32 bits
  // count holds the bits waiting for a stir and drops back to 0 at the 32nd.
  EXPECT_EQ(a.count, 31);
  a.poebit(true);
  EXPECT_EQ(a.count, 0);
  const std::vector<unsigned> w1 = palavras(a);
  EXPECT_NE(w1, w0);
  a.fecha();  // nothing pending
  EXPECT_EQ(palavras(a), w1);
  // Weak by design: equal halves stir nothing, equal stirs cancel.
  RESUMO b(64, 9);
  // Both halves reseed to the same value and so draw the same masks, which xor out.
  b.mistura(0x12341234u);
  EXPECT_EQ(palavras(b), w0);
  b.mistura(0xabcd0123u);
  b.mistura(0xabcd0123u);
  EXPECT_EQ(palavras(b), w0);
}
