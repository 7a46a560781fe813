/*
 * Tests the 1-bit BMP reader and writer: round trips at widths around the 32-bit word boundary, an
 * exact byte comparison with a hand-built file, how the palette decides which bit is white, the
 * order and messages of the header checks, writer failures, and exchange with Netpbm and
 * ImageMagick. Bmp builds a valid 62-byte header followed by pixel rows. A test spoils one field
 * with put16 or put32, writes str() to a file and reads it back with LeBmp.
 */
#include <gtest/gtest.h>

#include "tests/image/formats/fmtutil.h"

using namespace fmtt;

namespace {

// A 1-bit BMP as the writer makes it, with fields to spoil. Rows are given
// bottom row first, `nwl` words each, most significant byte first.
struct Bmp {
  // The header is a 14-byte file header, a 40-byte info header and two 4-byte palette entries at
  // 54 and 58. Zero-initialised, so entry 0 is black.
  unsigned char h[62] = {0};
  std::string pixels;
  // The constructor fills these offsets: 2 file size, 10 data offset, 14 info size, 18 width, 22
  // height, 26 planes, 28 depth, 46 and 50 colour counts. It leaves compression (30) and image
  // size (34) at 0 and makes palette entry 1 white.
  Bmp(int nc, int nl, const std::string& px) : pixels(px) {
    h[0] = 'B';
    h[1] = 'M';
    put32(2, uint32_t(62 + px.size()));
    put32(10, 62);
    put32(14, 40);
    put32(18, uint32_t(nc));
    put32(22, uint32_t(nl));
    put16(26, 1);
    put16(28, 1);
    put32(46, 2);
    put32(50, 2);
    h[58] = h[59] = h[60] = 255;
  }
  // Little-endian. The offset must leave room inside the 62 bytes, because nothing checks it.
  void put16(int o, uint32_t v) {
    h[o] = BYTE(v);
    h[o + 1] = BYTE(v >> 8);
  }
  void put32(int o, uint32_t v) {
    for (int i = 0; i < 4; i++) h[o + i] = BYTE(v >> (8 * i));
  }
  // Nothing checks that pixels holds whole rows, so truncated files can be made by cutting this
  // string.
  std::string str() const { return std::string(reinterpret_cast<const char*>(h), 62) + pixels; }
};

}  // namespace

// The widths 1, 31, 32, 33 and 70 give rows of one, one, one, two and three 32-bit words.
TEST(FmtBmp, RoundTripLeavesTheImageAndMatchesTheLayout) {
  std::string d = pasta();
  for (int nc : {1, 31, 32, 33, 70})
    for (int nl : {1, 2, 3}) {
      IMGBIN b = bin(nl, nc, nc), b0 = b;
      ImpBmp(b, d + "/b.bmp");
      EXPECT_TRUE(iguais(b, b0));
      EXPECT_EQ(0, memcmp(b.buf, b0.buf, 4 * size_t(b.nw)));  // padding bits too
      IMGBIN r;
      LeBmp(r, d + "/b.bmp");
      EXPECT_TRUE(iguais(r, b)) << nl << "x" << nc;
    }
  // 2 x 33: two words per row, the bottom row first, each word big-endian.
  IMGBIN b(2, 33);
  // lin[0] is the top row, so the file holds lin[1] first (12 34 56 78, 00 00 00 00) and then
  // lin[0]. That is 2 rows × 2 words × 4 bytes = 16 bytes, and the file size is 62 + 16 = 78.
  b.lin[0][0] = 0x80000001u;
  b.lin[0][1] = 0x80000000u;
  b.lin[1][0] = 0x12345678u;
  b.lin[1][1] = 0x00000000u;
  ImpBmp(b, d + "/x.bmp");
  Bmp esperado(33, 2, std::string("\x12\x34\x56\x78\x00\x00\x00\x00\x80\x00\x00\x01\x80\x00\x00\x00", 16));
  EXPECT_EQ(readfile(d + "/x.bmp"), esperado.str());
}

TEST(FmtBmp, PaletteOrderDecidesWhichBitIsWhite) {
  std::string d = pasta();
  // 0xA0 is 1010 0000 in binary, so the three pixels are 1, 0, 1.
  const std::string px("\xA0\x00\x00\x00", 4);  // 1 x 3: bits 1 0 1
  Bmp normal(3, 1, px), invertida(3, 1, px), igual(3, 1, px);
  invertida.h[54] = invertida.h[55] = invertida.h[56] = 255;  // entry 0 white
  invertida.h[58] = invertida.h[59] = invertida.h[60] = 0;    // entry 1 black
  igual.h[58] = igual.h[59] = igual.h[60] = 0;                // both black
  IMGBIN b;
  writefile(d + "/n.bmp", normal.str());
  LeBmp(b, d + "/n.bmp");
  // With entry 1 white, a set bit reads as true. Swapping the entries inverts every pixel. Two
  // equal entries fall back to the normal reading.
  EXPECT_TRUE(iguais(b, IMGBIN(1, 3, true, false, 1)));
  writefile(d + "/i.bmp", invertida.str());
  LeBmp(b, d + "/i.bmp");
  EXPECT_TRUE(iguais(b, IMGBIN(1, 3, false, true, 0)));
  writefile(d + "/e.bmp", igual.str());
  LeBmp(b, d + "/e.bmp");
  EXPECT_TRUE(iguais(b, IMGBIN(1, 3, true, false, 1)));
}

