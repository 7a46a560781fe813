#include "process/colour.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>
#include "core/base.h"
#include "image/colourmodel.h"

namespace {

// Element k of img's pixel block, or its fundo outside it.
inline BYTE& amostra(IMGGRY& img, int64_t k) { return (k >= 0 && k < img.n) ? img.buf[k] : img.fundo; }

// Chroma elements of luma pixel (i, j).
inline int64_t elemu(const IMGYUV& a, int i, int j) { return a.offu + int64_t(i / 2) * a.ncuv + j / 2; }
inline int64_t elemv(const IMGYUV& a, int i, int j) { return a.offv + int64_t(i / 2) * a.ncuv + j / 2; }

// Luma sample (i, j): element i nc + j of the block.
inline BYTE& lumasample(IMGYUV& a, int i, int j) { return amostra(a.img, int64_t(i) * a.nc + j); }

// A new image of c's size: every pixel and fundo through f.
template <class R, class F>
R porpixel(const IMGCOR& c, F f) {
  R r(c.nl, c.nc);
  r.fundo = f(c.fundo);
  if (c.buf)  // none for sizes below 1, whatever n says
    for (int k = 0; k < r.n; k++) r.buf[k] = f(c.buf[k]);
  return r;
}

}  // namespace

IMGCOR iprisma(IMGGRY p0, IMGGRY p1, IMGGRY p2) {
  if (p0.nl != p1.nl || p0.nl != p2.nl || p0.nc != p1.nc || p0.nc != p2.nc)
    fatalError("Erro iprisma: Dimensoes diferentes", "");
  IMGCOR r(p0.nl, p0.nc);
  r.lc = p0.lc;
  r.cc = p0.cc;
  r.fundo = COR(0, 0, 0);
  if (r.buf)
    for (int k = 0; k < r.n; k++) r.buf[k] = COR(p0.buf[k], p1.buf[k], p2.buf[k]);
  return r;
}

void splitcor(IMGCOR c, IMGGRY& r, IMGGRY& g, IMGGRY& b) {
  r.redim(c.nl, c.nc);
  g.redim(c.nl, c.nc);
  b.redim(c.nl, c.nc);
  if (!c.buf) return;
  for (int k = 0; k < c.n; k++) {
    r.buf[k] = c.buf[k].r;
    g.buf[k] = c.buf[k].g;
    b.buf[k] = c.buf[k].b;
  }
}

IMGGRY rchannel(IMGCOR c) { return porpixel<IMGGRY>(c, [](COR x) { return x.r; }); }
IMGGRY gchannel(IMGCOR c) { return porpixel<IMGGRY>(c, [](COR x) { return x.g; }); }
IMGGRY bchannel(IMGCOR c) { return porpixel<IMGGRY>(c, [](COR x) { return x.b; }); }

IMGGRY luma(IMGYUV a) {
  IMGGRY y(a.nl, a.nc);
  for (int i = 0; i < y.nl; i++)
    for (int j = 0; j < y.nc; j++) y.lin[i][j] = lumasample(a, i, j);
  return y;
}

void splityuv(IMGYUV a, IMGGRY& y, IMGGRY& u, IMGGRY& v) {
  y.redim(a.nl, a.nc);
  u.redim(a.nl / 2, a.nc / 2);
  v.redim(a.nl / 2, a.nc / 2);
  for (int i = 0; i < y.nl; i++)
    for (int j = 0; j < y.nc; j++) y.lin[i][j] = lumasample(a, i, j);
  for (int i = 0; i < u.nl; i++)
    for (int j = 0; j < u.nc; j++) {
      u.lin[i][j] = amostra(a.img, a.offu + int64_t(i) * a.ncuv + j);
      v.lin[i][j] = amostra(a.img, a.offv + int64_t(i) * a.ncuv + j);
    }
}

IMGYUV yprisma(IMGGRY y, IMGYUV a) {
  if (y.nl != a.nl || y.nc != a.nc) fatalError("Erro yprisma: Dimensoes diferentes", "");
  IMGYUV r(y.nl, y.nc);
  for (int i = 0; i < y.nl; i++)
    for (int j = 0; j < y.nc; j++) {
      lumasample(r, i, j) = y.lin[i][j];
      amostra(r.img, elemu(r, i, j)) = amostra(a.img, elemu(a, i, j));
      amostra(r.img, elemv(r, i, j)) = amostra(a.img, elemv(a, i, j));
    }
  return r;
}

