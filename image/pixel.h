// Pixel types of the image classes and the bit reference of IMGBIN.
#pragma once
#include <complex>
#include <cstdint>
#include "core/types.h"

// Colour pixel: red, green, blue, three bytes back to back.
struct COR {
  BYTE r, g, b;
  COR() = default;  // undefined channels, like the pixels of a fresh IMGCOR
  constexpr COR(BYTE r_, BYTE g_, BYTE b_) : r(r_), g(g_), b(b_) {}
};
static_assert(sizeof(COR) == 3, "COR must be three packed bytes");

// Complex pixel of IMGCPX: real part first; a default-made CPX is (0, 0).
typedef std::complex<FLT> CPX;
static_assert(sizeof(CPX) == 2 * sizeof(FLT), "CPX must be two FLT");

// Reference to one bit of a 32-bit word: `w` points at the word, `m` holds the
// bit's mask. Assigning another REFBIT copies the bit value, not the reference.
class REFBIT {
 public:
  uint32_t* w;
  uint32_t m;

  REFBIT(uint32_t* w_, uint32_t m_) : w(w_), m(m_) {}
  REFBIT(const REFBIT&) = default;

  operator bool() const { return (*w & m) != 0; }
  REFBIT& operator=(bool b) {
    if (b)
      *w |= m;
    else
      *w &= ~m;
    return *this;
  }
  REFBIT& operator=(const REFBIT& o) { return *this = bool(o); }
};

// 0 below 0 (and for NaN), 255 above 255, otherwise floor(v + 0.5) (the
// truncation of a non-negative value).
inline BYTE arred255(double v) {
  if (!(v >= 0)) return 0;
  if (v > 255) return 255;
  return BYTE(int(v + 0.5));
}

// Unit-to-byte: a value on the 0..1 scale to BYTE. Below 0 (or not a number)
// 0, above 1 255, otherwise x 255 truncated.
inline BYTE tobyte(double x) {
  if (!(x >= 0)) return 0;
  if (x > 1) return 255;
  return BYTE(x * 255.0);
}

// Helpers on single colour pixels.
COR operator~(COR a);              // (255 - r, 255 - g, 255 - b)
COR operator||(COR a, COR b);      // channel-wise maximum
COR operator&&(COR a, COR b);      // channel-wise minimum
bool operator==(COR a, COR b);
bool operator!=(COR a, COR b);
void rgb2bgr(COR& a);              // swaps red and blue in place

// Reverses the order of the four bytes of a 4-byte value in place.
template <class T>
inline void invbytes(T& x) {
  static_assert(sizeof(T) == 4, "invbytes takes a 4-byte value");
  unsigned char* p = reinterpret_cast<unsigned char*>(&x);
  unsigned char t = p[0];
  p[0] = p[3];
  p[3] = t;
  t = p[1];
  p[1] = p[2];
  p[2] = t;
}
