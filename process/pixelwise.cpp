/*
 * Pixelwise arithmetic, logic, comparisons and normalisations for the image classes. Most
 * operations go through a few helpers: binop combines two images of equal size pixel by pixel (a
 * size mismatch is a fatal error), unop maps one image into a new result, inplace rewrites the
 * pixels of an image taken by value, and unopinplace reuses an rvalue's block while giving it the
 * fields unop's result would have. Bilevel images are processed a 32-bit word at a time, and the
 * unused low bits of each row's last word are kept at 0. Float min-max normalisation finds its
 * extremes with a vectorised loop built to give the same bits as the scalar row-major loop.
 */
#include "process/pixelwise.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

namespace {

template <class I>
void samesize(const I& a, const I& b, const char* msg) {
  if (a.nl != b.nl || a.nc != b.nc) fatalError(msg, "");
}

// New image of a's size; fundo and every pixel from f of the two operands.
template <class I, class F>
I binop(const I& a, const I& b, const char* msg, F f) {
  // The size check comes first, so a mismatch stops the operation before any result is allocated;
  // fundo is combined as well, so the result's background follows the same rule as its pixels.
  samesize(a, b, msg);
  I r(a.nl, a.nc);
  r.fundo = f(a.fundo, b.fundo);
  if (r.buf && a.buf && b.buf)
    for (int i = 0; i < r.n; i++) r.buf[i] = f(a.buf[i], b.buf[i]);
  return r;
}

// New image of a's size, result class R; fundo and every pixel from f.
template <class R, class I, class F>
R unop(const I& a, F f) {
  R r(a.nl, a.nc);
  r.fundo = f(a.fundo);
  if (r.buf && a.buf)
    for (int i = 0; i < r.n; i++) r.buf[i] = f(a.buf[i]);
  return r;
}

// Every pixel of a changed in place by f.
template <class I, class F>
void inplace(I& a, F f) {
  if (a.buf)
    for (int i = 0; i < a.n; i++) a.buf[i] = f(a.buf[i]);
}

// The fields a new image of a's size has, with fundo v: what unop's result
// holds when it is formed in a's own block.
template <class I>
void comonova(I& a, typename I::PIXEL v) {
  a.fundo = v;
  // The computation is done in 64 bits so nl - 1 cannot overflow; for nl = 5 the centre row is 2,
  // and for nl = 4 it is 1.
  a.lc = int((int64_t(a.nl) - 1) / 2);
  a.cc = int((int64_t(a.nc) - 1) / 2);
}

// unop formed in a's own block.
template <class I, class F>
I unopinplace(I a, F f) {
  // f is applied to the old fundo only after the pixels are done, so it reads the operand's
  // background and not a value already mapped.
  inplace(a, f);
  comonova(a, f(a.fundo));
  return a;
}

// Mask of the pixel bits of a row's last word.
inline uint32_t lastmask(int nc) {
  const int rem = nc & 31;
  // Pixels are packed from the most significant bit, so for nc = 35, rem = 3 and the mask keeps
  // the top 3 bits (~0u << 29); a width that is a multiple of 32 fills the whole word and gets
  // ~0u.
  return rem ? ~0u << (32 - rem) : ~0u;
}

// IMGBIN result a word at a time; the result's fill bits are cleared.
template <class F>
IMGBIN binopbin(const IMGBIN& a, const IMGBIN& b, const char* msg, F f) {
  samesize(a, b, msg);
  IMGBIN r(a.nl, a.nc);
  r.fundo = f(a.fundo, b.fundo);
  if (r.buf && a.buf && b.buf) {
    const uint32_t m = lastmask(r.nc);
    const int nwl = r.nwl;
    for (int l = 0; l < r.nl; l++) {
      const uint32_t* pa = a.lin[l];
      const uint32_t* pb = b.lin[l];
      uint32_t* pr = r.lin[l];
      for (int k = 0; k < nwl; k++) pr[k] = f(pa[k], pb[k]);
      // f also runs on the fill bits, and for ^ or a complement they could turn to 1; clearing
      // them here keeps the rule that bits past the last column are 0.
      pr[nwl - 1] &= m;
    }
  }
  return r;
}

// The argument is 64-bit, so an int scalar near INT_MAX plus a byte does not overflow before
// clamping; for s = -300 and x = 100, -200 becomes 0.
inline BYTE clampbyte(int64_t v) { return BYTE(v < 0 ? 0 : (v > 255 ? 255 : v)); }

// Below 0 gives 0, above 255 gives 255, otherwise rounded half up.
inline BYTE roundbyte(double v) {
  if (v < 0) return 0;
  if (v > 255) return 255;
  // Ties go up: 127.5 gives 128, 127.49 gives 127.
  return BYTE(std::floor(v + 0.5));
}

// Modulus with scaling by the larger part.
inline double modulus(CPX x) {
  const double ar = std::fabs(double(x.real())), ai = std::fabs(double(x.imag()));
  const double s = ar > ai ? ar : ai;
  if (s == 0) return 0;
  const double a = double(x.real()) / s, b = double(x.imag()) / s;
  // Both parts are divided by the larger magnitude before squaring; for (3, 4), s = 4, a = 0.75, b
  // = 1, and the result is 4 * sqrt(1.5625) = 5.
  return s * std::sqrt(a * a + b * b);
}

inline FLT angle(CPX x) { return FLT(std::atan2(double(x.imag()), double(x.real()))); }

// The literals are joined at compile time, for example into "Erro IMGFLT::operator+ - As imagens
// nao tem o mesmo tamanho".
#define SIZEMSG(cls, op) ("Erro " cls "::" op " - As imagens nao tem o mesmo tamanho")

// Extremes in row-major order from pixel (0, 0), or fundo without pixels.
template <class I, class T>
void extremes(const I& a, T& mn, T& mx) {
  if (a.nl <= 0 || a.nc <= 0 || !a.buf) {
    mn = mx = a.fundo;
    return;
  }
  // The loop uses <= and >=, so among equal values the last one in row-major order is kept. This
  // only matters for a float +0 versus -0, which extremosfloat has to reproduce.
  mn = mx = a.buf[0];
  for (int i = 0; i < a.n; i++) {
    const T x = a.buf[i];
    if (x <= mn) mn = x;
    if (x >= mx) mx = x;
  }
}

// The loop above over n > 0 floats whose first is not a NaN, sixteen lanes
// at a time. Each lane keeps its last extreme as the loop would; the lanes'
// extreme values then decide, and among equal values only a zero can differ
// in its bits (its sign): the last zero of the row-major order then wins.
__attribute__((target_clones("avx512f", "avx2", "default")))
void extremosfloat(const FLT* p, int n, FLT& mn, FLT& mx) {
  typedef FLT v16f __attribute__((vector_size(16 * sizeof(FLT))));
  // Every lane starts from p[0]. A NaN fails both comparisons in the loop, so it never replaces a
  // lane value, just as in the scalar loop.
  v16f vmn = p[0] + v16f{}, vmx = vmn;
  int i = 0;
  for (; i + 16 <= n; i += 16) {
    v16f x;
    memcpy(&x, p + i, sizeof x);
    vmn = x <= vmn ? x : vmn;
    vmx = x >= vmx ? x : vmx;
  }
  // Lanes are merged with strict comparisons, and so is the tail of fewer than 16 pixels. Only the
  // value is decided here; which zero's sign wins is settled below.
  FLT a = p[0], b = p[0];
  for (int l = 0; l < 16; l++) {
    if (vmn[l] < a) a = vmn[l];
    if (vmx[l] > b) b = vmx[l];
  }
  for (; i < n; i++) {
    if (p[i] < a) a = p[i];
    if (p[i] > b) b = p[i];
  }
  auto ultimozero = [&]() {
    int k = n - 1;
    while (p[k] != 0) k--;
    return p[k];
  };
  mn = a == 0 ? ultimozero() : a;
  mx = b == 0 ? ultimozero() : b;
}

void extremes(const IMGFLT& a, FLT& mn, FLT& mx) {
  // A leading NaN would seed every lane with NaN and no comparison could replace it; the generic
  // loop handles that case, along with images that have no pixels.
  if (a.nl <= 0 || a.nc <= 0 || !a.buf || std::isnan(a.buf[0])) {
    extremes<IMGFLT, FLT>(a, mn, mx);
    return;
  }
  extremosfloat(a.buf, a.n, mn, mx);
}

// q[i] = (p[i] - lo) / r for i < n (q may be p). The loop is inlined into
// one multiversioned function per pixel type: clang does not multiversion
// templates.
template <class T>
__attribute__((always_inline)) inline void minmaxloop(const T* p, T* q, int n, double lo, double r) {
  // Each pixel is computed in double and converted back, so lo = 2 and r = 4 send 3 to 0.25, the
  // minimum to 0 and the maximum to 1.
  for (int i = 0; i < n; i++) q[i] = T((double(p[i]) - lo) / r);
}
__attribute__((target_clones("avx512f", "avx2", "default")))
void minmaxpixels(const FLT* p, FLT* q, int n, double lo, double r) { minmaxloop(p, q, n, lo, r); }
__attribute__((target_clones("avx512f", "avx2", "default")))
void minmaxpixels(const double* p, double* q, int n, double lo, double r) { minmaxloop(p, q, n, lo, r); }

// The range of minmaxnorm: false when it is below epsilon.
template <class I>
bool minmaxrange(const I& a, double& lo, double& r) {
  typename I::PIXEL mn, mx;
  extremes(a, mn, mx);
  lo = double(mn);
  r = double(mx) - lo;
  // The negated comparison also makes a NaN range count as usable, since r < epsilon is false for
  // NaN.
  return !(r < epsilon);
}

template <class I>
I minmaxnormreal(const I& a) {
  double lo, r;
  // A range below epsilon returns the input unchanged instead of dividing by an almost-zero r.
  if (!minmaxrange(a, lo, r)) return a;
  I out(a.nl, a.nc);
  if (out.buf && a.buf) minmaxpixels(a.buf, out.buf, out.n, lo, r);
  return out;
}

template <class I>
I contrastnormreal(I a, double k) {
  typedef typename I::PIXEL T;
  if (!a.buf) return a;
  const double n = double(a.n);
  double sum = 0;
  for (int i = 0; i < a.n; i++) sum += double(a.buf[i]);
  const double m = sum / n;
  double sq = 0;
  for (int i = 0; i < a.n; i++) {
    const double d = double(a.buf[i]) - m;
    sq += d * d;
  }
  // s is the sample standard deviation, with n - 1 in the divisor.
  const double s = std::sqrt(sq / (n - 1));
  const double den = 2 * k * s + epsilon;
  inplace(a, [&](T x) {
    // The mean maps to about 0.5 and k standard deviations either side map to 1 and 0; with m =
    // 10, s = 2 and k = 1, x = 12 gives 2/4 + 0.5 = 1 and x = 8 gives 0, before clipping to [0,
    // 1].
    double v = (double(x) - m + epsilon) / den + 0.5;
    if (v < 0) v = 0;
    if (v > 1) v = 1;
    return T(v);
  });
  return a;
}

}  // namespace

