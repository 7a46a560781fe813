/*
 * Checks the six PNM writers and readers (plain and raw PBM, PGM and PPM) on round trips, exact
 * written bytes, header and comment parsing, maxval scaling, exit messages on bad or short input,
 * and the single-bit helpers. It also checks exchange with the netpbm and ImageMagick command-line
 * tools, and mappgmb, which maps a raw 8-bit PGM into an IMGGRY instead of reading it. Each test
 * works in a directory from pasta() and compares images with iguais. Failed reads and writes end
 * the process with code 1 and a message on stderr, so those cases run inside EXPECT_EXIT.
 */
#include <gtest/gtest.h>

#include "tests/image/formats/fmtutil.h"

using namespace fmtt;

namespace {
// Every writer puts this comment line between the magic line and the sizes, as the expected
// headers below show.
const std::string nota = "#Created by Quillmar\n";

// A comment line put in behind the magic line of a PNM file.
std::string comenta(const std::string& s) { return s.substr(0, 3) + "# a comment\n" + s.substr(3); }
}  // namespace

// Each image is written plain and raw and read back by the matching reader. Headers give width
// before height, so bin(5, 37), 5 rows of 37 columns, gets "37 5". The 31- and 32-byte prefixes
// end just past the first pixel or the maxval line.
TEST(FmtPnm, SixWritersRoundTripWithTheirHeader) {
  std::string d = pasta();
  IMGBIN b = bin(5, 37);
  IMGGRY g = cinza(4, 9);
  IMGCOR c = cor(3, 6);
  imppbmt(b, d + "/1.pbm");
  imppgmt(g, d + "/2.pgm");
  impppmt(c, d + "/3.ppm");
  imppbmb(b, d + "/4.pbm");
  imppgmb(g, d + "/5.pgm");
  impppmb(c, d + "/6.ppm");
  EXPECT_EQ(readfile(d + "/1.pbm").substr(0, 31), "P1\n" + nota + "37 5\n0 ");
  EXPECT_EQ(readfile(d + "/2.pgm").substr(0, 32), "P2\n" + nota + "9 4\n255\n");
  EXPECT_EQ(readfile(d + "/6.ppm").substr(0, 32), "P6\n" + nota + "6 3\n255\n");
  IMGBIN b2;
  IMGGRY g2;
  IMGCOR c2;
  lepbmt(b2, d + "/1.pbm");
  EXPECT_TRUE(iguais(b2, b));
  lepbmb(b2, d + "/4.pbm");
  EXPECT_TRUE(iguais(b2, b));
  lepgmt(g2, d + "/2.pgm");
  EXPECT_TRUE(iguais(g2, g));
  lepgmb(g2, d + "/5.pgm");
  EXPECT_TRUE(iguais(g2, g));
  leppmt(c2, d + "/3.ppm");
  EXPECT_TRUE(iguais(c2, c));
  leppmb(c2, d + "/6.ppm");
  EXPECT_TRUE(iguais(c2, c));
}

TEST(FmtPnm, WrittenRasters) {
  std::string d = pasta();
  IMGBIN b(1, 10, true);
  b(0, 0) = false;
  b(0, 9) = false;
  imppbmb(b, d + "/w.pbm");  // white background: padding 0
  // A false pixel is written as bit 1 and a true one as 0, most significant bit first. Column 0
  // gives 0x80, and column 9 is the second bit of the next byte, 0x40, with the six bits after it
  // as padding.
  EXPECT_EQ(readfile(d + "/w.pbm"), "P4\n" + nota + "10 1\n\x80\x40");
  b.fundo = 0;  // black background: padding 1
  imppbmb(b, d + "/k.pbm");
  EXPECT_EQ(readfile(d + "/k.pbm"), "P4\n" + nota + "10 1\n\x80\x7f");
  imppbmt(IMGBIN(2, 2, true, false, 0, 1), d + "/t.pbm");
  // In plain PBM each value is followed by a space and each row by a newline, and true is written
  // as 0 here too.
  EXPECT_EQ(readfile(d + "/t.pbm"), "P1\n" + nota + "2 2\n0 1 \n1 0 \n");
  imppgmt(IMGGRY(1, 2, 7, 255), d + "/t.pgm");
  // Plain PGM and PPM right-align each sample in three characters plus a space. The PPM row gets
  // one more space after each pixel.
  EXPECT_EQ(readfile(d + "/t.pgm"), "P2\n" + nota + "2 1\n255\n  7 255 \n");
  impppmt(IMGCOR(1, 1, 1, 22, 255), d + "/t.ppm");
  EXPECT_EQ(readfile(d + "/t.ppm"), "P3\n" + nota + "1 1\n255\n  1  22 255  \n");
}

