/*
 * Checks the text writers imp and readers le for bit vectors, number vectors, point vectors and
 * matrices. It covers exact file layouts, round trips, and a buffer kept when the count read
 * matches. It also covers fatal exits with fixed messages on bad tokens, failed opens or writes,
 * and counts the file cannot hold. Each test gets a private temporary folder from the fixture and
 * writes its inputs there with writefile. Death tests check exit status 1 and the exact stderr
 * line, which for open and write failures ends with the file name.
 */
#include "core/textfiles.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

#include <stdlib.h>
#include <sys/resource.h>

#include "tests/testutil.h"

namespace {

// A folder of its own per test: scratchdir() folders are removed by every
// exit, that of a death test's child too.
class TextFiles : public testing::Test {
 protected:
  // Made by mkdtemp in SetUp, removed by TearDown.
  std::string dir;
  void SetUp() override {
    // mkdtemp fills in the X's in place; a failure stops the test before dir is used.
    char tmpl[] = "/tmp/quillmar-txt-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
  }
  // Single quotes keep the shell from splitting or expanding the path.
  void TearDown() override { runshell("rm -rf '" + dir + "'"); }
  std::string arq(const std::string& nome) { return dir + "/" + nome; }
  // Writes the text and reads it back as a payload file.
  VETORBIT levet(const std::string& texto) {
    writefile(arq("in.vet"), texto);
    // Starts empty; le sizes the vector from the count in the file.
    VETORBIT v(0);
    le(v, arq("in.vet"));
    return v;
  }
};

VETORBIT bits(const std::string& s) { return VETORBIT(s); }

}  // namespace

TEST_F(TextFiles, VetWriterLayout) {
  std::string b40 = "1011000011110000101010101100110000000001";
  imp(bits(b40), arq("a.vet"));
  // Layout: count, blank line, then bits with a separator after every fourth: a comma inside a
  // byte, a space after a byte, a newline instead after every 32nd bit.
  EXPECT_EQ(readfile(arq("a.vet")),
            "40\n\n1011,0000 1111,0000 1010,1010 1100,1100\n0000,0001 ");
  imp(bits(b40.substr(0, 20)), arq("b.vet"));
  // 20 bits end with the comma after their last nibble; the 3 bits below have no separator at all.
  EXPECT_EQ(readfile(arq("b.vet")), "20\n\n1011,0000 1111,0000 1010,");
  imp(bits("110"), arq("c.vet"));
  EXPECT_EQ(readfile(arq("c.vet")), "3\n\n110");
  imp(VETORBIT(0), arq("d.vet"));
  EXPECT_EQ(readfile(arq("d.vet")), "0\n\n");
  EXPECT_EQ(levet("0\n\n").n, 0);
  imp(bits(b40.substr(0, 32)), arq("e.vet"));
  EXPECT_EQ(readfile(arq("e.vet")), "32\n\n1011,0000 1111,0000 1010,1010 1100,1100\n");

  std::mt19937 r(7);
  // Sizes sit around byte and word edges, and w starts at size 5, so le must resize for every one.
  for (int n : {1, 4, 7, 8, 31, 33, 63, 64, 65, 200, 1000}) {
    VETORBIT v(n);
    for (int i = 0; i < n; i++) v(i) = r() & 1;
    imp(v, arq("r.vet"));
    VETORBIT w(5);
    le(w, arq("r.vet"));
    EXPECT_EQ(w, v) << n;
  }
}

