// The key-driven geometry of the watermark: hole positions of one tile, the
// canonical hole plan that sign realises, and the synchronisation pattern that
// verify correlates against. Sign and verify agree only through the preset,
// the key and the draws of `gerador`, taken in a fixed order:
//   makeperm: reseed with the key; per attempt two draws, row then column,
//             each reduced modulo tilesize;
//   then one draw per slot for all nslots slots, its lowest bit the value.
#pragma once
#include "core/ponto.h"
#include "core/vetor.h"
#include "core/vetorbit.h"
#include "image/image.h"

// Reseeds gerador with semente and draws the npositions hole positions of a
// tile into perm (re-sized as needed); no two positions share a
// holespacing x holespacing square, clipped at the tile edges.
void makeperm(VETOR<PONTOI2>& perm, int semente);

// The canonsize x canonsize hole plan of the header-and-payload bits: white
// everywhere, black at the 2 npositions holes (the tile repeated 2 x 2).
IMGBIN makeplan(const VETORBIT& bits, int semente);

// The tilesize x tilesize synchronisation pattern: +1/-1 on the positions of
// the last nsync slots, 0 elsewhere. perm receives the positions; drawn, when
// given, the value drawn for every slot (what makeplan leaves in the filler
// and synchronisation slots).
IMGFLT makesync(VETOR<PONTOI2>& perm, int semente, VETORBIT* drawn = nullptr);
