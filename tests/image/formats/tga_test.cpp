/*
 * Exercises the TGA readers and writers of the image classes in three ways: against files they
 * write themselves, against raw headers built byte by byte with tga(), and against the netpbm and
 * ImageMagick command-line tools. Each test writes its files under the directory returned by
 * pasta(). LeTga reads uncompressed grey or 24-bit colour. LeTgaP expands an 8-bit colour-mapped
 * file through its palette, and LeTgaI keeps the raw indices. Refused input runs in gtest death
 * tests, which match the message printed before exit code 1.
 */
#include <gtest/gtest.h>

#include "tests/image/formats/fmtutil.h"

using namespace fmtt;

namespace {

// An 18-byte TGA header followed by `corpo`.
std::string tga(int idlen, int cmtype, int tipo, int cmlen, int cmsize, int nc, int nl, int bpp, int desc,
                const std::string& corpo) {
  // The bytes left at zero are the colour-map start index (bytes 3-4) and the x and y origin
  // (bytes 8-11). The 16-bit fields are stored little-endian, so a width of 300 (0x12C) becomes
  // 0x2C, 0x01.
  unsigned char h[18] = {0};
  h[0] = BYTE(idlen);
  h[1] = BYTE(cmtype);
  h[2] = BYTE(tipo);
  h[5] = BYTE(cmlen);
  h[6] = BYTE(cmlen >> 8);
  h[7] = BYTE(cmsize);
  h[12] = BYTE(nc);
  h[13] = BYTE(nc >> 8);
  h[14] = BYTE(nl);
  h[15] = BYTE(nl >> 8);
  h[16] = BYTE(bpp);
  h[17] = BYTE(desc);
  return std::string(reinterpret_cast<char*>(h), 18) + corpo;
}

}  // namespace

TEST(FmtTga, WritersAndReadersRoundTripAndLeaveTheImage) {
  std::string d = pasta();
  // c0 keeps a copy, so the test can check that writing leaves the image unchanged before reading
  // it back.
  IMGCOR c = cor(5, 7), c0 = c;
  ImpTga(c, d + "/c.tga");
  EXPECT_TRUE(iguais(c, c0));
  IMGCOR c2;
  LeTga(c2, d + "/c.tga");
  EXPECT_TRUE(iguais(c2, c));

  IMGGRY g = cinza(4, 3);
  imp(g, d + "/g.tga");
  std::string bytes = readfile(d + "/g.tga");
  ASSERT_EQ(bytes.size(), 18u + 12u);
  // cinza(4, 3) has 4 rows of 3, so the header holds width 3, height 4, type 3 (uncompressed
  // grey), 8 bits and descriptor 0x20, the top-left origin bit. The 12 pixel bytes follow.
  EXPECT_EQ(bytes.substr(0, 18), tga(0, 0, 3, 0, 0, 3, 4, 8, 0x20, ""));
  EXPECT_EQ(bytes.substr(18), std::string(reinterpret_cast<char*>(g.buf), 12));  // top row first
  IMGGRY g2;
  LeTga(g2, d + "/g.tga");
  EXPECT_TRUE(iguais(g2, g));

  // The grey writers of the other classes go through IMGGRY.
  IMGFLT f(1, 4, -0.5, 0.5, 0.999, 2.0);
  // Floats become grey as 255 times the value, cut to an integer and held in 0..255: 0.5 gives
  // 127.5, stored as 127, 0.999 gives 254, and -0.5 and 2.0 end at 0 and 255.
  ImpTga(f, d + "/f.tga");
  LeTga(g2, d + "/f.tga");
  EXPECT_TRUE(iguais(g2, IMGGRY(1, 4, 0, 127, 254, 255)));
  // Shorts are held in 0..255 without scaling: -5 gives 0, 300 gives 255 and 7 stays 7.
  IMGSHT s(1, 3, -5, 300, 7);
  ImpTga(s, d + "/s.tga");
  LeTga(g2, d + "/s.tga");
  EXPECT_TRUE(iguais(g2, IMGGRY(1, 3, 0, 255, 7)));
}