// ---- binary operators ----

IMGFLT operator+(const IMGFLT& a, const IMGFLT& b) {
  // Float pixels are widened to double for the operation and rounded back to FLT once; fundo is
  // combined in the same way.
  return binop(a, b, SIZEMSG("IMGFLT", "operator+"), [](FLT x, FLT y) { return FLT(double(x) + double(y)); });
}
IMGFLT operator-(const IMGFLT& a, const IMGFLT& b) {
  return binop(a, b, SIZEMSG("IMGFLT", "operator-"), [](FLT x, FLT y) { return FLT(double(x) - double(y)); });
}
IMGFLT operator*(const IMGFLT& a, const IMGFLT& b) {
  return binop(a, b, SIZEMSG("IMGFLT", "operator*"), [](FLT x, FLT y) { return FLT(double(x) * double(y)); });
}
IMGFLT operator/(const IMGFLT& a, const IMGFLT& b) {
  return binop(a, b, SIZEMSG("IMGFLT", "operator/"), [](FLT x, FLT y) { return FLT(double(x) / double(y)); });
}
// Fuzzy and/or are pixelwise minimum and maximum: 0.3 && 0.7 is 0.3 and 0.3 || 0.7 is 0.7. When x
// is NaN the comparison fails and y is returned.
IMGFLT operator&&(const IMGFLT& a, const IMGFLT& b) {
  return binop(a, b, SIZEMSG("IMGFLT", "operator&&"), [](FLT x, FLT y) { return x < y ? x : y; });
}
IMGFLT operator||(const IMGFLT& a, const IMGFLT& b) {
  return binop(a, b, SIZEMSG("IMGFLT", "operator||"), [](FLT x, FLT y) { return x > y ? x : y; });
}

