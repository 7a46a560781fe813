// The common body of the byte, colour, short, float, double and complex image
// classes, and the index selection of the access modes shared with IMGBIN.
#pragma once
#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>
#include "core/base.h"
#include "image/pixel.h"

// Selects the element (l, c) that the access mode `modo` names for the indices
// (i, j) of an nl x nc image with origin (lc, cc). Returns false when the
// access falls outside the image (the caller then uses `fundo`). Mode 'e'
// outside and unknown modes end the program. The clamped and periodic modes
// fall back to `fundo` on an image without pixels.
__attribute__((always_inline)) inline bool imgindex(int i, int j, char modo, int nl, int nc, int lc, int cc, int& l, int& c) {
  int64_t L, C;
  switch ((unsigned char)modo) {
    case 'n': case 0:
      L = i;
      C = j;
      break;
    case 'x': case 1:
      if (nl < 1 || nc < 1) return false;
      l = i < 0 ? 0 : (i >= nl ? nl - 1 : i);
      c = j < 0 ? 0 : (j >= nc ? nc - 1 : j);
      return true;
    case 'e': case 2:
      if (i < 0 || i >= nl || j < 0 || j >= nc) fatalError("Indice invalido", "");
      l = i;
      c = j;
      return true;
    case 'r': case 3:
      if (nl < 1 || nc < 1) return false;
      l = i % nl;
      if (l < 0) l += nl;
      c = j % nc;
      if (c < 0) c += nc;
      return true;
    case 'c': case 4:
      L = int64_t(i) + lc;
      C = int64_t(j) + cc;
      break;
    case 's': case 5:
      if (nl < 1 || nc < 1) return false;
      L = (int64_t(i) + lc) % nl;
      if (L < 0) L += nl;
      C = (int64_t(j) + cc) % nc;
      if (C < 0) C += nc;
      l = int(L);
      c = int(C);
      return true;
    case 'N': case 10:
      L = int64_t(nl) - 1 - j;
      C = i;
      break;
    case 'X': case 11:
      if (nl < 1 || nc < 1) return false;
      L = int64_t(lc) - j;
      C = int64_t(cc) + i;
      l = int(L < 0 ? 0 : (L >= nl ? nl - 1 : L));
      c = int(C < 0 ? 0 : (C >= nc ? nc - 1 : C));
      return true;
    case 'C': case 14:
      L = int64_t(lc) - j;
      C = int64_t(cc) + i;
      break;
    default:
      fatalError("Erro: Modo de acesso invalido", "");
  }
  if (L < 0 || L >= nl || C < 0 || C >= nc) return false;
  l = int(L);
  c = int(C);
  return true;
}

// nl x nc as the int32 pixel count, or the fatal `msg` when it does not fit.
inline int imgcount(int nl, int nc, const char* msg) {
  int64_t p = int64_t(nl) * nc;
  if (p > INT32_MAX || p < INT32_MIN) fatalError(msg, "");
  return int(p);
}

// Body of IMGGRY, IMGCOR, IMGSHT, IMGFLT, IMGDBL and IMGCPX. D is the image
// class itself; it provides `msgaloca`, its allocation failure message.
// `buf` is the row-major pixel block, `lin` the row table (lin[l] = buf + l nc).
template <class T, class D>
class IMGT {
  static_assert(std::is_trivially_destructible<T>::value, "pixel blocks are released without destructors");
 public:
  typedef T PIXEL;

  T* buf;
  T** lin;
  T fundo;
  int nl;
  int nc;
  int lc;
  int cc;
  int n;

  // Sets the fields and allocates; never frees what the image held.
  void aloca(int nl_, int nc_) { allocate(nl_, nc_, nullptr, own); }
  // As aloca, with the pixels placed in `block` (room for nl x nc of them),
  // which stays its owner's: the image never frees it, a move copies the
  // pixels out, and a change of size moves the image to a block of its own.
  // The frame sequences keep their frames' pixels so.
  void aloca(int nl_, int nc_, T* block) { allocate(nl_, nc_, block, borrowed); }
  // As aloca, with the pixels in `block`, a file mapping made by mapfile
  // (room for nl x nc of them), which the image takes over: it moves with
  // the image and is unmapped when the image lets its pixels go.
  void adoptmapping(int nl_, int nc_, T* block) { allocate(nl_, nc_, block, mapped); }

  IMGT() { aloca(0, 0); }
  IMGT(int nl_, int nc_) { aloca(nl_, nc_); }
  IMGT(int nl_, int nc_, T v) {
    aloca(nl_, nc_);
    preenche(v);
  }
  IMGT(const IMGT& o) {
    aloca(o.nl, o.nc);
    copydata(o);
  }
  // Takes over the block; the source is left an empty 0 x 0 image. Pixels in
  // a block the source does not own are copied, and the source stays as it is.
  IMGT(IMGT&& o) noexcept {
    if (o.owner == borrowed) {
      aloca(o.nl, o.nc);
      copydata(o);
      return;
    }
    take(o);
  }
  ~IMGT() { freeblock(); }

