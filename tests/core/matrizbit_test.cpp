/*
 * Checks MATRIZBIT, a matrix of bits packed row after row into 32-bit words, with the first bit in
 * the top bit of word 0. The tests check the fields nl, nc, n and nw together with the buffer, and
 * then cover access through operator(), the fill and list constructors, copies, redim, printing
 * and the fatal paths. The last test writes random bit matrices to text, has NumPy pack the same
 * bits, and compares the resulting words with the ones MATRIZBIT holds.
 */
#include "core/matrizbit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>
#include "tests/testutil.h"

namespace {

// Returns what operator<< prints for m.
std::string imprime(const MATRIZBIT& m) {
  std::ostringstream s;
  s << m;
  return s.str();
}

// The bits as a row-major string of '0' and '1'.
std::string bits(const MATRIZBIT& m) {
  std::string s;
  for (int l = 0; l < m.nl; l++)
    for (int c = 0; c < m.nc; c++) s += m(l, c) ? '1' : '0';
  return s;
}

// The message for every allocation failure, anchored at both ends so that nothing else may be
// printed.
const char* msgaloca = "^Erro MATRIZBIT::aloca - Falta memoria \n$";

}  // namespace

TEST(MatrizBit, SizesAndWordCounts) {
  struct Caso {
    int nl, nc, n, nw;
    bool buffer;
  } casos[] = {{2, 3, 6, 1, true}, {3, 11, 33, 2, true}, {0, 5, 0, 1, true}, {5, 0, 0, 0, false},
               {1, 32, 32, 1, true}, {4, 8, 32, 1, true}, {3, -2, -6, 0, false}, {-3, -2, 6, 0, false}};
  for (const Caso& k : casos) {
    const MATRIZBIT m(k.nl, k.nc);
    EXPECT_EQ(m.nl, k.nl);
    EXPECT_EQ(m.nc, k.nc);
    EXPECT_EQ(m.n, k.n) << k.nl << "x" << k.nc;
    EXPECT_EQ(m.nw, k.nw) << k.nl << "x" << k.nc;
    EXPECT_EQ(m.v != nullptr, k.buffer) << k.nl << "x" << k.nc;
  }
}

TEST(MatrizBit, RowsArePackedBackToBack) {
  MATRIZBIT m(3, 11, false);
  m(2, 10) = true;
  // (2, 10) is bit 2·11 + 10 = 32, the top bit of word 1, and (1, 0) is bit 11, hence the shift.
  EXPECT_EQ(m.v[1], 0x80000000u);
  m(1, 0) = true;
  EXPECT_EQ(m.v[0], 0x80000000u >> 11);
  EXPECT_TRUE(m(1, 0));
  EXPECT_FALSE(m(0, 10));
  m(1, 0) = false;
  EXPECT_EQ(m.v[0], 0u);
  const MATRIZBIT& c = m;
  // Reads through the const overload.
  EXPECT_TRUE(c(2, 10));
}

TEST(MatrizBit, FillAndListConstructors) {
  const MATRIZBIT f(2, 3, true);
  EXPECT_EQ(f.v[0] & 0xFC000000u, 0xFC000000u);  // bits 0..5; the rest has no meaning
  EXPECT_EQ(bits(MATRIZBIT(2, 3, false)), "000000");
  // Integer values count as true when nonzero.
  const MATRIZBIT m(2, 2, true, false, 1, 0);
  EXPECT_EQ(bits(m), "1010");
  EXPECT_EQ(imprime(m), "[1 0 ]\n[1 0 ]\n");
  EXPECT_EQ(bits(MATRIZBIT(1, 1, true, false)), "1");  // b1 unused with one element
  // 7 and -1 read as true, and the final 1 is the seventh value, beyond the six elements.
  EXPECT_EQ(bits(MATRIZBIT(2, 3, false, true, 7, 0, -1, 0, 1)), "011010");  // extra values ignored
}

