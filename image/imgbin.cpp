/*
 * Allocates, moves, copies and fills the packed bit blocks of IMGBIN. Allocation sets every field
 * before allocating, so a size below 1 x 1 leaves buf and lin null with nwl and nw zero. freeblock
 * frees only when buf is set, which is why redim and copy assignment call it before aloca. Moves
 * hand over buf and lin and zero the source. The two loaders give bitfill a predicate for pixel
 * (l, c).
 */
#include "image/imgbin.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include "image/bitrows.h"

void IMGBIN::aloca(int nl_, int nc_) { alocacom(nl_, nc_, false); }

void IMGBIN::alocacom(int nl_, int nc_, bool v) {
  nl = nl_;
  nc = nc_;
  fundo |= 1u;
  n = imgcount(nl_, nc_, msgaloca);
  lc = int((int64_t(nl_) - 1) / 2);
  cc = int((int64_t(nc_) - 1) / 2);
  buf = nullptr;
  lin = nullptr;
  nwl = 0;
  nw = 0;
  if (nl_ < 1 || nc_ < 1) return;
  // Words per row, rounded up: nc = 33 gives 2.
  nwl = (nc_ - 1) / 32 + 1;
  nw = imgcount(nwl, nl_, msgaloca);
  try {
    buf = static_cast<uint32_t*>(bigalloc(size_t(nw) * sizeof(uint32_t)));
    const int rem = nc_ & 31;
    if (!v || rem == 0) {
      std::fill_n(buf, size_t(nw), v ? ~0u : 0u);
    } else {  // fill bits start cleared
      // Keeps only the rem pixel bits of the last word: nc = 37 gives rem 5 and last 0xF8000000.
      const uint32_t last = ~0u << (32 - rem);
      for (uint32_t* w = buf; w < buf + nw; w += nwl) {
        std::fill_n(w, size_t(nwl - 1), ~0u);
        w[nwl - 1] = last;
      }
    }
    lin = new uint32_t*[size_t(nl_)];
  } catch (const std::bad_alloc&) {
    fatalError(msgaloca, "");
  }
  uint32_t* p = buf;
  for (int l = 0; l < nl_; l++, p += nwl) lin[l] = p;
}

IMGBIN::IMGBIN(IMGBIN&& o) noexcept
    : buf(o.buf), lin(o.lin), fundo(o.fundo), nl(o.nl), nc(o.nc), nwl(o.nwl), nw(o.nw),
      lc(o.lc), cc(o.cc), n(o.n) {
  o.buf = nullptr;
  o.lin = nullptr;
  o.nl = o.nc = o.nwl = o.nw = o.lc = o.cc = o.n = 0;
}

IMGBIN& IMGBIN::operator=(const IMGBIN& o) {
  if (this == &o) return *this;
  // Same size keeps the block; copydata then copies all nw words, fill bits included.
  if (o.nl != nl || o.nc != nc) {
    freeblock();
    aloca(o.nl, o.nc);
  }
  copydata(o);
  return *this;
}

IMGBIN& IMGBIN::operator=(IMGBIN&& o) noexcept {
  if (this == &o) return *this;
  freeblock();
  buf = o.buf;
  lin = o.lin;
  fundo = o.fundo;
  nl = o.nl;
  nc = o.nc;
  nwl = o.nwl;
  nw = o.nw;
  lc = o.lc;
  cc = o.cc;
  n = o.n;
  o.buf = nullptr;
  o.lin = nullptr;
  o.nl = o.nc = o.nwl = o.nw = o.lc = o.cc = o.n = 0;
  return *this;
}

void IMGBIN::redim(int nl_, int nc_) {
  if (nl_ == nl && nc_ == nc) return;
  freeblock();
  aloca(nl_, nc_);
}

void IMGBIN::preenche(bool v) {
  if (!buf) return;
  const int full = nc >> 5, rem = nc & 31;
  const uint32_t x = v ? ~0u : 0u;
  // Only the rem pixel bits of the partial word are rewritten, so its fill bits survive.
  const uint32_t mask = rem ? ~0u << (32 - rem) : 0u;
  for (int l = 0; l < nl; l++) {
    uint32_t* w = lin[l];
    for (int k = 0; k < full; k++) w[k] = x;
    if (rem) w[full] = (w[full] & ~mask) | (x & mask);
  }
}

void IMGBIN::carrega(const BYTE* a) {
  if (!buf) return;
  bitfill(*this, [&](int l, int c) { return a[size_t(l) * nc + c] != 0; });
}

void IMGBIN::carregabits(const uint32_t* a) {
  if (!buf) return;
  bitfill(*this, [&](int l, int c) {
    const size_t i = size_t(l) * nc + c;
    // The pixel index runs across rows without fill: nc = 40, pixel (1, 0) is i = 40, bit
    // 0x00800000 of word 1.
    return (a[i >> 5] & (0x80000000u >> (i & 31))) != 0;
  });
}

void IMGBIN::copia(const IMGBIN& o) {
  fundo = o.fundo;
  lc = o.lc;
  cc = o.cc;
  if (buf && o.buf) memcpy(buf, o.buf, size_t(nw) * sizeof(uint32_t));
}

void IMGBIN::setlist(const bool* vals, int count) {
  if (!buf) return;
  int k = 0;
  for (int l = 0; l < nl && k < count; l++)
    for (int c = 0; c < nc && k < count; c++) (*this)(l, c) = vals[k++];
}

void IMGBIN::copydata(const IMGBIN& o) {
  fundo = o.fundo;
  lc = o.lc;
  cc = o.cc;
  if (buf && o.buf) memcpy(buf, o.buf, size_t(nw) * sizeof(uint32_t));
}

void IMGBIN::freeblock() {
  if (buf) {
    bigfree(buf);
    delete[] lin;
  }
  buf = nullptr;
  lin = nullptr;
}