TEST(FmtPnm, HeadersValuesAndScaling) {
  std::string d = pasta();
  IMGGRY g;
  IMGCOR c;
  IMGBIN b;
  // Values are scaled from maxval to 255: with maxval 15, 7 becomes 7*255/15 = 119 and 8 becomes
  // 136.
  writefile(d + "/a.pgm", "P2 3 1 15\n15 7 8");
  lepgmt(g, d + "/a.pgm");
  EXPECT_TRUE(iguais(g, IMGGRY(1, 3, 255, 119, 136)));
  // Lower-case magic and a comment line are accepted. 32768 of 65535 gives 127.502..., stored as
  // 128, so scaling rounds rather than truncates.
  writefile(d + "/b.pgm", "p2\n# c\n2 1 65535 65535 32768");
  lepgmt(g, d + "/b.pgm");
  EXPECT_TRUE(iguais(g, IMGGRY(1, 2, 255, 128)));
  // Samples out of range are clamped: 300 to 255 and -4 to 0.
  writefile(d + "/c.pgm", "P2 2 1 255 300 -4");
  lepgmt(g, d + "/c.pgm");
  EXPECT_TRUE(iguais(g, IMGGRY(1, 2, 255, 0)));
  // Raw samples are clamped as well: 0xc8 (200) is above maxval 15 and becomes 255. The explicit
  // length keeps all 13 bytes of the string.
  writefile(d + "/d.pgm", std::string("P5 3 1 15\n\x0f\x07\xc8", 13));
  lepgmb(g, d + "/d.pgm");
  EXPECT_TRUE(iguais(g, IMGGRY(1, 3, 255, 119, 255)));
  writefile(d + "/e.ppm", "P3 1 1 1 1 0 1");
  leppmt(c, d + "/e.ppm");
  EXPECT_TRUE(iguais(c, IMGCOR(1, 1, 255, 0, 255)));
  // The raster starts right after the one character that ends maxval.
  writefile(d + "/f.pgm", "P5 2 1 255\r\nA");
  lepgmb(g, d + "/f.pgm");
  // The carriage return ends maxval, so the line feed after it is pixel 10 and A is 65.
  EXPECT_TRUE(iguais(g, IMGGRY(1, 2, 10, 65)));
  writefile(d + "/g.pbm", "p1 3 2 1\t0 /* x */ 1 # y\n 0 0 1");
  lepbmt(b, d + "/g.pbm");
  EXPECT_TRUE(iguais(b, IMGBIN(2, 3, false, true, 0, 1, 1, 0)));
  // The raw reader drops the six padding bits after column 9, whatever their values.
  writefile(d + "/h.pbm", std::string("P4 10 1\n\x80\x7f", 10));
  lepbmb(b, d + "/h.pbm");
  EXPECT_TRUE(iguais(b, IMGBIN(1, 10, false, true, 1, 1, 1, 1, 1, 1, 1, 0)));
  // Same size: the buffer, fundo and origin stay.
  IMGGRY m(1, 2, BYTE(0));
  m.fundo = 3;
  m.lc = -1;
  BYTE* antes = m.buf;
  lepgmb(m, d + "/f.pgm");
  EXPECT_EQ(m.buf, antes);
  EXPECT_EQ(m.fundo, 3);
  EXPECT_EQ(m.lc, -1);
}

