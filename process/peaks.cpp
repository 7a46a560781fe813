#include "process/peaks.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include "core/base.h"

namespace {

double distancia(int l0, int c0, int l1, int c1) {
  const int64_t dl = int64_t(l0) - l1, dc = int64_t(c0) - c1;
  return sqrt(double(dl * dl + dc * dc));
}

// Distance from (l, c) to the nearest of the first k points of p (1e30 with
// none).
double distmin(const PONTOI2* p, int k, int l, int c) {
  double m = infinito;
  for (int i = 0; i < k; i++) {
    const double d = distancia(p[i].l, p[i].c, l, c);
    if (d < m) m = d;
  }
  return m;
}

// True when (l, c) is farther than x from every point of the list.
bool afastado(const std::vector<PARLC>& lista, int l, int c, double x) {
  for (const PARLC& p : lista)
    if (!(distancia(p.first, p.second, l, c) > x)) return false;
  return true;
}

// One scan of kminlmax: the best value (strictly better than `inicio` and than
// every earlier candidate) whose distance to the k points chosen is above x.
template <class IMG, class V, bool MIN>
bool escolhe(const IMG& a, V inicio, const PONTOI2* p, int k, double x, PONTOI2& pos) {
  V best = inicio;
  if (a.buf) {
    for (int i = 0; i < a.nl; i++) {
      const auto* row = a.lin[i];
      for (int j = 0; j < a.nc; j++) {
        const V v = V(row[j]);
        if (MIN ? v < best : v > best) {
          if (distmin(p, k, i, j) > x) {
            best = v;
            pos = PONTOI2(i, j);
          }
        }
      }
    }
  }
  return best != inicio;
}

template <class IMG, class V>
VETOR<PONTOI2> kminlmaxT(const IMG& a, int c, int d, double x, V vmin, V vmax) {
  if (c < 0 || d < 0 || x < 0) fatalError("Erro: kminlmax", "");
  const int64_t tot = int64_t(c) + d;
  if (tot > maxint32) fatalError("Erro VETOR::aloca - Falta memoria", "");
  VETOR<PONTOI2> r(static_cast<int>(tot));
  for (int k = 0; k < c; k++)
    if (!escolhe<IMG, V, true>(a, vmax, r.v, k, x, r.v[k])) fatalError("Erro inesperado 1", "");
  for (int k = c; k < int(tot); k++)
    if (!escolhe<IMG, V, false>(a, vmin, r.v, k, x, r.v[k])) fatalError("Erro inesperado 2", "");
  return r;
}

struct SLOT {
  FLT v;
  int l;
  int c;
};

// The k best pixels kept in k + 1 sorted slots (slot k takes the entry pushed
// out); a pixel enters when it beats slot k-1 and goes behind equal entries.
// Trailing entries that fail `fica` are dropped.
template <bool MAX, class FICA>
std::vector<PARLC> kargT(const IMGFLT& a, int k, FLT inicio, FICA fica) {
  std::vector<PARLC> r;
  if (k <= 0) return r;
  std::vector<SLOT> s(size_t(k) + 1, SLOT{inicio, 0, 0});
  if (a.buf) {
    for (int i = 0; i < a.nl; i++) {
      const FLT* row = a.lin[i];
      for (int j = 0; j < a.nc; j++) {
        const FLT v = row[j];
        if (MAX ? v > s[k - 1].v : v < s[k - 1].v) {
          s[k] = s[k - 1];
          int p = k - 1;
          while (p > 0 && (MAX ? v > s[p - 1].v : v < s[p - 1].v)) {
            s[p] = s[p - 1];
            p--;
          }
          s[p] = SLOT{v, i, j};
        }
      }
    }
  }
  s.pop_back();
  while (!s.empty() && !fica(s.back().v)) s.pop_back();
  r.reserve(s.size());
  for (const SLOT& e : s) r.push_back(PARLC(e.l, e.c));
  return r;
}

struct MENORV {
  bool operator()(const VALPIX& a, const VALPIX& b) const { return a.v < b.v; }
};
struct MAIORV {
  bool operator()(const VALPIX& a, const VALPIX& b) const { return a.v > b.v; }
};

// Pushes the pixels that pass `entra`, pops up to k spaced (x > 0) or plain
// (x <= 0) entries; CMP puts the preferred value on top.
template <class CMP, class ENTRA>
std::vector<PARLC> kheapT(const IMGFLT& a, int k, double x, ENTRA entra) {
  std::vector<VALPIX> h;
  if (a.buf)
    for (int i = 0; i < a.nl; i++) {
      const FLT* row = a.lin[i];
      for (int j = 0; j < a.nc; j++)
        if (entra(row[j])) h.push_back(VALPIX{row[j], i, j});
    }
  std::make_heap(h.begin(), h.end(), CMP());
  std::vector<PARLC> r;
  while (int(r.size()) < k && !h.empty()) {
    std::pop_heap(h.begin(), h.end(), CMP());
    const VALPIX e = h.back();
    h.pop_back();
    if (!(x > 0) || afastado(r, e.l, e.c, x)) r.push_back(PARLC(e.l, e.c));
  }
  return r;
}

template <bool MAX>
PONTOI2 argT(const IMGFLT& a) {
  PONTOI2 p(0, 0);
  if (a.nl < 1) return p;
  FLT best = a(0, 0);
  if (a.buf)
    for (int i = 0; i < a.nl; i++) {
      const FLT* row = a.lin[i];
      for (int j = 0; j < a.nc; j++)
        if (MAX ? row[j] > best : row[j] < best) {
          best = row[j];
          p = PONTOI2(i, j);
        }
    }
  return p;
}

}  // namespace