IMGDBL operator+(const IMGDBL& a, const IMGDBL& b) {
  return binop(a, b, SIZEMSG("IMGDBL", "operator+"), [](double x, double y) { return x + y; });
}
IMGDBL operator-(const IMGDBL& a, const IMGDBL& b) {
  return binop(a, b, SIZEMSG("IMGDBL", "operator-"), [](double x, double y) { return x - y; });
}
IMGDBL operator*(const IMGDBL& a, const IMGDBL& b) {
  return binop(a, b, SIZEMSG("IMGDBL", "operator*"), [](double x, double y) { return x * y; });
}
IMGDBL operator/(const IMGDBL& a, const IMGDBL& b) {
  return binop(a, b, SIZEMSG("IMGDBL", "operator/"), [](double x, double y) { return x / y; });
}

IMGCPX operator+(const IMGCPX& a, const IMGCPX& b) {
  return binop(a, b, SIZEMSG("IMGCPX", "operator+"), [](CPX x, CPX y) { return x + y; });
}
IMGCPX operator-(const IMGCPX& a, const IMGCPX& b) {
  return binop(a, b, SIZEMSG("IMGCPX", "operator-"), [](CPX x, CPX y) { return x - y; });
}
IMGCPX operator*(const IMGCPX& a, const IMGCPX& b) {
  return binop(a, b, SIZEMSG("IMGCPX", "operator*"), [](CPX x, CPX y) { return x * y; });
}
IMGCPX operator/(const IMGCPX& a, const IMGCPX& b) {
  return binop(a, b, SIZEMSG("IMGCPX", "operator/"), [](CPX x, CPX y) { return x / y; });
}