IMGYUV yprisma(IMGGRY y, IMGGRY u, IMGGRY v) {
  if (y.nl != 2 * int64_t(u.nl) || y.nl != 2 * int64_t(v.nl) || y.nc != 2 * int64_t(u.nc) ||
      y.nc != 2 * int64_t(v.nc))
    fatalError("Erro yprisma: Dimensoes diferentes", "");
  IMGYUV r(y.nl, y.nc);
  for (int i = 0; i < y.nl; i++)
    for (int j = 0; j < y.nc; j++) lumasample(r, i, j) = y.lin[i][j];
  for (int i = 0; i < u.nl; i++)
    for (int j = 0; j < u.nc; j++) {
      amostra(r.img, r.offu + int64_t(i) * r.ncuv + j) = u.lin[i][j];
      amostra(r.img, r.offv + int64_t(i) * r.ncuv + j) = v.lin[i][j];
    }
  return r;
}

IMGYUV gry2yuv(IMGGRY g) {
  IMGYUV r(g.nl, g.nc);
  for (int i = 0; i < g.nl; i++)
    for (int j = 0; j < g.nc; j++) lumasample(r, i, j) = g.lin[i][j];
  for (int k = r.offu; k < r.img.n; k++) r.img.buf[k] = 128;
  return r;
}

