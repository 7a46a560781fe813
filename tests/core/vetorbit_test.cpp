/*
 * Checks VETORBIT, a bit vector stored in 32-bit words with bit 0 as the top bit of word 0.
 * Covered: layout, copies, redim, bitwise operators and equality, shifts and cuts, GF(2)
 * polynomial remainders and the string and stream forms. The helpers convert between uint64_t and
 * VETORBIT and do reference GF(2) division on integers. The random tests compare modGF2 and
 * multxkmod against that division.
 */
#include "core/vetorbit.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>

namespace {

// Bits listed from bit 0.
VETORBIT bits(const std::string& s) { return VETORBIT(s); }

// Polynomial of GF(2) held in an integer (bit i = coefficient of x^i), with
// n bits (the degree plus one when n is not given).
VETORBIT poli(uint64_t x, int n = 0) {
  // Without n, the count runs up to the highest set bit: 0xB gives 4 bits and 0 gives none.
  if (n == 0)
    while (n < 64 && (x >> n) != 0) n++;
  VETORBIT v(n);
  for (int i = 0; i < n; i++) v(i) = (x >> i) & 1;
  return v;
}

// Inverse of poli for vectors of at most 64 bits.
uint64_t inteiro(const VETORBIT& v) {
  uint64_t x = 0;
  for (int i = 0; i < v.n; i++)
    if (v(i)) x |= uint64_t(1) << i;
  return x;
}

// Index of the highest set bit, -1 for zero: 0x5 gives 2.
int grau(uint64_t x) {
  int g = -1;
  while (g < 63 && (x >> (g + 1)) != 0) g++;
  return g;
}

// Long division over GF(2): from a's degree down to p's, a set bit at g is cleared by XOR with p
// shifted by g - gp. For 0xB and 0x5, g = 3 XORs 0xA, leaving 1; bit 2 is then clear.
uint64_t resto(uint64_t a, uint64_t p) {
  int gp = grau(p);
  for (int g = grau(a); g >= gp; g--)
    if ((a >> g) & 1) a ^= p << (g - gp);
  return a;
}

const char* const indice = "^Erro VETORBIT::operator\\(\\) - Indice invalido \n$";

}  // namespace

TEST(VetorBit, LayoutAndEmptyVectors) {
  VETORBIT v(33, false);
  // 33 bits need two words.
  EXPECT_EQ(v.nw, 2);
  v(32) = true;
  v(0) = true;
  v(31) = true;
  // Bit i sits in word i / 32 at position 31 - i % 32. So bit 0 is 0x80000000 and bit 31 is 0x1;
  // bit 32 is the top of word 1.
  EXPECT_EQ(v.v[0], 0x80000001u);
  EXPECT_EQ(v.v[1], 0x80000000u);
  EXPECT_TRUE(v(32));
  v(31) = false;
  EXPECT_EQ(v.v[0], 0x80000000u);
  EXPECT_EQ(VETORBIT(32).nw, 1);
  EXPECT_EQ(VETORBIT(64, true).v[1], 0xFFFFFFFFu);

  // A negative count is kept as n but allocates no words.
  VETORBIT neg(-4);
  EXPECT_EQ(neg.n, -4);
  EXPECT_EQ(neg.nw, 0);
  EXPECT_EQ(neg.v, nullptr);
  EXPECT_EXIT(neg(0), testing::ExitedWithCode(1), indice);
  EXPECT_EXIT(v(33), testing::ExitedWithCode(1), indice);
  EXPECT_EXIT(v(-1), testing::ExitedWithCode(1), indice);
  const VETORBIT& cv = v;
  EXPECT_EXIT(cv(33), testing::ExitedWithCode(1), indice);
  VETORBIT vazio;
  EXPECT_EQ(vazio.n, 0);
  EXPECT_EQ(vazio.v, nullptr);
}