TEST_F(TextFiles, VetReaderGoesThroughTheTokenReaders) {
  // Bits go through the token readers, so separators, comments, carriage returns and words such as
  // t, X, f, V and . work as they do in LeBool.
  EXPECT_EQ(vetorbit2str(levet("3\n\n1 0 t")), "101");
  EXPECT_EQ(vetorbit2str(levet("3\n\n10\n# a comment\n1")), "101");
  EXPECT_EQ(vetorbit2str(levet("  6 /* count */\r\n\r\n(1;0)=X,f\tV.")), "101010");
  EXPECT_EQ(vetorbit2str(levet("8\n\n10110011")), "10110011");
  // Only count bits are read; what follows them is left alone.
  EXPECT_EQ(vetorbit2str(levet("4\n\n1111\x1a" "0000")), "1111");
  // A negative count leaves an empty vector with no words.
  VETORBIT neg = levet("-3\n\n101");
  EXPECT_LE(neg.n, 0);
  EXPECT_EQ(neg.nw, 0);

  // An equal count keeps the buffer.
  writefile(arq("k.vet"), "3\n\n111");
  VETORBIT v(3, false);
  uint32_t* antes = v.v;
  le(v, arq("k.vet"));
  // The same count means no new allocation: the buffer pointer is unchanged.
  EXPECT_EQ(v.v, antes);
  EXPECT_EQ(vetorbit2str(v), "111");

  // A token that isn't a bit names itself, end of input gives eof, a bad character gives erro;
  // count errors, including values beyond int32 and an empty file, come from LeNum(int).
  struct { const char* texto; const char* re; } ruins[] = {
      {"3\n\n1 2 1", "^Erro: LeBool  2\n$"},
      {"5\n\n1 0 1 1", "^Erro: LeBool  eof\n$"},
      {"3\n\n1 ! 1", "^Erro: LeBool  erro\n$"},
      {"three\n\n1", "^LeNum\\(int\\) \n$"},
      {"4294967299\n\n101", "^LeNum\\(int\\) \n$"},
      {"", "^LeNum\\(int\\) \n$"},
  };
  for (auto& c : ruins) EXPECT_EXIT(levet(c.texto), testing::ExitedWithCode(1), c.re) << c.texto;
}

TEST_F(TextFiles, NumberVectors) {
  VETOR<double> d(4);
  d(0) = 1.5; d(1) = -2; d(2) = 1e30; d(3) = 0.1234567891;
  imp(d, arq("d.txt"));
  // Doubles are written one per line with six significant digits, so 0.1234567891 reads back as
  // 0.123457.
  EXPECT_EQ(readfile(arq("d.txt")), "4\n\n1.5\n-2\n1e+30\n0.123457\n");
  VETOR<double> d2(0);
  le(d2, arq("d.txt"));
  ASSERT_EQ(d2.n(), 4);
  EXPECT_EQ(d2(2), 1e30);
  EXPECT_EQ(d2(3), 0.123457);  // "%lg" keeps six digits

  // max reads as 1e30 and . as -1e30.
  writefile(arq("k.txt"), "3 max . -4e-1");
  VETOR<double> d3(3);
  d3.ci = 2;
  le(d3, arq("k.txt"));
  EXPECT_EQ(d3.ci, 2);  // same count: buffer and origin kept
  EXPECT_EQ(d3(0), 1e30);
  EXPECT_EQ(d3(1), -1e30);
  EXPECT_EQ(d3(2), -0.4);

  VETOR<int> i(3);
  i(0) = 7; i(1) = -2147483647 - 1; i(2) = 0;
  imp(i, arq("i.txt"));
  EXPECT_EQ(readfile(arq("i.txt")), "3\n\n7\n-2147483648\n0\n");
  // A different count reallocates, and ci goes back to 0.
  VETOR<int> i2(5);
  i2.ci = 1;
  le(i2, arq("i.txt"));
  EXPECT_EQ(i2.n(), 3);
  EXPECT_EQ(i2.ci, 0);
  EXPECT_EQ(i2(1), -2147483647 - 1);
  // 3.9 truncates to 3 and 12abc stops at the letters.
  writefile(arq("j.txt"), "2\n3.9 12abc");
  le(i2, arq("j.txt"));
  EXPECT_EQ(i2(0), 3);
  EXPECT_EQ(i2(1), 12);

  // A zero count frees the buffer and ignores the values after it.
  writefile(arq("z.txt"), "0\n\n5 6");
  le(i2, arq("z.txt"));
  EXPECT_EQ(i2.n(), 0);
  EXPECT_EQ(i2.v, nullptr);

  // Two values for a count of 3: the third read hits the end and exits.
  writefile(arq("bad.txt"), "3\n1 2");
  EXPECT_EXIT(le(d2, arq("bad.txt")), testing::ExitedWithCode(1), "^LeNum\\(double\\) \n$");
  EXPECT_EXIT(le(i2, arq("bad.txt")), testing::ExitedWithCode(1), "^LeNum\\(int\\) \n$");
  // 2147483648 is beyond int32 and fails instead of wrapping.
  writefile(arq("big.txt"), "2\n1 2147483648");
  EXPECT_EXIT(le(i2, arq("big.txt")), testing::ExitedWithCode(1), "^LeNum\\(int\\) \n$");
}