  IMGT& operator=(const IMGT& o) {
    if (this == &o) return *this;
    if (o.nl != nl || o.nc != nc) {
      freeblock();
      aloca(o.nl, o.nc);
    }
    copydata(o);
    return *this;
  }
  IMGT& operator=(IMGT&& o) noexcept {
    if (this == &o) return *this;
    if (o.owner == borrowed) return *this = o;
    freeblock();
    take(o);
    return *this;
  }

  // Re-allocates only when the size changes; the contents are then lost.
  void redim(int nl_, int nc_) {
    if (nl_ == nl && nc_ == nc) return;
    freeblock();
    aloca(nl_, nc_);
  }

  void preenche(T v) {
    if (buf) std::fill(buf, buf + n, v);
  }
  void carrega(const T* a) {
    if (buf) std::copy(a, a + n, buf);
  }
  // Copies fundo, lc, cc and as many pixels as this image holds; the source
  // must have the same size.
  void copia(const IMGT& o) {
    fundo = o.fundo;
    lc = o.lc;
    cc = o.cc;
    if (buf && o.buf) std::copy(o.buf, o.buf + n, buf);
  }

  // Pixel (l, c), or fundo outside the image.
  T& operator()(int l, int c) {
    return (l >= 0 && l < nl && c >= 0 && c < nc) ? lin[l][c] : fundo;
  }
  const T& operator()(int l, int c) const {
    return (l >= 0 && l < nl && c >= 0 && c < nc) ? lin[l][c] : fundo;
  }
  // Element access in the access mode `modo` ('n', 'x', 'e', 'r', 'c', 's',
  // 'N', 'X', 'C' or their numbers).
  T& operator()(int i, int j, char modo) {
    int l, c;
    return imgindex(i, j, modo, nl, nc, lc, cc, l, c) ? lin[l][c] : fundo;
  }
  const T& operator()(int i, int j, char modo) const {
    int l, c;
    return imgindex(i, j, modo, nl, nc, lc, cc, l, c) ? lin[l][c] : fundo;
  }

  // The values of nl, nc and n.
  int nlin() const { return nl; }
  int ncol() const { return nc; }
  int npix() const { return n; }

 protected:
  // Fills the pixels in row-major order from `vals` (at most n of them).
  void setlist(const T* vals, int count) {
    if (!buf) return;
    int k = 0;
    for (int l = 0; l < nl && k < count; l++)
      for (int c = 0; c < nc && k < count; c++) (*this)(l, c) = vals[k++];
  }

 private:
  // Who releases buf: the image (bigfree), another (a slice of its block),
  // or the image as a file mapping (unmapfile).
  enum Owner : unsigned char { own, borrowed, mapped };
  Owner owner;

  void allocate(int nl_, int nc_, T* block, Owner kind) {
    nl = nl_;
    nc = nc_;
    fundo = T{};
    n = imgcount(nl_, nc_, D::msgaloca);
    lc = int((int64_t(nl_) - 1) / 2);
    cc = int((int64_t(nc_) - 1) / 2);
    buf = nullptr;
    lin = nullptr;
    owner = own;
    if (nl_ < 1 || nc_ < 1) return;
    try {
      lin = new T*[size_t(nl_)];
      if (block) {
        buf = block;
        owner = kind;
      } else {
        buf = static_cast<T*>(bigalloc(size_t(n) * sizeof(T)));
      }
    } catch (const std::bad_alloc&) {
      fatalError(D::msgaloca, "");
    }
    if (owner != mapped) std::uninitialized_default_construct_n(buf, size_t(n));  // CPX starts at (0, 0)
    T* p = buf;
    for (int l = 0; l < nl_; l++, p += nc_) lin[l] = p;
  }
  // Takes over the owned or mapped block of `o`, which is left an empty 0 x 0
  // image.
  void take(IMGT& o) {
    buf = o.buf;
    lin = o.lin;
    fundo = o.fundo;
    nl = o.nl;
    nc = o.nc;
    lc = o.lc;
    cc = o.cc;
    n = o.n;
    owner = o.owner;
    o.setempty();
  }
  void copydata(const IMGT& o) {
    fundo = o.fundo;
    lc = o.lc;
    cc = o.cc;
    if (buf && o.buf) std::copy(o.buf, o.buf + n, buf);
  }
  void freeblock() {
    if (buf) {
      if (owner == own)
        bigfree(buf);
      else if (owner == mapped)
        unmapfile(buf, size_t(n) * sizeof(T));
      delete[] lin;
    }
    buf = nullptr;
    lin = nullptr;
  }
  void setempty() {
    buf = nullptr;
    lin = nullptr;
    owner = own;
    nl = nc = lc = cc = n = 0;
  }
};
