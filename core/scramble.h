// Keyed bit permutations of a word, a chained word scrambler with its inverse,
// key-derived word streams and a keyed digest, all drawing from a GERADOR.
// A mixing word is k1 ^ (k2 << 8) of two consecutive draws (ranint2). Bit i of
// a word is the bit under 0x80000000 >> i.
#pragma once
#include <cstdint>
#include "core/gerador.h"
#include "core/vetor.h"

// The inverse r (r[p[i]] = i) of the permutation p that ranperm(g, n) draws.
VETOR<int> ranperminv(GERADOR& g, int n);

// Bit i of the result is bit p[i] of x, p drawn as ranperm(g, 32) draws it
// (30 draws). From one generator state ranbits undoes ranbits2.
unsigned ranbits2(GERADOR& g, unsigned x);
// Bit i of the result is bit r[i] of x, r = ranperminv(g, 32) (30 draws).
unsigned ranbits(GERADOR& g, unsigned x);
// m ^ ranbits2(g, x) with a mixing word m drawn first (32 draws).
unsigned ranxbits2(GERADOR& g, unsigned x);
// ranbits(g, m ^ x) with a mixing word m drawn first (32 draws); undoes
// ranxbits2 from the same generator state.
unsigned ranxbits(GERADOR& g, unsigned x);

// Scrambles w in place, 32 draws a word: w[i] := m_i ^ w[i-1] ^ ranbits2(w[i])
// with the already scrambled w[i-1] (none for i = 0). An empty w is fatal.
void cifra(GERADOR& g, VETOR<unsigned>& w);
// Undoes cifra from the same generator state.
void decifra(GERADOR& g, VETOR<unsigned>& w);

// n key-derived words: a generator of its own seeded with x, one mixing word
// per element.
class PALAVRAS : public VETOR<unsigned> {
 public:
  GERADOR g;
  PALAVRAS(int n, int x);
};

// Keyed digest of a bit stream in ceil(nbits/32) words. Bits enter an
// accumulator; every 32 bits, and once more at the close for a partial
// accumulator, the words are stirred with it. Weak by design: a stir whose
// 16-bit halves are equal changes nothing.
class RESUMO : public PALAVRAS {
 public:
  int nbits;
  uint32_t accumulator;
  int count;  // bits taken since the last stir

  RESUMO(int nbits, int x);
  void poebit(bool b);
  void fecha();
  // XORs every word with a mixing word of the generator seeded with the low
  // 16 bits of v, then again with it seeded with the high 16 bits.
  void mistura(uint32_t v);
};
