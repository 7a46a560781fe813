#include "process/morph.h"

#include <cstdint>
#include <cstring>
#include <new>
#include <utility>
#include <vector>
#include "image/bitrows.h"

namespace {

typedef uint64_t U64;

// Window offsets [lo, hi] of one rectangle side (empty when side <= 0).
inline void window(bool erosion, int side, int64_t& lo, int64_t& hi) {
  const int64_t s = side;
  if (erosion) {
    lo = -((s - 1) / 2);
    hi = lo + s - 1;
  } else {
    hi = (s - 1) / 2;
    lo = hi - s + 1;
  }
}

inline uint32_t lastmask(int nc) {
  const int rem = nc & 31;
  return rem ? ~0u << (32 - rem) : ~0u;
}

// Erosion of the white set: and of the window, outside white. The outside
// value is the identity of the operation, so windows may be clipped.
struct Erosion {
  static constexpr bool erosion = true;
  static constexpr U64 id64 = ~U64(0);
  static constexpr uint32_t id32 = ~0u;
  static U64 f(U64 a, U64 b) { return a & b; }
};

// Dilation of the white set: or of the window, outside black.
struct Dilation {
  static constexpr bool erosion = false;
  static constexpr U64 id64 = 0;
  static constexpr uint32_t id32 = 0;
  static U64 f(U64 a, U64 b) { return a | b; }
};

template <class T>
void allocvec(std::vector<T>& v, size_t n) {
  try {
    v.assign(n, T());
  } catch (const std::bad_alloc&) {
    fatalError(IMGBIN::msgaloca, "");
  }
}

// Bit string of 64-bit words, bit 63 of word 0 first. b[k] op= (the string
// moved d bits towards its start), bits past the end reading the identity.
template <class Op>
void combine(U64* b, int64_t size, int64_t d) {
  const int64_t q = d >> 6;
  const int r = int(d & 63);
  if (q >= size) return;
  if (r == 0) {
    for (int64_t k = 0; k + q < size; k++) b[k] = Op::f(b[k], b[k + q]);
    return;
  }
  const int64_t lim = size - q - 1;  // b[k + q + 1] exists below lim
  U64 cur = b[q];
  int64_t k = 0;
  for (; k < lim; k++) {
    const U64 next = b[k + q + 1];  // read before b[k + q + 1] is written
    b[k] = Op::f(b[k], (cur << r) | (next >> (64 - r)));
    cur = next;
  }
  b[k] = Op::f(b[k], (cur << r) | (Op::id64 >> (64 - r)));
}

// An empty window: every pixel becomes the operation's start value; the fill
// bits keep their values.
template <class Op>
void fillid(IMGBIN& a) {
  const int nwl = a.nwl;
  const uint32_t m = lastmask(a.nc);
  for (int l = 0; l < a.nl; l++) {
    uint32_t* dst = a.lin[l];
    for (int k = 0; k < nwl - 1; k++) dst[k] = Op::id32;
    dst[nwl - 1] = (Op::id32 & m) | (dst[nwl - 1] & ~m);
  }
}

// First pass, in place: the nc-column window along every row. The fill bits
// keep their values.
template <class Op>
void rowpass(IMGBIN& a, int side) {
  const int nwl = a.nwl, nc = a.nc;
  const uint32_t m = lastmask(nc);
  if (side <= 0) return fillid<Op>(a);
  int64_t lo, hi;
  window(Op::erosion, side, lo, hi);
  if (lo < -(nc - 1)) lo = -(nc - 1);
  if (hi > nc - 1) hi = nc - 1;
  const int64_t len = hi - lo + 1;
  if (len == 1) return;
  // Buffer: pl words of outside pixels, the row, one more outside word.
  const int64_t pl = (-lo + 63) / 64;
  const int64_t dw = (int64_t(nc) + 63) / 64;
  const int64_t size = pl + dw + 1;
  const int start = int(64 * pl + lo);  // bit where column 0's window starts, 0..63
  std::vector<U64> buf;
  std::vector<uint32_t> row;
  allocvec(buf, size_t(size));
  allocvec(row, size_t(2 * dw));
  U64* b = buf.data();
  for (int l = 0; l < a.nl; l++) {
    uint32_t* src = a.lin[l];
    memcpy(row.data(), src, size_t(nwl) * 4);
    row[nwl - 1] = Op::erosion ? (row[nwl - 1] | ~m) : (row[nwl - 1] & m);
    for (int64_t k = nwl; k < 2 * dw; k++) row[k] = Op::id32;
    for (int64_t k = 0; k < pl; k++) b[k] = Op::id64;
    for (int64_t k = 0; k < dw; k++) b[pl + k] = (U64(row[2 * k]) << 32) | row[2 * k + 1];
    b[size - 1] = Op::id64;
    // Doubling: each bit becomes the operation over the span bits from it,
    // until the span reaches len.
    int64_t span = 1;
    while (2 * span <= len) {
      combine<Op>(b, size, span);
      span *= 2;
    }
    if (span < len) combine<Op>(b, size, len - span);
    // Column j takes bit start + j of the buffer.
    const uint32_t fill = src[nwl - 1] & ~m;
    for (int64_t k = 0; 2 * k < nwl; k++) {
      const U64 v = start ? (b[k] << start) | (b[k + 1] >> (64 - start)) : b[k];
      src[2 * k] = uint32_t(v >> 32);
      if (2 * k + 1 < nwl) src[2 * k + 1] = uint32_t(v);
    }
    src[nwl - 1] = (src[nwl - 1] & m) | fill;
  }
}

// 64-bit lanes per strip of the column pass.
constexpr int lanes = 8;
constexpr int stripw = 2 * lanes;  // 32-bit words per strip

// Second pass, in place: the nl-row window along every column, a strip of
// words at a time. Buffer row r stands for image row r + lo (outside rows are
// the identity), cut in blocks of len rows from r = 0; the window of output
// row i, buffer rows i..i+len-1, is the suffix of its block from i and the
// prefix of the next block up to i+len-1. The blocks are taken from the
// bottom up: each block's rows are loaded before its output rows are
// written, and the rows that later blocks load lie above them. The prefixes
// of the block below are kept from the previous step.
template <class Op>
void colpass(IMGBIN& a, int side) {
  const int nl = a.nl, nwl = a.nwl;
  if (side <= 0) return fillid<Op>(a);
  const uint32_t m = lastmask(a.nc);
  int64_t lo, hi;
  window(Op::erosion, side, lo, hi);
  if (lo < -(nl - 1)) lo = -(nl - 1);
  if (hi > nl - 1) hi = nl - 1;
  const int64_t len = hi - lo + 1;
  if (len == 1) return;
  const int64_t rows = nl + len - 1;
  const int64_t nblocks = (rows + len - 1) / len;
  std::vector<U64> buf;
  allocvec(buf, size_t(3 * len) * lanes);
  U64* x = buf.data();          // the block's rows
  U64* pnew = x + len * lanes;  // their prefixes
  U64* pold = pnew + len * lanes;  // prefixes of the block below
  for (int k0 = 0; k0 < nwl; k0 += stripw) {
    const int kw = nwl - k0 < stripw ? nwl - k0 : stripw;
    const bool last = k0 + kw == nwl;
    for (int64_t b = nblocks - 1; b >= 0; b--) {
      const int64_t r0 = b * len, r1 = r0 + len < rows ? r0 + len : rows;
      const int64_t n = r1 - r0;
      for (int64_t t = 0; t < n; t++) {
        U64* xr = x + t * lanes;
        const int64_t l = r0 + t + lo;
        if (l < 0 || l >= nl) {
          for (int k = 0; k < lanes; k++) xr[k] = Op::id64;
        } else if (kw == stripw) {
          memcpy(xr, a.lin[l] + k0, sizeof(U64) * lanes);
        } else {
          for (int k = 0; k < lanes; k++) xr[k] = Op::id64;
          memcpy(xr, a.lin[l] + k0, size_t(kw) * 4);
        }
        U64* pr = pnew + t * lanes;
        if (t == 0) {
          for (int k = 0; k < lanes; k++) pr[k] = xr[k];
        } else {
          const U64* q = pr - lanes;
          for (int k = 0; k < lanes; k++) pr[k] = Op::f(q[k], xr[k]);
        }
      }
      U64 suf[lanes];
      for (int64_t t = n - 1; t >= 0; t--) {
        const U64* xr = x + t * lanes;
        if (t == n - 1) {
          for (int k = 0; k < lanes; k++) suf[k] = xr[k];
        } else {
          for (int k = 0; k < lanes; k++) suf[k] = Op::f(suf[k], xr[k]);
        }
        const int64_t r = r0 + t;
        if (r >= nl) continue;
        U64 o[lanes];
        if (t == 0) {
          for (int k = 0; k < lanes; k++) o[k] = suf[k];  // the window is this block
        } else {
          const U64* p = pold + (t - 1) * lanes;  // row r + len - 1 of the block below
          for (int k = 0; k < lanes; k++) o[k] = Op::f(suf[k], p[k]);
        }
        uint32_t* dst = a.lin[r] + k0;
        if (kw == stripw && !last) {
          memcpy(dst, o, sizeof(o));
        } else {
          uint32_t out[stripw];
          memcpy(out, o, sizeof(out));
          if (last) out[kw - 1] = (out[kw - 1] & m) | (dst[kw - 1] & ~m);
          memcpy(dst, out, size_t(kw) * 4);
        }
      }
      U64* t = pold;
      pold = pnew;
      pnew = t;
    }
  }
}

template <class Op>
IMGBIN rectbin(IMGBIN a, int nl, int nc) {
  a.fundo = Op::erosion ? 1u : 0u;
  if (!a.buf) return a;
  rowpass<Op>(a, nc);
  colpass<Op>(a, nl);
  return a;
}

// Grey and floating rectangles: the running extreme over the window, read in
// increasing position, replaced only by a strictly better value. Reads outside
// the image give the source's fundo (a repeated read of one value changes
// nothing, so each side's outside part is read once).
template <class T, bool Erosion>
inline void better(T x, T& m) {
  if (Erosion ? (x < m) : (x > m)) m = x;
}

template <class I, bool Erosion>
void rowpassgen(const I& a, I& w, int side, typename I::PIXEL start) {
  typedef typename I::PIXEL T;
  const int nc = a.nc;
  int64_t lo, hi;
  window(Erosion, side, lo, hi);
  for (int l = 0; l < a.nl; l++) {
    const T* src = a.lin[l];
    T* dst = w.lin[l];
    for (int j = 0; j < nc; j++) {
      T m = start;
      if (side > 0) {
        int64_t p0 = j + lo, p1 = j + hi;
        if (p0 < 0) {
          better<T, Erosion>(a.fundo, m);
          p0 = 0;
        }
        const bool right = p1 > nc - 1;
        if (right) p1 = nc - 1;
        for (int64_t p = p0; p <= p1; p++) better<T, Erosion>(src[p], m);
        if (right) better<T, Erosion>(a.fundo, m);
      }
      dst[j] = m;
    }
  }
}

template <class I, bool Erosion>
void colpassgen(const I& w, I& a, int side, typename I::PIXEL start) {
  typedef typename I::PIXEL T;
  const int nl = a.nl, nc = a.nc;
  int64_t lo, hi;
  window(Erosion, side, lo, hi);
  for (int i = 0; i < nl; i++) {
    T* dst = a.lin[i];
    for (int j = 0; j < nc; j++) dst[j] = start;
    if (side <= 0) continue;
    int64_t p0 = i + lo, p1 = i + hi;
    if (p0 < 0) {
      for (int j = 0; j < nc; j++) better<T, Erosion>(w.fundo, dst[j]);
      p0 = 0;
    }
    const bool below = p1 > nl - 1;
    if (below) p1 = nl - 1;
    for (int64_t p = p0; p <= p1; p++) {
      const T* src = w.lin[p];
      for (int j = 0; j < nc; j++) better<T, Erosion>(src[j], dst[j]);
    }
    if (below)
      for (int j = 0; j < nc; j++) better<T, Erosion>(w.fundo, dst[j]);
  }
}

template <class I, bool Erosion>
I rectgen(I a, int nl, int nc, typename I::PIXEL start) {
  if (!a.buf) return a;
  I w(a.nl, a.nc);
  w.fundo = a.fundo;
  rowpassgen<I, Erosion>(a, w, nc, start);
  colpassgen<I, Erosion>(w, a, nl, start);
  return a;
}

struct Offset {
  int dl, dc;
};

// Offsets of the 1-cells of e: (k - e.lc, m - e.cc), or reflected.
std::vector<Offset> binmembers(const IMGBIN& e, bool reflect) {
  std::vector<Offset> v;
  if (!e.buf) return v;
  for (int k = 0; k < e.nl; k++)
    for (int m = 0; m < e.nc; m++)
      if (bitat(e, k, m)) {
        const Offset o{k - e.lc, m - e.cc};
        v.push_back(reflect ? Offset{-o.dl, -o.dc} : o);
      }
  return v;
}

struct Member {
  int dl, dc, h;
};

std::vector<Member> shtmembers(const IMGSHT& e, bool reflect) {
  std::vector<Member> v;
  if (!e.buf) return v;
  for (int k = 0; k < e.nl; k++)
    for (int m = 0; m < e.nc; m++) {
      const SHT h = e.lin[k][m];
      if (h == minsht) continue;
      const int dl = k - e.lc, dc = m - e.cc;
      v.push_back(reflect ? Member{-dl, -dc, h} : Member{dl, dc, h});
    }
  return v;
}

inline BYTE clampbyte(int v) { return BYTE(v < 0 ? 0 : (v > 255 ? 255 : v)); }

// Grey erosion (minimum of pixel - height) or dilation (maximum of pixel +
// height, reflected element) with a structuring element of heights.
template <bool Erosion>
IMGGRY greyelement(IMGGRY a, const IMGSHT& e) {
  const int start = Erosion ? 255 : 0;
  a.fundo = BYTE(start);
  const std::vector<Member> mem = shtmembers(e, !Erosion);
  IMGGRY r(a.nl, a.nc);
  for (int i = 0; i < r.nl && r.buf; i++)
    for (int j = 0; j < r.nc; j++) {
      int m = start;
      for (const Member& o : mem) {
        const int v = clampbyte(int(a(i + o.dl, j + o.dc)) + (Erosion ? -o.h : o.h));
        if (Erosion ? v < m : v > m) m = v;
      }
      r.lin[i][j] = BYTE(m);
    }
  return r;
}

}  // namespace