TEST(MatrizBit, ListConstructorWritesOnlyItsElements) {
  // No columns: nothing is written, the matrix has no words.
  const MATRIZBIT z(3, 0, true, true);
  EXPECT_EQ(z.v, nullptr);
  EXPECT_EQ(z.n, 0);
  const MATRIZBIT r(0, 4, true, true);
  // A 0 x 4 matrix still gets one word, left zero even though the list says true.
  EXPECT_EQ(r.nw, 1);
  EXPECT_EQ(r.v[0], 0u);
  // Three values for four elements is fatal.
  EXPECT_EXIT(MATRIZBIT(2, 2, true, false, 1), testing::ExitedWithCode(1),
              "^Erro MATRIZBIT::MATRIZBIT - Numero de valores invalido \n$");
}

TEST(MatrizBit, CopiesAssignmentAndRedim) {
  MATRIZBIT a(2, 3, true, false, 1, 1, 0, 1);
  const MATRIZBIT b(a);
  EXPECT_EQ(bits(b), "101101");
  EXPECT_NE(b.v, a.v);
  MATRIZBIT c(3, 2, false);
  c = a;  // same n, other shape: re-allocated
  EXPECT_EQ(c.nl, 2);
  EXPECT_EQ(c.nc, 3);
  EXPECT_EQ(c.v[0], a.v[0]);
  MATRIZBIT d(2, 3, false);
  uint32_t* keep = d.v;
  d = a;  // same shape: words copied in place
  EXPECT_EQ(d.v, keep);
  EXPECT_EQ(bits(d), "101101");
  MATRIZBIT& self = a;  // self-assignment changes nothing
  a = self;
  EXPECT_EQ(bits(a), "101101");
  a.redim(2, 3);
  // Redim to the current shape keeps the bits; the growth to 5 x 7 is checked only by its counts,
  // 35 bits in 2 words.
  EXPECT_EQ(bits(a), "101101");
  a.redim(5, 7);
  EXPECT_EQ(a.n, 35);
  EXPECT_EQ(a.nw, 2);
  MATRIZBIT e(1, 6, false);
  e.copia(b);  // words only, whatever the shapes
  EXPECT_EQ(bits(e), "101101");
}

TEST(MatrizBit, PrintedRows) {
  // Each row prints as a bracketed line, with every bit followed by a space. No columns give "[]"
  // for each row, and no rows print nothing.
  EXPECT_EQ(imprime(MATRIZBIT(1, 3, true, false, 1)), "[1 0 1 ]\n");
  EXPECT_EQ(imprime(MATRIZBIT(2, 0)), "[]\n[]\n");
  EXPECT_EQ(imprime(MATRIZBIT(0, 4)), "");
}

TEST(MatrizBit, IndexOutsideIsFatal) {
  const MATRIZBIT m(2, 3, false);
  const char* msg = "^Erro MATRIZBIT::operator\\(\\) - Indice invalido \n$";
  EXPECT_EXIT(m(2, 0), testing::ExitedWithCode(1), msg);
  EXPECT_EXIT(m(0, 3), testing::ExitedWithCode(1), msg);
  EXPECT_EXIT(m(-1, 0), testing::ExitedWithCode(1), msg);
  MATRIZBIT w(0, 5);
  // A 0 x 5 matrix has a word allocated but no valid index, so even a write is fatal.
  EXPECT_EXIT(w(0, 0) = true, testing::ExitedWithCode(1), msg);
}

TEST(MatrizBit, BitCountBeyondInt32IsFatal) {
  // Both products are 2^32, which does not fit in an int.
  EXPECT_EXIT(MATRIZBIT(65536, 65536), testing::ExitedWithCode(1), msgaloca);
  EXPECT_EXIT(MATRIZBIT(-65536, -65536), testing::ExitedWithCode(1), msgaloca);
}

TEST(MatrizBit, NegativeRowsWithColumnsAreFatal) {
  EXPECT_EXIT(MATRIZBIT(-1, 1), testing::ExitedWithCode(1), msgaloca);
  EXPECT_EXIT(MATRIZBIT(-40, 3), testing::ExitedWithCode(1), msgaloca);
  MATRIZBIT m(1, 1);
  EXPECT_EXIT(m.redim(-2, 5), testing::ExitedWithCode(1), msgaloca);
}

