/*
 * Implements the packed bit vector: allocation, copying, word-wise logic, shifting, slicing, the
 * polynomial remainder over GF(2), and conversions to and from strings and streams. aloca is the
 * single place that sets n, nw and v; every reallocation frees v first and then calls it. Counts
 * derived from a string length or a sum go through contagem. The slicing helpers read and write
 * through the bounds-checked operator(), so a range that leaves the vector ends the program.
 */
#include "core/vetorbit.h"

#include <cstring>
#include <istream>
#include <new>
#include <ostream>

namespace {

// Example: 32 bits need 1 word, and 33 bits need ((33 - 1) >> 5) + 1 = 2 words.
inline int palavras(int n) { return n > 0 ? ((n - 1) >> 5) + 1 : 0; }

// A bit count computed in 64 bits: beyond int32 it cannot be allocated.
int contagem(int64_t n) {
  if (n > maxint32) fatalError("Erro VETORBIT::aloca - Falta memoria", "");
  // Negative counts are kept, clamped at minint32, and allocate nothing.
  return n < 0 ? int(n < minint32 ? minint32 : n) : int(n);
}

void carregastr(VETORBIT& v, const std::string& s) {
  // Reads s[0..n-1] only; each caller makes sure s is at least n characters long.
  for (int i = 0; i < v.n; i++) v(i) = s[size_t(i)] != '0';
}

}  // namespace

void VETORBIT::aloca(int n0) {
  n = n0;
  nw = palavras(n0);
  v = nullptr;
  if (nw > 0) {
    v = new (std::nothrow) uint32_t[size_t(nw)]();
    if (v == nullptr) fatalError("Erro VETORBIT::aloca - Falta memoria", "");
  }
}

VETORBIT::VETORBIT(const std::string& s) {
  aloca(contagem(int64_t(s.size())));
  carregastr(*this, s);
}

VETORBIT::VETORBIT(const VETORBIT& o) {
  aloca(o.n);
  if (nw > 0) memcpy(v, o.v, size_t(nw) * sizeof(uint32_t));
}

VETORBIT& VETORBIT::operator=(const VETORBIT& o) {
  if (this == &o) return *this;
  if (n != o.n) {
    delete[] v;
    aloca(o.n);
  }
  if (nw > 0) memcpy(v, o.v, size_t(nw) * sizeof(uint32_t));
  return *this;
}

VETORBIT& VETORBIT::operator=(const std::string& s) {
  int len = contagem(int64_t(s.size()));
  if (len != n) {
    delete[] v;
    aloca(len);
  }
  carregastr(*this, s);
  return *this;
}

void VETORBIT::redim(int n0) {
  if (n0 == n) return;
  delete[] v;
  aloca(n0);
}

void VETORBIT::copia(const VETORBIT& o) {
  // Copies only this vector's nw words, so o may be longer but not shorter. n is left unchanged.
  if (o.nw < nw) fatalError("Erro VETORBIT::copia - Vetor de origem menor", "");
  if (nw > 0) memcpy(v, o.v, size_t(nw) * sizeof(uint32_t));
}

bool operator==(const VETORBIT& a, const VETORBIT& b) {
  if (a.n != b.n) return false;
  if (a.n <= 0) return true;
  int full = a.n >> 5;
  for (int j = 0; j < full; j++)
    if (a.v[j] != b.v[j]) return false;
  int resto = a.n & 31;
  if (resto == 0) return true;
  // Only the high resto bits of the last word are real bits. Example: resto = 3 gives mask
  // 0xE0000000, so the meaningless bits are not compared.
  uint32_t mask = ~(0xFFFFFFFFu >> resto);
  return ((a.v[full] ^ b.v[full]) & mask) == 0;
}

namespace {

template <class Op>
VETORBIT palavraapalavra(const VETORBIT& a, const VETORBIT& b, const char* msg, Op op) {
  if (a.n != b.n) fatalError(msg, "");
  VETORBIT r(a.n);
  // Works a whole word at a time, including the meaningless bits past n - 1.
  for (int j = 0; j < r.nw; j++) r.v[j] = op(a.v[j], b.v[j]);
  return r;
}

}  // namespace

VETORBIT operator^(const VETORBIT& a, const VETORBIT& b) {
  return palavraapalavra(a, b, "Erro ^: vetores com tamanhos diferentes",
                         [](uint32_t x, uint32_t y) { return x ^ y; });
}

VETORBIT operator|(const VETORBIT& a, const VETORBIT& b) {
  return palavraapalavra(a, b, "Erro |: vetores com tamanhos diferentes",
                         [](uint32_t x, uint32_t y) { return x | y; });
}

VETORBIT operator&(const VETORBIT& a, const VETORBIT& b) {
  return palavraapalavra(a, b, "Erro &: vetores com tamanhos diferentes",
                         [](uint32_t x, uint32_t y) { return x & y; });
}

bool shiftin(VETORBIT& v, bool b) {
  // Read before the shift. This needs n >= 1, since v(n - 1) is range-checked.
  bool topo = v(v.n - 1);
  // Within a word a higher bit index sits at a lower mask, so >> 1 moves each bit up one index. <<
  // 31 carries the top bit of word j - 1 (bit 32j - 1) into bit 32j. The words run from the last
  // down, so each word reads a neighbour that is not yet shifted.
  for (int j = v.nw - 1; j > 0; j--) v.v[j] = (v.v[j] >> 1) | (v.v[j - 1] << 31);
  v.v[0] = (v.v[0] >> 1) | (b ? 0x80000000u : 0u);
  return topo;
}

