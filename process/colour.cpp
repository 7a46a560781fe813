#include "process/colour.h"

#include <cmath>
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

template <class F>
IMGGRY channel(const IMGCOR& c, F f) {
  IMGGRY r(c.nl, c.nc);
  r.fundo = f(c.fundo);
  for (int k = 0; k < r.n; k++) r.buf[k] = f(c.buf[k]);
  return r;
}

// Every pixel and fundo through f.
template <class F>
IMGCOR porpixel(const IMGCOR& c, F f) {
  IMGCOR r(c.nl, c.nc);
  r.fundo = f(c.fundo);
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
  for (int k = 0; k < r.n; k++) r.buf[k] = COR(p0.buf[k], p1.buf[k], p2.buf[k]);
  return r;
}

void splitcor(IMGCOR c, IMGGRY& r, IMGGRY& g, IMGGRY& b) {
  r.redim(c.nl, c.nc);
  g.redim(c.nl, c.nc);
  b.redim(c.nl, c.nc);
  for (int k = 0; k < c.n; k++) {
    r.buf[k] = c.buf[k].r;
    g.buf[k] = c.buf[k].g;
    b.buf[k] = c.buf[k].b;
  }
}

IMGGRY rchannel(IMGCOR c) { return channel(c, [](COR x) { return x.r; }); }
IMGGRY gchannel(IMGCOR c) { return channel(c, [](COR x) { return x.g; }); }
IMGGRY bchannel(IMGCOR c) { return channel(c, [](COR x) { return x.b; }); }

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

IMGYUV cor2yuv(IMGCOR c) {
  IMGYUV r(c.nl, c.nc);
  for (int i = 0; i < c.nl; i++)
    for (int j = 0; j < c.nc; j++) lumasample(r, i, j) = rgb2y(c.lin[i][j]);
  for (int i = 0; i < c.nl; i += 2)
    for (int j = 0; j < c.nc; j += 2) {
      const COR p = c.lin[i][j], q = c.lin[i][j + 1], s = c.lin[i + 1][j], t = c.lin[i + 1][j + 1];
      const COR m(BYTE((p.r + q.r + s.r + t.r) / 4), BYTE((p.g + q.g + s.g + t.g) / 4),
                  BYTE((p.b + q.b + s.b + t.b) / 4));
      amostra(r.img, elemu(r, i, j)) = rgb2cb(m);
      amostra(r.img, elemv(r, i, j)) = rgb2cr(m);
    }
  return r;
}

IMGCOR yuv2cor(IMGYUV a) {
  IMGCOR r(a.nl, a.nc);
  for (int i = 0; i < a.nl; i++)
    for (int j = 0; j < a.nc; j++)
      r.lin[i][j] = ycbcr2rgb(
          COR(lumasample(a, i, j), amostra(a.img, elemu(a, i, j)), amostra(a.img, elemv(a, i, j))));
  return r;
}

IMGCOR rgb2ycbcr(IMGCOR c) { return porpixel(c, [](COR x) { return rgb2ycbcr(x); }); }
IMGCOR ycbcr2rgb(IMGCOR c) { return porpixel(c, [](COR x) { return ycbcr2rgb(x); }); }
IMGCOR rgb2hsi(IMGCOR c, int k) { return porpixel(c, [k](COR x) { return rgb2hsi(x, k); }); }
IMGCOR hsi2rgb(IMGCOR c, int k) { return porpixel(c, [k](COR x) { return hsi2rgb(x, k); }); }

namespace {

// hsi2rgb at full saturation, shift 0.
inline COR pintura(BYTE hue, BYTE intensity) { return hsi2rgb(COR(hue, 255, intensity), 0); }

}  // namespace

IMGCOR falsecolour(IMGGRY intensity, IMGFLT value) {
  IMGCOR r(value.nl, value.nc);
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