namespace {

// Fast forms of the pixel rules, equal to them on every input. They run over
// blocks of B pixels with eight- and four-lane vectors; the block functions
// are cloned for AVX2 and pick their code when the program loads.
const int B = 256;
typedef int32_t V8 __attribute__((vector_size(32)));
typedef uint32_t U8 __attribute__((vector_size(32)));
typedef int32_t V4I __attribute__((vector_size(16)));
typedef double V4 __attribute__((vector_size(32)));

// Runs kern(in, out) over n pixels, B at a time; the last block is padded so
// that every loop of the kernel runs B times.
template <class T, class U>
void emblocos(const T* src, U* dst, int n, void (*kern)(const T*, U*)) {
  T in[B];
  U out[B];
  for (int k0 = 0; k0 < n; k0 += B) {
    const int m = std::min(B, n - k0);
    if (m == B) {
      kern(src + k0, dst + k0);
      continue;
    }
    std::fill(in, in + B, T(0, 0, 0));
    std::copy(src + k0, src + k0 + m, in);
    kern(in, out);
    std::copy(out, out + m, dst + k0);
  }
}

// The three channels of B pixels as int32.
__attribute__((always_inline)) inline void separa(const COR* s, int32_t* a, int32_t* b, int32_t* c) {
  for (int i = 0; i < B; i++) {
    a[i] = s[i].r;
    b[i] = s[i].g;
    c[i] = s[i].b;
  }
}

// Forward Y/Cb/Cr in integers: the coefficients times 1000 are whole, so
// v + 0.5 = N / 256000 exactly. Away from an exact half (N a multiple of
// 256000) the double formula is far from the rounding boundary and rounds
// the same way; at an exact half the formula itself is called.
const int32_t Q = 256000;

// floor(n / 256000) for 0 <= n < 2^26 as (n >> 11) / 125, the division by 125
// a multiplication (exact below 32768), eight at a time; e gets -1 where the
// remainder is 0.
__attribute__((always_inline)) inline void divq8(const V8& n, int32_t* out, V8& e) {
  const U8 x = U8(n) >> 11;
  const U8 q = (x * 67109u) >> 23;
  e |= ((n & 2047) == 0) & V8(x == q * 125u);
  memcpy(out, &q, sizeof q);
}

// Y (and with CHROMA Cb and Cr) of B pixels; e[i] nonzero at an exact half.
template <bool CHROMA>
__attribute__((always_inline)) inline void ycc(const COR* s, int32_t* y, int32_t* u, int32_t* v, int32_t* e) {
  int32_t r[B], g[B], b[B];
  separa(s, r, g, b);
  for (int i = 0; i < B; i += 8) {
    V8 R, G, Bl;
    memcpy(&R, r + i, sizeof R);
    memcpy(&G, g + i, sizeof G);
    memcpy(&Bl, b + i, sizeof Bl);
    V8 f = V8{} == 1;
    divq8(65738 * R + 129057 * G + 25064 * Bl + (16 * Q + Q / 2), y + i, f);
    if (CHROMA) {
      divq8(-37945 * R - 74494 * G + 112439 * Bl + (128 * Q + Q / 2), u + i, f);
      divq8(112439 * R - 94154 * G - 18285 * Bl + (128 * Q + Q / 2), v + i, f);
    }
    memcpy(e + i, &f, sizeof f);
  }
}

// The block kernels: B pixels each, compiled twice (AVX2 and the default),
// the copy chosen at load time.
__attribute__((target_clones("avx2", "default"))) void yccbloco(const COR* s, COR* d) {
  int32_t y[B], u[B], v[B], e[B];
  ycc<true>(s, y, u, v, e);
  for (int i = 0; i < B; i++) d[i] = COR(BYTE(y[i]), BYTE(u[i]), BYTE(v[i]));
  for (int i = 0; i < B; i++)
    if (e[i]) d[i] = rgb2ycbcr(s[i]);
}

__attribute__((target_clones("avx2", "default"))) void lumabloco(const COR* s, BYTE* d) {
  int32_t y[B], e[B];
  ycc<false>(s, y, nullptr, nullptr, e);
  for (int i = 0; i < B; i++) d[i] = BYTE(y[i]);
  for (int i = 0; i < B; i++)
    if (e[i]) d[i] = rgb2y(s[i]);
}

// Back to r, g, b: the formula's products and sums in its order, four pixels
// at a time, so the values are the formula's to the bit; round-and-clamp as
// floor(v + 0.5) is truncation there.
__attribute__((always_inline)) inline void canal(const V4& p, const V4& q, const V4& t, bool menos, int32_t* out) {
  const V4 v = menos ? (p - q) - t : (p + q) - t;
  V4 w = v + 0.5;
  w = v < 0 ? V4{} : w;
  w = v > 255 ? V4{} + 255 : w;
  const V4I k = __builtin_convertvector(w, V4I);
  memcpy(out, &k, sizeof k);
}

__attribute__((target_clones("avx2", "default"))) void rgbbloco(const COR* s, COR* d) {
  int32_t Y[B], U[B], W[B], r[B], g[B], b[B];
  separa(s, Y, U, W);
  for (int i = 0; i < B; i += 4) {
    V4I yi, ui, vi;
    memcpy(&yi, Y + i, sizeof yi);
    memcpy(&ui, U + i, sizeof ui);
    memcpy(&vi, W + i, sizeof vi);
    const V4 y = __builtin_convertvector((yi - 16) * 256, V4);
    const V4 u = __builtin_convertvector((ui - 128) * 256, V4);
    const V4 v = __builtin_convertvector((vi - 128) * 256, V4);
    const V4 ay = 0.00454837 * y;
    canal(ay, 2.61173e-8 * u, -(0.00623448 * v), true, r + i);
    canal(ay, 0.00153032 * u, 0.00317567 * v, true, g + i);
    canal(ay, 0.00787982 * u, 7.12097e-9 * v, false, b + i);
  }
  for (int i = 0; i < B; i++) d[i] = COR(BYTE(r[i]), BYTE(g[i]), BYTE(b[i]));
}

}  // namespace

IMGYUV cor2yuv(IMGCOR c) {
  IMGYUV r(c.nl, c.nc);
  if (c.buf) emblocos(c.buf, r.img.buf, c.n, lumabloco);  // the luma samples lead the block
  // Each pair of rows: the blocks' mean colours, then their Y/Cb/Cr.
  const int nb = c.nc / 2;
  std::vector<COR> media(size_t(std::max(nb, 0))), ycc(media.size());
  for (int i = 0; i < c.nl; i += 2) {
    const COR* a = c.lin[i];
    const COR* b = c.lin[i + 1];
    for (int q = 0; q < nb; q++) {
      const COR p0 = a[2 * q], p1 = a[2 * q + 1], p2 = b[2 * q], p3 = b[2 * q + 1];
      media[size_t(q)] = COR(BYTE((p0.r + p1.r + p2.r + p3.r) / 4), BYTE((p0.g + p1.g + p2.g + p3.g) / 4),
                             BYTE((p0.b + p1.b + p2.b + p3.b) / 4));
    }
    emblocos(media.data(), ycc.data(), nb, yccbloco);
    for (int q = 0; q < nb; q++) {
      amostra(r.img, elemu(r, i, 2 * q)) = ycc[size_t(q)].g;
      amostra(r.img, elemv(r, i, 2 * q)) = ycc[size_t(q)].b;
    }
  }
  return r;
}