TEST(FmtPnm, Failures) {
  std::string d = pasta();
  // Each case gives the file contents, the reader that opens it, and a regex for the start of the
  // message. Parentheses are escaped because EXPECT_EXIT matches a regular expression.
  struct { std::string dados; int leitor; std::string msg; } casos[] = {
      // leitor: 0 lepbmt, 1 lepgmt, 2 leppmt, 3 lepbmb, 4 lepgmb, 5 leppmb
      {"P5 1 1 255\nx", 1, "Erro lepgmt: Formato nao-PGMT \\(TEXT\\)"},
      {"P2 1 1 255 1", 4, "Erro lepgmb: Formato nao-PGMB \\(BINARY\\)"},
      {"P1 4 1 0101", 0, "LeNum\\(bool\\)"},
      {"P5 1 1 256\nxx", 4, "Erro: ncores>255"},
      {"P6 1 1 65535\nxxxxxx", 5, "Erro: ncores>255"},
      {"P2 -1 1 255 1", 1, "Erro lepgmt: Formato nao-PGMT \\(TEXT\\)"},
      {"P4 2 -3\n", 3, "Erro lepbmb: Formato nao-PBMB \\(BINARY\\)"},
      {"P5 100000 100000 255\n", 4, "Erro lepgmb: Formato nao-PGMB \\(BINARY\\)"},
      {"P2 1 1 0 0", 1, "Erro lepgmt: Formato nao-PGMT \\(TEXT\\)"},
      {"P6 1 1 -255\nabc", 5, "Erro leppmb: Formato nao-PPMB \\(BINARY\\)"},
      {"P5 x 1 255\n", 4, "LeNum\\(int\\)"},
      // Raw rasters that end early.
      {"P4 9 2\nabc", 3, "Erro lepbmb - Fim inesperado"},
      {"P5 2 2 255\nabc", 4, "Erro lepgmb - Fim inesperado"},
      {"P6 1 2 255\nabcde", 5, "Erro leppmb - Fim inesperado"},
      {"P5 2 1 255", 4, "Erro lepgmb - Fim inesperado"},
      // Large sizes in small files fail before anything is allocated.
      {"P5 40000 40000 255\nabc", 4, "Erro lepgmb - Fim inesperado"},
      {"P6 30000 30000 255\nabc", 5, "Erro leppmb - Fim inesperado"},
      {"P4 46000 46000\nabc", 3, "Erro lepbmb - Fim inesperado"},
      {"P2 40000 40000 255 1 2 3", 1, "LeNum\\(BYTE\\)"},
      {"P3 20000 20000 15 1 2 3", 2, "LeNum\\(int\\)"},
      {"P1 46000 46000 1 0 1", 0, "LeNum\\(bool\\)"},
  };
  int i = 0;
  for (auto& k : casos) {
    std::string p = d + "/r" + std::to_string(i++);
    writefile(p, k.dados);
    IMGBIN b;
    IMGGRY g;
    IMGCOR c;
    auto le = [&]() {
      // limitamem runs inside the death-test child, so whatever it sets does not reach the rest of
      // the suite.
      limitamem();
      switch (k.leitor) {
        case 0: lepbmt(b, p); break;
        case 1: lepgmt(g, p); break;
        case 2: leppmt(c, p); break;
        case 3: lepbmb(b, p); break;
        case 4: lepgmb(g, p); break;
        case 5: leppmb(c, p); break;
      }
    };
    // Every message ends with a space and a newline. i, already advanced, names the failing case
    // counting from 1.
    EXPECT_EXIT(le(), testing::ExitedWithCode(1), "^" + k.msg + " \n") << i;
  }
  // /dev/full refuses writes, so each writer must detect the failure and exit with the path after
  // two spaces.
  EXPECT_EXIT(imppbmb(bin(800, 800), "/dev/full"), testing::ExitedWithCode(1), "^Erro imppbmb - Escrita de  /dev/full\n");
  EXPECT_EXIT(imppgmb(cinza(300, 300), "/dev/full"), testing::ExitedWithCode(1), "^Erro imppgmb - Escrita de  /dev/full\n");
  EXPECT_EXIT(impppmt(cor(100, 100), "/dev/full"), testing::ExitedWithCode(1), "^Erro impppmt - Escrita de  /dev/full\n");
  IMGGRY g;
  // A missing file ends with the same layout and the word Abertura.
  EXPECT_EXIT(lepgmb(g, d + "/nao"), testing::ExitedWithCode(1), "^Erro lepgmb - Abertura de  " + d + "/nao\n");
}