void trimzeros(VETORBIT& v) {
  int i = v.n - 1;
  while (!v(i)) i--;
  v.n = i + 1;
  v.nw = palavras(v.n);
}

void delleft(VETORBIT& v, int k) {
  if (k > v.n) fatalError("Erro delleft n>nv", "");
  if (k < 0) fatalError("Erro delleft n<0", "");
  // Only n and nw shrink. The words stay allocated, and bits 0..n-k-1 keep their values.
  v.n -= k;
  v.nw = palavras(v.n);
}

VETORBIT delright(const VETORBIT& v, int k) {
  VETORBIT r(contagem(int64_t(v.n) - k));
  for (int j = 0; j < r.n; j++) r(j) = v(k + j);
  return r;
}

VETORBIT padright(const VETORBIT& v, int k) {
  VETORBIT r(contagem(int64_t(v.n) + k));
  for (int i = 0; i < k; i++) r(i) = false;
  for (int j = 0; j < v.n; j++) r(k + j) = v(j);
  return r;
}

VETORBIT padzeros(const VETORBIT& v, int m) {
  if (m < 0) fatalError("Erro padzeros m<0", "");
  VETORBIT r(contagem(int64_t(v.n) + m));
  for (int i = 0; i < v.n; i++) r(i) = v(i);
  // Starts at 0 when v.n is negative, since then no bits were copied.
  for (int i = v.n < 0 ? 0 : v.n; i < r.n; i++) r(i) = false;
  return r;
}

VETORBIT subvetorbit(const VETORBIT& v, int inic, int fim) {
  if (inic > fim) fatalError("Erro subvetorbit inic>fim", "");
  VETORBIT r(contagem(int64_t(fim) - inic + 1));
  for (int j = 0; j < r.n; j++) r(j) = v(inic + j);
  return r;
}

VETORBIT inverte(const VETORBIT& v) {
  VETORBIT r(v.n);
  for (int i = 0; i < v.n; i++) r(v.n - 1 - i) = v(i);
  return r;
}

// Long division as a shift register. After trimming, p has degree m = p.n - 1; delleft then drops
// its leading coefficient, leaving the low m terms used for reduction. r starts with the top m
// bits of a and q with the rest. Each step shifts the top bit of q into r, and when a 1 leaves the
// top of r, p is XORed in. Example: a = x^3 + 1 and p = x^2 + x + 1 give d = 1, two steps, and r =
// 0, since x^3 = 1 modulo p.
VETORBIT modGF2(VETORBIT a, VETORBIT p) {
  trimzeros(a);
  trimzeros(p);
  int m = p.n - 1;
  // a is already of lower degree, so it is only padded with zero bits up to m bits.
  if (a.n < p.n) return padzeros(a, m - a.n);
  int d = a.n - p.n;
  VETORBIT q = subvetorbit(a, 0, d);
  VETORBIT r = subvetorbit(a, d + 1, a.n - 1);
  delleft(p, 1);
  for (int it = 0; it <= d; it++) {
    bool entra = shiftin(q, false);
    if (shiftin(r, entra)) r = r ^ p;
  }
  return r;
}

VETORBIT multxkmod(VETORBIT a, int k, const VETORBIT& p) {
  a = modGF2(a, p);
  // Each pass multiplies by x (padright by one bit) and reduces again, so a has at most m bits
  // after every step.
  for (int i = 0; i < k; i++) {
    a = padright(a, 1);
    a = modGF2(a, p);
  }
  return a;
}

void atribuistr(VETORBIT& v, const std::string& s) {
  if (int64_t(s.size()) < int64_t(v.n)) fatalError("Erro atribuistr - String menor que o vetor", "");
  carregastr(v, s);
}

VETORBIT atovetorbit(const std::string& s) {
  for (char ch : s)
    if (ch != '0' && ch != '1') fatalError("Erro atovetorbit", "");
  int len = contagem(int64_t(s.size()));
  VETORBIT r(len);
  // The first character becomes the highest bit: "110" sets bits 2 and 1 and clears bit 0.
  // vetorbit2str writes bit 0 first, so it would give "011".
  for (int j = 0; j < len; j++) r(len - 1 - j) = s[size_t(j)] == '1';
  return r;
}

std::string vetorbit2str(const VETORBIT& v) {
  std::string s;
  for (int i = 0; i < v.n; i++) s += v(i) ? '1' : '0';
  return s;
}

std::istream& operator>>(std::istream& s, VETORBIT& v) {
  std::string t;
  s >> t;
  for (char ch : t)
    if (ch != '0' && ch != '1') fatalError("Erro leitura VETORBIT", "");
  int len = contagem(int64_t(t.size()));
  // redim reallocates only when the length changes; every bit is written below either way.
  v.redim(len);
  for (int j = 0; j < len; j++) v(len - 1 - j) = t[size_t(j)] == '1';
  return s;
}

std::ostream& operator<<(std::ostream& s, const VETORBIT& v) {
  s << "n=" << v.n << "  " << vetorbit2str(v) << "\n";
  s.flush();
  return s;
}