IMGCOR yuv2cor(IMGYUV a) {
  IMGCOR r(a.nl, a.nc);
  std::vector<COR> linha(size_t(std::max(a.nc, 0)));
  for (int i = 0; i < a.nl; i++) {
    for (int j = 0; j < a.nc; j++)
      linha[size_t(j)] = COR(lumasample(a, i, j), amostra(a.img, elemu(a, i, j)), amostra(a.img, elemv(a, i, j)));
    emblocos(linha.data(), r.lin[i], a.nc, rgbbloco);
  }
  return r;
}

IMGCOR rgb2ycbcr(IMGCOR c) {
  IMGCOR r(c.nl, c.nc);
  r.fundo = rgb2ycbcr(c.fundo);
  if (c.buf) emblocos(c.buf, r.buf, c.n, yccbloco);
  return r;
}

IMGCOR ycbcr2rgb(IMGCOR c) {
  IMGCOR r(c.nl, c.nc);
  r.fundo = ycbcr2rgb(c.fundo);
  if (c.buf) emblocos(c.buf, r.buf, c.n, rgbbloco);
  return r;
}

namespace {

const double pi2 = 6.283185307179586;

// HSI forward with guard bands. Away from the greys, the exact rational
// values of the three bytes times 255 are known cheaply: intensity
// (r + g + b)/3, saturation 255 - 765 min/(r + g + b), and the hue from a
// table over (r - g, r - b). The formula's rounding moves them by less than
// 1e-4 of a level, so where such a value lies more than a guard from a whole
// number its truncation is the formula's; nearer, the formula decides.
const double guard = 1e-3;

struct HsiFwd {
  float hue[511 * 511];  // H / (2 pi) of the exact channels, by (r - g, r - b)
  double inv[766];       // 1 / (r + g + b)
  double u[256];         // channel / 255 as FLT
  HsiFwd() {
    for (int a = -255; a <= 255; a++)
      for (int b = -255; b <= 255; b++) {
        const double D = double(a) * a + double(b) * (b - a);
        double h = 0;
        if (D > 0) {
          double x = ((a + b) / 2.0) / std::sqrt(D);
          x = x < -1 ? -1 : (x > 1 ? 1 : x);
          const double t = std::acos(x);
          h = (b - a >= 0 ? t : pi2 - t) / pi2;
        }
        hue[(a + 255) * 511 + b + 255] = FLT(h);
      }
    inv[0] = 0;
    for (int i = 1; i < 766; i++) inv[i] = 1.0 / i;
    for (int i = 0; i < 256; i++) u[i] = unitflt(i);
  }
};
const HsiFwd& hsifwd() {
  static const HsiFwd t;
  return t;
}

// The truncated byte of v (0..255 scale) when v is clear of the guard, else -1.
inline int seguro(double v) {
  if (v < guard) return v < -guard ? 0 : -1;
  if (v > 255 + guard) return 255;
  const int f = int(v);  // the floor, v being positive
  const double r = v - f;
  return (r < guard || r > 1 - guard) ? -1 : f;
}

inline COR fastHSI(const HsiFwd& t, COR c, int k, double k3) {
  const int r = c.r, g = c.g, b = c.b;
  if (r == g && g == b) return rgb2hsi(c, k);
  const int sum = r + g + b;
  const int mn = std::min(r, std::min(g, b));
  double hk = t.hue[(r - g + 255) * 511 + (r - b + 255)] - k3;
  if (hk < 0) hk += 1;  // one wrap, as the formula
  const int hb = seguro(hk * 255);
  if (hb < 0) return rgb2hsi(c, k);
  // Saturation and intensity near a boundary by the formula's own steps:
  // min(R/s, G/s, B/s) is min(R, G, B)/s.
  const double s = (t.u[r] + t.u[g]) + t.u[b];
  int sb = seguro(255 - 765.0 * mn * t.inv[sum]);
  if (sb < 0) sb = tobyte(double(FLT(1 - 3 * (t.u[mn] / s))));
  const int q = sum / 3;
  const BYTE ib = sum - 3 * q == 0 ? tobyte(double(FLT(s / 3))) : BYTE(q);
  return COR(BYTE(hb), BYTE(sb), ib);
}

// HSI back through a table of the chromaticities of every (hue, saturation)
// byte pair for one shift; the products with 3 I are the formula's.
struct HsiBack {
  std::vector<double> cr;  // three per (hue << 8 | saturation)
  double i3[256];
  // Every saturation, or only `sat` when it is 0..255.
  explicit HsiBack(int k, int sat = -1) : cr(size_t(3) << 16) {
    for (int i = 0; i < 256; i++) i3[i] = 3 * unitflt(i);
    const int s0 = sat < 0 ? 0 : sat, s1 = sat < 0 ? 255 : sat;
    for (int h8 = 0; h8 < 256; h8++)
      for (int s8 = s0; s8 <= s1; s8++) hsichroma(BYTE(h8), BYTE(s8), k, &cr[size_t(3) * size_t(h8 << 8 | s8)]);
  }
  COR operator()(COR c) const {
    const double* p = &cr[size_t(3) * size_t(c.r << 8 | c.g)];
    const double i3c = i3[c.b];
    return COR(tobyte(double(FLT(i3c * p[0]))), tobyte(double(FLT(i3c * p[1]))), tobyte(double(FLT(i3c * p[2]))));
  }
};

// Below this many pixels the table costs more than it saves.
const int tablemin = 1 << 16;

}  // namespace