TEST(FmtPnm, BitHelpers) {
  std::string d = pasta();
  FILE* f = fopen((d + "/bits").c_str(), "wb");
  // Bits are packed most significant first, a byte going out once eight have arrived:
  // 1,0,1,0,0,0,0,1 gives 0xA1 and eight ones give 0xFF.
  for (int b : {1, 0, 1, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1}) imppbmbit(b != 0, f);
  fclose(f);
  EXPECT_EQ(readfile(d + "/bits"), "\xA1\xFF");
  f = fopen((d + "/bits").c_str(), "rb");
  std::string lidos;
  // The 17th call is past both bytes and returns EOF. The +1 added for it is added in the expected
  // string too, so both sides agree.
  for (int k = 0; k < 17; k++) lidos += char('0' + lepbmbit(f) + (k == 16 ? 1 : 0));
  fclose(f);
  EXPECT_EQ(lidos, std::string("1010000111111111") + char('0' + EOF + 1));
}

// The library's raw files are converted by pnmtopnm to raw (n) and plain (t), and by ImageMagick
// with a comment to raw (m) and plain (p). The raw netpbm file also gets a comment after its magic
// line (k). Every variant must read back equal to the source image.
TEST(FmtPnm, ReadsWhatNetpbmAndImageMagickWrite) {
  std::string d = pasta();
  IMGBIN b = bin(11, 43);
  IMGGRY g = cinza(7, 19);
  IMGCOR c = cor(6, 5);
  imppbmb(b, d + "/b.pbm");
  imppgmb(g, d + "/g.pgm");
  impppmb(c, d + "/c.ppm");
  for (std::string e : {"b.pbm", "g.pgm", "c.ppm"}) {
    sh("pnmtopnm " + d + "/" + e + " > " + d + "/n" + e + " 2>/dev/null");
    sh("pnmtopnm -plain " + d + "/" + e + " > " + d + "/t" + e + " 2>/dev/null");
    sh("convert-im6.q16 " + d + "/" + e + " -set comment 'a note' " + d + "/m" + e);
    sh("convert-im6.q16 " + d + "/" + e + " -set comment 'a note' -compress none " + d + "/p" + e);
    writefile(d + "/k" + e, comenta(readfile(d + "/n" + e)));
  }
  // netpbm's plain PBM has no blanks between the bits: put them in.
  std::string t = readfile(d + "/tb.pbm"), tb;
  // linha counts newlines, so spaces go in only after the magic and size lines, and the digits of
  // "43 11" stay as they are.
  int linha = 0;
  for (char ch : t) {
    tb += ch;
    if (ch == '\n') linha++;
    if (linha >= 2 && (ch == '0' || ch == '1')) tb += ' ';
  }
  writefile(d + "/tb.pbm", tb);
  // The comment must really reach the header for the m files to exercise comment skipping.
  EXPECT_NE(readfile(d + "/mg.pgm").find("#a note"), std::string::npos);

  IMGBIN rb;
  IMGGRY rg;
  IMGCOR rc;
  for (std::string pre : {"n", "k", "m"}) {
    lepbmb(rb, d + "/" + pre + "b.pbm");
    EXPECT_TRUE(iguais(rb, b)) << pre;
    lepgmb(rg, d + "/" + pre + "g.pgm");
    EXPECT_TRUE(iguais(rg, g)) << pre;
    leppmb(rc, d + "/" + pre + "c.ppm");
    EXPECT_TRUE(iguais(rc, c)) << pre;
  }
  for (std::string pre : {"t", "p"}) {
    lepbmt(rb, d + "/" + pre + "b.pbm");
    EXPECT_TRUE(iguais(rb, b)) << pre;
    lepgmt(rg, d + "/" + pre + "g.pgm");
    EXPECT_TRUE(iguais(rg, g)) << pre;
    leppmt(rc, d + "/" + pre + "c.ppm");
    EXPECT_TRUE(iguais(rc, c)) << pre;
  }
  // 16-bit plain PGM from ImageMagick is scaled down.
  sh("convert-im6.q16 " + d + "/g.pgm -depth 16 -compress none " + d + "/16.pgm");
  lepgmt(rg, d + "/16.pgm");
  EXPECT_TRUE(iguais(rg, g));
}