TEST_F(TextFiles, PointVectors) {
  VETOR<PONTO2> p(2);
  p(0) = PONTO2(1.5, -2);
  p(1) = PONTO2(0, 3e-7);
  imp(p, arq("p.txt"));
  // Header holds the count and a column count of 2, then one point per line.
  EXPECT_EQ(readfile(arq("p.txt")), "2 2\n\n1.5 -2\n0 3e-07\n");
  VETOR<PONTO2> p2;
  le(p2, arq("p.txt"));
  ASSERT_EQ(p2.n(), 2);
  EXPECT_EQ(p2(0).x, 1.5);
  EXPECT_EQ(p2(0).y, -2);
  EXPECT_EQ(p2(1).y, 3e-7);

  VETOR<PONTOI2> q(2);
  q(0) = PONTOI2(3, -4);
  q(1) = PONTOI2(10, 20);
  imp(q, arq("q.txt"));
  EXPECT_EQ(readfile(arq("q.txt")), "2 2\n\n3 -4\n10 20\n");
  VETOR<PONTOI2> q2;
  le(q2, arq("q.txt"));
  ASSERT_EQ(q2.n(), 2);
  EXPECT_EQ(q2(0).l, 3);
  EXPECT_EQ(q2(0).c, -4);
  EXPECT_EQ(q2(1).c, 20);
  // Parentheses, commas and = separate tokens, so this reads like "2 2 1 2 3 4".
  writefile(arq("q3.txt"), "(2, 2) = (1, 2) (3, 4)");
  le(q2, arq("q3.txt"));
  EXPECT_EQ(q2(1).l, 3);

  writefile(arq("c3.txt"), "4 3\n\n1 2 3\n");
  // Both point readers require exactly 2 columns.
  EXPECT_EXIT(le(p2, arq("c3.txt")), testing::ExitedWithCode(1), "^Erro: Numero de colunas != 2 \n$");
  EXPECT_EXIT(le(q2, arq("c3.txt")), testing::ExitedWithCode(1), "^Erro: Numero de colunas != 2 \n$");
  writefile(arq("z.txt"), "-1 2");
  le(q2, arq("z.txt"));
  EXPECT_EQ(q2.n(), -1);
}

TEST_F(TextFiles, Matrices) {
  MATRIZ<double> a(2, 3);
  for (int l = 0; l < 2; l++)
    for (int c = 0; c < 3; c++) a(l, c) = l * 3 + c + 0.5;
  a(1, 2) = -1e-10;
  imp(a, arq("a.txt"));
  // Double matrices have no blank line after the header, int matrices below do; each row's values
  // are each followed by a space.
  EXPECT_EQ(readfile(arq("a.txt")), "2 3\n0.5 1.5 2.5 \n3.5 4.5 -1e-10 \n");
  MATRIZ<double> a2;
  le(a2, arq("a.txt"));
  ASSERT_EQ(a2.nl, 2);
  ASSERT_EQ(a2.nc, 3);
  for (int l = 0; l < 2; l++)
    for (int c = 0; c < 3; c++) EXPECT_EQ(a2(l, c), a(l, c));

  MATRIZ<int> b(2, 2);
  b(0, 0) = 1; b(0, 1) = -2; b(1, 0) = 3; b(1, 1) = 4;
  imp(b, arq("b.txt"));
  EXPECT_EQ(readfile(arq("b.txt")), "2 2\n\n1 -2 \n3 4 \n");
  MATRIZ<int> b2(2, 2);
  le(b2, arq("b.txt"));
  EXPECT_EQ(b2(0, 1), -2);
  EXPECT_EQ(b2(1, 0), 3);

  writefile(arq("m.txt"), "2 2\n1 max\n. 4");
  // max and . work in matrices too, and the 2x3 a2 is resized to 2x2.
  le(a2, arq("m.txt"));
  EXPECT_EQ(a2.nc, 2);
  EXPECT_EQ(a2(0, 1), 1e30);
  EXPECT_EQ(a2(1, 0), -1e30);
  // Three values for four cells: the fourth read fails.
  writefile(arq("short.txt"), "2 2\n1 2 3");
  EXPECT_EXIT(le(b2, arq("short.txt")), testing::ExitedWithCode(1), "^LeNum\\(int\\) \n$");
  EXPECT_EXIT(le(a2, arq("short.txt")), testing::ExitedWithCode(1), "^LeNum\\(double\\) \n$");
}