IMGGRY add(const IMGGRY& a, const IMGGRY& b) {
  // Saturating addition: 200 + 100 gives 255 instead of wrapping to 44.
  return binop(a, b, SIZEMSG("IMGGRY", "add"), [](BYTE x, BYTE y) {
    const int v = int(x) + int(y);
    return BYTE(v > 255 ? 255 : v);
  });
}
IMGGRY sub(const IMGGRY& a, const IMGGRY& b) {
  return binop(a, b, SIZEMSG("IMGGRY", "sub"), [](BYTE x, BYTE y) {
    // Saturating subtraction: 50 - 100 gives 0.
    const int v = int(x) - int(y);
    return BYTE(v < 0 ? 0 : v);
  });
}
IMGGRY operator&&(const IMGGRY& a, const IMGGRY& b) {
  return binop(a, b, SIZEMSG("IMGGRY", "operator&&"), [](BYTE x, BYTE y) { return x < y ? x : y; });
}
IMGGRY operator||(const IMGGRY& a, const IMGGRY& b) {
  return binop(a, b, SIZEMSG("IMGGRY", "operator||"), [](BYTE x, BYTE y) { return x > y ? x : y; });
}

IMGCOR operator&&(const IMGCOR& a, const IMGCOR& b) {
  return binop(a, b, SIZEMSG("IMGCOR", "operator&&"), [](COR x, COR y) { return x && y; });
}
IMGCOR operator||(const IMGCOR& a, const IMGCOR& b) {
  return binop(a, b, SIZEMSG("IMGCOR", "operator||"), [](COR x, COR y) { return x || y; });
}