TEST(VetorBit, ConstructorsCopiesAndRedim) {
  // The bit values follow the count, bit 0 first.
  VETORBIT a(5, 1, 0, 1, 1, 0);
  EXPECT_EQ(vetorbit2str(a), "10110");
  EXPECT_EQ(vetorbit2str(VETORBIT(1, true, false)), "1");
  EXPECT_EQ(vetorbit2str(VETORBIT(3, false, true, 7, 99)), "011");  // extra values unused
  EXPECT_EXIT(VETORBIT(4, 1, 0, 1), testing::ExitedWithCode(1), "Erro VETORBIT::VETORBIT");

  VETORBIT b(a);
  b(0) = false;
  EXPECT_TRUE(a(0));
  VETORBIT c(40, true);
  uint32_t* antes = b.v;
  b = a;  // same count: the words are copied into the target's buffer
  EXPECT_EQ(b.v, antes);
  EXPECT_EQ(b, a);
  c = a;
  EXPECT_EQ(c.n, 5);
  EXPECT_EQ(c.nw, 1);
  EXPECT_EQ(c, a);
  VETORBIT& self = c;  // self-assignment changes nothing
  c = self;
  EXPECT_EQ(c, a);

  VETORBIT d(10, true);
  d.redim(10);
  EXPECT_TRUE(d(9));
  d.redim(70);
  EXPECT_EQ(d.n, 70);
  // 70 bits need 3 words.
  EXPECT_EQ(d.nw, 3);
  d.redim(0);
  EXPECT_EQ(d.v, nullptr);

  VETORBIT e(5);
  // copia takes the first 5 bits of a longer source; a shorter source is fatal.
  e.copia(VETORBIT(8, true));
  EXPECT_EQ(vetorbit2str(e), "11111");
  VETORBIT f(40);
  EXPECT_EXIT(f.copia(a), testing::ExitedWithCode(1), "Erro VETORBIT::copia");
}

TEST(VetorBit, ComparisonAndWordOperators) {
  VETORBIT a = bits("1100110011001100110011001100110011");
  VETORBIT b = bits("1010101010101010101010101010101010");
  EXPECT_EQ(vetorbit2str(a ^ b), "0110011001100110011001100110011001");
  EXPECT_EQ(vetorbit2str(a | b), "1110111011101110111011101110111011");
  EXPECT_EQ(vetorbit2str(a & b), "1000100010001000100010001000100010");

  // Only bits 0..n-1 count.
  VETORBIT c(3, true), d(3, false);
  d(0) = d(1) = d(2) = true;
  // c gets a stray set bit at stored position 31, and the mask keeps only d's top three bits (bits
  // 0..2). Equality must ignore both.
  c.v[0] |= 0x1u;
  d.v[0] &= 0xE0000000u;
  EXPECT_TRUE(c == d);
  d(2) = false;
  EXPECT_FALSE(c == d);
  EXPECT_TRUE(VETORBIT(0) == VETORBIT(0));
  // Counts 0 and -1 differ, so the vectors differ even with no words.
  EXPECT_FALSE(VETORBIT(0) == VETORBIT(-1));
  EXPECT_FALSE(VETORBIT(3, true) == VETORBIT(4, true));
  EXPECT_TRUE(VETORBIT(64, true) == VETORBIT(64, true));

  VETORBIT e(8), f(9);
  EXPECT_EXIT(e & f, testing::ExitedWithCode(1), "^Erro &: vetores com tamanhos diferentes \n$");
  EXPECT_EXIT(e ^ f, testing::ExitedWithCode(1), "^Erro \\^: vetores com tamanhos diferentes \n$");
  EXPECT_EXIT(e | f, testing::ExitedWithCode(1), "^Erro \\|: vetores com tamanhos diferentes \n$");
}

