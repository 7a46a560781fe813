// Small point types in two, three and four dimensions, real and integer.
#pragma once
#include <cstdint>
#include <ostream>
#include "core/base.h"
#include "core/vetor.h"

// Point types as plain value structs: PONTO2, PONTO3 and PONTO4 hold doubles, while PONTOI2,
// PONTOI3 and PONTOI4 hold int32 values. Real to integer conversions send each coordinate through
// satint; integer to real conversions are exact. The forward declarations let each integer type
// declare its conversion from a real type that is still incomplete; the definition follows inline
// once that type is complete. The 2D pair uses named fields, l mapping to x and c to y, and the
// others use an array v.
template <class T>
class MATRIZ;

struct PONTO2;
struct PONTO3;
struct PONTO4;

struct PONTOI2 {
  int32_t l, c;
  PONTOI2() : l(0), c(0) {}
  PONTOI2(int32_t l0, int32_t c0) : l(l0), c(c0) {}
  // Defined after PONTO2, which is only declared at this point.
  PONTOI2(const PONTO2& p);
  PONTOI2& operator=(const PONTO2& p);
  PONTOI2(const PONTOI2&) = default;
  PONTOI2& operator=(const PONTOI2&) = default;
};

struct PONTO2 {
  double x, y;
  PONTO2() : x(0), y(0) {}
  PONTO2(double x0, double y0) : x(x0), y(y0) {}
  // int32 to double is exact, so no coordinate changes value.
  PONTO2(const PONTOI2& p) : x(p.l), y(p.c) {}
  PONTO2& operator=(const PONTOI2& p) {
    x = p.l;
    y = p.c;
    return *this;
  }
  PONTO2(const PONTO2&) = default;
  PONTO2& operator=(const PONTO2&) = default;
};

inline PONTOI2::PONTOI2(const PONTO2& p) : l(satint(p.x)), c(satint(p.y)) {}
inline PONTOI2& PONTOI2::operator=(const PONTO2& p) {
  l = satint(p.x);
  c = satint(p.y);
  return *this;
}

struct PONTOI3 {
  int32_t v[3];
  PONTOI3() : v{0, 0, 0} {}
  // Built from doubles, so every coordinate goes through satint like the PONTO3 conversion.
  PONTOI3(double a, double b, double c) : v{satint(a), satint(b), satint(c)} {}
  PONTOI3(const PONTO3& p);
  PONTOI3& operator=(const PONTO3& p);
  PONTOI3(const PONTOI3&) = default;
  PONTOI3& operator=(const PONTOI3&) = default;
};

struct PONTO3 {
  double v[3];
  PONTO3() : v{0, 0, 0} {}
  PONTO3(double a, double b, double c) : v{a, b, c} {}
  PONTO3(const PONTOI3& p) : v{double(p.v[0]), double(p.v[1]), double(p.v[2])} {}
  PONTO3(const PONTO3&) = default;
  PONTO3& operator=(const PONTO3&) = default;
  // Coordinate i (0..2); any other index is fatal.
  double& operator()(int i) {
    // Casting to unsigned turns a negative i into a large value, so one test rejects both ends; -1
    // becomes 4294967295.
    if (unsigned(i) > 2u) fatalError("Indice invalida PONTO3", "");
    return v[i];
  }
  // Reuses the checked non-const overload through const_cast; that overload only returns a
  // reference and writes nothing.
  const double& operator()(int i) const { return const_cast<PONTO3&>(*this)(i); }
};

inline PONTOI3::PONTOI3(const PONTO3& p) : v{satint(p.v[0]), satint(p.v[1]), satint(p.v[2])} {}
inline PONTOI3& PONTOI3::operator=(const PONTO3& p) {
  for (int i = 0; i < 3; i++) v[i] = satint(p.v[i]);
  return *this;
}

struct PONTOI4 {
  int32_t v[4];
  PONTOI4() : v{0, 0, 0, 0} {}
  PONTOI4(double a, double b, double c, double d) : v{satint(a), satint(b), satint(c), satint(d)} {}
  PONTOI4(const PONTO4& p);
  PONTOI4& operator=(const PONTO4& p);
  PONTOI4(const PONTOI4&) = default;
  PONTOI4& operator=(const PONTOI4&) = default;
};

struct PONTO4 {
  double v[4];
  PONTO4() : v{0, 0, 0, 0} {}
  PONTO4(double a, double b, double c, double d) : v{a, b, c, d} {}
  PONTO4(const PONTOI4& p) : v{double(p.v[0]), double(p.v[1]), double(p.v[2]), double(p.v[3])} {}
  PONTO4(const PONTO4&) = default;
  PONTO4& operator=(const PONTO4&) = default;
};

inline PONTOI4::PONTOI4(const PONTO4& p)
    : v{satint(p.v[0]), satint(p.v[1]), satint(p.v[2]), satint(p.v[3])} {}
inline PONTOI4& PONTOI4::operator=(const PONTO4& p) {
  for (int i = 0; i < 4; i++) v[i] = satint(p.v[i]);
  return *this;
}

// Four int32 in order.
PONTOI4 int2pontoi4(int32_t a, int32_t b, int32_t c, int32_t d);

// Each prints its coordinates in brackets separated by single blanks, with no newline; PONTOI2(3,
// -1) gives "[3 -1]".
std::ostream& operator<<(std::ostream& s, const PONTOI2& p);
std::ostream& operator<<(std::ostream& s, const PONTO2& p);
std::ostream& operator<<(std::ostream& s, const PONTO3& p);
std::ostream& operator<<(std::ostream& s, const PONTOI3& p);
std::ostream& operator<<(std::ostream& s, const PONTO4& p);
std::ostream& operator<<(std::ostream& s, const PONTOI4& p);
// "n=<count> [" then each point and a blank, then "]" and an end of line.
std::ostream& operator<<(std::ostream& s, const VETOR<PONTOI2>& v);

// Products with small matrices: M p treats p as a column, p M as a row.
PONTO3 operator*(const MATRIZ<double>& m, const PONTO3& p);
// p M equals the transpose of M times p: r_i = sum over j of p_j m(j, i).
PONTO3 operator*(const PONTO3& p, const MATRIZ<double>& m);
PONTO2 operator*(const MATRIZ<double>& m, const PONTO2& p);
PONTO2 operator*(const PONTO2& p, const MATRIZ<double>& m);

// Sign of the cross product of p1 - p0 and p2 - p0: 1, -1 or 0.
int orient(const PONTOI2& p0, const PONTOI2& p1, const PONTOI2& p2);
int orient(const PONTO2& p0, const PONTO2& p1, const PONTO2& p2);
// 1 when segment p0-p1 properly crosses p2-p3, 0 when not, -1 when degenerate.
int cruza(const PONTOI2& p0, const PONTOI2& p1, const PONTOI2& p2, const PONTOI2& p3);