// Rows and columns both negative: n is positive but no word is allocated, so
// the list constructor ends as aloca does for negative rows, and no sign
// combination writes through the missing block. One negative size gives
// n <= 0 and writes nothing.
TEST(MatrizBit, ListConstructorWithNegativeSizes) {
  // (-3)·(-2) = 6 values are given, enough for n, yet the call still ends in aloca's message.
  EXPECT_EXIT(MATRIZBIT(-3, -2, 1, 0, 1, 0, 1, 0), testing::ExitedWithCode(1), msgaloca);
  EXPECT_EXIT(MATRIZBIT(-1, -1, true, false), testing::ExitedWithCode(1), msgaloca);
  EXPECT_EXIT(MATRIZBIT(-2, 3, 1, 0, 1, 0, 1, 0), testing::ExitedWithCode(1), msgaloca);
  // Too few values keeps its own message.
  EXPECT_EXIT(MATRIZBIT(-3, -2, true, false), testing::ExitedWithCode(1),
              "^Erro MATRIZBIT::MATRIZBIT - Numero de valores invalido \n$");
  const MATRIZBIT a(3, -2, true, true), b(-3, 0, true, true), c(0, -4, true, true);
  for (const MATRIZBIT* m : {&a, &b, &c}) {
    EXPECT_LE(m->n, 0);
    EXPECT_EQ(m->v, nullptr);
  }
  // A 3 x -2 matrix still prints its three rows, each empty.
  EXPECT_EQ(imprime(a), "[]\n[]\n[]\n");
}

TEST(MatrizBit, WordsEqualNumPyPackbits) {
  const std::string python = numpypython();
  // The test is skipped when numpypython returns no interpreter.
  if (python.empty()) GTEST_SKIP() << "no NumPy";
  const std::string dir = scratchdir();
  std::mt19937 rng(3);
  const int shapes[][2] = {{1, 1}, {3, 11}, {7, 13}, {4, 32}, {5, 33}, {17, 5}};
  std::string py = "import numpy as np\nd='" + dir + "'\n";
  std::vector<MATRIZBIT> ms;
  for (int t = 0; t < 6; t++) {
    MATRIZBIT m(shapes[t][0], shapes[t][1], true);  // fill bits set: masked below
    for (int l = 0; l < m.nl; l++)
      for (int c = 0; c < m.nc; c++) m(l, c) = (rng() & 1) != 0;
    writefile(dir + "/b" + std::to_string(t) + ".txt", bits(m));
    // For each shape the script packs the flattened bits most significant first and pads with zero
    // bytes to whole 4-byte words. It then reads them as big-endian words and writes them
    // little-endian, which memcpy below reads as the same values on a little-endian host.
    py += "s=open(d+'/b" + std::to_string(t) + ".txt').read()\n"
          "a=np.array([c=='1' for c in s],dtype=np.uint8).reshape(" + std::to_string(m.nl) + "," +
          std::to_string(m.nc) + ")\n"
          "p=np.packbits(a.ravel(),bitorder='big')\n"
          "p=np.concatenate([p,np.zeros((-len(p))%4,np.uint8)])\n"
          "p.view('>u4').astype('<u4').tofile(d+'/w" + std::to_string(t) + ".u32')\n";
    ms.push_back(m);
  }
  writefile(dir + "/p.py", py);
  ASSERT_EQ(runshell(python + " " + dir + "/p.py"), 0);
  for (int t = 0; t < 6; t++) {
    const MATRIZBIT& m = ms[size_t(t)];
    const std::string w = readfile(dir + "/w" + std::to_string(t) + ".u32");
    // NumPy's padded length must equal the word count times 4 bytes.
    ASSERT_EQ(int(w.size()), 4 * m.nw);
    for (int j = 0; j < m.nw; j++) {
      uint32_t x;
      memcpy(&x, w.data() + 4 * j, 4);
      // rest counts this word's bits that belong to the matrix. For 3 x 11 (33 bits), word 1 has
      // rest 1 and mask 0x80000000, so fill bits past n are ignored. The rest >= 32 branch avoids
      // a shift by 32.
      const int rest = m.n - 32 * j;
      const uint32_t mask = rest >= 32 ? 0xFFFFFFFFu : ~(0xFFFFFFFFu >> rest);
      EXPECT_EQ(m.v[j] & mask, x) << t << " word " << j;
    }
  }
}
