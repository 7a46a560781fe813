/*
 * Defines stream output for the point types, products of points with 2x2 and 3x3 matrices, and
 * orientation and segment-crossing tests. Each matrix product checks the matrix size before
 * reading any element, and cruza is built from four orient calls on integer points.
 */
#include "core/ponto.h"
#include <cmath>
#include "core/matriz.h"

PONTOI4 int2pontoi4(int32_t a, int32_t b, int32_t c, int32_t d) {
  PONTOI4 p;
  p.v[0] = a;
  p.v[1] = b;
  p.v[2] = c;
  p.v[3] = d;
  return p;
}

std::ostream& operator<<(std::ostream& s, const PONTOI2& p) { return s << '[' << p.l << ' ' << p.c << ']'; }
std::ostream& operator<<(std::ostream& s, const PONTO2& p) { return s << '[' << p.x << ' ' << p.y << ']'; }
std::ostream& operator<<(std::ostream& s, const PONTO3& p) {
  return s << '[' << p.v[0] << ' ' << p.v[1] << ' ' << p.v[2] << ']';
}
std::ostream& operator<<(std::ostream& s, const PONTOI3& p) {
  return s << '[' << p.v[0] << ' ' << p.v[1] << ' ' << p.v[2] << ']';
}
std::ostream& operator<<(std::ostream& s, const PONTO4& p) {
  return s << '[' << p.v[0] << ' ' << p.v[1] << ' ' << p.v[2] << ' ' << p.v[3] << ']';
}
std::ostream& operator<<(std::ostream& s, const PONTOI4& p) {
  return s << '[' << p.v[0] << ' ' << p.v[1] << ' ' << p.v[2] << ' ' << p.v[3] << ']';
}

// std::endl also flushes the stream.
std::ostream& operator<<(std::ostream& s, const VETOR<PONTOI2>& v) {
  s << "n=" << v.n() << " [";
  for (int i = 0; i < v.n(); i++) s << v(i) << ' ';
  return s << ']' << std::endl;
}

// Fatal unless m is exactly 3x3.
static void check3x3(const MATRIZ<double>& m) {
  if (m.nl != 3 || m.nc != 3) fatalError("PONTO3 operator*: Matriz deve ser 3x3", "");
}
static void check2x2(const MATRIZ<double>& m) {
  if (m.nl != 2 || m.nc != 2) fatalError("PONTO2 operator*: Matriz deve ser 2x2", "");
}

PONTO3 operator*(const MATRIZ<double>& m, const PONTO3& p) {
  check3x3(m);
  PONTO3 r;
  for (int i = 0; i < 3; i++) {
    double s = 0;
    for (int j = 0; j < 3; j++) s += m(i, j) * p(j);
    r(i) = s;
  }
  return r;
}

// Same size check as M p; only the order of the indices into m differs.
PONTO3 operator*(const PONTO3& p, const MATRIZ<double>& m) {
  check3x3(m);
  PONTO3 r;
  for (int i = 0; i < 3; i++) {
    double s = 0;
    for (int j = 0; j < 3; j++) s += p(j) * m(j, i);
    r(i) = s;
  }
  return r;
}

PONTO2 operator*(const MATRIZ<double>& m, const PONTO2& p) {
  check2x2(m);
  double x = 0, y = 0;
  x += m(0, 0) * p.x;
  x += m(0, 1) * p.y;
  y += m(1, 0) * p.x;
  y += m(1, 1) * p.y;
  return PONTO2(x, y);
}

PONTO2 operator*(const PONTO2& p, const MATRIZ<double>& m) {
  check2x2(m);
  double x = 0, y = 0;
  x += p.x * m(0, 0);
  x += p.y * m(1, 0);
  y += p.x * m(0, 1);
  y += p.y * m(1, 1);
  return PONTO2(x, y);
}

__extension__ typedef __int128 int128;

// Differences in 64 bits, products in 128: exact for every int32 input.
int orient(const PONTOI2& p0, const PONTOI2& p1, const PONTOI2& p2) {
  // Coordinate differences reach up to 2^32 and their products up to 2^64, hence 128 bits; p0 =
  // (0,0), p1 = (1,0), p2 = (0,1) gives 1*1 - 0*0 = 1, so 1.
  int128 v = int128(int64_t(p1.l) - p0.l) * (int64_t(p2.c) - p0.c) -
             int128(int64_t(p1.c) - p0.c) * (int64_t(p2.l) - p0.l);
  return v > 0 ? 1 : (v < 0 ? -1 : 0);
}

int orient(const PONTO2& p0, const PONTO2& p1, const PONTO2& p2) {
  double v = (p1.x - p0.x) * (p2.y - p0.y) - (p1.y - p0.y) * (p2.x - p0.x);
  // Cross products smaller in magnitude than epsilon count as collinear, so nearly collinear real
  // points give 0.
  if (fabs(v) < epsilon || v == 0) return 0;
  if (v > 0) return 1;
  return -1;
}

int cruza(const PONTOI2& p0, const PONTOI2& p1, const PONTOI2& p2, const PONTOI2& p3) {
  // m and o are the sides of p3 and p2 relative to p1-p0, and r and t are the sides of p0 and p1
  // relative to p2-p3; an endpoint on the other line returns -1 at once. For p0 = (0,0), p1 =
  // (2,2), p2 = (0,2), p3 = (2,0): m = 1, o = -1, r = -1, t = 1, so the result is 1.
  int m = orient(p1, p0, p3);
  int o = orient(p1, p0, p2);
  if (m == 0 || o == 0) return -1;
  int r = orient(p2, p3, p0);
  int t = orient(p2, p3, p1);
  if (r == 0 || t == 0) return -1;
  return (m * o == -1 && r * t == -1) ? 1 : 0;
}