TEST(FmtTga, DescriptorBitsChooseTheRowOrder) {
  std::string d = pasta();
  const std::string px("\x01\x02\x03\x04\x05\x06", 6);  // 3 rows of 2 in file order
  // Rows are read top first when bit 0x10 or 0x20 of the descriptor is set. 0x08 lies in the
  // attribute-bit field and keeps the bottom-first order.
  struct { int desc; bool topo; } casos[] = {{0x00, false}, {0x08, false}, {0x10, true}, {0x20, true}, {0x30, true}};
  for (auto& k : casos) {
    writefile(d + "/t.tga", tga(0, 0, 3, 0, 0, 2, 3, 8, k.desc, px));
    IMGGRY g;
    LeTga(g, d + "/t.tga");
    // Bottom first, the file rows 1 2 / 3 4 / 5 6 land in image rows 2, 1 and 0.
    IMGGRY esperado = k.topo ? IMGGRY(3, 2, 1, 2, 3, 4, 5, 6) : IMGGRY(3, 2, 5, 6, 3, 4, 1, 2);
    EXPECT_TRUE(iguais(g, esperado)) << k.desc;
  }
  // Colour: blue, green, red in the file; bottom row first.
  writefile(d + "/c.tga", tga(0, 0, 2, 0, 0, 1, 2, 24, 0, std::string("\x03\x02\x01\x06\x05\x04", 6)));
  IMGCOR c;
  LeTga(c, d + "/c.tga");
  // The first file pixel 03 02 01 is the bottom row, so row 1 is (1, 2, 3) and row 0 is (4, 5, 6).
  EXPECT_TRUE(iguais(c, IMGCOR(2, 1, 4, 5, 6, 1, 2, 3)));
}

TEST(FmtTga, ColourMappedReaders) {
  std::string d = pasta();
  // Palette of 3 (b, g, r): black, (10, 20, 31) and pure red; 2 x 2 indices.
  std::string pal("\x00\x00\x00" "\x1f\x14\x0a" "\x00\x00\xff", 9);
  // The header has colour-map type 1, image type 1, 3 palette entries of 24 bits, and 2 x 2
  // indices of 8 bits stored top row first.
  writefile(d + "/p.tga", tga(0, 1, 1, 3, 24, 2, 2, 8, 0x20, pal + std::string("\x00\x01\x02\x01", 4)));
  IMGGRY g;
  LeTgaP(g, d + "/p.tga");
  // Grey taken from the palette equals the mean of the three channels, rounded down: (10 + 20 +
  // 31) / 3 gives 20 and 255 / 3 gives 85.
  EXPECT_TRUE(iguais(g, IMGGRY(2, 2, 0, 20, 85, 20)));
  LeTgaI(g, d + "/p.tga");
  EXPECT_TRUE(iguais(g, IMGGRY(2, 2, 0, 1, 2, 1)));
  IMGCOR c;
  LeTgaP(c, d + "/p.tga");
  EXPECT_TRUE(iguais(c, IMGCOR(2, 2, 0, 0, 0, 10, 20, 31, 255, 0, 0, 10, 20, 31)));

  // Index 3 lies outside the palette: only the index reader takes it.
  writefile(d + "/q.tga", tga(0, 1, 1, 3, 24, 2, 1, 8, 0x20, pal + std::string("\x00\x03", 2)));
  LeTgaI(g, d + "/q.tga");
  EXPECT_TRUE(iguais(g, IMGGRY(1, 2, 0, 3)));
  // The failure comes from the palette's own bounds check, so the message names VETOR rather than
  // the TGA reader.
  EXPECT_EXIT(LeTgaP(g, d + "/q.tga"), testing::ExitedWithCode(1), "^Erro VETOR::operator\\(\\) - Indice invalido \n");
  EXPECT_EXIT(LeTgaP(c, d + "/q.tga"), testing::ExitedWithCode(1), "^Erro VETOR::operator\\(\\) - Indice invalido \n");
}

TEST(FmtTga, SameSizeReadKeepsTheBufferAndOrigin) {
  std::string d = pasta();
  imp(cinza(3, 4), d + "/g.tga");
  // The image is the file's size (3 x 4) with a non-default origin and fundo, so a reader that
  // reallocated would show a new buffer pointer or reset values.
  IMGGRY g(3, 4, BYTE(0));
  g.lc = 0;
  g.fundo = 9;
  BYTE* antes = g.buf;
  LeTga(g, d + "/g.tga");
  EXPECT_EQ(g.buf, antes);
  EXPECT_EQ(g.lc, 0);
  EXPECT_EQ(g.fundo, 9);
  // The true-colour reader always allocates anew.
  ImpTga(cor(3, 4), d + "/c.tga");
  IMGCOR c(3, 4);
  c.lc = 0;
  LeTga(c, d + "/c.tga");
  // A new allocation resets the origin row to (nl - 1) / 2, which is 1 for 3 rows.
  EXPECT_EQ(c.lc, 1);
}

