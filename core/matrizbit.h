// MATRIZBIT: packed bit matrix with value semantics. Element (l, c) is bit
// k = l nc + c of one bit string, in word k/32 under 0x80000000 >> (k % 32);
// rows follow each other with no padding. Allocation tests only nc: 0 x 5
// holds one word, 5 x 0 none. Bits of the last word beyond n - 1 have no
// meaning; the fill and the copies move whole words.
#pragma once
#include <cstdint>
#include <iosfwd>
#include <type_traits>
#include "core/base.h"
#include "core/vetorbit.h"

class MATRIZBIT {
 public:
  int nl;
  int nc;
  int nw;       // (n - 1)/32 + 1 words when nc >= 1, else 0
  int n;        // nl nc bits
  uint32_t* v;  // the words; null when nc < 1

  typedef VETORBIT::BIT BIT;

  // Sets the fields and allocates zeroed words; does not free what was there.
  // A bit count beyond int32, or rows below 0 with columns, is fatal.
  void aloca(int nl, int nc);

  MATRIZBIT(int nl_, int nc_) { aloca(nl_, nc_); }
  MATRIZBIT(int nl_, int nc_, bool b) {
    aloca(nl_, nc_);
    for (int j = 0; j < nw; j++) v[j] = b ? 0xFFFFFFFFu : 0u;
  }
  // MATRIZBIT(2, 2, true, false, 1, 0): the elements in row-major order, at
  // least n values (nonzero is 1). Negative rows and columns give a positive
  // n with no words (allocation tests only nc): fatal, as aloca is for
  // negative rows with columns.
  template <class... A>
  MATRIZBIT(int nl_, int nc_, bool b0, bool b1, A... rest) {
    static_assert((std::is_convertible<A, int>::value && ...), "bits devem ser inteiros");
    aloca(nl_, nc_);
    if (n > int(2 + sizeof...(rest))) fatalError("Erro MATRIZBIT::MATRIZBIT - Numero de valores invalido", "");
    if (n > 0 && v == nullptr) fatalError("Erro MATRIZBIT::aloca - Falta memoria", "");
    const int vals[] = {int(b0), int(b1), int(rest)...};
    for (int k = 0; k < n; k++) setbit(k, vals[k] != 0);
  }
  MATRIZBIT(const MATRIZBIT& o);
  MATRIZBIT& operator=(const MATRIZBIT& o);
  ~MATRIZBIT() { delete[] v; }

  // Re-allocates when nl or nc changes; the contents are lost then.
  void redim(int nl, int nc);
  // Copies this matrix's nw words from o, which must hold at least as many.
  void copia(const MATRIZBIT& o);

  BIT operator()(int l, int c) {
    const int k = index(l, c);
    return BIT(v + (k >> 5), 0x80000000u >> (k & 31));
  }
  bool operator()(int l, int c) const {
    const int k = index(l, c);
    return (v[k >> 5] & (0x80000000u >> (k & 31))) != 0;
  }

 private:
  int index(int l, int c) const {
    if (l < 0 || l >= nl || c < 0 || c >= nc) fatalError("Erro MATRIZBIT::operator() - Indice invalido", "");
    return l * nc + c;
  }
  void setbit(int k, bool b) {
    const uint32_t m = 0x80000000u >> (k & 31);
    if (b)
      v[k >> 5] |= m;
    else
      v[k >> 5] &= ~m;
  }
};

// Each row as "[", every bit followed by one blank, "]" and a flushed newline.
std::ostream& operator<<(std::ostream& s, const MATRIZBIT& m);
