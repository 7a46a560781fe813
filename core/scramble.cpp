/*
 * Applies random permutations of a word's 32 bits through permuta. ranbits2 draws the forward
 * permutation and ranbits its inverse, so a pair cancels out when both start from the same
 * generator state. cifra folds each scrambled word into the next, and decifra keeps a copy of the
 * scrambled words to undo that chain. RESUMO reseeds its generator from accumulated bits to stir
 * its words.
 */
#include "core/scramble.h"

namespace {

// Bit 0 is the most significant: bitof(0x80000000, 0) is 1.
inline unsigned bitof(unsigned x, int i) { return (x >> (31 - i)) & 1u; }

// Bit i of the result is bit p[i] of x.
unsigned permuta(unsigned x, const int* p) {
  unsigned r = 0;
  for (int i = 0; i < 32; i++) r |= bitof(x, p[i]) << (31 - i);
  return r;
}

// Words for nbits bits, none for nbits <= 0.
int palavras(int nbits) { return nbits > 0 ? (nbits - 1) / 32 + 1 : 0; }

}  // namespace

VETOR<int> ranperminv(GERADOR& g, int n) {
  const VETOR<int> p = ranperm(g, n);
  VETOR<int> r(n);
  // Inverts p: p = {2, 0, 1} gives r = {1, 2, 0}.
  for (int i = 0; i < n; i++) r.v[p.v[i]] = i;
  return r;
}

unsigned ranbits2(GERADOR& g, unsigned x) {
  int p[32];
  for (int i = 0; i < 32; i++) p[i] = i;
  // Position i swaps with a strictly later j in i+1..31; i = 0 picks among 1..31. That makes 30
  // draws.
  for (int i = 0; i < 30; i++) {
    const int j = i + 1 + ranint(g) % (31 - i);
    const int t = p[i];
    p[i] = p[j];
    p[j] = t;
  }
  return permuta(x, p);
}

unsigned ranbits(GERADOR& g, unsigned x) {
  const VETOR<int> r = ranperminv(g, 32);
  return permuta(x, r.v);
}

unsigned ranxbits2(GERADOR& g, unsigned x) {
  const unsigned m = ranint2(g);
  // m is drawn before the permutation, the same order ranxbits uses, so both consume the generator
  // alike.
  return m ^ ranbits2(g, x);
}

unsigned ranxbits(GERADOR& g, unsigned x) {
  const unsigned m = ranint2(g);
  return ranbits(g, m ^ x);
}

void cifra(GERADOR& g, VETOR<unsigned>& w) {
  if (w.n() < 1) w(0);  // fatal: no word to scramble
  for (int i = 0; i < w.n(); i++) {
    const unsigned m = ranint2(g);
    const unsigned s = ranbits2(g, w.v[i]);
    // w[i - 1] has already been scrambled, which is why decifra works from a copy of its input.
    w.v[i] = i == 0 ? m ^ s : m ^ w.v[i - 1] ^ s;
  }
}

void decifra(GERADOR& g, VETOR<unsigned>& w) {
  if (w.n() < 1) w(0);  // fatal: no word to restore
  const VETOR<unsigned> c = w;
  for (int i = 0; i < w.n(); i++) {
    const unsigned m = ranint2(g);
    // XOR with m and the previous scrambled word strips them, then ranbits inverts the permutation
    // ranbits2 drew at the same point of the stream.
    w.v[i] = ranbits(g, i == 0 ? m ^ w.v[i] : m ^ c.v[i - 1] ^ w.v[i]);
  }
}

PALAVRAS::PALAVRAS(int n, int x) {
  redim(n);
  ranseed(g, x);
  for (int i = 0; i < n; i++) v[i] = ranint2(g);
}

RESUMO::RESUMO(int nbits_, int x) : PALAVRAS(palavras(nbits_), x), nbits(nbits_), accumulator(0), count(0) {}

void RESUMO::poebit(bool b) {
  // The newest bit enters at the bottom; after 32 shifts every older bit has left the word, so it
  // is never cleared.
  accumulator = 2u * accumulator + (b ? 1u : 0u);
  if (++count == 32) {
    mistura(accumulator);
    count = 0;
  }
}

void RESUMO::fecha() {
  if (count > 0) mistura(accumulator);
}

void RESUMO::mistura(uint32_t x) {
  // Reseeding discards the generator state left by the PALAVRAS constructor.
  ranseed(g, int(x & 0xFFFFu));
  for (int i = 0; i < n(); i++) v[i] ^= ranint2(g);
  ranseed(g, int(x >> 16));
  for (int i = 0; i < n(); i++) v[i] ^= ranint2(g);
}
