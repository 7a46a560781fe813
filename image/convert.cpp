// Conversions between image classes: converting constructors, converting
// assignments and converte. Each pixel rule also maps fundo.
#include <cmath>
#include "image/bitrows.h"
#include "image/image.h"

namespace {

// The channel total as an int, 0 to 765, so three BYTE values cannot wrap.
inline int sum(COR x) { return int(x.r) + int(x.g) + int(x.b); }

// Magnitude of a complex pixel, scaled by its larger part; not a number when
// either part is not a number.
inline FLT magnitude(CPX x) {
  const FLT ar = std::fabs(x.real()), ai = std::fabs(x.imag());
  if (std::isnan(ar) || std::isnan(ai)) return ar + ai;
  const FLT s = ar > ai ? ar : ai;
  // Both parts zero returns 0 at once, which also keeps the divisions below from computing 0/0.
  if (s == 0) return 0;
  // Dividing by the larger part keeps a and b within 1, so the squares cannot overflow; for 3+4i,
  // s = 4, a = 0.75, b = 1, and 4 sqrt(1.5625) = 5.
  const FLT a = x.real() / s, b = x.imag() / s;
  return s * std::sqrt(a * a + b * b);
}

inline bool white(const IMGBIN& s) { return (s.fundo & 1u) != 0; }

// Pixel-block source and destination.
template <class D, class S, class F>
inline void convlin(D& d, const S& s, F f) {
  // The background is mapped even when there are no pixels, so an empty image still takes the
  // source's fundo.
  d.fundo = f(s.fundo);
  if (!d.buf || !s.buf) return;
  // Counts d.n elements in both buffers, so the two must hold the same number; the CONVERSION
  // macro sizes d from s before calling.
  for (int i = 0; i < d.n; i++) d.buf[i] = f(s.buf[i]);
}

// IMGBIN destination.
template <class S, class F>
inline void convtobin(IMGBIN& d, const S& s, F f) {
  d.fundo = f(s.fundo) ? 1u : 0u;
  if (!s.buf) return;
  // Each bit is the rule applied to the source pixel at row l, column c, read through the source's
  // row pointers.
  bitfill(d, [&](int l, int c) { return f(s.lin[l][c]); });
}

// IMGBIN source.
template <class D, class F>
inline void convfrombin(D& d, const IMGBIN& s, F f) {
  d.fundo = f(white(s));
  if (!d.buf || !s.buf) return;
  // Walks d's rows and columns and reads s by the same indices, so s must be at least d's size.
  for (int l = 0; l < d.nl; l++) {
    auto* p = d.lin[l];
    for (int c = 0; c < d.nc; c++) p[c] = f(bitat(s, l, c));
  }
}

}  // namespace

void converte(IMGBIN& d, const IMGGRY& s) {
  convtobin(d, s, [](BYTE x) { return x >= 128; });
}
void converte(IMGBIN& d, const IMGCOR& s) {
  // 382 is half of 765 rounded down: (128,128,127) sums to 383 and is white, (127,128,127) sums to
  // 382 and is black.
  convtobin(d, s, [](COR x) { return sum(x) > 382; });
}
void converte(IMGBIN& d, const IMGFLT& s) {
  // Written as !(x < 0.5) so that 0.5 and NaN both give white.
  convtobin(d, s, [](FLT x) { return !(x < 0.5f); });
}
void converte(IMGBIN& d, const IMGCPX& s) {
  // A NaN part gives a NaN magnitude, which also lands on white; 0.3+0.4i has magnitude 0.5 and is
  // white.
  convtobin(d, s, [](CPX x) { return !(magnitude(x) < 0.5f); });
}

void converte(IMGGRY& d, const IMGBIN& s) {
  convfrombin(d, s, [](bool x) { return BYTE(x ? 255 : 0); });
}
void converte(IMGGRY& d, const IMGCOR& s) {
  // Adding 1 before dividing rounds the mean to nearest: sum 2 gives 1, sum 1 gives 0, 765 gives
  // 255.
  convlin(d, s, [](COR x) { return BYTE((sum(x) + 1) / 3); });
}
void converte(IMGGRY& d, const IMGSHT& s) {
  // Clamped to the byte range: -5 gives 0, 300 gives 255.
  convlin(d, s, [](SHT x) { return BYTE(x < 0 ? 0 : (x > 255 ? 255 : x)); });
}
void converte(IMGGRY& d, const IMGFLT& s) {
  convlin(d, s, [](FLT x) { return tobyte(double(x)); });
}
void converte(IMGGRY& d, const IMGDBL& s) {
  convlin(d, s, [](double x) { return tobyte(x); });
}