IMGBIN erode(IMGBIN a, int nl, int nc) { return rectbin<Erosion>(std::move(a), nl, nc); }
IMGBIN dilate(IMGBIN a, int nl, int nc) { return rectbin<Dilation>(std::move(a), nl, nc); }

IMGGRY erode(IMGGRY a, int nl, int nc) {
  a.fundo = 255;
  return rectgen<IMGGRY, true>(std::move(a), nl, nc, BYTE(255));
}
IMGGRY dilate(IMGGRY a, int nl, int nc) {
  a.fundo = 0;
  return rectgen<IMGGRY, false>(std::move(a), nl, nc, BYTE(0));
}
IMGFLT erode(IMGFLT a, int nl, int nc) { return rectgen<IMGFLT, true>(std::move(a), nl, nc, FLT(1e30)); }
IMGFLT dilate(IMGFLT a, int nl, int nc) { return rectgen<IMGFLT, false>(std::move(a), nl, nc, FLT(-1e30)); }

IMGBIN erode(IMGBIN a, const IMGBIN& e) {
  a.fundo = 1;
  const std::vector<Offset> mem = binmembers(e, false);
  IMGBIN r(a.nl, a.nc);
  const IMGBIN& ca = a;
  bitfill(r, [&](int i, int j) {
    for (const Offset& o : mem)
      if (!ca(i + o.dl, j + o.dc)) return false;
    return true;
  });
  return r;
}