IMGBIN operator^(const IMGBIN& a, const IMGBIN& b) {
  return binopbin(a, b, SIZEMSG("IMGBIN", "operator^"), [](uint32_t x, uint32_t y) { return x ^ y; });
}
IMGBIN operator&&(const IMGBIN& a, const IMGBIN& b) {
  return binopbin(a, b, SIZEMSG("IMGBIN", "operator&&"), [](uint32_t x, uint32_t y) { return x & y; });
}
IMGBIN operator||(const IMGBIN& a, const IMGBIN& b) {
  return binopbin(a, b, SIZEMSG("IMGBIN", "operator||"), [](uint32_t x, uint32_t y) { return x | y; });
}

// ---- bilevel comparisons ----

namespace {

// True when f(word of a, word of b, pixel mask) holds for every word.
template <class F>
bool allwords(const IMGBIN& a, const IMGBIN& b, F f) {
  // Images of different sizes always compare false; if either has no buffer, no word is tested and
  // the result is true.
  if (a.nl != b.nl || a.nc != b.nc) return false;
  if (!a.buf || !b.buf) return true;
  const uint32_t m = lastmask(a.nc);
  const int last = a.nwl - 1;
  for (int l = 0; l < a.nl; l++) {
    const uint32_t* pa = a.lin[l];
    const uint32_t* pb = b.lin[l];
    for (int k = 0; k < last; k++)
      if (!f(pa[k], pb[k], ~0u)) return false;
    // The last word of each row is tested under the pixel mask, so fill bits never affect the
    // result.
    if (!f(pa[last], pb[last], m)) return false;
  }
  return true;
}

}  // namespace

bool operator==(const IMGBIN& a, const IMGBIN& b) {
  return allwords(a, b, [](uint32_t x, uint32_t y, uint32_t m) { return ((x ^ y) & m) == 0; });
}
bool operator!=(const IMGBIN& a, const IMGBIN& b) { return !(a == b); }
bool operator<(const IMGBIN& a, const IMGBIN& b) {
  // True only when every pixel of a is 0 and every pixel of b is 1.
  return allwords(a, b, [](uint32_t x, uint32_t y, uint32_t m) { return (x & m) == 0 && (y & m) == m; });
}

// ---- scalar operators ----

namespace {
auto maisflt(double s) {
  return [s](FLT x) { return FLT(s + double(x)); };
}
auto vezesflt(double s) {
  return [s](FLT x) { return FLT(s * double(x)); };
}
}  // namespace