TEST(FmtTga, RefusedHeadersAndShortFiles) {
  std::string d = pasta();
  const std::string fmtg = "Erro IMGGRY::LeTga - Formato TGA deve ser 8bits grayscale sem-palette nao-compactado \n";
  const std::string fmtc = "Erro IMGCOR::LeTga - Formato TGA deve ser 24bits sem-palette nao-compactado \n";
  const std::string fmtp = "Erro IMGGRY::LeTgaP - Formato TGA deve ser 8bits com-palette nao-compactado \n";
  const std::string fimg = "Erro IMGGRY::LeTga - Fim inesperado \n";
  const std::string fimp = "Erro IMGGRY::LeTgaP - Fim inesperado \n";
  std::string origem = tga(0, 0, 3, 0, 0, 2, 1, 8, 0x20, "ab");
  // Byte 8 is the low byte of the x origin, and a non-zero origin is refused like the other
  // unsupported headers.
  origem[8] = 1;  // x origin 1
  // Each case names the reader to call (0 grey LeTga, 1 colour LeTga, 2 grey LeTgaP, 3 colour
  // LeTgaP) and the message prefix it must print.
  struct { std::string dados; int leitor; std::string msg; } casos[] = {
      {tga(1, 0, 3, 0, 0, 2, 1, 8, 0x20, "xab"), 0, fmtg},          // identification field
      {origem, 0, fmtg},
      {tga(0, 0, 11, 0, 0, 2, 1, 8, 0x20, "ab"), 0, fmtg},         // run-length grey
      {tga(0, 0, 10, 0, 0, 1, 1, 24, 0x20, "abc"), 1, fmtc},       // run-length colour
      {tga(0, 0, 2, 0, 0, 1, 1, 32, 0x20, "abcd"), 1, fmtc},
      {tga(0, 0, 2, 0, 0, 1, 1, 16, 0x20, "ab"), 1, fmtc},
      {tga(0, 1, 1, 2, 16, 1, 1, 8, 0x20, "aabb0"), 2, fmtp},      // 16-bit palette
      {tga(0, 1, 1, 2, 32, 1, 1, 8, 0x20, "aaaabbbb0"), 2, fmtp},  // 32-bit palette
      {tga(0, 0, 3, 0, 0, 2, 2, 8, 0x20, "abc"), 0, fimg},          // pixels short
      {tga(0, 0, 3, 0, 0, 2, 2, 8, 0x20, "").substr(0, 10), 0, fimg},  // header short
      {tga(0, 1, 1, 4, 24, 1, 1, 8, 0x20, "0123"), 2, fimp},       // palette short
      // A large size in a small file fails before anything is allocated.
      {tga(0, 0, 3, 0, 0, 65535, 65535, 8, 0x20, "abc"), 0, fimg},
      {tga(0, 0, 2, 0, 0, 65535, 65535, 24, 0x20, "abc"), 1, "Erro IMGCOR::LeTga - Fim inesperado \n"},
      {tga(0, 1, 1, 3, 24, 65535, 65535, 8, 0x20, "012345678"), 3, "Erro IMGCOR::LeTgaP - Fim inesperado \n"},
  };
  int i = 0;
  for (auto& k : casos) {
    std::string p = d + "/r" + std::to_string(i++) + ".tga";
    writefile(p, k.dados);
    IMGGRY g;
    IMGCOR c;
    switch (k.leitor) {
      // limitamem() runs inside the death-test child along with the reader, so whatever it changes
      // stays in that child process.
      case 0: EXPECT_EXIT((limitamem(), LeTga(g, p)), testing::ExitedWithCode(1), "^" + k.msg) << i; break;
      case 1: EXPECT_EXIT((limitamem(), LeTga(c, p)), testing::ExitedWithCode(1), "^" + k.msg) << i; break;
      case 2: EXPECT_EXIT((limitamem(), LeTgaP(g, p)), testing::ExitedWithCode(1), "^" + k.msg) << i; break;
      case 3: EXPECT_EXIT((limitamem(), LeTgaP(c, p)), testing::ExitedWithCode(1), "^" + k.msg) << i; break;
    }
  }
}