TEST(VetorBit, ShiftsCutsAndReversal) {
  VETORBIT s = bits("101");
  // The new bit enters at index 0, the others move up one, and the bit pushed out of index n-1 is
  // returned: "101" loses its 1 and becomes "110".
  EXPECT_TRUE(shiftin(s, true));
  EXPECT_EQ(vetorbit2str(s), "110");
  EXPECT_FALSE(shiftin(s, false));
  EXPECT_EQ(vetorbit2str(s), "011");
  // Across words: bit 31 moves to bit 32.
  VETORBIT w(40, false);
  w(31) = true;
  w(39) = true;
  // Bit 39 leaves the vector and is returned.
  EXPECT_TRUE(shiftin(w, false));
  EXPECT_TRUE(w(32));
  EXPECT_FALSE(w(31));
  EXPECT_FALSE(w(39));
  VETORBIT vazio(0);
  EXPECT_EXIT(shiftin(vazio, true), testing::ExitedWithCode(1), indice);

  VETORBIT t = bits("0110000000000000000000000000000000000");
  // Drops trailing zero bits at the high end and the words they free. An all-zero vector is fatal.
  trimzeros(t);
  EXPECT_EQ(t.n, 3);
  EXPECT_EQ(t.nw, 1);
  EXPECT_EQ(vetorbit2str(t), "011");
  VETORBIT z(5, false);
  EXPECT_EXIT(trimzeros(z), testing::ExitedWithCode(1), indice);

  VETORBIT l = bits("1011001");
  // delleft removes bits from the high-index end: "1011001" loses "001".
  delleft(l, 3);
  EXPECT_EQ(vetorbit2str(l), "1011");
  delleft(l, 4);
  EXPECT_EQ(l.n, 0);
  EXPECT_EQ(l.nw, 0);
  VETORBIT m = bits("101");
  EXPECT_EXIT(delleft(m, 4), testing::ExitedWithCode(1), "^Erro delleft n>nv \n$");
  // A negative count would grow the vector past its words.
  EXPECT_EXIT(delleft(m, -1), testing::ExitedWithCode(1), "^Erro delleft n<0 \n$");

  VETORBIT a = bits("1101001110");
  // delright removes low-index bits and padright adds zeros there. padzeros adds zeros at the high
  // end, and subvetorbit's bounds are inclusive.
  EXPECT_EQ(vetorbit2str(delright(a, 3)), "1001110");
  EXPECT_EQ(delright(a, 10).n, 0);
  EXPECT_EQ(vetorbit2str(padright(a, 3)), "0001101001110");
  EXPECT_EQ(vetorbit2str(padzeros(a, 2)), "110100111000");
  EXPECT_EQ(padzeros(a, 0), a);
  EXPECT_EXIT(padzeros(a, -1), testing::ExitedWithCode(1), "^Erro padzeros m<0 \n$");
  EXPECT_EQ(vetorbit2str(subvetorbit(a, 2, 5)), "0100");
  EXPECT_EQ(vetorbit2str(subvetorbit(a, 9, 9)), "0");
  EXPECT_EXIT(subvetorbit(a, 5, 4), testing::ExitedWithCode(1), "^Erro subvetorbit inic>fim \n$");
  EXPECT_EXIT(subvetorbit(a, 8, 10), testing::ExitedWithCode(1), indice);
  EXPECT_EQ(vetorbit2str(inverte(a)), "0111001011");

  // Long vectors against the string forms.
  std::mt19937 r(3);
  std::string txt;
  // 100 bits span four words, so every word boundary is crossed.
  for (int i = 0; i < 100; i++) txt += char('0' + r() % 2);
  VETORBIT g = bits(txt);
  EXPECT_EQ(vetorbit2str(delright(g, 37)), txt.substr(37));
  EXPECT_EQ(vetorbit2str(padright(g, 45)), std::string(45, '0') + txt);
  // Inclusive indices 30..70 make 41 bits.
  EXPECT_EQ(vetorbit2str(subvetorbit(g, 30, 70)), txt.substr(30, 41));
  EXPECT_EQ(vetorbit2str(inverte(g)), std::string(txt.rbegin(), txt.rend()));
}

