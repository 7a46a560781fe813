#include "process/components.h"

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

IMGBIN areafilter(const IMGBIN& a, int n) {
  IMGGRY g(a);
  g.fundo = 255;
  IMGBIN r(a.nl, a.nc, true);
  if (!g.buf) return r;
  for (int l = 0; l < g.nl; l++)
    for (int c = 0; c < g.nc; c++)
      if (g.lin[l][c] == 0 && floodcount(l, c, g) >= n) floodpaint(l, c, g, r);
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