IMGFLT operator+(double s, const IMGFLT& a) { return unop<IMGFLT>(a, maisflt(s)); }
IMGFLT operator*(double s, const IMGFLT& a) { return unop<IMGFLT>(a, vezesflt(s)); }
// These rvalue forms write into the moved-from block instead of allocating a new one, and leave
// lc, cc and fundo as the copying form would.
IMGFLT operator+(double s, IMGFLT&& a) { return unopinplace(std::move(a), maisflt(s)); }
IMGFLT operator*(double s, IMGFLT&& a) { return unopinplace(std::move(a), vezesflt(s)); }
IMGDBL operator+(double s, const IMGDBL& a) {
  return unop<IMGDBL>(a, [s](double x) { return s + x; });
}
IMGDBL operator*(double s, const IMGDBL& a) {
  return unop<IMGDBL>(a, [s](double x) { return s * x; });
}
IMGGRY operator+(int s, const IMGGRY& a) {
  // The result is clamped, not wrapped: 100 + 200 gives 255 and -300 + 100 gives 0.
  return unop<IMGGRY>(a, [s](BYTE x) { return clampbyte(int64_t(s) + x); });
}
IMGGRY operator*(double s, const IMGGRY& a) {
  return unop<IMGGRY>(a, [s](BYTE x) { return roundbyte(s * double(x)); });
}
IMGCPX operator+(FLT s, IMGCPX a) {
  // Only the real part is shifted; the imaginary part is left exactly as it was.
  auto f = [s](CPX x) { return CPX(FLT(double(x.real()) + double(s)), x.imag()); };
  a.fundo = f(a.fundo);
  inplace(a, f);
  return a;
}
IMGCPX operator*(FLT s, IMGCPX a) {
  auto f = [s](CPX x) { return CPX(FLT(double(x.real()) * double(s)), FLT(double(x.imag()) * double(s))); };
  a.fundo = f(a.fundo);
  inplace(a, f);
  return a;
}
IMGCPX operator*(CPX s, IMGCPX a) {
  auto f = [s](CPX x) { return x * s; };
  a.fundo = f(a.fundo);
  inplace(a, f);
  return a;
}
IMGGRY linmap(IMGGRY a, double g, double o) {
  // The result is rounded and clamped per pixel: g = 2, o = -10 and x = 100 give 190, while x =
  // 200 gives 255.
  inplace(a, [g, o](BYTE x) { return roundbyte(g * double(x) + o); });
  return a;
}

// ---- unary operations ----

IMGFLT operator-(const IMGFLT& a) {
  return unop<IMGFLT>(a, [](FLT x) { return -x; });
}
IMGDBL operator-(const IMGDBL& a) {
  return unop<IMGDBL>(a, [](double x) { return -x; });
}
IMGFLT operator~(const IMGFLT& a) {
  return unop<IMGFLT>(a, [](FLT x) { return FLT(1.0 - double(x)); });
}
IMGDBL operator~(const IMGDBL& a) {
  return unop<IMGDBL>(a, [](double x) { return 1.0 - x; });
}
IMGGRY operator~(const IMGGRY& a) {
  // For 8-bit pixels the complement is 255 - x: 0 becomes 255 and 100 becomes 155.
  return unop<IMGGRY>(a, [](BYTE x) { return BYTE(~x); });
}
IMGCOR operator~(const IMGCOR& a) {
  return unop<IMGCOR>(a, [](COR x) { return ~x; });
}
IMGBIN operator~(const IMGBIN& a) {
  IMGBIN r(a.nl, a.nc);
  // Unlike the unop results, this one keeps a's centre; the fill bits that complementing sets are
  // masked off again below.
  r.lc = a.lc;
  r.cc = a.cc;
  r.fundo = ~a.fundo;
  if (r.buf && a.buf) {
    const uint32_t m = lastmask(r.nc);
    for (int l = 0; l < r.nl; l++) {
      const uint32_t* pa = a.lin[l];
      uint32_t* pr = r.lin[l];
      for (int k = 0; k < r.nwl; k++) pr[k] = ~pa[k];
      pr[r.nwl - 1] &= m;
    }
  }
  return r;
}
IMGFLT sqr(const IMGFLT& a) {
  return unop<IMGFLT>(a, [](FLT x) { return FLT(double(x) * double(x)); });
}
IMGFLT sqrt(IMGFLT a) {
  inplace(a, [](FLT x) { return FLT(std::sqrt(double(x))); });
  return a;
}
IMGFLT abs(IMGFLT a) {
  inplace(a, [](FLT x) { return std::fabs(x); });
  return a;
}
IMGDBL abs(IMGDBL a) {
  inplace(a, [](double x) { return std::fabs(x); });
  return a;
}
IMGFLT clipneg(IMGFLT a) {
  inplace(a, [](FLT x) { return x < 0 ? FLT(0) : x; });
  return a;
}
IMGFLT real(const IMGCPX& a) {
  return unop<IMGFLT>(a, [](CPX x) { return x.real(); });
}
IMGFLT imag(const IMGCPX& a) {
  return unop<IMGFLT>(a, [](CPX x) { return x.imag(); });
}
IMGFLT abs(const IMGCPX& a) {
  return unop<IMGFLT>(a, [](CPX x) { return FLT(modulus(x)); });
}
IMGFLT arg(const IMGCPX& a) {
  return unop<IMGFLT>(a, [](CPX x) { return angle(x); });
}
IMGCPX conj(const IMGCPX& a) {
  IMGCPX r(a.nl, a.nc);
  if (r.buf && a.buf)
    for (int i = 0; i < r.n; i++) r.buf[i] = CPX(a.buf[i].real(), -a.buf[i].imag());
  return r;
}
IMGCPX polar(IMGCPX a) {
  // The modulus goes into the real part and the angle, in radians from atan2, into the imaginary
  // part.
  inplace(a, [](CPX x) { return CPX(FLT(modulus(x)), angle(x)); });
  return a;
}