VETOR<PONTOI2> kminlmax(const IMGFLT& a, int c, int d, double x) {
  return kminlmaxT<IMGFLT, double>(a, c, d, x, -infinito, infinito);
}

VETOR<PONTOI2> kminlmax(IMGGRY a, int c, int d, double x) {
  return kminlmaxT<IMGGRY, int32_t>(a, c, d, x, minint32, maxint32);
}

std::vector<PARLC> kargmax(IMGFLT a, int k) {
  if (k > a.n) fatalError("Erro: kargmax a.n()<k", "");
  return kargT<true>(a, k, FLT(-infinito), [](FLT v) { return v > 0; });
}

std::vector<PARLC> kargmin(IMGFLT a, int k) {
  if (k > a.n) fatalError("Erro: kargmin a.n()<k", "");
  return kargT<false>(a, k, FLT(infinito), [](FLT v) { return v < 1; });
}

std::vector<PARLC> kminheap(IMGFLT a, int k, double x) {
  return kheapT<MAIORV>(a, k, x, [](FLT v) { return v < 1; });
}

std::vector<PARLC> kmaxheap(IMGFLT a, int k, double x) {
  return kheapT<MENORV>(a, k, x, [](FLT v) { return v > 0; });
}

void HEAPMAX::carrega(IMGFLT a) {
  if (!a.buf) return;
  for (int i = 0; i < a.nl; i++) {
    const FLT* row = a.lin[i];
    for (int j = 0; j < a.nc; j++)
      if (row[j] > 0) {
        heap.push_back(VALPIX{row[j], i, j});
        std::push_heap(heap.begin(), heap.end(), MENORV());
      }
  }
}

PARLC HEAPMAX::proximo(double x) {
  while (!heap.empty()) {
    std::pop_heap(heap.begin(), heap.end(), MENORV());
    const VALPIX e = heap.back();
    heap.pop_back();
    if (afastado(aceitos, e.l, e.c, x)) {
      aceitos.push_back(PARLC(e.l, e.c));
      return aceitos.back();
    }
  }
  return PARLC(-1, -1);
}

void HEAPMAX::desfaz() {
  if (!aceitos.empty()) aceitos.pop_back();
}

PONTOI2 argmax(IMGFLT a) { return argT<true>(a); }
PONTOI2 argmin(IMGFLT a) { return argT<false>(a); }
