// The 2-D image classes, the 4:2:0 image and the conversions between classes.
//
// Every class has public fields: the pixel block `buf` (row-major), the row
// table `lin` (lin[l] points at row l), `fundo`, `nl`, `nc`, `lc`, `cc` and `n`
// (IMGBIN also `nwl` and `nw`); nlin(), ncol() and npix() read nl, nc and n.
// img(l, c) is the pixel or fundo outside; img(l, c, modo) takes an access mode.
#pragma once
#include "image/img.h"
#include "image/imgbin.h"
#include "image/pixel.h"

class IMGGRY;
class IMGCOR;
class IMGSHT;
class IMGFLT;
class IMGDBL;
class IMGCPX;

class IMGGRY : public IMGT<BYTE, IMGGRY> {
 public:
  static constexpr const char* msgaloca = "Erro IMGGRY::aloca - Falta memoria";
  using IMGT<BYTE, IMGGRY>::IMGT;
  IMGGRY() = default;
  // IMGGRY(nl, nc, v0, v1, ...): one int per further pixel, its low 8 bits.
  template <class... A>
  IMGGRY(int nl_, int nc_, BYTE v0, BYTE v1, A... rest) : IMGT(nl_, nc_) {
    const BYTE vals[] = {v0, v1, BYTE(int(rest))...};
    setlist(vals, int(sizeof(vals)));
  }
  IMGGRY(const IMGBIN& o);
  IMGGRY(const IMGCOR& o);
  IMGGRY(const IMGSHT& o);
  IMGGRY(const IMGFLT& o);
  IMGGRY(const IMGDBL& o);
  IMGGRY& operator=(const IMGBIN& o);
  IMGGRY& operator=(const IMGCOR& o);
  IMGGRY& operator=(const IMGSHT& o);
  IMGGRY& operator=(const IMGFLT& o);
  IMGGRY& operator=(const IMGDBL& o);

  // Pixel (l, c) with the row and the column clamped to the image, as mode 'x'
  // (fundo on an image without pixels).
  BYTE& clampx(int l, int c) {
    if (!buf) return fundo;
    l = l < 0 ? 0 : (l >= nl ? nl - 1 : l);
    c = c < 0 ? 0 : (c >= nc ? nc - 1 : c);
    return lin[l][c];
  }
};

class IMGCOR : public IMGT<COR, IMGCOR> {
 public:
  static constexpr const char* msgaloca = "Erro IMGCOR::aloca - Falta memoria";
  using IMGT<COR, IMGCOR>::IMGT;
  IMGCOR() = default;
  // IMGCOR(nl, nc, r, g, b, ...): red, green, blue of pixel (0, 0), then three
  // ints per further pixel, the low 8 bits of each.
  template <class... A>
  IMGCOR(int nl_, int nc_, BYTE r, BYTE g, BYTE b, A... rest) : IMGT(nl_, nc_) {
    static_assert(sizeof...(A) % 3 == 0, "three values per pixel");
    const BYTE v[] = {r, g, b, BYTE(int(rest))...};
    const int k = int(sizeof(v) / 3);
    COR vals[k];
    for (int i = 0; i < k; i++) vals[i] = COR(v[3 * i], v[3 * i + 1], v[3 * i + 2]);
    setlist(vals, k);
  }
  IMGCOR(const IMGBIN& o);
  IMGCOR(const IMGGRY& o);
  IMGCOR(const IMGFLT& o);
  IMGCOR& operator=(const IMGBIN& o);
  IMGCOR& operator=(const IMGGRY& o);
  IMGCOR& operator=(const IMGFLT& o);

  using IMGT<COR, IMGCOR>::carrega;
  // n pixels from 3 n bytes: red, green, blue per pixel.
  void carrega(const BYTE* a);
};

class IMGSHT : public IMGT<SHT, IMGSHT> {
 public:
  static constexpr const char* msgaloca = "Erro IMGSHT::aloca - Falta memoria";
  using IMGT<SHT, IMGSHT>::IMGT;
  IMGSHT() = default;
  // IMGSHT(nl, nc, v0, v1, ...): one int per further pixel, its low 16 bits.
  template <class... A>
  IMGSHT(int nl_, int nc_, SHT v0, SHT v1, A... rest) : IMGT(nl_, nc_) {
    const SHT vals[] = {v0, v1, SHT(int(rest))...};
    setlist(vals, int(sizeof(vals) / sizeof(SHT)));
  }
  IMGSHT(const IMGGRY& o);
  IMGSHT& operator=(const IMGGRY& o);
};

class IMGFLT : public IMGT<FLT, IMGFLT> {
 public:
  static constexpr const char* msgaloca = "Erro IMGFLT::aloca - Falta memoria";
  using IMGT<FLT, IMGFLT>::IMGT;
  IMGFLT() = default;
  // IMGFLT(nl, nc, v0, v1, ...): one double per further pixel, to the nearest FLT.
  template <class... A>
  IMGFLT(int nl_, int nc_, double v0, double v1, A... rest) : IMGT(nl_, nc_) {
    const FLT vals[] = {FLT(v0), FLT(v1), FLT(double(rest))...};
    setlist(vals, int(sizeof(vals) / sizeof(FLT)));
  }
  IMGFLT(const IMGBIN& o);
  IMGFLT(const IMGGRY& o);
  IMGFLT(const IMGCOR& o);
  IMGFLT(const IMGDBL& o);
  IMGFLT& operator=(const IMGBIN& o);
  IMGFLT& operator=(const IMGGRY& o);
  IMGFLT& operator=(const IMGCOR& o);
  IMGFLT& operator=(const IMGDBL& o);
};

