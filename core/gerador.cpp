/*
 * Park-Miller steps on a masked state word, with integer, 32-bit, real, permutation and Gaussian
 * draws built on them. Every draw advances the GERADOR it is given. rangauss also keeps one spare
 * deviate in a file-level variable that all generators share.
 */
#include "core/gerador.h"

#include <cmath>

GERADOR gerador;

namespace {

// IM = IA·IQ + IR (16807·127773 + 2836), so Schrage's split keeps both products below 2^31.
constexpr int32_t IA = 16807, IM = 2147483647, IQ = 127773, IR = 2836;
constexpr double AM = 1.0 / IM;

// k := 16807 k mod (2^31 - 1) by Schrage's method in 32-bit integers.
inline int32_t passo(int32_t k) {
  int32_t q = k / IQ;
  k = IA * (k - q * IQ) - IR * q;
  if (k < 0) k += IM;
  return k;
}

// Unmasks, steps, stores masked; returns the new value.
inline int32_t avanca(GERADOR& g) {
  int32_t k = passo(g.estado ^ ranmask);
  g.estado = k ^ ranmask;
  return k;
}

bool gausspendente = false;
FLT gaussguardado = 0;

}  // namespace

int ranint(GERADOR& g) { return avanca(g); }

void ranseed(GERADOR& g, int seed) { ranseedv(g, seed); }

int ranseedv(GERADOR& g, int seed) {
  int32_t k = passo(seed ^ ranmask);
  g.estado = k ^ ranmask;
  return k;
}

uint32_t ranint2(GERADOR& g) {
  uint32_t k1 = uint32_t(avanca(g));
  uint32_t k2 = uint32_t(avanca(g));
  // In 32 bits, k2 << 8 drops the top eight bits of k2 before the XOR.
  return k1 ^ (k2 << 8);
}

double randbl(GERADOR& g) {
  int32_t k = avanca(g);
  return double((long double)k * (long double)AM);
}

VETOR<int> ranperm(GERADOR& g, int n) {
  VETOR<int> p(n);
  for (int i = 0; i < n; i++) p.v[i] = i;
  if (n >= 3) {
    for (int i = 1; i <= n - 2; i++) {
      int k = avanca(g);
      // Position i−1 swaps with a j drawn from i..n−1, so it always takes a value from further on.
      // For n = 4, j is drawn from 1..3 and then from 2..3; n < 3 leaves the identity.
      int j = i + k % (n - i);
      int t = p.v[i - 1];
      p.v[i - 1] = p.v[j];
      p.v[j] = t;
    }
  }
  return p;
}

FLT rangauss(GERADOR& g) {
  // A negative state word drops any kept deviate, and a fresh pair is drawn.
  if (g.estado < 0) {
    gausspendente = false;
  } else if (gausspendente) {
    gausspendente = false;
    return gaussguardado;
  }
  FLT u, w, r;
  // Polar method: a point strictly inside the unit circle, with squared radius r, yields two
  // deviates u·f and w·f. One is returned and the other is kept for the next call.
  do {
    u = FLT(2.0 * randbl(g) - 1.0);
    w = FLT(2.0 * randbl(g) - 1.0);
    r = u * u + w * w;
  } while (!(r > 0 && r < 1));
  FLT f = FLT(std::sqrt(-2.0 * std::log(r) / r));
  gaussguardado = u * f;
  gausspendente = true;
  return w * f;
}