TEST_F(TextFiles, OpenFailuresNameTheFile) {
  // The folder doesn't exist, so every open fails.
  std::string falta = arq("nao/existe.txt");
  struct { std::function<void()> f; std::string msg; } casos[] = {
      {[&] { imp(VETORBIT(3), falta); }, "Erro imp\\(VETORBIT,nome\\) - abertura de "},
      {[&] { VETORBIT v; le(v, falta); }, "Erro le\\(VETORBIT - Abertura "},
      {[&] { imp(VETOR<double>(1), falta); }, "Erro imp\\(VETOR<double>,nome\\) - abertura de "},
      {[&] { VETOR<double> v; le(v, falta); }, "Erro le\\(VETOR<double> - Abertura "},
      {[&] { imp(VETOR<int>(1), falta); }, "Erro imp\\(VETOR<int>,nome\\) - abertura de "},
      {[&] { VETOR<int> v; le(v, falta); }, "Erro le\\(VETOR<int>,nome\\) - abertura de "},
      {[&] { imp(VETOR<PONTO2>(1), falta); }, "Erro imp\\(VETOR<PONTO2>,nome\\) - abertura de "},
      {[&] { VETOR<PONTO2> v; le(v, falta); }, "Erro le\\(VETOR<PONTO2>,nome\\) - abertura de "},
      {[&] { imp(VETOR<PONTOI2>(1), falta); }, "Erro imp\\(VETOR<PONTOI2>,nome\\) - abertura de "},
      {[&] { VETOR<PONTOI2> v; le(v, falta); }, "Erro le\\(VETOR<PONTOI2>,nome\\) - abertura de "},
      {[&] { imp(MATRIZ<double>(1, 1), falta); }, "Erro imp\\(MATRIZ<double> - Abertura "},
      {[&] { MATRIZ<double> m; le(m, falta); }, "Erro le\\(MATRIZ<double> - Abertura "},
      {[&] { imp(MATRIZ<int>(1, 1), falta); }, "Erro imp\\(MATRIZ<int>,nome\\) - abertura de "},
      {[&] { MATRIZ<int> m; le(m, falta); }, "Erro le\\(MATRIZ<int>,nome\\) - abertura de "},
  };
  for (auto& c : casos)
    EXPECT_EXIT(c.f(), testing::ExitedWithCode(1), "^" + c.msg + " " + falta + "\n$") << c.msg;
}

