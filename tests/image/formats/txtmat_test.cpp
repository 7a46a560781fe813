/*
 * Checks the plain-text matrix format of every image class. ImpTxt writes the size, a blank line,
 * one text row per image row, a blank line and the origin, and LeTxt reads this back from a freer
 * layout. The file also covers the stream inserters, the LeTxt errors for bad tokens and sizes,
 * and open and write failures. It ends with ImpHex, which dumps an IMGBIN as its size followed by
 * 32-bit hex words.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "tests/image/formats/fmtutil.h"

using namespace fmtt;

namespace {

template <class I>
void idavolta(I img, const std::string& p) {
  // The origin (0, -2) differs from the allocation default, so the round trip shows that the
  // origin line is written and read rather than recomputed.
  img.lc = 0;
  img.cc = -2;
  ImpTxt(img, p);
  I r;
  LeTxt(r, p);
  EXPECT_TRUE(iguais(r, img)) << p;
  EXPECT_EQ(r.lc, 0);
  EXPECT_EQ(r.cc, -2);
}

}  // namespace

TEST(FmtTxtMat, EveryClassRoundTrips) {
  std::string d = pasta();
  idavolta(bin(3, 35), d + "/b.txt");
  idavolta(cinza(4, 5), d + "/g.txt");
  idavolta(cor(2, 3), d + "/c.txt");
  idavolta(IMGSHT(1, 3, -32768, 0, 32767), d + "/s.txt");
  idavolta(IMGFLT(1, 3, 1.5, -0.125, 1e-5), d + "/f.txt");
  idavolta(IMGDBL(2, 1, 123456.0, -0.5), d + "/d.txt");
  idavolta(IMGCPX(1, 2, CPX(1.5f, -2), 0.25, 3.0), d + "/x.txt");
  // Reals come back with six significant digits.
  ImpTxt(IMGDBL(1, 1, 3.14159265), d + "/pi.txt");
  IMGDBL r;
  LeTxt(r, d + "/pi.txt");
  // 3.14159265 is written as 3.14159, so the value read back is the double nearest 3.14159.
  EXPECT_EQ(r.lin[0][0], 3.14159);
}

TEST(FmtTxtMat, WrittenLayout) {
  std::string d = pasta();
  ImpTxt(IMGGRY(2, 3, 1, 2, 3, 40, 50, 255), d + "/g.txt");
  // For this 2 x 3 grey image each value is right-aligned in 3 columns and followed by a space.
  // The last line is the default origin (0, 1), from (2 - 1) / 2 and (3 - 1) / 2.
  EXPECT_EQ(readfile(d + "/g.txt"), "2 3\n\n  1   2   3 \n 40  50 255 \n\n0 1\n");
  ImpTxt(IMGCOR(1, 1, 1, 22, 255), d + "/c.txt");
  // A colour pixel puts its three 3-wide fields and trailing spaces on one line.
  EXPECT_EQ(readfile(d + "/c.txt"), "1 1\n\n  1  22 255    \n\n0 0\n");
  ImpTxt(IMGBIN(1, 3, true, false, 1), d + "/b.txt");
  EXPECT_EQ(readfile(d + "/b.txt"), "1 3\n\n1 0 1 \n\n0 1\n");
  ImpTxt(IMGDBL(1, 1, 0.5), d + "/d.txt");
  EXPECT_EQ(readfile(d + "/d.txt"), "1 1\n\n     0.5 \n\n0 0\n");
  ImpTxt(IMGCPX(1, 1, CPX(1.5f, -2)), d + "/x.txt");
  EXPECT_EQ(readfile(d + "/x.txt"), "1 1\n\n(1.5,-2) \n\n0 0\n");
}

TEST(FmtTxtMat, StreamInserters) {
  std::ostringstream a, b, c, e;
  a << IMGBIN(1, 3, true, false, 1);
  // The inserter differs from ImpTxt: bits are written without separators and reals without
  // padding, while grey keeps its 3-wide fields.
  EXPECT_EQ(a.str(), "1 3\n\n101\n\n0 1\n");
  b << IMGDBL(1, 1, 0.5);
  EXPECT_EQ(b.str(), "1 1\n\n0.5 \n\n0 0\n");
  c << COR(255, 0, 7);
  EXPECT_EQ(c.str(), "(255,0,7)");
  e << IMGGRY(1, 2, 1, 200);
  EXPECT_EQ(e.str(), "1 2\n\n  1 200 \n\n0 0\n");
}

TEST(FmtTxtMat, FreeLayoutsAndTheOptionalOrigin) {
  std::string d = pasta();
  struct { const char* texto; } ok[] = {{"2 3 # size\n1,2,3;4 5 6"}, {"2 3 /* c */ 1 2 3 (4) 5 = 6\n"}};
  for (auto& k : ok) {
    writefile(d + "/a.txt", k.texto);
    IMGGRY g;
    LeTxt(g, d + "/a.txt");
    EXPECT_TRUE(iguais(g, IMGGRY(2, 3, 1, 2, 3, 4, 5, 6)));
    EXPECT_EQ(g.lc, 0);
    EXPECT_EQ(g.cc, 1);
  }
  writefile(d + "/b.txt", "3 5  1 2 3 4 5  6 7 8 9 10  11 12 13 14 15  2");  // only lc
  IMGGRY g;
  LeTxt(g, d + "/b.txt");
  EXPECT_EQ(g.lc, 2);
  // When only lc is present, cc falls back to the default (5 - 1) / 2 = 2.
  EXPECT_EQ(g.cc, 2);
  writefile(d + "/c.txt", "1 2 300 -5 0 0 extra tokens");
  LeTxt(g, d + "/c.txt");
  // Tokens past the origin are ignored, and grey values outside the range are held in 0..255: 300
  // gives 255 and -5 gives 0.
  EXPECT_TRUE(iguais(g, IMGGRY(1, 2, 255, 0)));
  writefile(d + "/d.txt", "1 5 1 T true x V\n2 5 0 f . FALSE 0");
  IMGBIN b;
  LeTxt(b, d + "/d.txt");
  // The five tokens 1, T, true, x and V all read as set pixels. The next two numbers are the
  // origin, and the rest is ignored.
  EXPECT_TRUE(iguais(b, IMGBIN(1, 5, true, true, 1, 1, 1)));
  EXPECT_EQ(b.lc, 2);
  writefile(d + "/x.txt", "1 2 (1.5,-2) 1.5 -2");
  IMGCPX x;
  LeTxt(x, d + "/x.txt");
  // A complex value may be written either as (re,im) or as two plain numbers.
  EXPECT_TRUE(iguais(x, IMGCPX(1, 2, CPX(1.5f, -2), 1.5, -2.0)));
  writefile(d + "/s.txt", "1 2 maxsht min");
  IMGSHT s;
  LeTxt(s, d + "/s.txt");
  // maxsht and min are read as the SHT limits 32767 and -32768.
  EXPECT_TRUE(iguais(s, IMGSHT(1, 2, SHT(32767), SHT(-32768))));
  // An image without rows or columns is empty: 0 x 0, with no row table.
  for (const char* vazio : {"0 4", "5 0", "2147483647 0"}) {
    writefile(d + "/z.txt", vazio);
    LeTxt(g, d + "/z.txt");
    EXPECT_EQ(g.nl, 0) << vazio;
    EXPECT_EQ(g.nc, 0) << vazio;
    EXPECT_EQ(g.buf, nullptr);
    EXPECT_EQ(g.lin, nullptr);
  }
}

