// IMGBIN: bilevel image, 32 pixels per 32-bit word, most significant bit first,
// every row starting on a new word. A set bit is white, a clear bit black.
#pragma once
#include <cstdint>
#include "image/img.h"

class IMGGRY;
class IMGCOR;
class IMGFLT;
class IMGCPX;

class IMGBIN {
 public:
  typedef bool PIXEL;
  static constexpr const char* msgaloca = "Erro IMGBIN::aloca - falta memoria";

  uint32_t* buf;   // word block, nw words
  uint32_t** lin;  // row table: lin[l] = buf + l nwl
  uint32_t fundo = 0;  // bit 0 is the background pixel
  int nl;
  int nc;
  int nwl;  // words per row
  int nw;   // words in the block
  int lc;
  int cc;
  int n;  // pixel count

  // Sets the fields and allocates; the fill bits of each row's last word start
  // cleared. Never frees what the image held.
  void aloca(int nl_, int nc_);

  IMGBIN() { aloca(0, 0); }
  IMGBIN(int nl_, int nc_) { aloca(nl_, nc_); }
  IMGBIN(int nl_, int nc_, bool v) { alocacom(nl_, nc_, v); }
  // IMGBIN(nl, nc, v0, v1, ...): pixels in row-major order, one int per pixel
  // after the first two, white when nonzero.
  template <class... A>
  IMGBIN(int nl_, int nc_, bool v0, bool v1, A... rest) {
    aloca(nl_, nc_);
    const bool vals[] = {v0, v1, (int(rest) != 0)...};
    setlist(vals, int(sizeof(vals) / sizeof(vals[0])));
  }
  IMGBIN(const IMGBIN& o) {
    aloca(o.nl, o.nc);
    copydata(o);
  }
  // Takes over the block; the source is left an empty 0 x 0 image.
  IMGBIN(IMGBIN&& o) noexcept;
  ~IMGBIN() { freeblock(); }

  IMGBIN(const IMGGRY& o);
  IMGBIN(const IMGCOR& o);
  IMGBIN(const IMGFLT& o);
  IMGBIN(const IMGCPX& o);

  IMGBIN& operator=(const IMGBIN& o);
  IMGBIN& operator=(IMGBIN&& o) noexcept;
  IMGBIN& operator=(const IMGGRY& o);
  IMGBIN& operator=(const IMGCOR& o);
  IMGBIN& operator=(const IMGFLT& o);
  IMGBIN& operator=(const IMGCPX& o);

  // Re-allocates only when the size changes; the contents are then lost.
  void redim(int nl_, int nc_);
  // Sets every pixel; the fill bits keep their values.
  void preenche(bool v);
  // n bytes in row-major order, nonzero meaning white.
  void carrega(const BYTE* a);
  // The whole image as one bit string with no fill bits: pixel i is the bit
  // 0x80000000 >> (i mod 32) of word i/32.
  void carregabits(const uint32_t* a);
  // Copies fundo, lc, cc and this image's nw words; the source must have the
  // same size.
  void copia(const IMGBIN& o);

  // Pixel (l, c), or bit 0 of fundo outside the image.
  REFBIT operator()(int l, int c) {
    if (l >= 0 && l < nl && c >= 0 && c < nc) return REFBIT(lin[l] + (c >> 5), 0x80000000u >> (c & 31));
    return REFBIT(&fundo, 1u);
  }
  bool operator()(int l, int c) const {
    if (l >= 0 && l < nl && c >= 0 && c < nc) return (lin[l][c >> 5] & (0x80000000u >> (c & 31))) != 0;
    return (fundo & 1u) != 0;
  }
  // Element access in the access mode `modo`.
  REFBIT operator()(int i, int j, char modo) {
    int l, c;
    if (imgindex(i, j, modo, nl, nc, lc, cc, l, c)) return REFBIT(lin[l] + (c >> 5), 0x80000000u >> (c & 31));
    return REFBIT(&fundo, 1u);
  }
  bool operator()(int i, int j, char modo) const {
    int l, c;
    if (imgindex(i, j, modo, nl, nc, lc, cc, l, c)) return (lin[l][c >> 5] & (0x80000000u >> (c & 31))) != 0;
    return (fundo & 1u) != 0;
  }

  // The values of nl, nc and n.
  int nlin() const { return nl; }
  int ncol() const { return nc; }
  int npix() const { return n; }

 private:
  // aloca with every pixel v (the fill bits cleared) in one pass.
  void alocacom(int nl_, int nc_, bool v);
  void setlist(const bool* vals, int count);
  void copydata(const IMGBIN& o);
  void freeblock();
};
