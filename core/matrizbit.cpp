/*
 * Allocates, copies, resizes and prints MATRIZBIT. aloca sets the fields and allocates zeroed
 * words. The copy constructor and assignment reuse aloca and then copy whole words, so any bits
 * past n - 1 in the last word come along unchanged.
 */
#include "core/matrizbit.h"

#include <cstring>
#include <new>
#include <ostream>

void MATRIZBIT::aloca(int nl_, int nc_) {
  const char* msg = "Erro MATRIZBIT::aloca - Falta memoria";
  // The product is taken in 64 bits so that an overflowing size fails the range test instead of
  // wrapping; 3 x 5 gives 15 bits and nw = (15 - 1)/32 + 1 = 1, while 33 bits give 2 words.
  const int64_t bits = int64_t(nl_) * nc_;
  if (bits > maxint32 || bits < minint32) fatalError(msg, "");
  nl = nl_;
  nc = nc_;
  n = int(bits);
  nw = 0;
  v = nullptr;
  if (nc_ < 1) return;
  if (nl_ < 0) fatalError(msg, "");
  nw = (n - 1) / 32 + 1;
  // The () zeroes every word, and nothrow yields null instead of throwing, which is what the next
  // test relies on.
  v = new (std::nothrow) uint32_t[size_t(nw)]();
  if (v == nullptr) fatalError(msg, "");
}

MATRIZBIT::MATRIZBIT(const MATRIZBIT& o) {
  aloca(o.nl, o.nc);
  if (nw > 0) memcpy(v, o.v, size_t(nw) * sizeof(uint32_t));
}

MATRIZBIT& MATRIZBIT::operator=(const MATRIZBIT& o) {
  if (this == &o) return *this;
  // Equal shape keeps the buffer; otherwise it is freed and re-allocated, so nw equals o.nw before
  // the copy.
  if (nl != o.nl || nc != o.nc) {
    delete[] v;
    aloca(o.nl, o.nc);
  }
  if (nw > 0) memcpy(v, o.v, size_t(nw) * sizeof(uint32_t));
  return *this;
}

void MATRIZBIT::redim(int nl_, int nc_) {
  if (nl_ == nl && nc_ == nc) return;
  delete[] v;
  aloca(nl_, nc_);
}

void MATRIZBIT::copia(const MATRIZBIT& o) {
  if (nw > 0) memcpy(v, o.v, size_t(nw) * sizeof(uint32_t));
}

std::ostream& operator<<(std::ostream& s, const MATRIZBIT& m) {
  for (int l = 0; l < m.nl; l++) {
    s << "[";
    for (int c = 0; c < m.nc; c++) s << m(l, c) << " ";
    s << "]" << std::endl;
  }
  return s;
}