TEST(FmtTxtMat, Failures) {
  std::string d = pasta();
  // Each case names the class to read (0 grey, 1 binary, 2 complex) and the start of its message.
  // 100000 x 100000 is refused as a size because its pixel count passes the int range. 99999999999
  // already fails as an int. 40000 x 40000 fits and fails on the missing pixels.
  struct { std::string texto; int cls; std::string msg; } casos[] = {
      {"1 2 3 max", 0, "LeNum\\(BYTE\\)"},
      {"1 4 0101", 1, "LeNum\\(bool\\)"},  // bits without blanks
      {"2 2 1 2 3", 0, "LeNum\\(BYTE\\)"},  // ends before the last pixel
      {"-1 3", 0, "Erro IMGGRY::LeTxt - Tamanho invalido"},
      {"2 -3", 1, "Erro IMGBIN::LeTxt - Tamanho invalido"},
      {"100000 100000 1 2", 0, "Erro IMGGRY::LeTxt - Tamanho invalido"},
      {"99999999999 1", 0, "LeNum\\(int\\)"},
      // A large size in a small file fails before anything is allocated.
      {"40000 40000 1 2 3", 0, "LeNum\\(BYTE\\)"},
      {"20000 20000 1 2 3", 2, "LeNum\\(FLT\\)"},
  };
  int i = 0;
  for (auto& k : casos) {
    std::string p = d + "/r" + std::to_string(i++) + ".txt";
    writefile(p, k.texto);
    IMGGRY g;
    IMGBIN b;
    IMGCPX x;
    if (k.cls == 0) {
      EXPECT_EXIT((limitamem(), LeTxt(g, p)), testing::ExitedWithCode(1), "^" + k.msg + " \n") << i;
    }
    if (k.cls == 1) {
      EXPECT_EXIT((limitamem(), LeTxt(b, p)), testing::ExitedWithCode(1), "^" + k.msg + " \n") << i;
    }
    if (k.cls == 2) {
      EXPECT_EXIT((limitamem(), LeTxt(x, p)), testing::ExitedWithCode(1), "^" + k.msg + " \n") << i;
    }
  }
  IMGGRY g;
  // Open errors put two spaces before the path.
  EXPECT_EXIT(LeTxt(g, d + "/nao.txt"), testing::ExitedWithCode(1), "^Erro IMGGRY::LeTxt - Abertura  ");
  EXPECT_EXIT(ImpTxt(IMGCOR(1, 1), d + "/nao/c.txt"), testing::ExitedWithCode(1), "^Erro IMGCOR::ImpTxt - Abertura  ");
  EXPECT_EXIT(ImpTxt(cinza(200, 200), "/dev/full"), testing::ExitedWithCode(1),
              "^Erro IMGGRY::ImpTxt - Escrita de  /dev/full\n");
}