void converte(IMGCOR& d, const IMGBIN& s) {
  convfrombin(d, s, [](bool x) { return x ? COR(255, 255, 255) : COR(0, 0, 0); });
}
void converte(IMGCOR& d, const IMGGRY& s) {
  convlin(d, s, [](BYTE x) { return COR(x, x, x); });
}
void converte(IMGCOR& d, const IMGFLT& s) {
  convlin(d, s, [](FLT x) {
    const BYTE v = tobyte(double(x));
    return COR(v, v, v);
  });
}

void converte(IMGSHT& d, const IMGGRY& s) {
  convlin(d, s, [](BYTE x) { return SHT(x); });
}

void converte(IMGFLT& d, const IMGBIN& s) {
  convfrombin(d, s, [](bool x) { return x ? FLT(1) : FLT(0); });
}
void converte(IMGFLT& d, const IMGGRY& s) {
  convlin(d, s, [](BYTE x) { return FLT(x / 255.0); });
}
void converte(IMGFLT& d, const IMGCOR& s) {
  convlin(d, s, [](COR x) { return FLT(sum(x) / 765.0); });
}
void converte(IMGFLT& d, const IMGDBL& s) {
  convlin(d, s, [](double x) { return FLT(x); });
}

void converte(IMGDBL& d, const IMGBIN& s) {
  convfrombin(d, s, [](bool x) { return x ? 1.0 : 0.0; });
}
void converte(IMGDBL& d, const IMGGRY& s) {
  convlin(d, s, [](BYTE x) { return x / 255.0; });
}
void converte(IMGDBL& d, const IMGCOR& s) {
  convlin(d, s, [](COR x) { return sum(x) / 765.0; });
}
void converte(IMGDBL& d, const IMGFLT& s) {
  convlin(d, s, [](FLT x) { return double(x); });
}

void converte(IMGCPX& d, const IMGBIN& s) {
  convfrombin(d, s, [](bool x) { return x ? CPX(1, 0) : CPX(0, 0); });
}
void converte(IMGCPX& d, const IMGGRY& s) {
  convlin(d, s, [](BYTE x) { return CPX(FLT(x / 255.0), 0); });
}
void converte(IMGCPX& d, const IMGCOR& s) {
  convlin(d, s, [](COR x) { return CPX(FLT(sum(x) / 765.0), 0); });
}
void converte(IMGCPX& d, const IMGFLT& s) {
  convlin(d, s, [](FLT x) { return CPX(x, 0); });
}

// Constructor: sized from the source, origin at the centre. Assignment:
// re-allocated only when the size differs, then refilled.
#define CONVERSION(X, Y)                             \
  X::X(const Y& o) : X() {                           \
    redim(o.nl, o.nc);                               \
    converte(*this, o);                              \
  }                                                  \
  X& X::operator=(const Y& o) {                      \
    if (o.nl != nl || o.nc != nc) redim(o.nl, o.nc); \
    converte(*this, o);                              \
    return *this;                                    \
  }

// Each line defines both the constructor and the assignment for one pair; the resize before
// converte gives the buffer loops above equal sizes.
CONVERSION(IMGBIN, IMGGRY)
CONVERSION(IMGBIN, IMGCOR)
CONVERSION(IMGBIN, IMGFLT)
CONVERSION(IMGBIN, IMGCPX)
CONVERSION(IMGGRY, IMGBIN)
CONVERSION(IMGGRY, IMGCOR)
CONVERSION(IMGGRY, IMGSHT)
CONVERSION(IMGGRY, IMGFLT)
CONVERSION(IMGGRY, IMGDBL)
CONVERSION(IMGCOR, IMGBIN)
CONVERSION(IMGCOR, IMGGRY)
CONVERSION(IMGCOR, IMGFLT)
CONVERSION(IMGSHT, IMGGRY)
CONVERSION(IMGFLT, IMGBIN)
CONVERSION(IMGFLT, IMGGRY)
CONVERSION(IMGFLT, IMGCOR)
CONVERSION(IMGFLT, IMGDBL)
CONVERSION(IMGDBL, IMGBIN)
CONVERSION(IMGDBL, IMGGRY)
CONVERSION(IMGDBL, IMGCOR)
CONVERSION(IMGDBL, IMGFLT)
CONVERSION(IMGCPX, IMGBIN)
CONVERSION(IMGCPX, IMGGRY)
CONVERSION(IMGCPX, IMGCOR)
CONVERSION(IMGCPX, IMGFLT)
