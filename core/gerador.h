// Park-Miller minimal-standard generator (multiplier 16807, modulus 2^31 - 1)
// in masked form: the state word holds the current value XOR 123459876.
#pragma once
#include <cstdint>
#include "core/types.h"
#include "core/vetor.h"

constexpr int32_t ranmask = 123459876;

struct GERADOR {
  int32_t estado = 1 ^ ranmask;  // fixed initial state: value 1
};

// The process-wide generator; reseed it before drawing.
extern GERADOR gerador;

// One step: the new value, 1..2147483646.
int ranint(GERADOR& g);
// Seeds g: seed XOR the mask is stepped once and stored masked.
void ranseed(GERADOR& g, int seed);
// As ranseed, returning the value of that step.
int ranseedv(GERADOR& g, int seed);
// Two steps k1, k2: k1 XOR (k2 << 8).
uint32_t ranint2(GERADOR& g);
// One step scaled into (0, 1).
double randbl(GERADOR& g);
// A permutation of 0..n-1 (n - 2 draws when n >= 3).
VETOR<int> ranperm(GERADOR& g, int n);
// Gaussian deviate of mean 0 and variance 1 (polar method); every second call
// returns the deviate kept from the previous one. The kept deviate is shared
// by all generators.
FLT rangauss(GERADOR& g);