// A full device: the writer must fail, not exit 0 with a truncated file.
TEST_F(TextFiles, FailedWritesAreFatal) {
  const std::string full = "/dev/full";
  // Writes to /dev/full fail for lack of space; the test is skipped where it cannot be opened.
  if (FILE* f = fopen(full.c_str(), "w")) {
    fclose(f);
  } else {
    GTEST_SKIP() << "no /dev/full";
  }
  // Small outputs sit in the stdio buffer until the close, while 300000 bits overflow it, so the
  // error must be caught both from a write and from the close.
  VETORBIT grande(300000, true);
  MATRIZ<double> m(2, 2);
  for (int i = 0; i < 4; i++) m.v[i] = i;
  MATRIZ<int> mi(2, 2);
  for (int i = 0; i < 4; i++) mi.v[i] = i;
  VETOR<double> vd(2);
  vd(0) = vd(1) = 1;
  VETOR<int> vi(2);
  vi(0) = vi(1) = 1;
  struct { std::function<void()> f; std::string msg; } casos[] = {
      {[&] { imp(VETORBIT(3, true), full); }, "Erro imp\\(VETORBIT,nome\\) - escrita de "},
      {[&] { imp(grande, full); }, "Erro imp\\(VETORBIT,nome\\) - escrita de "},
      {[&] { imp(vd, full); }, "Erro imp\\(VETOR<double>,nome\\) - escrita de "},
      {[&] { imp(vi, full); }, "Erro imp\\(VETOR<int>,nome\\) - escrita de "},
      {[&] { imp(VETOR<PONTO2>(2), full); }, "Erro imp\\(VETOR<PONTO2>,nome\\) - escrita de "},
      {[&] { imp(VETOR<PONTOI2>(2), full); }, "Erro imp\\(VETOR<PONTOI2>,nome\\) - escrita de "},
      {[&] { imp(m, full); }, "Erro imp\\(MATRIZ<double> - Escrita "},
      {[&] { imp(mi, full); }, "Erro imp\\(MATRIZ<int>,nome\\) - escrita de "},
  };
  for (auto& c : casos)
    EXPECT_EXIT(c.f(), testing::ExitedWithCode(1), "^" + c.msg + " " + full + "\n$") << c.msg;
}

// Caps the address space of a death-test child (not under AddressSanitizer,
// which reserves far more).
void capmem() {
#if !defined(__SANITIZE_ADDRESS__)
  // Soft and hard caps of 1 GiB on address space in the child; a failing setrlimit is ignored.
  struct rlimit r = {size_t(1) << 30, size_t(1) << 30};
  setrlimit(RLIMIT_AS, &r);
#endif
}

// A count that the rest of the file cannot hold ends with the reader's
// message before anything is allocated (the address space is capped in the
// child, so an allocation from the count alone would fail instead).
TEST_F(TextFiles, CountsLargerThanTheFileAreRefusedBeforeAllocating) {
  // Each count far exceeds the text, e.g. 46340 x 46340 doubles would need about 17e9 bytes, so
  // the reader must run out of tokens and exit with its message.
  struct {
    const char* texto;
    std::function<void(const std::string&)> le;
    const char* re;
  } casos[] = {
      {"2147483647\n", [](const std::string& n) { VETORBIT v; le(v, n); }, "^Erro: LeBool  eof\n$"},
      {"40\n\n0101", [](const std::string& n) { VETORBIT v; le(v, n); }, "^Erro: LeBool  eof\n$"},
      {"214743648\n", [](const std::string& n) { VETOR<double> v; le(v, n); }, "^LeNum\\(double\\) \n$"},
      {"2000000000 1 2", [](const std::string& n) { VETOR<int> v; le(v, n); }, "^LeNum\\(int\\) \n$"},
      {"300000000 2 1 2", [](const std::string& n) { VETOR<PONTO2> v; le(v, n); }, "^LeNum\\(double\\) \n$"},
      {"300000000 2 1 2", [](const std::string& n) { VETOR<PONTOI2> v; le(v, n); }, "^LeNum\\(int\\) \n$"},
      {"46340 46340 1", [](const std::string& n) { MATRIZ<double> m; le(m, n); }, "^LeNum\\(double\\) \n$"},
      {"2114734 52 1", [](const std::string& n) { MATRIZ<int> m; le(m, n); }, "^LeNum\\(int\\) \n$"},
  };
  for (auto& c : casos) {
    writefile(arq("n.txt"), c.texto);
    EXPECT_EXIT(
        {
          capmem();
          c.le(arq("n.txt"));
        },
        testing::ExitedWithCode(1), c.re)
        << c.texto;
  }
  // Counts that the file holds, bits run together, still read.
  writefile(arq("ok.vet"), "8\n\n10110011");
  VETORBIT v;
  le(v, arq("ok.vet"));
  EXPECT_EQ(v.n, 8);
}