// ---- normalisations ----

IMGFLT submean(IMGFLT a) {
  // An image with no pixels is returned unchanged; the mean is summed in double.
  if (a.n <= 0 || !a.buf) return a;
  double sum = 0;
  for (int i = 0; i < a.n; i++) sum += double(a.buf[i]);
  const double m = sum / double(a.n);
  inplace(a, [m](FLT x) { return FLT(double(x) - m); });
  return a;
}

IMGFLT minmaxnorm(const IMGFLT& a) { return minmaxnormreal(a); }

IMGFLT minmaxnorm(IMGFLT&& a) {
  double lo, r;
  if (!minmaxrange(a, lo, r)) return std::move(a);
  if (a.buf) minmaxpixels(a.buf, a.buf, a.n, lo, r);
  comonova(a, FLT(0));  // as the new image of the other form
  return std::move(a);
}
IMGDBL minmaxnorm(const IMGDBL& a) { return minmaxnormreal(a); }

IMGGRY minmaxnorm(const IMGGRY& a) {
  BYTE mn, mx;
  extremes(a, mn, mx);
  const int r = int(mx) - int(mn);
  if (r == 0) return a;
  IMGGRY out(a.nl, a.nc);
  if (out.buf && a.buf)
    for (int i = 0; i < out.n; i++) {
      const double t = double(int(a.buf[i]) - int(mn)) / double(r);
      // t stays within [0, 1] because every pixel lies between mn and mx. The product is
      // truncated, so mn = 10, mx = 20 and x = 15 give int(0.5 * 255) = 127.
      out.buf[i] = t < 0 ? 0 : (t > 1 ? 255 : BYTE(int(t * 255)));
    }
  return out;
}

IMGFLT contrastnorm(IMGFLT a, double k) { return contrastnormreal(a, k); }
IMGDBL contrastnorm(IMGDBL a, double k) { return contrastnormreal(a, k); }

IMGCPX maxabsnorm(const IMGCPX& a) {
  // The search is seeded from the first pixel, or from fundo when there is none. Each pixel is
  // then divided by the largest modulus: for (3, 4) and (0, 1), mx = 5, giving (0.6, 0.8) and (0,
  // 0.2).
  double mx = modulus(a.buf && a.nl > 0 && a.nc > 0 ? a.buf[0] : a.fundo);
  if (a.buf)
    for (int i = 0; i < a.n; i++) {
      const double m = modulus(a.buf[i]);
      if (m > mx) mx = m;
    }
  if (mx < epsilon) return a;
  const FLT m = FLT(mx);
  IMGCPX out(a.nl, a.nc);
  if (out.buf && a.buf)
    for (int i = 0; i < out.n; i++) out.buf[i] = CPX(a.buf[i].real() / m, a.buf[i].imag() / m);
  return out;
}