// In the reverse direction, the tools' copies of all six library files are parsed with lepnm and
// compared with the images written.
TEST(FmtPnm, NetpbmAndImageMagickReadOurs) {
  std::string d = pasta();
  IMGBIN b = bin(11, 43);
  IMGGRY g = cinza(7, 19);
  IMGCOR c = cor(6, 5);
  imppbmt(b, d + "/1.pbm");
  imppgmt(g, d + "/2.pgm");
  impppmt(c, d + "/3.ppm");
  imppbmb(b, d + "/4.pbm");
  imppgmb(g, d + "/5.pgm");
  impppmb(c, d + "/6.ppm");
  for (std::string e : {"1.pbm", "2.pgm", "3.ppm", "4.pbm", "5.pgm", "6.ppm"}) {
    sh("pnmtopnm " + d + "/" + e + " > " + d + "/n" + e + " 2>/dev/null");
    sh("convert-im6.q16 " + d + "/" + e + " " + d + "/m" + e);
  }
  for (std::string pre : {"n", "m"}) {
    EXPECT_TRUE(igual(lepnm(readfile(d + "/" + pre + "1.pbm")), b)) << pre;
    EXPECT_TRUE(igual(lepnm(readfile(d + "/" + pre + "4.pbm")), b)) << pre;
    EXPECT_TRUE(igual(lepnm(readfile(d + "/" + pre + "2.pgm")), g)) << pre;
    EXPECT_TRUE(igual(lepnm(readfile(d + "/" + pre + "5.pgm")), g)) << pre;
    EXPECT_TRUE(igual(lepnm(readfile(d + "/" + pre + "3.ppm")), c)) << pre;
    EXPECT_TRUE(igual(lepnm(readfile(d + "/" + pre + "6.ppm")), c)) << pre;
  }
}

namespace {
// Whether /proc/self/maps lists a mapping of the file `p`.
bool mapeado(const std::string& p) { return readfile("/proc/self/maps").find(p) != std::string::npos; }
}  // namespace

