#include "draw/polyfill.h"

#include <algorithm>
#include <new>
#include "draw/drawpix.h"

using namespace drawpix;

namespace {

// Sort key of a point: row, then column.
inline uint64_t key(I64 l, I64 c) {
  return (uint64_t(uint32_t(int32_t(l)) ^ 0x80000000u) << 32) | (uint32_t(int32_t(c)) ^ 0x80000000u);
}
inline PONTOI2 unkey(uint64_t k) {
  return PONTOI2(int32_t(uint32_t(k >> 32) ^ 0x80000000u), int32_t(uint32_t(k) ^ 0x80000000u));
}

// The crossings of one edge: f(row, column) per counted row.
template <class F>
void crossrule(I64 l1, I64 c1, bool f1, I64 l2, I64 c2, bool f2, F f) {
  if (l2 < l1) {
    std::swap(l1, l2);
    std::swap(c1, c2);
    std::swap(f1, f2);
  }
  const I64 D = l2 - l1;
  if (D == 0) {
    if (f1 && f2) f(l1, c1);
    return;
  }
  const I64 d = c2 >= c1 ? c2 - c1 : c1 - c2, s = c2 > c1 ? 1 : (c2 < c1 ? -1 : 0);
  I64 c = c1, e = 0;
  auto step = [&] {
    e += 2 * d;
    if (e >= D) {
      const I64 t = (e - D) / (2 * D) + 1;
      c += s * t;
      e -= 2 * D * t;
    }
  };
  I64 l = l1;
  if (!f1) {
    step();
    l++;
  }
  const I64 last = f2 ? l2 : l2 - 1;
  for (; l <= last; l++) {
    f(l, c);
    step();
  }
}

template <class T>
void reserve(std::vector<T>& v, size_t n) {
  try {
    v.reserve(n);
  } catch (const std::bad_alloc&) {
    fatalError("Erro: polygon - falta memoria", "");
  }
}

// Crossings of the whole polygon as sorted keys, with the odd-count check.
std::vector<uint64_t> polycross(const VETOR<PONTOI2>& p) {
  std::vector<uint64_t> k;
  const int n = p.n();
  if (n == 0) return k;
  const VETORBIT fl = polyflags(p);
  size_t rows = 0;
  for (int i = 0; i < n; i++) {
    const I64 dl = I64(p.v[(i + 1) % n].l) - p.v[i].l;
    rows += size_t(dl < 0 ? -dl : dl) + 1;
  }
  reserve(k, rows);
  for (int i = 0; i < n; i++) {
    const PONTOI2 a = p.v[i], b = p.v[(i + 1) % n];
    if (a.l == b.l) continue;  // a horizontal edge's flag is clear: nothing
    crossrule(a.l, a.c, fl(i), b.l, b.c, false, [&](I64 l, I64 c) { k.push_back(key(l, c)); });
  }
  if (k.size() % 2) fatalError("Erro: priority_queue tem numero impar de elementos", "");
  std::sort(k.begin(), k.end());
  return k;
}

template <class I>
void fillpoly_(I& a, const VETOR<PONTOI2>& p, typename Ops<I>::V v) {
  const std::vector<uint64_t> k = polycross(p);
  for (size_t i = 0; i < k.size(); i += 2) {
    const PONTOI2 p1 = unkey(k[i]), p2 = unkey(k[i + 1]);
    if (p1.l != p2.l) fatalError("Erro: p1.l()!=p2.l()", "");
    hline(a, p1.l, p1.c, p2.c, v);
  }
  const int n = p.n();
  for (int i = 0; i < n; i++) {
    const PONTOI2 a1 = p.v[i], a2 = p.v[(i + 1) % n];
    line1(a, a1.l, a1.c, a2.l, a2.c, v);
  }
}

}  // namespace

VETORBIT polyflags(VETOR<PONTOI2> p) {
  const int n = p.n();
  VETORBIT f(n, false);
  for (int i = 0; i < n; i++) {
    const int32_t l = p.v[i].l, ln = p.v[(i + 1) % n].l;
    if (ln == l) continue;
    int k = 1;
    while (p.v[((i - k) % n + n) % n].l == l) k++;  // stops at i + 1 at the latest
    const int32_t lp = p.v[((i - k) % n + n) % n].l;
    f(i) = (lp < l) != (ln < l);
  }
  return f;
}

void edgecross(int l1, int c1, bool f1, int l2, int c2, bool f2, FILAPONTOI2& q) {
  crossrule(l1, c1, f1, l2, c2, f2, [&](I64 l, I64 c) { q.push(PONTOI2(int32_t(l), int32_t(c))); });
}

void edgeline(int l1, int c1, int l2, int c2, FILAPONTOI2& q) {
  linerule(l1, c1, l2, c2, [&](I64 l, I64 c) {
    const PONTOI2 x{int32_t(l), int32_t(c)};
    q.push(x);
    q.push(x);
  });
}

void fillpoly(IMGBIN& a, VETOR<PONTOI2> p, bool v) { fillpoly_(a, p, v); }
void fillpoly(IMGGRY& a, VETOR<PONTOI2> p, BYTE v) { fillpoly_(a, p, v); }
void fillpoly(IMGCOR& a, VETOR<PONTOI2> p, COR v) { fillpoly_(a, p, v); }

VETOR<PONTOI2> polypixels(VETOR<PONTOI2> p) {
  std::vector<uint64_t> k = polycross(p);
  const int n = p.n();
  for (int i = 0; i < n; i++) {
    const PONTOI2 a1 = p.v[i], a2 = p.v[(i + 1) % n];
    const I64 dl = I64(a2.l) - a1.l, dc = I64(a2.c) - a1.c;
    reserve(k, k.size() + 2 * size_t(std::max(dl < 0 ? -dl : dl, dc < 0 ? -dc : dc) + 1));
    linerule(a1.l, a1.c, a2.l, a2.c, [&](I64 l, I64 c) {
      k.push_back(key(l, c));
      k.push_back(key(l, c));
    });
  }
  std::sort(k.begin(), k.end());
  std::vector<PONTOI2> runs;
  for (size_t i = 0; i < k.size(); i += 2) {
    const PONTOI2 q1 = unkey(k[i]), q2 = unkey(k[i + 1]);
    if (q1.l != q2.l) fatalError(i == 0 ? "Erro: p1.l()!=p2.l()" : "Erro: q1.l()!=q2.l()", "");
    if (i > 0 && q1.l == runs.back().l && (q1.c == runs.back().c || I64(q1.c) == I64(runs.back().c) + 1)) {
      runs.back() = q2;
    } else {
      runs.push_back(q1);
      runs.push_back(q2);
    }
  }
  VETOR<PONTOI2> r(int(runs.size()));
  for (size_t i = 0; i < runs.size(); i++) r.v[i] = runs[i];
  return r;
}