TEST(FmtHexDump, WordsLinesAndTheLastPartialWord) {
  std::string d = pasta();
  // 33 set pixels fill one word and the top bit of the next. The partial word's unused low bits
  // stay zero.
  ImpHex(IMGBIN(1, 33, true), d + "/a.h");
  EXPECT_EQ(readfile(d + "/a.h"), "1, 33,\n0xffffffff, 0x80000000, ");
  IMGBIN b(9, 32, false);
  b(8, 31) = true;
  ImpHex(b, d + "/b.h");
  std::string z = "0x00000000, ";
  // A 9 x 32 image makes nine words, with a line break after every eight. Pixel (8, 31) is the
  // lowest bit of the last word.
  EXPECT_EQ(readfile(d + "/b.h"), "9, 32,\n" + z + z + z + z + z + z + z + z + "\n0x00000001, ");
  // Pixels are taken in row order with no row padding.
  IMGBIN c(2, 3, false);
  c(1, 0) = true;
  ImpHex(c, d + "/c.h");
  // Rows of 3 bits follow each other directly, so pixel (1, 0) is bit 3 counting from the top bit,
  // giving 0x10000000.
  EXPECT_EQ(readfile(d + "/c.h"), "2, 3,\n0x10000000, ");
  EXPECT_EXIT(ImpHex(IMGBIN(300, 300, true), "/dev/full"), testing::ExitedWithCode(1),
              "^Erro ImpHex - Escrita de  /dev/full\n");
}