TEST(FmtPnm, MappedPgmReadsAsLepgmb) {
  std::string d = pasta();
  // Twelve bytes, one per pixel of the 4 x 3 image, including 0x00 and 0xff at the ends of the
  // range.
  const std::string raster = std::string("\x00\x01\xfe\xff", 4) + "abcdefgh";
  // mapeia says whether mappgmb should map the file: a complete raw raster with maxval 255 is
  // mapped. Rescaled, empty or short files give false and must leave the image as it was.
  struct { std::string dados; bool mapeia; } casos[] = {
      {"P5 4 3 255\n" + raster, true},
      {"P5\n# c\n4 3\n255\r" + raster + "trailing", true},
      // The raster starts past the first page: the mapping's start is rounded down.
      {"P5 #" + std::string(5000, 'x') + "\n4 3 255\n" + raster, true},
      {"P5 4 3 254\n" + raster, false},  // rescaled: read
      {"P5 0 3 255\n", false},           // empty
      {"P5 4 3 255\nabc", false},        // short: read, and refused there
  };
  int i = 0;
  for (auto& k : casos) {
    SCOPED_TRACE(i);
    const std::string p = d + "/m" + std::to_string(i++) + ".pgm";
    writefile(p, k.dados);
    // A 2 x 2 image of 9s shows whether a refused case left the image untouched.
    IMGGRY m(2, 2, 9);
    EXPECT_EQ(mappgmb(m, p), k.mapeia);
    EXPECT_EQ(mapeado(p), k.mapeia);
    if (!k.mapeia) {
      EXPECT_TRUE(iguais(m, IMGGRY(2, 2, 9)));  // untouched
      continue;
    }
    IMGGRY r;
    lepgmb(r, p);
    // A mapped image must equal what lepgmb reads, origin and fundo included.
    EXPECT_TRUE(iguais(m, r));
    EXPECT_EQ(m.lc, r.lc);
    EXPECT_EQ(m.fundo, r.fundo);
    // Resizing gives up the mapping, which then drops out of /proc/self/maps.
    m.redim(0, 0);
    EXPECT_FALSE(mapeado(p));
  }
}

TEST(FmtPnm, MappedPgmMovesAndCopiesOnWrite) {
  std::string d = pasta();
  const std::string p = d + "/m.pgm";
  imppgmb(cinza(70, 90), p);
  const std::string dados = readfile(p);
  IMGGRY a;
  ASSERT_TRUE(mappgmb(a, p));
  BYTE* buf = a.buf;
  IMGGRY b(std::move(a));  // the mapping moves, no copy
  EXPECT_EQ(b.buf, buf);
  EXPECT_EQ(a.nl, 0);
  // Moving into an image that already holds 3 x 3 pixels also takes over the mapping.
  IMGGRY c(3, 3);
  c = std::move(b);
  EXPECT_EQ(c.buf, buf);
  IMGGRY e(c);  // a copy is the copy's own
  EXPECT_NE(e.buf, buf);
  EXPECT_TRUE(iguais(e, cinza(70, 90)));
  c.lin[69][89] = 1;  // private: the file keeps its bytes
  c.lin[0][0] = 2;
  EXPECT_EQ(readfile(p), dados);
  EXPECT_EQ(c(69, 89), 1);
  // Only the touched pixels differ; the rest still match the independent copy e.
  EXPECT_EQ(c(1, 1), e(1, 1));
  // redim to another size releases the mapping and leaves an ordinary buffer that preenche then
  // fills.
  c.redim(5, 5);
  EXPECT_FALSE(mapeado(p));
  c.preenche(4);
  EXPECT_TRUE(iguais(c, IMGGRY(5, 5, 4)));
}

TEST(FmtPnm, MappedPgmThatShrinksEndsWithTheShortFileMessage) {
  std::string d = pasta();
  const std::string p = d + "/m.pgm";
  imppgmb(cinza(200, 300), p);
  // Runs in a death-test child. After the file is truncated to zero, reading rows of the mapping
  // must end with lepgmb's short-file message and exit code 1. Exit 3, 4 or 10 and above would
  // mean the mapping failed, truncate failed, or the reads went through.
  auto le = [&]() {
    IMGGRY a;
    if (!mappgmb(a, p)) exit(3);
    if (truncate(p.c_str(), 0) != 0) exit(4);
    int s = 0;
    for (int l = 0; l < a.nl; l++) s += a.lin[l][0];
    exit(10 + s % 100);  // the sum is used: the reads stay
  };
  EXPECT_EXIT(le(), testing::ExitedWithCode(1), "^Erro lepgmb - Fim inesperado \n");
}