TEST(VetorBit, PolynomialsOverGF2) {
  // (x^3 + x + 1) mod (x^2 + 1) = 1, in two bits.
  VETORBIT r = modGF2(poli(0xB), poli(0x5));
  EXPECT_EQ(vetorbit2str(r), "10");
  // x mod (x^3 + 1) = x, extended to three bits.
  EXPECT_EQ(vetorbit2str(modGF2(bits("01"), poli(0x9))), "010");
  // Leading zero bits of the operands do not matter.
  EXPECT_EQ(modGF2(bits("1101000"), bits("10100")), r);

  std::mt19937_64 g(11);
  for (int t = 0; t < 300; t++) {
    // Bit 0 and a bit at 2 + t % 18 are forced, so p has degree at least 2. a is odd, hence never
    // zero.
    uint64_t p = (g() >> (44 + t % 16)) | 1 | (uint64_t(1) << (2 + t % 18));
    uint64_t a = (g() >> (1 + t % 30)) | 1;
    int m = grau(p);
    VETORBIT rv = modGF2(poli(a), poli(p));
    // The remainder always has exactly deg(p) bits, including leading zeros.
    ASSERT_EQ(rv.n, m) << t;
    ASSERT_EQ(inteiro(rv), resto(a, p)) << t;
    int k = int(g() % 40);
    uint64_t esperado = resto(a, p);
    // Reference for multxkmod: reduce a, then k times shift left by one and reduce again.
    for (int i = 0; i < k; i++) esperado = resto(esperado << 1, p);
    if (esperado == 0) continue;  // a zero remainder on the way is fatal
    VETORBIT mv = multxkmod(poli(a), k, poli(p));
    ASSERT_EQ(mv.n, m);
    ASSERT_EQ(inteiro(mv), esperado) << t;
  }

  // Fatal cases kept from the algorithm: a zero operand, and p = 1.
  EXPECT_EXIT(modGF2(VETORBIT(4, false), poli(0x5)), testing::ExitedWithCode(1), indice);
  EXPECT_EXIT(modGF2(poli(0x5), VETORBIT(0)), testing::ExitedWithCode(1), indice);
  EXPECT_EXIT(modGF2(poli(0x5), poli(0x1)), testing::ExitedWithCode(1), "^Erro subvetorbit inic>fim \n$");
  // One step reaches zero as the final result, which is allowed. With k = 2 the zero is shifted
  // again and that is fatal.
  EXPECT_EQ(inteiro(multxkmod(poli(0x2), 1, poli(0x4))), 0u);  // x * x mod x^2
  EXPECT_EXIT(multxkmod(poli(0x2), 2, poli(0x4)), testing::ExitedWithCode(1), indice);
}

TEST(VetorBit, StringsAndStreams) {
  // atovetorbit reads the last character as bit 0, unlike the string constructor.
  VETORBIT a = atovetorbit("1100");
  EXPECT_EQ(vetorbit2str(a), "0011");
  EXPECT_EQ(vetorbit2str(VETORBIT(std::string("1100"))), "1100");
  // Any character other than '0' becomes 1.
  EXPECT_EQ(vetorbit2str(VETORBIT(std::string("a0 "))), "101");  // no character rejected
  EXPECT_EQ(atovetorbit("").n, 0);
  // atovetorbit does reject a '2'.
  EXPECT_EXIT(atovetorbit("1021"), testing::ExitedWithCode(1), "^Erro atovetorbit \n$");

  VETORBIT b(2);
  uint32_t* antes = b.v;
  // The same bit count reuses the buffer; the 34-bit string at 467 reallocates.
  b = std::string("10");
  EXPECT_EQ(b.v, antes);
  b = std::string("0000000000000000000000000000000001");
  EXPECT_EQ(b.n, 34);
  EXPECT_TRUE(b(33));
  // Only the first 34 characters fill the existing 34 bits; a shorter string is fatal.
  atribuistr(b, "1111111111111111111111111111111110xyz");
  EXPECT_EQ(vetorbit2str(b), "1111111111111111111111111111111110");
  EXPECT_EXIT(atribuistr(b, "11"), testing::ExitedWithCode(1), "Erro atribuistr");

  std::ostringstream os;
  os << bits("100") << VETORBIT(0);
  // Each vector prints as "n=", its count, two spaces, its bits and a newline.
  EXPECT_EQ(os.str(), "n=3  100\nn=0  \n");

  // The input operator takes the first character as the highest bit, so the
  // text of vetorbit2str reads back reversed.
  std::istringstream is("  110 0101\n");
  VETORBIT c(7);
  is >> c;
  EXPECT_EQ(c.n, 3);
  EXPECT_EQ(c, inverte(bits("110")));
  is >> c;
  // "0101" read from the top bit down gives "1010".
  EXPECT_EQ(vetorbit2str(c), "1010");
  std::istringstream ruim("10a");
  EXPECT_EXIT(ruim >> c, testing::ExitedWithCode(1), "^Erro leitura VETORBIT \n$");
}
