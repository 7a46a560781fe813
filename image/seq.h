// Frame sequences (I3DGRY, I3DCOR, I3DFLT, I3DSHT, I3DCPX: n frames of one
// 2-D class, each nl x nc) and sequences of volumes (I4DSHT, I4DFLT, I4DGRY:
// n4 sequences of n3 frames). Plain value classes: copies are deep.
//
// Fields of a sequence: `frames` (null when n < 1), `fundo` (the sequence's
// own background, not any frame's), `n`, `nl`, `nc`; I3DCOR also `fd`, the
// frame period in microseconds (250000 after aloca). Of a volume class:
// `vols` (null when n4 < 1), `fundo`, `n4`, `n3`, `nl`, `nc`.
//
// The frames are public ordinary images: code may resize one. The three-index
// access seq(i, l, c) therefore answers `fundo` outside frame i's own size as
// well as outside the sequence's, and copia refuses a source with fewer frames.
//
// The frames' pixels lie in one block that the sequence owns, each frame's in
// a slice of it. A frame given another size takes a block of its own, and a
// frame moved out takes a copy, so no frame frees a slice or keeps one past
// its sequence.
#pragma once
#include <cstdint>
#include <new>
#include <type_traits>
#include <string>
#include "core/base.h"
#include "image/image.h"

// The frame period of I3DCOR.
struct PERIODO {
  int fd;
};
struct SEMPERIODO {};

// The allocation failure message of a sequence or volume class D (it
// provides `nome`).
template <class D>
std::string faltamemoria() {
  return std::string("Erro ") + D::nome + "::aloca - Falta memoria";
}

// Body of the five sequence classes. F is the frame class, D the sequence
// class itself (it provides `nome`, its class name), X holds fd or nothing.
template <class F, class D, class X = SEMPERIODO>
class SEQT : public X {
  static constexpr bool compd = std::is_same<X, PERIODO>::value;

 public:
  typedef F FRAME;
  typedef typename F::PIXEL PIXEL;

  F* frames;
  PIXEL fundo;
  int n;
  int nl;
  int nc;

  // Sets the fields and allocates; never frees what the sequence held.
  void aloca(int n_, int nl_, int nc_) {
    n = n_;
    nl = nl_;
    nc = nc_;
    if constexpr (compd) this->fd = 250000;
    frames = nullptr;
    block = nullptr;
    if (n_ < 1) return;
    try {
      frames = new F[size_t(n_)];
    } catch (const std::bad_alloc&) {
      fatalError(faltamemoria<D>(), "");
    }
    // The frames' pixels lie in one block: one large allocation, which the
    // kernel backs with huge pages and faults in at once, instead of n.
    const size_t k = nl_ < 1 || nc_ < 1 ? 0 : size_t(imgcount(nl_, nc_, F::msgaloca));
    if (k > 0) {
      if (size_t(n_) > SIZE_MAX / sizeof(PIXEL) / k) fatalError(F::msgaloca, "");
      try {
        block = static_cast<PIXEL*>(bigalloc(size_t(n_) * k * sizeof(PIXEL)));
      } catch (const std::bad_alloc&) {
        fatalError(F::msgaloca, "");
      }
    }
    for (int i = 0; i < n_; i++) frames[i].aloca(nl_, nc_, block ? block + size_t(i) * k : nullptr);
  }

  SEQT(int n_, int nl_, int nc_) : fundo{} { aloca(n_, nl_, nc_); }
  SEQT() : SEQT(0, 0, 0) {}
  SEQT(const SEQT& o) : fundo{} {
    aloca(o.n, o.nl, o.nc);
    copiadados(o, o.n);
  }
  ~SEQT() { release(); }

  SEQT& operator=(const SEQT& o) {
    if (this == &o) return *this;
    if (o.n != n || o.nl != nl || o.nc != nc) {
      release();
      aloca(o.n, o.nl, o.nc);
    }
    copiadados(o, n);
    return *this;
  }

  // Re-allocates only when a size changes; the frames are then fresh.
  void redim(int n_, int nl_, int nc_) {
    if (n_ == n && nl_ == nl && nc_ == nc) return;
    release();
    aloca(n_, nl_, nc_);
  }

  // Every pixel of every frame becomes v; no fundo changes.
  void preenche(PIXEL v) {
    for (int i = 0; i < n; i++) frames[i].preenche(v);
  }

  // fundo (and fd) and frames 0 to n - 1 from the source's, whose frames may
  // bring other sizes; n, nl and nc stay. A source with fewer frames is fatal.
  void copia(const SEQT& o) {
    if (o.n < n) fatalError(std::string("Erro ") + D::nome + "::copia - Quadros insuficientes", "");
    copiadados(o, n);
  }

