// VETORBIT: packed bit vector with value semantics. Bit i lives in word i/32
// under the mask 0x80000000 >> (i % 32). Bits of the last word beyond n - 1
// have no meaning; the word-wise operations carry them along.
#pragma once
#include <cstdint>
#include <iosfwd>
#include <string>
#include <type_traits>
#include "core/base.h"

class VETORBIT {
 public:
  int n;        // bit count; 0 or negative means empty
  int nw;       // words in use: ((n - 1) >> 5) + 1, or 0 when empty
  uint32_t* v;  // the words; null when empty

  // Reference to one bit: read as bool, assign a bool.
  class BIT {
   public:
    BIT(uint32_t* w, uint32_t m) : w_(w), m_(m) {}
    operator bool() const { return (*w_ & m_) != 0; }
    BIT& operator=(bool b) {
      if (b)
        *w_ |= m_;
      else
        *w_ &= ~m_;
      return *this;
    }
    BIT& operator=(const BIT& o) { return *this = bool(o); }

   private:
    uint32_t* w_;
    uint32_t m_;
  };

  // Sets n and nw and allocates the words; does not free what was there.
  void aloca(int n);

  explicit VETORBIT(int n = 0) { aloca(n); }
  VETORBIT(int n, bool b) {
    aloca(n);
    for (int j = 0; j < nw; j++) v[j] = b ? 0xFFFFFFFFu : 0u;
  }
  // VETORBIT(5, 1, 0, 1, 1, 0): bit 0, bit 1, then bits 2.. (nonzero is 1).
  template <class... A>
  VETORBIT(int n, bool b0, bool b1, A... rest) {
    static_assert((std::is_convertible<A, int>::value && ...), "bits devem ser inteiros");
    aloca(n);
    if (n > int(2 + sizeof...(rest))) fatalError("Erro VETORBIT::VETORBIT - Numero de valores invalido", "");
    const int vals[] = {int(b0), int(b1), int(rest)...};
    for (int i = 0; i < n; i++) (*this)(i) = vals[i] != 0;
  }
  // Bit i is 0 where character i is '0', else 1.
  explicit VETORBIT(const std::string& s);
  VETORBIT(const VETORBIT& o);
  VETORBIT& operator=(const VETORBIT& o);
  VETORBIT& operator=(const std::string& s);
  ~VETORBIT() { delete[] v; }

  // Re-allocates when n changes; the contents are lost then.
  void redim(int n);
  // Copies this vector's nw words from o, which must hold at least as many.
  void copia(const VETORBIT& o);

  BIT operator()(int i) {
    if (i < 0 || i >= n) fatalError("Erro VETORBIT::operator() - Indice invalido", "");
    return BIT(v + (i >> 5), 0x80000000u >> (i & 31));
  }
  bool operator()(int i) const {
    if (i < 0 || i >= n) fatalError("Erro VETORBIT::operator() - Indice invalido", "");
    return (v[i >> 5] & (0x80000000u >> (i & 31))) != 0;
  }
};

bool operator==(const VETORBIT& a, const VETORBIT& b);
VETORBIT operator^(const VETORBIT& a, const VETORBIT& b);
VETORBIT operator|(const VETORBIT& a, const VETORBIT& b);
VETORBIT operator&(const VETORBIT& a, const VETORBIT& b);

// Moves every bit one place up, b into bit 0; returns the old top bit.
bool shiftin(VETORBIT& v, bool b);
// Lowers n to one past the highest set bit; the words stay.
void trimzeros(VETORBIT& v);
// Drops the k highest bits in place.
void delleft(VETORBIT& v, int k);
// Drops the k lowest bits (division by x^k).
VETORBIT delright(const VETORBIT& v, int k);
// k zero bits below (multiplication by x^k).
VETORBIT padright(const VETORBIT& v, int k);
// m zero bits above.
VETORBIT padzeros(const VETORBIT& v, int m);
// Bits inic..fim inclusive.
VETORBIT subvetorbit(const VETORBIT& v, int inic, int fim);
// The bit order reversed.
VETORBIT inverte(const VETORBIT& v);

// GF(2) polynomials, bit i the coefficient of x^i.
VETORBIT modGF2(VETORBIT a, VETORBIT p);
VETORBIT multxkmod(VETORBIT a, int k, const VETORBIT& p);

// Sets bit i of v from character i of s ('0' clears, anything else sets).
void atribuistr(VETORBIT& v, const std::string& s);
// A written binary number: the first character is the highest bit.
VETORBIT atovetorbit(const std::string& s);
// Bit 0 first.
std::string vetorbit2str(const VETORBIT& v);
// Reads one token as atovetorbit does (highest bit first).
std::istream& operator>>(std::istream& s, VETORBIT& v);
// "n=<count>  " then the bits from bit 0, a newline; flushes.
std::ostream& operator<<(std::ostream& s, const VETORBIT& v);