class IMGDBL : public IMGT<double, IMGDBL> {
 public:
  static constexpr const char* msgaloca = "Erro IMGDBL::aloca - Falta memoria";
  using IMGT<double, IMGDBL>::IMGT;
  IMGDBL() = default;
  // IMGDBL(nl, nc, v0, v1, ...): one double per further pixel.
  template <class... A>
  IMGDBL(int nl_, int nc_, double v0, double v1, A... rest) : IMGT(nl_, nc_) {
    const double vals[] = {v0, v1, double(rest)...};
    setlist(vals, int(sizeof(vals) / sizeof(double)));
  }
  IMGDBL(const IMGBIN& o);
  IMGDBL(const IMGGRY& o);
  IMGDBL(const IMGCOR& o);
  IMGDBL(const IMGFLT& o);
  IMGDBL& operator=(const IMGBIN& o);
  IMGDBL& operator=(const IMGGRY& o);
  IMGDBL& operator=(const IMGCOR& o);
  IMGDBL& operator=(const IMGFLT& o);
};

class IMGCPX : public IMGT<CPX, IMGCPX> {
 public:
  static constexpr const char* msgaloca = "Erro IMGCPX::aloca - Falta memoria";
  using IMGT<CPX, IMGCPX>::IMGT;
  IMGCPX() = default;
  // IMGCPX(nl, nc, v0, re, im, ...): pixel (0, 0), then two doubles per further
  // pixel, real part first, each to the nearest FLT.
  template <class A0, class... A>
  IMGCPX(int nl_, int nc_, CPX v0, A0 re1, A... rest) : IMGT(nl_, nc_) {
    static_assert(sizeof...(A) % 2 == 1, "two values per pixel");
    const double v[] = {double(re1), double(rest)...};
    const int k = int(sizeof(v) / sizeof(double)) / 2 + 1;
    CPX vals[k];
    vals[0] = v0;
    for (int i = 1; i < k; i++) vals[i] = CPX(FLT(v[2 * i - 2]), FLT(v[2 * i - 1]));
    setlist(vals, k);
  }
  IMGCPX(const IMGBIN& o);
  IMGCPX(const IMGGRY& o);
  IMGCPX(const IMGCOR& o);
  IMGCPX(const IMGFLT& o);
  IMGCPX& operator=(const IMGBIN& o);
  IMGCPX& operator=(const IMGGRY& o);
  IMGCPX& operator=(const IMGCOR& o);
  IMGCPX& operator=(const IMGFLT& o);

  using IMGT<CPX, IMGCPX>::carrega;
  // n pixels from 2 n FLT: real part, imaginary part per pixel.
  void carrega(const FLT* a);
};

// Refill an existing destination of the source's size: fundo and the pixels
// converted, the destination's nl, nc, lc and cc kept.
void converte(IMGBIN& d, const IMGGRY& s);
void converte(IMGBIN& d, const IMGCOR& s);
void converte(IMGBIN& d, const IMGFLT& s);
void converte(IMGBIN& d, const IMGCPX& s);
void converte(IMGGRY& d, const IMGBIN& s);
void converte(IMGGRY& d, const IMGCOR& s);
void converte(IMGGRY& d, const IMGSHT& s);
void converte(IMGGRY& d, const IMGFLT& s);
void converte(IMGGRY& d, const IMGDBL& s);
void converte(IMGCOR& d, const IMGBIN& s);
void converte(IMGCOR& d, const IMGGRY& s);
void converte(IMGCOR& d, const IMGFLT& s);
void converte(IMGSHT& d, const IMGGRY& s);
void converte(IMGFLT& d, const IMGBIN& s);
void converte(IMGFLT& d, const IMGGRY& s);
void converte(IMGFLT& d, const IMGCOR& s);
void converte(IMGFLT& d, const IMGDBL& s);
void converte(IMGDBL& d, const IMGBIN& s);
void converte(IMGDBL& d, const IMGGRY& s);
void converte(IMGDBL& d, const IMGCOR& s);
void converte(IMGDBL& d, const IMGFLT& s);
void converte(IMGCPX& d, const IMGBIN& s);
void converte(IMGCPX& d, const IMGGRY& s);
void converte(IMGCPX& d, const IMGCOR& s);
void converte(IMGCPX& d, const IMGFLT& s);

// 4:2:0 image: `img` (3 nl/2 x nc) holds the nl x nc luma samples, then from
// element `offu` of its block the nl/2 x nc/2 Cb samples and from `offv` the
// Cr samples, `ncuv` per chroma row. Luma pixel (l, c) has its chroma at
// offu + (l/2) ncuv + c/2 and offv + (l/2) ncuv + c/2.
class IMGYUV {
 public:
  int offu;
  int offv;
  int ncuv;
  int nl;
  int nc;
  IMGGRY img;

  IMGYUV(int nl_, int nc_);
  // Derives offu, offv, ncuv, nl and nc from the size of img.
  void inicializa();
};
