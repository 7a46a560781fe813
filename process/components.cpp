#include "process/components.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

struct Pos {
  int l, c;
};

const int dl8[8] = {-1, -1, -1, 0, 0, 1, 1, 1};
const int dc8[8] = {-1, 0, 1, -1, 1, -1, 0, 1};
const int dl4[4] = {-1, 1, 0, 0};
const int dc4[4] = {0, 0, -1, 1};

inline uint32_t lastmask(int nc) {
  const int rem = nc & 31;
  return rem ? ~0u << (32 - rem) : ~0u;
}

// Marks every 8-neighbour of each popped pixel holding `from` with `to` and
// pushes it; `visit` sees every popped pixel.
template <class F>
void flood8(int l, int c, IMGGRY& g, BYTE from, BYTE to, F visit) {
  std::vector<Pos> st;
  st.reserve(64);
  g(l, c) = to;
  st.push_back(Pos{l, c});
  while (!st.empty()) {
    const Pos p = st.back();
    st.pop_back();
    visit(p);
    for (int k = 0; k < 8; k++) {
      const int i = p.l + dl8[k], j = p.c + dc8[k];
      BYTE& v = g(i, j);
      if (v == from) {
        v = to;
        st.push_back(Pos{i, j});
      }
    }
  }
}

}  // namespace

int floodcount(int l, int c, IMGGRY& g) {
  int count = 0;
  flood8(l, c, g, 0, 64, [&](Pos) { count++; });
  return count;
}

void floodpaint(int l, int c, IMGGRY& g, IMGBIN& out) {
  flood8(l, c, g, 64, 128, [&](Pos p) { out(p.l, p.c) = false; });
}

void floodcentre(IMGBIN& a, int l, int c, int& lcentre, int& ccentre) {
  // A pixel is whitened when pushed, so it is pushed once; the whitened set
  // and the bounding box are those of the component.
  std::vector<Pos> st;
  st.reserve(64);
  int lmin = l, lmax = l, cmin = c, cmax = c;
  a(l, c) = true;
  st.push_back(Pos{l, c});
  while (!st.empty()) {
    const Pos p = st.back();
    st.pop_back();
    if (p.l < lmin) lmin = p.l;
    if (p.l > lmax) lmax = p.l;
    if (p.c < cmin) cmin = p.c;
    if (p.c > cmax) cmax = p.c;
    for (int k = 0; k < 4; k++) {
      const int i = p.l + dl4[k], j = p.c + dc4[k];
      REFBIT b = a(i, j);
      if (!b) {
        b = true;
        st.push_back(Pos{i, j});
      }
    }
  }
  lcentre = (lmin + lmax) / 2;
  ccentre = (cmin + cmax) / 2;
}

namespace {

// The first black (branco false) or white (branco true) pixel of row w at or
// after column c; nc when there is none.
int proximo(const uint32_t* w, int c, int nc, bool branco) {
  const int nwl = (nc + 31) >> 5;
  for (int k = c >> 5; k < nwl; k++) {
    uint32_t b = branco ? w[k] : ~w[k];
    if (k == c >> 5) b &= ~0u >> (c & 31);
    if (b) return std::min(nc, 32 * k + __builtin_clz(b));
  }
  return nc;
}

// Columns c0 .. c1 - 1 of row w set black.
void pretos(uint32_t* w, int c0, int c1) {
  for (int c = c0; c < c1;) {
    const int k = c >> 5, fim = std::min(c1, 32 * k + 32);
    const uint32_t m = (~0u >> (c & 31)) & ~(fim - 32 * k == 32 ? 0u : ~0u >> (fim - 32 * k));
    w[k] &= ~m;
    c = fim;
  }
}

int raiz(std::vector<int>& pai, int i) {
  while (pai[size_t(i)] != i) i = pai[size_t(i)] = pai[size_t(pai[size_t(i)])];
  return i;
}

}  // namespace

IMGBIN areafilter(const IMGBIN& a, int n) {
  // The black runs of each row, joined with the runs of the row above that
  // they touch (corners included); a component's size is the sum of its runs.
  IMGBIN r(a.nl, a.nc, true);
  if (!a.buf) return r;
  std::vector<int> c0, c1, pai, inicio(size_t(a.nl) + 1, 0);
  for (int l = 0; l < a.nl; l++) {
    inicio[size_t(l)] = int(c0.size());
    for (int c = proximo(a.lin[l], 0, a.nc, false); c < a.nc;) {
      const int fim = proximo(a.lin[l], c, a.nc, true);
      c0.push_back(c);
      c1.push_back(fim);
      pai.push_back(int(pai.size()));
      c = proximo(a.lin[l], fim, a.nc, false);
    }
    if (l == 0) continue;
    for (int i = inicio[size_t(l) - 1], j = inicio[size_t(l)]; i < inicio[size_t(l)] && j < int(c0.size());) {
      if (c0[size_t(i)] <= c1[size_t(j)] && c0[size_t(j)] <= c1[size_t(i)]) {
        const int x = raiz(pai, i), y = raiz(pai, j);
        if (x != y) pai[size_t(std::max(x, y))] = std::min(x, y);
      }
      if (c1[size_t(i)] < c1[size_t(j)])
        i++;
      else
        j++;
    }
  }
  inicio[size_t(a.nl)] = int(c0.size());
  std::vector<int64_t> area(c0.size(), 0);
  for (size_t i = 0; i < c0.size(); i++) area[size_t(raiz(pai, int(i)))] += c1[i] - c0[i];
  for (int l = 0; l < a.nl; l++)
    for (int i = inicio[size_t(l)]; i < inicio[size_t(l) + 1]; i++)
      if (area[size_t(raiz(pai, i))] >= n) pretos(r.lin[l], c0[size_t(i)], c1[size_t(i)]);
  return r;
}

IMGBIN compcentres(IMGBIN a) {
  // The result takes a's block: the scan whitens every component, and each
  // centre is set black once the scan has passed the row below it, where no
  // component found later can reach it.
  a.fundo = 1;
  a.lc = int((int64_t(a.nl) - 1) / 2);
  a.cc = int((int64_t(a.nc) - 1) / 2);
  if (!a.buf) return a;
  const uint32_t fill = ~lastmask(a.nc);
  const int last = a.nwl - 1;
  std::vector<Pos> pendentes;
  auto poe = [&](int ate) {
    size_t k = 0;
    for (const Pos& p : pendentes)
      if (p.l <= ate)
        a.lin[p.l][p.c >> 5] &= ~(0x80000000u >> (p.c & 31));
      else
        pendentes[k++] = p;
    pendentes.resize(k);
  };
  for (int l = 0; l < a.nl; l++) {
    if (!pendentes.empty()) poe(l - 2);
    for (int k = 0; k <= last; k++)
      for (;;) {
        // Whitening a component only sets bits, so the word is read again
        // after each one for the next black pixel to its right.
        uint32_t w = a.lin[l][k];
        if (k == last) w |= fill;
        if (w == ~0u) break;
        const int c = 32 * k + __builtin_clz(~w);
        Pos p;
        floodcentre(a, l, c, p.l, p.c);
        pendentes.push_back(p);
      }
  }
  poe(a.nl);
  for (int l = 0; l < a.nl; l++) a.lin[l][last] &= ~fill;  // fill bits cleared, as allocation leaves them
  return a;
}
