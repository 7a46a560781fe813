// Shared by the filter tests: literal references that read every pixel
// through the access with the border letter, random data and comparisons.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include "core/vetor.h"
#include "image/image.h"

namespace filtertest {

inline BYTE rnd255(double v) { return v < 0 ? 0 : v > 255 ? 255 : BYTE(floor(v + 0.5)); }

// ---- Literal reference implementations: every read through the access
// with the border letter, sums in the stated order and precision. ----

template <class IMG>
IMG refconvsep(IMG a, const VETOR<double>& k, char borda) {
  typedef typename IMG::PIXEL T;
  const int n = k.n(), h = n / 2;
  IMG w(a.nl, a.nc);
  for (int i = 0; i < a.nl; i++)
    for (int j = 0; j < a.nc; j++) {
      double s = 0;
      for (int t = 0; t < n; t++) s += k.v[t] * double(a(i, j + (n - 1 - h) - t, borda));
      w(i, j) = T(s);
    }
  for (int j = 0; j < a.nc; j++)
    for (int i = 0; i < a.nl; i++) {
      double s = 0;
      for (int t = 0; t < n; t++) s += k.v[t] * double(w(i + (n - 1 - h) - t, j, borda));
      a(i, j) = T(s);
    }
  return a;
}

template <class IMG>
IMG refconvx(const IMG& a, const VETOR<double>& k, char borda, bool colunas) {
  typedef typename IMG::PIXEL T;
  const int n = k.n(), h = n / 2;
  IMG r(a.nl, a.nc);
  for (int i = 0; i < a.nl; i++)
    for (int j = 0; j < a.nc; j++) {
      double s = 0;
      for (int t = 0; t < n; t++)
        s += k.v[t] * double(colunas ? a(i + (n - 1 - h) - t, j, borda) : a(i, j + (n - 1 - h) - t, borda));
      r(i, j) = T(s);
    }
  return r;
}

template <class IMG>
IMG refconv(const IMG& a, const IMG& k, char borda) {
  typedef typename IMG::PIXEL T;
  IMG r(a.nl, a.nc);
  for (int y = 0; y < a.nl; y++)
    for (int x = 0; x < a.nc; x++) {
      double s = 0;
      for (int i = 0; i < k.nl; i++)
        for (int j = 0; j < k.nc; j++) s += double(k(i, j)) * double(a(y + k.lc - i, x + k.cc - j, borda));
      r(y, x) = T(s);
    }
  return r;
}


// ---- Random data and comparisons ----

inline std::mt19937 rng(12345);

inline int sorteia(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
inline double sorteiad(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); }

inline IMGGRY grisaleat(int nl, int nc, int maxv = 255) {
  IMGGRY a(nl, nc);
  for (int i = 0; i < a.n; i++) a.buf[i] = BYTE(sorteia(0, maxv));
  a.fundo = BYTE(sorteia(0, 255));
  return a;
}

template <class IMG>
IMG realaleat(int nl, int nc) {
  typedef typename IMG::PIXEL T;
  IMG a(nl, nc);
  for (int i = 0; i < a.n; i++) a.buf[i] = T(sorteiad(-100, 300));
  a.fundo = T(sorteiad(-50, 50));
  a.lc = sorteia(-2, nl + 1);  // exercised by the centred border letters
  a.cc = sorteia(-2, nc + 1);
  return a;
}

inline VETOR<double> kernelaleat(int n) {
  VETOR<double> k(n);
  for (int i = 0; i < n; i++) k(i) = sorteiad(-1, 1);
  return k;
}

// Pixels compared bit for bit, with the fields.
template <class IMG>
::testing::AssertionResult iguais(const IMG& a, const IMG& b) {
  typedef typename IMG::PIXEL T;
  if (a.nl != b.nl || a.nc != b.nc) return ::testing::AssertionFailure() << "size";
  if (a.lc != b.lc || a.cc != b.cc) return ::testing::AssertionFailure() << "centre";
  if (std::memcmp(&a.fundo, &b.fundo, sizeof(T)) != 0) return ::testing::AssertionFailure() << "fundo";
  for (int i = 0; i < a.n; i++)
    if (std::memcmp(a.buf + i, b.buf + i, sizeof(T)) != 0)
      return ::testing::AssertionFailure() << "pixel (" << i / a.nc << ", " << i % a.nc << ")";
  return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult iguaiscor(const IMGCOR& a, const IMGCOR& b) {
  if (a.nl != b.nl || a.nc != b.nc) return ::testing::AssertionFailure() << "size";
  for (int i = 0; i < a.n; i++)
    if (!(a.buf[i] == b.buf[i])) return ::testing::AssertionFailure() << "pixel " << i;
  return ::testing::AssertionSuccess();
}

struct TAM {
  int nl, nc;
};
inline const TAM tamanhos[] = {{1, 1}, {1, 9}, {8, 1}, {2, 2}, {5, 6}, {6, 5}, {13, 17}, {24, 31}, {40, 33}};

// Border letters that read outside without ending the program, letters and numbers.
inline const char bordas[] = {'x', 'n', 'r', 'c', 's', 'N', 'X', 'C', char(0), char(1), char(3), char(4)};

inline std::string nomeborda(char b) { return b >= 32 ? std::string(1, b) : std::to_string(int(b)); }

}  // namespace filtertest
