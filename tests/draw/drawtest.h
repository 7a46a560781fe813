// Helpers shared by the drawing tests.
#pragma once
#include <cstdint>
#include <random>
#include <set>
#include <utility>
#include <vector>
#include "core/ponto.h"
#include "core/vetor.h"
#include "image/image.h"

typedef std::set<std::pair<int64_t, int64_t>> PIXSET;

// The pixels of a grey image that hold v.
inline PIXSET pixelsof(const IMGGRY& a, BYTE v = 255) {
  PIXSET s;
  for (int l = 0; l < a.nl; l++)
    for (int c = 0; c < a.nc; c++)
      if (a(l, c) == v) s.insert({l, c});
  return s;
}

// The black pixels of a bilevel image.
inline PIXSET blackof(const IMGBIN& a) {
  PIXSET s;
  for (int l = 0; l < a.nl; l++)
    for (int c = 0; c < a.nc; c++)
      if (!a(l, c)) s.insert({l, c});
  return s;
}

// The pixels of s that lie in an nl x nc image.
inline PIXSET inside(const PIXSET& s, int64_t nl, int64_t nc) {
  PIXSET r;
  for (auto& p : s)
    if (p.first >= 0 && p.first < nl && p.second >= 0 && p.second < nc) r.insert(p);
  return r;
}

// Line pixels from the closed form: the pixel at major offset k has minor
// offset floor((2kd + D) / 2D), drawn from the end with the smaller major
// coordinate; the column is the major axis when |dc| >= |dl|.
inline PIXSET refline(int64_t l1, int64_t c1, int64_t l2, int64_t c2) {
  PIXSET s;
  const bool cmajor = std::llabs(c2 - c1) >= std::llabs(l2 - l1);
  int64_t M1 = cmajor ? c1 : l1, m1 = cmajor ? l1 : c1, M2 = cmajor ? c2 : l2, m2 = cmajor ? l2 : c2;
  if (M2 < M1) {
    std::swap(M1, M2);
    std::swap(m1, m2);
  }
  const int64_t D = M2 - M1, d = std::llabs(m2 - m1), sg = m2 > m1 ? 1 : (m2 < m1 ? -1 : 0);
  for (int64_t k = 0; k <= D; k++) {
    const int64_t m = D == 0 ? m1 : m1 + sg * int64_t((__int128(2) * k * d + D) / (__int128(2) * D));
    if (cmajor)
      s.insert({m, M1 + k});
    else
      s.insert({M1 + k, m});
  }
  return s;
}

inline VETOR<PONTOI2> tovetor(const std::vector<PONTOI2>& v) {
  VETOR<PONTOI2> p(int(v.size()));
  for (size_t i = 0; i < v.size(); i++) p(int(i)) = v[i];
  return p;
}

// A rectilinear polygon: a histogram of 1 to 6 bars standing on row `base`,
// bar i over columns xs[i] .. xs[i+1] from row tops[i] (below `maxtop`) down.
inline std::vector<PONTOI2> histogram(std::mt19937& rng, int base, int maxtop, std::vector<int>& xs,
                                      std::vector<int>& tops) {
  const int m = 1 + int(rng() % 6);
  xs.clear();
  tops.clear();
  int x = int(rng() % 5);
  for (int i = 0; i <= m; i++, x += 1 + int(rng() % 8)) xs.push_back(x);
  for (int i = 0; i < m; i++) tops.push_back(int(rng() % unsigned(maxtop)));
  std::vector<PONTOI2> v = {{base, xs[0]}};
  for (int i = 0; i < m; i++) {
    v.push_back({tops[size_t(i)], xs[size_t(i)]});
    v.push_back({tops[size_t(i)], xs[size_t(i) + 1]});
  }
  v.push_back({base, xs[size_t(m)]});
  return v;
}
