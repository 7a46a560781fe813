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

// The crossings of one edge: f(row, column) for each counted row within
// rows rlo..rhi. Returns the number of counted rows, in range or not.
template <class F>
I64 crossrule(I64 l1, I64 c1, bool f1, I64 l2, I64 c2, bool f2, I64 rlo, I64 rhi, F f) {
  if (l2 < l1) {
    std::swap(l1, l2);
    std::swap(c1, c2);
    std::swap(f1, f2);
  }
  const I64 D = l2 - l1;
  if (D == 0) {
    if (!(f1 && f2)) return 0;
    if (l1 >= rlo && l1 <= rhi) f(l1, c1);
    return 1;
  }
  const I64 first = f1 ? l1 : l1 + 1, last = f2 ? l2 : l2 - 1;
  if (first > last) return 0;
  const I64 d = c2 >= c1 ? c2 - c1 : c1 - c2, s = c2 > c1 ? 1 : (c2 < c1 ? -1 : 0);
  const I64 a = std::max(first, rlo), b = std::min(last, rhi);
  if (a <= b) {
    // Column and error at row a, as the incremental rule leaves them.
    const __int128 t = __int128(2) * (a - l1) * d;
    const I64 q = I64((t + D) / (__int128(2) * D));
    I64 e = I64(t - __int128(2) * D * q), c = c1 + s * q;
    // Per row 2d = qd 2D + rd: qd whole steps, and one more when e + rd >= D.
    const I64 qd = (2 * d) / (2 * D), rd = (2 * d) % (2 * D), sq = s * qd;
    for (I64 l = a; l <= b; l++) {
      f(l, c);
      c += sq;
      e += rd;
      if (e >= D) {
        c += s;
        e -= 2 * D;
      }
    }
  }
  return last - first + 1;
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
  const I64 rlo = INT32_MIN, rhi = INT32_MAX;
  std::vector<uint64_t> k;
  const int n = p.n();
  if (n == 0) return k;
  const VETORBIT fl = polyflags(p);
  size_t rows = 0;
  for (int i = 0; i < n; i++) {
    const I64 dl = I64(p.v[(i + 1) % n].l) - p.v[i].l;
    rows += size_t(std::min(dl < 0 ? -dl : dl, rhi - rlo)) + 1;
  }
  reserve(k, rows);
  I64 total = 0;
  for (int i = 0; i < n; i++) {
    const PONTOI2 a = p.v[i], b = p.v[(i + 1) % n];
    if (a.l == b.l) continue;  // a horizontal edge's flag is clear: nothing
    total += crossrule(a.l, a.c, fl(i), b.l, b.c, false, rlo, rhi, [&](I64 l, I64 c) { k.push_back(key(l, c)); });
  }
  if (total % 2) fatalError("Erro: priority_queue tem numero impar de elementos", "");
  std::sort(k.begin(), k.end());
  return k;
}

// Fill: the crossings of rows 0..nl-1 bucketed by row (counted first, then
// placed), each row's few columns sorted, spans between pairs; the parity
// check counts the rows outside the image too.
template <class I>
void fillpoly_(I& a, const VETOR<PONTOI2>& p, typename Ops<I>::V v) {
  const int n = p.n();
  if (n == 0) return;
  const VETORBIT fl = polyflags(p);
  I64 pmin = p.v[0].l, pmax = p.v[0].l;
  for (int i = 1; i < n; i++) {
    pmin = std::min<I64>(pmin, p.v[i].l);
    pmax = std::max<I64>(pmax, p.v[i].l);
  }
  const I64 r0 = std::max<I64>(pmin, 0), r1 = std::min<I64>(pmax, Ops<I>::rows(a) - 1);
  const size_t nr = r0 <= r1 ? size_t(r1 - r0 + 1) : 0;
  std::vector<int32_t> start;
  reserve(start, nr + 1);
  start.assign(nr + 1, 0);
  // Counted rows of each edge: the top row when its flag is set, never the
  // bottom row (edge i gives p(i) its flag and p(i+1) none).
  I64 total = 0;
  for (int i = 0; i < n; i++) {
    const PONTOI2 e1 = p.v[i], e2 = p.v[(i + 1) % n];
    if (e1.l == e2.l) continue;
    const bool down = e2.l > e1.l;
    const I64 first = down ? (fl(i) ? e1.l : I64(e1.l) + 1) : I64(e2.l) + 1;
    const I64 last = down ? I64(e2.l) - 1 : (fl(i) ? e1.l : I64(e1.l) - 1);
    if (first > last) continue;
    total += last - first + 1;
    const I64 x = std::max(first, r0), y = std::min(last, r1);
    if (x > y) continue;
    start[size_t(x - r0)]++;
    start[size_t(y - r0 + 1)]--;
  }
  if (total % 2) fatalError("Erro: priority_queue tem numero impar de elementos", "");
  // Counts, then the offset of each row's first crossing.
  int32_t run = 0, off = 0;
  for (size_t r = 0; r < nr; r++) {
    run += start[r];
    start[r] = off;
    off += run;
  }
  if (nr) start[nr] = off;
  if (total != off) Ops<I>::outside(a, v);  // spans on rows outside the image
  std::vector<int32_t> cols, pos(start);
  reserve(cols, size_t(off));
  cols.resize(size_t(off));
  for (int i = 0; i < n; i++) {
    const PONTOI2 e1 = p.v[i], e2 = p.v[(i + 1) % n];
    if (e1.l == e2.l) continue;
    crossrule(e1.l, e1.c, fl(i), e2.l, e2.c, false, r0, r1,
              [&](I64 l, I64 c) { cols[size_t(pos[size_t(l - r0)]++)] = int32_t(c); });
  }
  for (size_t r = 0; r < nr; r++) {
    int32_t* c = cols.data() + start[r];
    const int32_t k = start[r + 1] - start[r];
    if (k % 2) fatalError("Erro: p1.l()!=p2.l()", "");
    if (k == 2) {
      if (c[1] < c[0]) std::swap(c[0], c[1]);
    } else if (k > 2) {
      std::sort(c, c + k);
    }
    for (int32_t j = 0; j < k; j += 2) hline(a, r0 + I64(r), c[j], c[j + 1], v);
  }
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
  crossrule(l1, c1, f1, l2, c2, f2, INT32_MIN, INT32_MAX, [&](I64 l, I64 c) { q.push(PONTOI2(int32_t(l), int32_t(c))); });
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