 protected:
  // Frame i; outside 0 to n - 1 fatal (exposed by I3DGRY, I3DCOR, I3DFLT).
  F& operator()(int i) {
    if (i < 0 || i >= n) fatalError(std::string("Erro ") + D::nome + "::operator() - Indice invalido", "");
    return frames[i];
  }
  // Pixel (l, c) of frame i, or fundo outside the sequence or frame i.
  PIXEL& operator()(int i, int l, int c) {
    if (i >= 0 && i < n && l >= 0 && c >= 0) {
      F& q = frames[i];
      if (l < nl && c < nc && l < q.nl && c < q.nc) return q.lin[l][c];
    }
    return fundo;
  }
  const PIXEL& operator()(int i, int l, int c) const { return const_cast<SEQT&>(*this)(i, l, c); }

 private:
  // The frames' pixel block (null when they hold no pixels). A frame keeps
  // its slice until it changes size; a frame moved out takes a copy.
  PIXEL* block;

  void copiadados(const SEQT& o, int k) {
    fundo = o.fundo;
    if constexpr (compd) this->fd = o.fd;
    for (int i = 0; i < k; i++) frames[i] = o.frames[i];
  }
  // Frames first: none frees its slice of the block.
  void release() {
    delete[] frames;
    if (block) bigfree(block);
  }
};

class I3DGRY : public SEQT<IMGGRY, I3DGRY> {
 public:
  static constexpr const char* nome = "I3DGRY";
  using SEQT::SEQT;
  using SEQT::operator();
};
class I3DCOR : public SEQT<IMGCOR, I3DCOR, PERIODO> {
 public:
  static constexpr const char* nome = "I3DCOR";
  using SEQT::SEQT;
  using SEQT::operator();
};
class I3DFLT : public SEQT<IMGFLT, I3DFLT> {
 public:
  static constexpr const char* nome = "I3DFLT";
  using SEQT::SEQT;
  using SEQT::operator();
};
class I3DSHT : public SEQT<IMGSHT, I3DSHT> {
 public:
  static constexpr const char* nome = "I3DSHT";
  using SEQT::SEQT;
};
class I3DCPX : public SEQT<IMGCPX, I3DCPX> {
 public:
  static constexpr const char* nome = "I3DCPX";
  using SEQT::SEQT;
};

// Body of the three volume classes: S is the sequence class, D the volume
// class itself (it provides `nome`).
template <class S, class D>
class VOLT {
 public:
  typedef typename S::PIXEL PIXEL;

  S* vols;
  PIXEL fundo;
  int n4;
  int n3;
  int nl;
  int nc;

  void aloca(int n4_, int n3_, int nl_, int nc_) {
    n4 = n4_;
    n3 = n3_;
    nl = nl_;
    nc = nc_;
    vols = nullptr;
    if (n4_ < 1) return;
    try {
      vols = new S[size_t(n4_)];
    } catch (const std::bad_alloc&) {
      fatalError(faltamemoria<D>(), "");
    }
    for (int j = 0; j < n4_; j++) vols[j].redim(n3_, nl_, nc_);
  }

  VOLT(int n4_, int n3_, int nl_, int nc_) : fundo{} { aloca(n4_, n3_, nl_, nc_); }
  VOLT() : VOLT(0, 0, 0, 0) {}
  VOLT(const VOLT& o) : fundo{} {
    aloca(o.n4, o.n3, o.nl, o.nc);
    copiadados(o, n4);
  }
  ~VOLT() { delete[] vols; }

  VOLT& operator=(const VOLT& o) {
    if (this == &o) return *this;
    if (o.n4 != n4 || o.n3 != n3 || o.nl != nl || o.nc != nc) {
      delete[] vols;
      aloca(o.n4, o.n3, o.nl, o.nc);
    }
    copiadados(o, n4);
    return *this;
  }

  void redim(int n4_, int n3_, int nl_, int nc_) {
    if (n4_ == n4 && n3_ == n3 && nl_ == nl && nc_ == nc) return;
    delete[] vols;
    aloca(n4_, n3_, nl_, nc_);
  }

  void preenche(PIXEL v) {
    for (int j = 0; j < n4; j++) vols[j].preenche(v);
  }

  // fundo and volumes 0 to n4 - 1 from the source's; fewer volumes is fatal.
  void copia(const VOLT& o) {
    if (o.n4 < n4) fatalError(std::string("Erro ") + D::nome + "::copia - Volumes insuficientes", "");
    copiadados(o, n4);
  }

 private:
  void copiadados(const VOLT& o, int k) {
    fundo = o.fundo;
    for (int j = 0; j < k; j++) vols[j] = o.vols[j];
  }
};

class I4DSHT : public VOLT<I3DSHT, I4DSHT> {
 public:
  static constexpr const char* nome = "I4DSHT";
  using VOLT::VOLT;
};
class I4DFLT : public VOLT<I3DFLT, I4DFLT> {
 public:
  static constexpr const char* nome = "I4DFLT";
  using VOLT::VOLT;
};
class I4DGRY : public VOLT<I3DGRY, I4DGRY> {
 public:
  static constexpr const char* nome = "I4DGRY";
  using VOLT::VOLT;
};

// Maps the sequence in place to 0..1 by its minimum and maximum over every
// pixel of every frame; a sequence of one value (or none) stays as it is.
// No fundo changes.
void minmaxnorm(I3DFLT& s);
