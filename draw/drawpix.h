// Pixel writing shared by the drawing families: one traits class per image
// class, and the line rule with and without clipping.
//
// A pixel outside the image is not drawn; its value goes into the image's
// background element (IMGBIN: bit 0 of fundo; IMGYUV: the fundo of its block,
// which receives Y). Coordinates are int64 so that stamps and offsets around
// int32 coordinates cannot overflow.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstring>
#include "image/image.h"

namespace drawpix {

typedef int64_t I64;

template <class I>
struct Ops;

template <>
struct Ops<IMGBIN> {
  typedef bool V;
  static I64 rows(const IMGBIN& a) { return a.nl; }
  static I64 cols(const IMGBIN& a) { return a.nc; }
  static void set(IMGBIN& a, I64 l, I64 c, V v) {
    uint32_t& w = a.lin[l][c >> 5];
    const uint32_t m = 0x80000000u >> (c & 31);
    w = v ? (w | m) : (w & ~m);
  }
  static void outside(IMGBIN& a, V v) { a.fundo = v ? (a.fundo | 1u) : (a.fundo & ~1u); }
  // Inside columns c1..c2 of row l, a word at a time.
  static void span(IMGBIN& a, I64 l, I64 c1, I64 c2, V v) {
    uint32_t* row = a.lin[l];
    I64 w1 = c1 >> 5, w2 = c2 >> 5;
    const uint32_t m1 = ~0u >> (c1 & 31), m2 = ~0u << (31 - (c2 & 31));
    if (w1 == w2) {
      const uint32_t m = m1 & m2;
      row[w1] = v ? (row[w1] | m) : (row[w1] & ~m);
      return;
    }
    row[w1] = v ? (row[w1] | m1) : (row[w1] & ~m1);
    for (I64 k = w1 + 1; k < w2; k++) row[k] = v ? ~0u : 0u;
    row[w2] = v ? (row[w2] | m2) : (row[w2] & ~m2);
  }
};

// IMGGRY and IMGCOR: one element per pixel.
template <class I>
struct PlainOps {
  typedef typename I::PIXEL V;
  static I64 rows(const I& a) { return a.nl; }
  static I64 cols(const I& a) { return a.nc; }
  static void set(I& a, I64 l, I64 c, V v) { a.lin[l][c] = v; }
  static void outside(I& a, V v) { a.fundo = v; }
  static void span(I& a, I64 l, I64 c1, I64 c2, V v) { std::fill(a.lin[l] + c1, a.lin[l] + c2 + 1, v); }
};
template <>
struct Ops<IMGGRY> : PlainOps<IMGGRY> {};
template <>
struct Ops<IMGCOR> : PlainOps<IMGCOR> {};

// 4:2:0 pixel: Y into the luma sample, Cb and Cr into the two chroma samples.
template <>
struct Ops<IMGYUV> {
  typedef COR V;
  static I64 rows(const IMGYUV& a) { return a.nl; }
  static I64 cols(const IMGYUV& a) { return a.nc; }
  static void set(IMGYUV& a, I64 l, I64 c, V v) {
    BYTE* b = a.img.buf;
    b[l * a.nc + c] = v.r;
    const I64 k = (l >> 1) * a.ncuv + (c >> 1);
    b[a.offu + k] = v.g;
    b[a.offv + k] = v.b;
  }
  static void outside(IMGYUV& a, V v) { a.img.fundo = v.r; }
  static void span(IMGYUV& a, I64 l, I64 c1, I64 c2, V v) {
    for (I64 c = c1; c <= c2; c++) set(a, l, c, v);
  }
};

template <class I>
inline bool inside(const I& a, I64 l, I64 c) {
  return l >= 0 && l < Ops<I>::rows(a) && c >= 0 && c < Ops<I>::cols(a);
}

// One pixel through the bounded access (mode n).
template <class I>
inline void put(I& a, I64 l, I64 c, typename Ops<I>::V v) {
  if (inside(a, l, c))
    Ops<I>::set(a, l, c, v);
  else
    Ops<I>::outside(a, v);
}

// Pixel at centred Cartesian (x, y): row lc - y, column cc + x (mode C).
template <class I>
inline void putxy(I& a, I64 x, I64 y, typename Ops<I>::V v) {
  put(a, I64(a.lc) - y, I64(a.cc) + x, v);
}

// Columns c1..c2 of row l; the pixels outside go into the background.
template <class I>
inline void hline(I& a, I64 l, I64 c1, I64 c2, typename Ops<I>::V v) {
  if (c1 > c2) return;
  const I64 nc = Ops<I>::cols(a);
  if (l < 0 || l >= Ops<I>::rows(a) || c2 < 0 || c1 >= nc) {
    Ops<I>::outside(a, v);
    return;
  }
  if (c1 < 0 || c2 >= nc) Ops<I>::outside(a, v);
  Ops<I>::span(a, l, c1 < 0 ? 0 : c1, c2 >= nc ? nc - 1 : c2, v);
}

// Square stamp of side w at (l, c): rows and columns from -(w/2) to w - 1 - w/2.
template <class I>
inline void stamp(I& a, I64 l, I64 c, I64 w, typename Ops<I>::V v) {
  if (w <= 0) return;
  I64 l0 = l - w / 2, c0 = c - w / 2, l1 = l0 + w - 1, c1 = c0 + w - 1;
  const I64 nl = Ops<I>::rows(a), nc = Ops<I>::cols(a);
  if (l0 < 0 || c0 < 0 || l1 >= nl || c1 >= nc) Ops<I>::outside(a, v);
  if (l0 < 0) l0 = 0;
  if (c0 < 0) c0 = 0;
  if (l1 >= nl) l1 = nl - 1;
  if (c1 >= nc) c1 = nc - 1;
  if (c0 > c1) return;
  for (I64 r = l0; r <= l1; r++) Ops<I>::span(a, r, c0, c1, v);
}

// The line rule from (a1, b1) to (a2, b2), a the row-like and b the
// column-like coordinate: b is the major axis when |b2 - b1| >= |a2 - a1|;
// the line is drawn from the end with the smaller major coordinate with the
// error rule e += 2d, if e >= D step the minor and e -= 2D. f(a, b) receives
// each pixel with a in [alo, ahi] and b in [blo, bhi]; the others are skipped.
// Returns true when some pixel of the line lies outside those bounds.
template <class F>
bool lineclip(I64 a1, I64 b1, I64 a2, I64 b2, I64 alo, I64 ahi, I64 blo, I64 bhi, F f) {
  const bool in1 = a1 >= alo && a1 <= ahi && b1 >= blo && b1 <= bhi;
  const bool in2 = a2 >= alo && a2 <= ahi && b2 >= blo && b2 <= bhi;
  const I64 da = a2 - a1, db = b2 - b1;
  const bool bmajor = (db < 0 ? -db : db) >= (da < 0 ? -da : da);
  I64 M1 = bmajor ? b1 : a1, m1 = bmajor ? a1 : b1, M2 = bmajor ? b2 : a2, m2 = bmajor ? a2 : b2;
  if (M2 < M1) {
    std::swap(M1, M2);
    std::swap(m1, m2);
  }
  const I64 Mlo = bmajor ? blo : alo, Mhi = bmajor ? bhi : ahi;
  const I64 mlo = bmajor ? alo : blo, mhi = bmajor ? ahi : bhi;
  const I64 D = M2 - M1, d = m2 >= m1 ? m2 - m1 : m1 - m2, s = m2 > m1 ? 1 : (m2 < m1 ? -1 : 0);
  const I64 k0 = Mlo - M1 > 0 ? Mlo - M1 : 0;
  const I64 k1 = Mhi - M1 < D ? Mhi - M1 : D;
  if (k0 > k1) return !(in1 && in2);
  // Minor offset and error at k0 from the closed form floor((2kd + D) / 2D).
  I64 q = 0, e = 0;
  if (k0 > 0) {
    const __int128 t = __int128(2) * k0 * d;
    q = I64((t + D) / (__int128(2) * D));
    e = I64(t - __int128(2) * D * q);
  }
  const I64 dd = 2 * d, DD = 2 * D;
  I64 m = m1 + s * q;
  // Pixels before the minor range are skipped; the loop ends past it.
  auto run = [&](auto g) {
    for (I64 k = k0; k <= k1; k++) {
      if (m >= mlo && m <= mhi)
        g(M1 + k, m);
      else if ((s > 0 && m > mhi) || (s < 0 && m < mlo))
        break;
      e += dd;
      if (e >= D) {
        m += s;
        e -= DD;
      }
    }
  };
  if (bmajor)
    run([&](I64 M, I64 mm) { f(mm, M); });
  else
    run([&](I64 M, I64 mm) { f(M, mm); });
  return !(in1 && in2);
}

// Every pixel of the line rule, unclipped.
template <class F>
void linerule(I64 a1, I64 b1, I64 a2, I64 b2, F f) {
  lineclip(a1, b1, a2, b2, INT64_MIN / 4, INT64_MAX / 4, INT64_MIN / 4, INT64_MAX / 4, f);
}

// One-pixel line in image coordinates, clipped; the background takes v when
// a pixel lies outside.
template <class I>
void line1(I& a, I64 l1, I64 c1, I64 l2, I64 c2, typename Ops<I>::V v) {
  const bool out = lineclip(l1, c1, l2, c2, 0, Ops<I>::rows(a) - 1, 0, Ops<I>::cols(a) - 1,
                            [&](I64 l, I64 c) { Ops<I>::set(a, l, c, v); });
  if (out) Ops<I>::outside(a, v);
}

// One-pixel line between centred Cartesian points: the rule runs on (y, x).
template <class I>
void line1xy(I& a, I64 x1, I64 y1, I64 x2, I64 y2, typename Ops<I>::V v) {
  const I64 lc = a.lc, cc = a.cc;
  // Rows 0..nl-1 are y from lc down to lc - nl + 1; columns are x + cc.
  const bool out = lineclip(y1, x1, y2, x2, lc - Ops<I>::rows(a) + 1, lc, -cc, Ops<I>::cols(a) - 1 - cc,
                            [&](I64 y, I64 x) { Ops<I>::set(a, lc - y, cc + x, v); });
  if (out) Ops<I>::outside(a, v);
}

// Line with a square stamp of side w at every pixel.
template <class I>
void linewide(I& a, I64 l1, I64 c1, I64 l2, I64 c2, typename Ops<I>::V v, I64 w) {
  if (w <= 0) return;
  if (w == 1) {
    line1(a, l1, c1, l2, c2, v);
    return;
  }
  // Stamps of pixels beyond these bounds do not reach the image.
  const I64 h = w / 2;
  bool out = lineclip(l1, c1, l2, c2, -(w - h), Ops<I>::rows(a) - 1 + h, -(w - h), Ops<I>::cols(a) - 1 + h,
                      [&](I64 l, I64 c) { stamp(a, l, c, w, v); });
  // Both end stamps inside hold every stamp inside.
  auto stampin = [&](I64 l, I64 c) {
    return inside(a, l - h, c - h) && inside(a, l - h + w - 1, c - h + w - 1);
  };
  if (out || !stampin(l1, c1) || !stampin(l2, c2)) Ops<I>::outside(a, v);
}

// Arrow from the tail (l1, c1) to the head (l2, c2) (see pens.h).
template <class I>
void arrowline(I& a, I64 l1, I64 c1, I64 l2, I64 c2, typename Ops<I>::V v);

}  // namespace drawpix