IMGBIN dilate(IMGBIN a, const IMGBIN& e) {
  a.fundo = 0;
  const std::vector<Offset> mem = binmembers(e, true);
  IMGBIN r(a.nl, a.nc);
  const IMGBIN& ca = a;
  bitfill(r, [&](int i, int j) {
    for (const Offset& o : mem)
      if (ca(i + o.dl, j + o.dc)) return true;
    return false;
  });
  return r;
}

IMGGRY erode(IMGGRY a, const IMGSHT& e) { return greyelement<true>(std::move(a), e); }
IMGGRY dilate(IMGGRY a, const IMGSHT& e) { return greyelement<false>(std::move(a), e); }

IMGBIN hitmiss(const IMGBIN& a, const IMGGRY& t) {
  struct Cell {
    int dl, dc;
    bool white;
  };
  std::vector<Cell> cells;
  for (int k = 0; k < t.nl && t.buf; k++)
    for (int m = 0; m < t.nc; m++) {
      const BYTE v = t.lin[k][m];
      if (v == 0 || v == 255) cells.push_back(Cell{k - t.lc, m - t.cc, v == 255});
    }
  IMGBIN r(a.nl, a.nc);
  r.fundo = 0;
  bitfill(r, [&](int i, int j) {
    for (const Cell& c : cells)
      if (a(i + c.dl, j + c.dc) != c.white) return false;
    return true;
  });
  return r;
}

IMGBIN primint(const IMGBIN& a, const IMGBIN& e1, const IMGBIN& e2) {
  if (e1.nl != e2.nl || e1.nc != e2.nc) fatalError("Erro primint: e1 e e2 devem ter mesmas dimensoes", "");
  if (e1.lc != e2.lc || e1.cc != e2.cc) fatalError("Erro primint: e1 e e2 devem mesmos centros", "");
  struct Cell {
    int dl, dc;
    bool white;  // must be white (1 in e1), else must be black (0 in e2)
  };
  std::vector<Cell> cells;
  for (int k = 0; k < e1.nl && e1.buf; k++)
    for (int m = 0; m < e1.nc; m++) {
      if (bitat(e1, k, m)) cells.push_back(Cell{k - e1.lc, m - e1.cc, true});
      if (!bitat(e2, k, m)) cells.push_back(Cell{k - e1.lc, m - e1.cc, false});
    }
  IMGBIN r(a.nl, a.nc);
  bitfill(r, [&](int i, int j) {
    for (const Cell& c : cells)
      if (a(i + c.dl, j + c.dc) != c.white) return false;
    return true;
  });
  return r;
}
