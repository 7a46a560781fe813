/*
 * Checks raw single-image files for four pixel classes. Each image is written with ImpImg and read
 * back with LeImg. Files with a bad header, too few bytes or an unwritable destination must end
 * the process with status 1 and a message naming the class. cabimg builds the header these tests
 * expect: seven tag bytes, one more byte, then five little-endian 32-bit fields, 28 bytes in all
 * before the pixels.
 */
#include <gtest/gtest.h>

#include "tests/image/formats/fmtutil.h"

using namespace fmtt;

namespace {

// Only the tag's first seven characters are copied, so it needs no terminator there; each field
// goes low byte first, 2 becoming 02 00 00 00.
std::string cabimg(const char* tag, int esize, int nl, int nc, int lc, int cc) {
  std::string s(tag, 7);
  s += '\x1A';
  for (int v : {esize, nl, nc, lc, cc})
    for (int i = 0; i < 4; i++) s += char(BYTE(uint32_t(v) >> (8 * i)));
  return s;
}

template <class I>
void idavolta(I img, const std::string& p) {
  img.lc = -3;
  img.cc = 7;
  ImpImg(img, p);
  I r;
  LeImg(r, p);
  EXPECT_TRUE(iguais(r, img));
  EXPECT_EQ(r.lc, -3);
  EXPECT_EQ(r.cc, 7);
  // For the IMGSHT 2x3 case this is 28 + 6 × 2 = 40 bytes, header and pixels with nothing between
  // or after.
  EXPECT_EQ(readfile(p).size(), 28 + size_t(img.n) * sizeof(typename I::PIXEL));
}

}  // namespace

TEST(FmtImgRaw, RoundTripOfTheFourClasses) {
  std::string d = pasta();
  idavolta(IMGSHT(2, 3, -32768, 5, 1000, -1, 0, 32767), d + "/s.img");
  idavolta(IMGFLT(2, 2, 1.5, -0.25, 3e10, 1e-7), d + "/f.img");
  idavolta(IMGDBL(1, 3, 0.1, -2.0, 1e300), d + "/d.img");
  idavolta(IMGCPX(1, 2, CPX(1, 2), 3.0, -4.5), d + "/c.img");
  IMGFLT f(2, 2, 1.0, 2.0, 3.0, 4.0);
  ImpImg(f, d + "/f.img");
  EXPECT_EQ(readfile(d + "/f.img").substr(0, 28), cabimg("IMGFLT*", 4, 2, 2, 0, 0));
}

TEST(FmtImgRaw, SameSizeKeepsTheBufferAndTakesTheOrigin) {
  std::string d = pasta();
  IMGFLT f(2, 3, 0.0f);
  f.lc = 1;
  f.cc = 2;
  ImpImg(f, d + "/f.img");
  IMGFLT g(2, 3, 9.0f);
  g.fundo = 4;
  FLT* antes = g.buf;
  LeImg(g, d + "/f.img");
  // The unchanged pointer shows a read of the same size reuses the allocation; fundo is not in the
  // header, so the read leaves it as set.
  EXPECT_EQ(g.buf, antes);
  EXPECT_EQ(g.lc, 1);
  EXPECT_EQ(g.cc, 2);
  EXPECT_EQ(g.fundo, 4.0f);
  EXPECT_TRUE(iguais(g, f));
}

TEST(FmtImgRaw, TagSizesAndShortFiles) {
  std::string d = pasta();
  // The eighth byte is not examined.
  std::string s = cabimg("IMGSHT*", 2, 1, 1, 0, 0) + std::string("\x05\x00", 2);
  s[7] = 'x';
  writefile(d + "/ok.img", s);
  IMGSHT ok;
  LeImg(ok, d + "/ok.img");
  EXPECT_TRUE(iguais(ok, IMGSHT(1, 1, SHT(5))));

  const std::string px(64, '\0');
  struct { std::string dados; std::string msg; } casos[] = {
      {cabimg("IMGFLT*", 4, 2, 2, 0, 0) + px, "Formato incorreta"},  // another class's tag
      {cabimg("IMGSHT*", 4, 2, 2, 0, 0) + px, "Formato incorreta"},  // element size
      {"IMGS", "Formato incorreta"},
      {cabimg("IMGSHT*", 2, -1, 2, 0, 0) + px, "Formato incorreta"},
      {cabimg("IMGSHT*", 2, 2, -5, 0, 0) + px, "Formato incorreta"},
      {cabimg("IMGSHT*", 2, 3, 3, 0, 0).substr(0, 20), "Fim inesperado"},
      {cabimg("IMGSHT*", 2, 3, 3, 0, 0) + px.substr(0, 17), "Fim inesperado"},
      {cabimg("IMGSHT*", 2, 30000, 30000, 0, 0) + px, "Fim inesperado"},
      {cabimg("IMGSHT*", 2, 2000000000, 2000000000, 0, 0) + px, "Fim inesperado|aloca - Falta memoria"},
  };
  int i = 0;
  for (auto& k : casos) {
    std::string p = d + "/r" + std::to_string(i++) + ".img";
    writefile(p, k.dados);
    IMGSHT img;
    // The optional "LeImg - " lets the allocation message, which follows "IMGSHT::" directly,
    // match. The 30000x30000 case needs 1.8e9 pixel bytes, over the 1 GiB cap, yet only the
    // end-of-data message is accepted for it. The 2e9x2e9 case, whose pixel count overflows 32
    // bits, may end either way.
    EXPECT_EXIT((limitamem(), LeImg(img, p)), testing::ExitedWithCode(1), "^Erro IMGSHT::(LeImg - )?(" + k.msg + ") \n")
        << i;
  }
  EXPECT_EXIT(ImpImg(IMGDBL(300, 300, 1.0), "/dev/full"), testing::ExitedWithCode(1),
              "^Erro IMGDBL::ImpImg - Escrita de  /dev/full\n");
}