IMGCOR rgb2hsi(IMGCOR c, int k) {
  const HsiFwd& t = hsifwd();
  const double k3 = k / 3.0;
  return porpixel<IMGCOR>(c, [&t, k, k3](COR x) { return fastHSI(t, x, k, k3); });
}

IMGCOR hsi2rgb(IMGCOR c, int k) {
  if (c.n < tablemin) return porpixel<IMGCOR>(c, [k](COR x) { return hsi2rgb(x, k); });
  const HsiBack t(k);
  return porpixel<IMGCOR>(c, [&t](COR x) { return t(x); });
}

namespace {

// hsi2rgb at full saturation, shift 0, through a table for large images.
class Pintor {
 public:
  explicit Pintor(int n) {
    if (n >= tablemin) t.reset(new HsiBack(0, 255));
  }
  COR operator()(BYTE hue, BYTE intensity) const {
    const COR c(hue, 255, intensity);
    return t ? (*t)(c) : hsi2rgb(c, 0);
  }

 private:
  std::unique_ptr<HsiBack> t;
};

}  // namespace

IMGCOR falsecolour(IMGGRY intensity, IMGFLT value) {
  IMGCOR r(value.nl, value.nc);
  const Pintor pintura(r.n);
  for (int i = 0; i < value.nl; i++)
    for (int j = 0; j < value.nc; j++) {
      const double v = value.lin[i][j];
      if (v == 0 || std::isnan(v)) {
        r.lin[i][j] = COR(0, 0, 0);
        continue;
      }
      double h = 170 - std::floor(170 * v + 0.5);
      h = h < 0 ? 0 : (h > 255 ? 255 : h);
      r.lin[i][j] = pintura(BYTE(h), intensity(i, j));
    }
  return r;
}

IMGCOR phasecolour(IMGGRY intensity, IMGCPX z) {
  IMGCOR r(z.nl, z.nc);
  const Pintor pintura(r.n);
  for (int i = 0; i < z.nl; i++)
    for (int j = 0; j < z.nc; j++) {
      const FLT re = z.lin[i][j].real(), im = z.lin[i][j].imag();
      if ((re == 0 && im == 0) || std::isnan(re) || std::isnan(im)) {
        r.lin[i][j] = COR(0, 0, 0);
        continue;
      }
      double f = double(std::atan2((long double)im, (long double)re) / (long double)6.283185307179586);
      if (f < 0) f += 1;
      r.lin[i][j] = pintura(tobyte(f * 1.003921568627451), intensity(i, j));
    }
  return r;
}
