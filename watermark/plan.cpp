/*
 * Builds the key-driven tile geometry shared by sign and verify. makeperm reseeds gerador and
 * draws the hole positions; makeplan and makesync then take one draw per slot in the same order,
 * so both sides see the same values. The plan is white except at holes, and the synchronisation
 * pattern keeps nonzero values only in the last nsync slots.
 */
#include "watermark/plan.h"

#include <algorithm>
#include <cstdio>
#include "core/base.h"
#include "core/gerador.h"
#include "image/bitrows.h"
#include "watermark/settings.h"

void makeperm(VETOR<PONTOI2>& perm, int semente) {
  ranseed(gerador, semente);
  IMGBIN livre(tilesize, tilesize, true);  // 1 = free
  perm.redim(npositions);
  // With holespacing 9, h is 4: a hole at row 10 blocks rows 6..14, one at row 2 blocks rows 0..6.
  const int h = holespacing / 2;
  for (int k = 0; k < npositions; k++) {
    int r, c, tentativas = 0;
    do {
      r = ranint(gerador) % tilesize;
      c = ranint(gerador) % tilesize;
      if (++tentativas > 10000)
        fatalError("Erro: Fiz 10000 tentativas e nao achei local para furo na permutacao", "");
    } while (!bitat(livre, r, c));
    // Exclusion square, clipped at the tile edges (no wrap).
    const int l0 = std::max(r - h, 0), l1 = std::min(r - h + holespacing - 1, tilesize - 1);
    const int c0 = std::max(c - h, 0), c1 = std::min(c - h + holespacing - 1, tilesize - 1);
    for (int l = l0; l <= l1; l++)
      for (int j = c0; j <= c1; j++) livre.lin[l][j >> 5] &= ~(0x80000000u >> (j & 31));
    perm.v[k] = PONTOI2(r, c);
  }
}

namespace {

// Slot s of the tile plan gets (v, 255 - v, v, 255 - v).
inline void setslot(IMGGRY& tile, const VETOR<PONTOI2>& perm, int s, BYTE v) {
  for (int q = 0; q < 4; q++) {
    const PONTOI2& p = perm.v[4 * s + q];
    tile.lin[p.l][p.c] = (q & 1) ? BYTE(255 - v) : v;
  }
}

}  // namespace

IMGBIN makeplan(const VETORBIT& bits, int semente) {
  // Only ndataslots slots may carry header and payload; the printed figure subtracts the 16 header
  // bits.
  if (bits.n > ndataslots) {
    printf("#bits livres=%d bits.n-16=%d\n", nfreebits, bits.n - 16);
    fatalError("Erro: Excesso de bits. Diminua #bits ou redimensione o sistema.", "");
  }
  VETOR<PONTOI2> perm;
  makeperm(perm, semente);

  IMGGRY tile(tilesize, tilesize, BYTE(128));
  // Every slot first gets a random value, so gerador is drawn nslots times whatever bits.n is,
  // keeping the sequence aligned with makesync; the payload then overwrites the first bits.n
  // slots.
  for (int s = 0; s < nslots; s++) setslot(tile, perm, s, (ranint(gerador) & 1) ? 255 : 0);
  for (int i = 0; i < bits.n; i++) setslot(tile, perm, i, bits(i) ? 255 : 0);

  IMGBIN plan(canonsize, canonsize, true);
  for (int i = 0; i < tilesize; i++)
    for (int j = 0; j < tilesize; j++)
      if (tile.lin[i][j] == 0) {
        plan(i, j) = false;
        plan(i + tilesize, j) = false;
        plan(i, j + tilesize) = false;
        plan(i + tilesize, j + tilesize) = false;
      }
  return plan;
}

IMGFLT makesync(VETOR<PONTOI2>& perm, int semente, VETORBIT* drawn) {
  makeperm(perm, semente);
  IMGFLT sync(tilesize, tilesize, FLT(0));
  if (drawn) drawn->redim(nslots);
  for (int s = 0; s < nslots; s++) {
    const bool v = (ranint(gerador) & 1) != 0;
    if (drawn) (*drawn)(s) = v;
    const FLT g = v ? FLT(1) : FLT(-1);
    for (int q = 0; q < 4; q++) {
      const PONTOI2& p = perm.v[4 * s + q];
      sync.lin[p.l][p.c] = (q & 1) ? -g : g;
    }
  }
  // Zeroing the data slots afterwards keeps their draws in the sequence while leaving only the
  // synchronisation slots nonzero.
  for (int s = 0; s < ndataslots; s++)
    for (int q = 0; q < 4; q++) {
      const PONTOI2& p = perm.v[4 * s + q];
      sync.lin[p.l][p.c] = 0;
    }
  return sync;
}