TEST(FmtBmp, HeaderChecksInOrder) {
  std::string d = pasta();
  const std::string px("\xA0\x00\x00\x00", 4);
  // Each case starts from a fresh valid 1×3 file and applies exactly one change.
  auto com = [&](auto muda) {
    Bmp b(3, 1, px);
    muda(b);
    return b.str();
  };
  struct { std::string dados; std::string msg; } casos[] = {
      {com([](Bmp& b) { b.h[1] = 'A'; }), "BMP invalido"},
      {"B", "BMP invalido"},
      // An 8-bit BMP fails on its data offset before its depth is looked at.
      {com([](Bmp& b) { b.put32(10, 1078); b.put16(28, 8); }), "ImageDataOffset"},
      {com([](Bmp& b) { b.put32(14, 108); }), "HeaderSize"},
      {com([](Bmp& b) { b.put16(26, 2); }), "NumberOfImagePlanes"},
      {com([](Bmp& b) { b.put16(28, 4); }), "BMP nao-binario"},
      {com([](Bmp& b) { b.put32(30, 1); }), "BMP compactado"},
      {com([](Bmp& b) { b.put32(46, 3); }), "BMP nao-binario"},
      {com([](Bmp& b) { b.put32(34, 4); b.put32(2, 70); }), "Numero de bytes"},
      // Sizes below 1: a top-down BMP has a negative height.
      {com([](Bmp& b) { b.put32(22, uint32_t(-1)); }), "BMP invalido"},
      {com([](Bmp& b) { b.put32(18, 0); }), "BMP invalido"},
      {com([](Bmp&) {}).substr(0, 40), "Fim inesperado"},
      {com([](Bmp&) {}).substr(0, 58), "Fim inesperado"},
      {com([](Bmp& b) { b.put32(22, 2); }), "Fim inesperado"},
      // A large size in a small file fails before anything is allocated.
      {com([](Bmp& b) { b.put32(18, 200000); b.put32(22, 200000); }), "Fim inesperado"},
  };
  int i = 0;
  for (auto& k : casos) {
    // i is incremented while the path is named, so the number streamed on failure is the one-based
    // case number.
    std::string p = d + "/r" + std::to_string(i++) + ".bmp";
    writefile(p, k.dados);
    IMGBIN b;
    // Each read runs in a child process with limitamem() called first. The regex is anchored at
    // the start, so the case fails if any other check fires before the intended one.
    EXPECT_EXIT((limitamem(), LeBmp(b, p)), testing::ExitedWithCode(1), "^Erro IMGBIN::LeBmp - " + k.msg + " \n")
        << i;
  }
  // Accepted: image size 0 with any file size; image size + 62 = file size.
  IMGBIN b;
  // The image size is 0, so the file-size field (12345 here) is not compared.
  writefile(d + "/a.bmp", com([](Bmp& b) { b.put32(2, 12345); }));
  LeBmp(b, d + "/a.bmp");
  // The image size is 4 and 4 + 62 = 66 matches the file size. A colour count of 0 is also
  // accepted.
  writefile(d + "/a.bmp", com([](Bmp& b) { b.put32(34, 4); b.put32(2, 66); b.put32(46, 0); }));
  LeBmp(b, d + "/a.bmp");
  EXPECT_TRUE(iguais(b, IMGBIN(1, 3, true, false, 1)));
}

TEST(FmtBmp, WriterFailures) {
  std::string d = pasta();
  // A 0×0 image must exit before the file is created, and access() then confirms that no file
  // exists.
  EXPECT_EXIT(ImpBmp(IMGBIN(0, 0), d + "/z.bmp"), testing::ExitedWithCode(1),
              "^Erro IMGBIN:ImpBmp - Imagem nula  " + d + "/z.bmp\n");
  EXPECT_EQ(access((d + "/z.bmp").c_str(), F_OK), -1);
  // /dev/full refuses every write, so this exercises the writer's write-failure path.
  EXPECT_EXIT(ImpBmp(bin(2000, 2000), "/dev/full"), testing::ExitedWithCode(1),
              "^Erro IMGBIN::ImpBmp - Escrita de  /dev/full\n");
  IMGBIN b;
  EXPECT_EXIT(LeBmp(b, d + "/nao.bmp"), testing::ExitedWithCode(1),
              "^Erro IMGBIN::LeBmp - Abertura de  " + d + "/nao.bmp\n");
}

TEST(FmtBmp, InteroperatesWithNetpbmAndImageMagick) {
  std::string d = pasta();
  IMGBIN b = bin(17, 45);
  imppbmb(b, d + "/b.pbm");
  // 2>/dev/null keeps the tools' messages out of the test output. BMP3 with -type bilevel makes
  // ImageMagick write a 1-bit BMP.
  sh("ppmtobmp " + d + "/b.pbm > " + d + "/n.bmp 2>/dev/null");
  sh("convert-im6.q16 " + d + "/b.pbm -type bilevel BMP3:" + d + "/m.bmp");
  IMGBIN r;
  LeBmp(r, d + "/n.bmp");
  EXPECT_TRUE(iguais(r, b));
  LeBmp(r, d + "/m.bmp");
  EXPECT_TRUE(iguais(r, b));

  ImpBmp(b, d + "/o.bmp");
  // This is the reverse direction: the writer's file must decode in both tools to the same PBM as
  // the source image.
  sh("bmptopnm " + d + "/o.bmp > " + d + "/o.pbm 2>/dev/null");
  EXPECT_TRUE(igual(lepnm(readfile(d + "/o.pbm")), b));
  sh("convert-im6.q16 " + d + "/o.bmp pbm:" + d + "/i.pbm");
  EXPECT_TRUE(igual(lepnm(readfile(d + "/i.pbm")), b));
}