TEST(FmtTga, WriterFailures) {
  std::string d = pasta();
  // 65536 columns do not fit the 16-bit width field, whose largest value is 65535.
  IMGCOR largo(1, 65536, COR(1, 2, 3));
  EXPECT_EXIT(ImpTga(largo, d + "/l.tga"), testing::ExitedWithCode(1), "^Erro: Imagem muito grande para TGA \n");
  // The file is opened before the size is checked, so it exists but holds no bytes.
  EXPECT_EQ(readfile(d + "/l.tga"), "");  // created, left empty
  EXPECT_EXIT(imp(IMGGRY(65536, 1, BYTE(0)), d + "/a.tga"), testing::ExitedWithCode(1),
              "^Erro: Imagem muito grande para TGA \n");
  // Writing to /dev/full fails for lack of space, which takes the write-error path rather than the
  // open error. The message has two spaces before the path.
  EXPECT_EXIT(imp(cinza(300, 300), "/dev/full"), testing::ExitedWithCode(1),
              "^Erro IMGGRY::imp - Escrita de  /dev/full\n");
  EXPECT_EXIT(ImpTga(cor(300, 300), "/dev/full"), testing::ExitedWithCode(1),
              "^Erro IMGCOR::ImpTga - Escrita de  /dev/full\n");
  // The missing directory makes the open fail before anything is written.
  EXPECT_EXIT(imp(cinza(2, 2), d + "/nao/ha.tga"), testing::ExitedWithCode(1),
              "^Erro IMGGRY::imp - Abertura de  " + d + "/nao/ha.tga\n");
  IMGGRY g;
  EXPECT_EXIT(LeTga(g, d + "/nao.tga"), testing::ExitedWithCode(1), "^Erro IMGGRY::LeTga - Abertura de  ");
}

TEST(FmtTga, ReadsWhatNetpbmWritesAndNetpbmReadsOurs) {
  std::string d = pasta();
  IMGGRY g = cinza(9, 13);
  IMGCOR c = cor(7, 11);
  imppgmb(g, d + "/g.pgm");
  impppmb(c, d + "/c.ppm");
  // pamtotga writes the bottom row first (descriptor 0); from standard input
  // it writes no identification field.
  sh("pamtotga -norle < " + d + "/g.pgm > " + d + "/g.tga 2>/dev/null");
  sh("pamtotga -norle -rgb < " + d + "/c.ppm > " + d + "/c.tga 2>/dev/null");
  // -cmap makes a colour-mapped file, which is read both as colour through the palette and as
  // grey. The grey result must equal the IMGGRY conversion of the colour image.
  sh("pamtotga -norle -cmap < " + d + "/c.ppm > " + d + "/m.tga 2>/dev/null");
  IMGGRY g2;
  LeTga(g2, d + "/g.tga");
  EXPECT_TRUE(iguais(g2, g));
  IMGCOR c2;
  LeTga(c2, d + "/c.tga");
  EXPECT_TRUE(iguais(c2, c));
  LeTgaP(c2, d + "/m.tga");
  EXPECT_TRUE(iguais(c2, c));
  LeTgaP(g2, d + "/m.tga");
  EXPECT_TRUE(iguais(g2, IMGGRY(c)));

  imp(g, d + "/o.tga");
  ImpTga(c, d + "/oc.tga");
  // tgatoppm always gives colour, so ppmtopgm turns it back into grey before the comparison with
  // g.
  sh("tgatoppm " + d + "/o.tga 2>/dev/null | ppmtopgm > " + d + "/o.pgm");
  sh("tgatoppm " + d + "/oc.tga > " + d + "/oc.ppm 2>/dev/null");
  EXPECT_TRUE(igual(lepnm(readfile(d + "/o.pgm")), g));
  EXPECT_TRUE(igual(lepnm(readfile(d + "/oc.ppm")), c));
  // ImageMagick's convert checks the same two files, and -depth 8 asks for one-byte samples like
  // the images written here.
  sh("convert-im6.q16 " + d + "/o.tga -depth 8 pgm:" + d + "/i.pgm");
  sh("convert-im6.q16 " + d + "/oc.tga -depth 8 ppm:" + d + "/ic.ppm");
  EXPECT_TRUE(igual(lepnm(readfile(d + "/i.pgm")), g));
  EXPECT_TRUE(igual(lepnm(readfile(d + "/ic.ppm")), c));
}
