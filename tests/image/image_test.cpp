/*
 * Tests the image classes of image/image.h: allocation and the origin it sets, pixel access in
 * every mode, the packed bits of IMGBIN, the value-list constructors, copying, moving and
 * resizing, IMGYUV's layout over a grey image, and the COR helpers. Many failures print a message
 * and exit with code 1, so they run in death tests. grid35() gives pixel values that spell out
 * their own row and column, so each expected number shows which pixel an access mode picked.
 */
#include "image/image.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstring>
#include <vector>

namespace {

// 3 x 5 grey image with pixel (l, c) = 10 l + c and fundo 99.
IMGGRY grid35() {
  // The default origin is ((3 - 1) / 2, (5 - 1) / 2) = (1, 2), which the centred modes below use.
  // fundo 99 differs from every pixel.
  IMGGRY g(3, 5);
  for (int l = 0; l < 3; l++)
    for (int c = 0; c < 5; c++) g(l, c) = BYTE(10 * l + c);
  g.fundo = 99;
  return g;
}

}  // namespace

TEST(ImageAloca, SizesOriginAndBlocks) {
  // Allocation sets n = nl * nc, lc = (nl - 1) / 2 and cc = (nc - 1) / 2, truncated toward zero.
  // It makes a block only when both sizes are positive: 5 x 4 gives origin (2, 1), while -3 x -4
  // gives n 12, origin (-2, -2) and no block.
  struct { int nl, nc, n, lc, cc; bool block; } cases[] = {
      {5, 4, 20, 2, 1, true},   {4, 4, 16, 1, 1, true},   {1, 1, 1, 0, 0, true},
      {0, 0, 0, 0, 0, false},   {0, 5, 0, 0, 2, false},   {-3, -4, 12, -2, -2, false},
      {2, -1, -2, 0, -1, false}};
  for (auto& k : cases) {
    IMGFLT f(k.nl, k.nc);
    IMGBIN b(k.nl, k.nc);
    EXPECT_EQ(f.n, k.n) << k.nl << "x" << k.nc;
    EXPECT_EQ(f.lc, k.lc);
    EXPECT_EQ(f.cc, k.cc);
    EXPECT_EQ(f.buf != nullptr, k.block);
    EXPECT_EQ(f.lin != nullptr, k.block);
    EXPECT_EQ(f.fundo, 0.0f);
    EXPECT_EQ(b.n, k.n);
    EXPECT_EQ(b.lc, k.lc);
    EXPECT_EQ(b.cc, k.cc);
    EXPECT_EQ(b.buf != nullptr, k.block);
    if (!k.block) {
      // Without a block, IMGBIN reports no words per row and no words in total.
      EXPECT_EQ(b.nwl, 0);
      EXPECT_EQ(b.nw, 0);
    }
    EXPECT_EQ(f.nlin(), k.nl);
    EXPECT_EQ(f.ncol(), k.nc);
    EXPECT_EQ(f.npix(), k.n);
  }
  // Rows are consecutive slices of the block.
  IMGSHT s(4, 7);
  for (int l = 0; l < 4; l++) EXPECT_EQ(s.lin[l], s.buf + 7 * l);
}

TEST(ImageAloca, FreshValues) {
  IMGCPX z(2, 2);
  for (int i = 0; i < 4; i++) EXPECT_EQ(z.buf[i], CPX(0, 0));
  EXPECT_EQ(z.fundo, CPX(0, 0));
  IMGCOR c(1, 1);
  EXPECT_EQ(c.fundo, COR(0, 0, 0));
  IMGBIN b(3, 3);
  // IMGBIN starts with fundo 1, so reads outside the image return true.
  EXPECT_TRUE(b(-1, 0));
  EXPECT_TRUE(b(0, 7, 'N'));
  EXPECT_EQ(b.fundo, 1u);
  // Fill constructor: pixels set, fundo left at the allocation value.
  IMGGRY g(3, 3, 200);
  for (int i = 0; i < 9; i++) EXPECT_EQ(g.buf[i], 200);
  EXPECT_EQ(g.fundo, 0);
}

// An image without a block has no pixels to walk, whatever n says.
TEST(ImageAloca, NoBlockNoWalk) {
  // Negative sizes leave a positive n (6 here) but no block, so every call below has to skip the
  // pixel walk.
  IMGDBL d(-2, -3, 1.5);
  EXPECT_EQ(d.n, 6);
  EXPECT_EQ(d.buf, nullptr);
  d.preenche(2.0);
  std::vector<double> src(6, 3.0);
  d.carrega(src.data());
  IMGDBL e(d), f(1, 1);
  f = d;
  EXPECT_EQ(f.n, 6);
  EXPECT_EQ(f.buf, nullptr);
  e.copia(d);
  IMGBIN b(-1, -33, true);
  std::vector<uint32_t> w(4, ~0u);
  b.carregabits(w.data());
  b.preenche(false);
  IMGBIN b2(b);
  EXPECT_EQ(b2.n, 33);
  EXPECT_EQ(b2.buf, nullptr);
  IMGDBL l(-1, -2, 1.0, 2.0);
  EXPECT_EQ(l.buf, nullptr);
  // The clamped and periodic modes fall back to fundo without pixels.
  d.fundo = 4;
  // The clamped and periodic modes have no pixel to clamp or wrap to, so they return fundo.
  for (char m : {'x', 'r', 's', 'X', 'n', 'c', 'N', 'C'}) EXPECT_EQ(d(0, 0, m), 4.0) << m;
}

TEST(ImageAloca, FailuresUseTheClassMessage) {
  // 65536 x 65536 does not fit the int32 pixel count; neither does the
  // positive product of two large negative sizes.
  EXPECT_EXIT(IMGBIN(65536, 65536), testing::ExitedWithCode(1), "^Erro IMGBIN::aloca - falta memoria \n$");
  EXPECT_EXIT(IMGGRY(65536, 65536), testing::ExitedWithCode(1), "^Erro IMGGRY::aloca - Falta memoria \n$");
  // 46341 squared is 2147488281, just above the largest int32.
  EXPECT_EXIT(IMGCOR(46341, 46341), testing::ExitedWithCode(1), "^Erro IMGCOR::aloca - Falta memoria \n$");
  EXPECT_EXIT(IMGSHT(2, 1 << 30), testing::ExitedWithCode(1), "^Erro IMGSHT::aloca - Falta memoria \n$");
  EXPECT_EXIT(IMGFLT(-65536, -65536), testing::ExitedWithCode(1), "^Erro IMGFLT::aloca - Falta memoria \n$");
  EXPECT_EXIT(IMGDBL(3, 1 << 30), testing::ExitedWithCode(1), "^Erro IMGDBL::aloca - Falta memoria \n$");
  // 2^16 times 2^15 is 2^31, one more than the largest int32.
  EXPECT_EXIT(IMGCPX(1 << 16, 1 << 15), testing::ExitedWithCode(1), "^Erro IMGCPX::aloca - Falta memoria \n$");
  IMGGRY g(2, 2);
  // redim goes through the same allocation and prints the same message.
  EXPECT_EXIT(g.redim(70000, 70000), testing::ExitedWithCode(1), "^Erro IMGGRY::aloca - Falta memoria \n$");
#if !defined(__SANITIZE_ADDRESS__)
  // A block that fits the count but not the memory: the allocator's failure is
  // turned into the same message.
  auto limited = [](rlim_t mb, auto make) {
    struct rlimit r = {mb << 20, mb << 20};
    setrlimit(RLIMIT_AS, &r);
    make();
    exit(0);
  };
  EXPECT_EXIT(limited(1024, [] { IMGDBL d(20000, 20000); }), testing::ExitedWithCode(1),
              "^Erro IMGDBL::aloca - Falta memoria \n$");
  EXPECT_EXIT(limited(256, [] { IMGBIN b(46000, 46000); }), testing::ExitedWithCode(1),
              "^Erro IMGBIN::aloca - falta memoria \n$");
#endif
}

TEST(ImageAccess, ModesOnGrid) {
  IMGGRY g = grid35();  // origin (1, 2)
  const int F = 99;
  // 'x' clamps (-5, 9) to (0, 4), giving 4. 'r' wraps (-1, 7) to (2, 2), giving 22. 'c' adds the
  // origin, so (0, 0) reads (1, 2), giving 12, and 's' adds it and wraps. 'N' reads (i, j) as
  // column i and row nl - 1 - j, so (4, 2) is pixel (0, 4). 'C' reads column cc + i and row lc -
  // j, so (1, 0) gives 13. 'X' clamps that position, so (1, 1) gives 3.
  struct { int i, j; char modo; int want; } cases[] = {
      {2, 4, 'n', 24},  {3, 0, 'n', F},   {0, -1, 0, F},     {-5, 9, 'x', 4},   {7, -2, 1, 20},
      {1, 3, 'e', 13},  {2, 0, 2, 20},    {-1, 7, 'r', 22},  {-6, -5, 3, 0},    {7, 12, 'r', 12},
      {0, 0, 'c', 12},  {1, 2, 4, 24},    {-2, 0, 'c', F},   {0, 3, 'c', F},    {0, 0, 's', 12},
      {-2, 0, 's', 22}, {2, 3, 5, 0},     {0, 0, 'N', 20},   {4, 2, 'N', 4},    {5, 0, 'N', F},
      {0, 3, 10, F},    {-1, 0, 'N', F},  {0, 0, 'C', 12},   {1, 0, 'C', 13},   {0, 1, 'C', 2},
      {2, -1, 14, 24},  {3, 0, 'C', F},   {0, 2, 'C', F},    {-9, 9, 'X', 0},   {9, -9, 11, 24},
      {1, 1, 'X', 3}};
  for (auto& k : cases) EXPECT_EQ(g(k.i, k.j, k.modo), k.want) << k.i << "," << k.j << " " << int(k.modo);
  // Writes outside go to fundo, and every later read outside sees them.
  g(-1, 0, 'n') = 7;
  EXPECT_EQ(g.fundo, 7);
  EXPECT_EQ(g(0, 9), 7);
  EXPECT_EQ(g(9, 9, 'C'), 7);
  g(1, 1, 'C') = 55;  // pixel (0, 3)
  EXPECT_EQ(g(0, 3), 55);
  const IMGGRY& k = g;
  EXPECT_EQ(k(0, 3, 'n'), 55);
  EXPECT_EQ(k(-4, 0), 7);
  // The clamped access without a mode.
  EXPECT_EQ(g.clampx(-3, 9), 4);
  EXPECT_EQ(g.clampx(5, 1), 21);
}

TEST(ImageAccess, ModesFollowAMovedOrigin) {
  IMGGRY g = grid35();
  g.lc = 0;
  g.cc = 0;
  EXPECT_EQ(g(2, 1, 'c'), 21);
  EXPECT_EQ(g(0, 0, 'N'), 20);  // 'N' does not use the origin
  EXPECT_EQ(g(1, 0, 'C'), 1);
  EXPECT_EQ(g(0, -1, 'C'), 10);
  // With origin (0, 0), 'X' puts (0, -3) at row 3, which clamps to 2 and gives 20.
  EXPECT_EQ(g(0, -3, 'X'), 20);
  EXPECT_EQ(g(-1, -1, 's'), 24);
  // Origins far from the image do not overflow the index arithmetic.
  g.lc = 2147483647;
  g.cc = -2147483647 - 1;
  EXPECT_EQ(g(2147483647, 0, 'c'), 99);
  EXPECT_EQ(g(-2147483647 - 1, 0, 'C'), 99);
  // 's' wraps lc = 2147483647 into row 1 and cc = -2147483648 into column 2, so both sides read
  // pixel (1, 2).
  EXPECT_EQ(g(0, 0, 's'), g(2147483647 % 3, 2, 'n'));
}

TEST(ImageAccess, BadIndexAndMode) {
  IMGGRY g = grid35();
  // 'e' checks the range and exits instead of falling back to fundo.
  EXPECT_EXIT(g(3, 0, 'e'), testing::ExitedWithCode(1), "^Indice invalido \n$");
  EXPECT_EXIT(g(0, -1, 2), testing::ExitedWithCode(1), "^Indice invalido \n$");
  // A 0 x 5 image has no block: 'n' still returns fundo, but 'e' fails.
  IMGFLT e(0, 5);
  EXPECT_EQ(e(0, 0, 'n'), 0.0f);
  EXPECT_EXIT(e(0, 0, 'e'), testing::ExitedWithCode(1), "^Indice invalido \n$");
  // Values between the accepted codes, and unknown letters, are refused.
  for (int m : {6, 9, 12, 13, 15, int('q'), int('E'), 200})
    EXPECT_EXIT(g(0, 0, char(m)), testing::ExitedWithCode(1), "^Erro: Modo de acesso invalido \n$") << m;
  IMGBIN b(2, 2);
  EXPECT_EXIT(b(0, 0, 'q'), testing::ExitedWithCode(1), "^Erro: Modo de acesso invalido \n$");
  EXPECT_EXIT(b(2, 0, 'e'), testing::ExitedWithCode(1), "^Indice invalido \n$");
}

TEST(ImageBin, PackingAndFillBits) {
  // 33 columns need 2 words per row, so there are 4 words in all and row 1 starts at word 2.
  IMGBIN b(2, 33);
  EXPECT_EQ(b.nwl, 2);
  EXPECT_EQ(b.nw, 4);
  EXPECT_EQ(b.lin[1], b.buf + 2);
  // The fill bits start cleared, and filling leaves them alone.
  for (int w = 0; w < 4; w++) EXPECT_EQ(b.buf[w], 0u);
  // Pixels are packed from the top bit. Column 32 is the top bit of each row's second word, whose
  // other 31 bits are fill bits.
  b.preenche(true);
  EXPECT_EQ(b.buf[0], 0xFFFFFFFFu);
  EXPECT_EQ(b.buf[1], 0x80000000u);
  EXPECT_EQ(b.buf[3], 0x80000000u);
  b.preenche(false);
  b(0, 32) = true;
  b(1, 0) = true;
  b(1, 31) = true;
  EXPECT_EQ(b.buf[0], 0u);
  EXPECT_EQ(b.buf[1], 0x80000000u);
  EXPECT_EQ(b.buf[2], 0x80000001u);
  EXPECT_EQ(b.buf[3], 0u);
  EXPECT_TRUE(b(1, 31));
  EXPECT_FALSE(b(1, 30));
  // 100 columns use 4 words, the last holding 100 - 96 = 4 pixel bits in its top nibble.
  IMGBIN f(3, 100, true);
  for (int l = 0; l < 3; l++) EXPECT_EQ(f.lin[l][3], 0xF0000000u);
  // A fill bit set by a word operation travels with copies.
  b.buf[3] |= 1u;
  IMGBIN c(b);
  EXPECT_EQ(c.buf[3], 1u);
  IMGBIN d(2, 33, false);
  d = b;
  EXPECT_EQ(d.buf[3], 1u);
  IMGBIN e(2, 33);
  e.copia(b);
  EXPECT_EQ(0, memcmp(e.buf, b.buf, 16));
}

TEST(ImageBin, ReferencesAndModes) {
  IMGBIN b(3, 5);
  IMGGRY g(3, 5);
  for (int l = 0; l < 3; l++)
    for (int c = 0; c < 5; c++) {
      // The pattern mixes set and clear pixels. g gets the same 0/1 values and a fundo of 1,
      // matching the IMGBIN default, so the two classes also agree outside.
      bool v = (l * 7 + c * 3) % 4 < 2;
      b(l, c) = v;
      g(l, c) = v;
    }
  g.fundo = 1;
  // Every mode selects the same pixel in both classes.
  for (char m : {'n', 'x', 'e', 'r', 'c', 's', 'N', 'X', 'C', char(0), char(3), char(14)})
    for (int i = -6; i <= 6; i++)
      for (int j = -6; j <= 6; j++) {
        // 'e' and its numeric form exit outside the image, so those coordinates are skipped.
        if ((m == 'e' || m == 2) && !(i >= 0 && i < 3 && j >= 0 && j < 5)) continue;
        EXPECT_EQ(bool(b(i, j, m)), g(i, j, m) != 0) << m << " " << i << "," << j;
      }
  // Assigning one reference to another copies the bit.
  b(0, 0) = true;
  b(0, 1) = false;
  b(0, 1) = b(0, 0);
  EXPECT_TRUE(b(0, 1));
  b(0, 0) = false;
  EXPECT_TRUE(b(0, 1));
  // Outside: bit 0 of fundo, the other bits untouched.
  b.fundo = 0xF0u | 1u;
  b(-1, 0, 'n') = false;
  EXPECT_EQ(b.fundo, 0xF0u);
  EXPECT_FALSE(b(9, 9));
  b(9, 9, 'C') = true;
  EXPECT_EQ(b.fundo, 0xF1u);
  const IMGBIN& k = b;
  EXPECT_TRUE(k(0, 1));
  EXPECT_TRUE(k(-1, -1, 'c'));
}

TEST(ImageBin, LoadFromBytesAndBits) {
  const BYTE bytes[] = {0, 1, 255, 0, 0, 0, 7, 0};
  IMGBIN a(2, 4);
  a.fundo = 0;
  // Each nonzero byte sets a bit. Row 0 {0, 1, 255, 0} puts 0110 in the top bits, giving
  // 0x60000000, and row 1 puts 0010. fundo is not touched.
  a.carrega(bytes);
  EXPECT_EQ(a.buf[0], 0x60000000u);
  EXPECT_EQ(a.buf[1], 0x20000000u);
  EXPECT_EQ(a.fundo, 0u);
  // Bit string with no fill bits: a 3 x 20 image spans two words.
  const uint32_t bits[] = {0x80000801u, 0x00F00000u};
  IMGBIN s(3, 20);
  s.carregabits(bits);
  std::vector<int> white;
  for (int l = 0; l < 3; l++)
    for (int c = 0; c < 20; c++)
      if (s(l, c)) white.push_back(l * 20 + c);
  // The string is read from the top bit across word boundaries. 0x80000801 sets bits 0, 20 and 31
  // and 0x00F00000 sets bits 40 to 43, each going to row bit / 20 and column bit % 20.
  EXPECT_EQ(white, (std::vector<int>{0, 20, 31, 40, 41, 42, 43}));
  EXPECT_EQ(s.lin[0][0] & 0xFFFu, 0u);  // fill bits stay clear
}

TEST(ImageList, ConstructorsTakeValuesInRowMajorOrder) {
  // Values fill the image row by row, and fundo keeps its allocation value.
  IMGFLT f(2, 2, 1.0, 2.0, 3.0, 4.0);
  EXPECT_EQ(f(0, 0), 1.0f);
  EXPECT_EQ(f(0, 1), 2.0f);
  EXPECT_EQ(f(1, 0), 3.0f);
  EXPECT_EQ(f(1, 1), 4.0f);
  EXPECT_EQ(f.fundo, 0.0f);
  // 1e-50 underflows to 0 when stored as a float.
  IMGFLT r(1, 2, 0.1, 1e-50);
  EXPECT_EQ(r(0, 0), 0.1f);
  EXPECT_EQ(r(0, 1), 0.0f);
  IMGCOR c(1, 2, 10, 20, 30, 40, 50, 60);
  EXPECT_EQ(c(0, 0), COR(10, 20, 30));
  EXPECT_EQ(c(0, 1), COR(40, 50, 60));
  EXPECT_EQ(c.fundo, COR(0, 0, 0));
  // Channel values are cut to their low byte: 256 + 4 gives 4 and -1 gives 255.
  IMGCOR c2(1, 2, 1, 2, 3, 256 + 4, -1, 5);
  EXPECT_EQ(c2(0, 1), COR(4, 255, 5));
  IMGCPX z(1, 2, CPX(1, 2), 3.0, 4.0);
  EXPECT_EQ(z(0, 0), CPX(1, 2));
  EXPECT_EQ(z(0, 1), CPX(3, 4));
  // Integer pixels wrap the same way: 300 gives 44, and 70000 - 65536 gives 4464 for the short.
  IMGGRY g(1, 3, 1, 2, 300);
  EXPECT_EQ(g(0, 2), 44);
  IMGSHT s(1, 3, -1, 2, 70000);
  EXPECT_EQ(s(0, 0), -1);
  EXPECT_EQ(s(0, 2), 4464);
  IMGDBL d(2, 1, 0.1, 0.2);
  EXPECT_EQ(d(0, 0), 0.1);
  EXPECT_EQ(d(1, 0), 0.2);  // nc 1: v1 is pixel (1, 0)
  // The value past n is ignored and does not become fundo.
  IMGGRY one(1, 1, 7, 8);
  EXPECT_EQ(one(0, 0), 7);
  EXPECT_EQ(one.fundo, 0);
  // Any nonzero value sets a bit, so 5 reads as true.
  IMGBIN b(2, 2, true, false, 5, 0);
  EXPECT_TRUE(b(0, 0));
  EXPECT_FALSE(b(0, 1));
  EXPECT_TRUE(b(1, 0));
  EXPECT_FALSE(b(1, 1));
  EXPECT_EQ(b.buf[0], 0x80000000u);
  EXPECT_EQ(b.buf[1], 0x80000000u);
}

TEST(ImageCopy, CopiesAreDeepAndCarryOriginAndFundo) {
  IMGGRY a = grid35();
  a.lc = -4;
  a.cc = 9;
  // The copy gets its own block together with the source's origin and fundo.
  IMGGRY b(a);
  EXPECT_NE(b.buf, a.buf);
  EXPECT_EQ(b.lc, -4);
  EXPECT_EQ(b.cc, 9);
  EXPECT_EQ(b.fundo, 99);
  b(0, 0) = 77;
  EXPECT_EQ(a(0, 0), 0);
  // Same size: the destination keeps its block.
  IMGGRY c(3, 5, 1);
  BYTE* keep = c.buf;
  c = a;
  EXPECT_EQ(c.buf, keep);
  EXPECT_EQ(c(2, 4), 24);
  EXPECT_EQ(c.lc, -4);
  EXPECT_EQ(c.fundo, 99);
  // Another size: re-allocated.
  IMGGRY d(1, 1);
  d = a;
  EXPECT_EQ(d.nl, 3);
  EXPECT_EQ(d.n, 15);
  EXPECT_EQ(d(1, 3), 13);
  EXPECT_EQ(d.cc, 9);
  // Self-assignment changes nothing.
  IMGGRY& self = d;
  d = self;
  EXPECT_EQ(d(2, 4), 24);
  EXPECT_EQ(d.fundo, 99);
  // copia: fundo, origin and pixels, no size change.
  IMGCPX z(1, 2, CPX(1, 2), 3.0, 4.0), y(1, 2);
  z.fundo = CPX(5, 6);
  z.lc = 3;
  y.copia(z);
  EXPECT_EQ(y(0, 1), CPX(3, 4));
  EXPECT_EQ(y.fundo, CPX(5, 6));
  EXPECT_EQ(y.lc, 3);
  // A moved-from image is empty; the target holds the pixels.
  IMGGRY m(std::move(d));
  EXPECT_EQ(d.buf, nullptr);
  EXPECT_EQ(d.n, 0);
  EXPECT_EQ(m(2, 4), 24);
  d = std::move(m);
  EXPECT_EQ(d(1, 3), 13);
  EXPECT_EQ(d.lc, -4);
  IMGBIN bb(2, 40, true), bc(std::move(bb));
  EXPECT_EQ(bb.buf, nullptr);
  EXPECT_EQ(bb.nw, 0);
  EXPECT_TRUE(bc(1, 39));
}

TEST(ImageCopy, RedimPreencheCarrega) {
  IMGSHT s(2, 3, 5);
  s.fundo = 8;
  s.lc = 0;
  SHT* keep = s.buf;
  // A same-size redim keeps the block, pixels, fundo and origin. A new size allocates afresh with
  // the default origin ((5 - 1) / 2, (4 - 1) / 2) = (2, 1) and fundo 0.
  s.redim(2, 3);
  EXPECT_EQ(s.buf, keep);
  EXPECT_EQ(s(1, 2), 5);
  EXPECT_EQ(s.fundo, 8);
  EXPECT_EQ(s.lc, 0);
  s.redim(5, 4);
  EXPECT_EQ(s.n, 20);
  EXPECT_EQ(s.lc, 2);
  EXPECT_EQ(s.cc, 1);
  EXPECT_EQ(s.fundo, 0);
  s.fundo = 3;
  // preenche sets the pixels only, so fundo stays 3.
  s.preenche(-7);
  EXPECT_EQ(s(4, 3), -7);
  EXPECT_EQ(s.fundo, 3);
  const BYTE rgb[] = {1, 2, 3, 4, 5, 6};
  IMGCOR c(2, 1);
  c.carrega(rgb);
  EXPECT_EQ(c(1, 0), COR(4, 5, 6));
  const FLT ri[] = {1, -1, 2, -2};
  IMGCPX z(1, 2);
  z.carrega(ri);
  EXPECT_EQ(z(0, 1), CPX(2, -2));
  IMGBIN b(2, 2, true);
  b.fundo = 0;
  // IMGBIN's redim restores its default fundo 1. 3 columns fit one word per row, so nw is 3.
  b.redim(3, 3);
  EXPECT_EQ(b.fundo, 1u);
  EXPECT_EQ(b.nw, 3);
}

TEST(ImageYuv, LayoutAndErrors) {
  // A 4 x 6 picture is stored in a 6 x 6 grey image: 4 rows of Y, then U from element 4 * 6 = 24
  // and V from 24 + (4 / 2) * (6 / 2) = 30, with each chroma row 6 / 2 = 3 wide.
  IMGYUV y(4, 6);
  EXPECT_EQ(y.img.nl, 6);
  EXPECT_EQ(y.img.nc, 6);
  EXPECT_EQ(y.offu, 24);
  EXPECT_EQ(y.offv, 30);
  EXPECT_EQ(y.ncuv, 3);
  EXPECT_EQ(y.nl, 4);
  EXPECT_EQ(y.nc, 6);
  IMGYUV z(y);
  z.img(0, 0) = 1;
  y.img(0, 0) = 2;
  EXPECT_EQ(z.img(0, 0), 1);
  EXPECT_EXIT(IMGYUV(3, 4), testing::ExitedWithCode(1), "^Erro: IMGYUV deve ter NL e NC pares \n$");
  EXPECT_EXIT(IMGYUV(4, 5), testing::ExitedWithCode(1), "^Erro: IMGYUV deve ter NL e NC pares \n$");
  // A 0 x 0 or negative size leaves img without pixels, which inicializa refuses.
  EXPECT_EXIT(IMGYUV(0, 0), testing::ExitedWithCode(1),
              "^Erro: IMGYUV.img deve ser inicializado antes de chamar inicializa\\(\\) \n$");
  EXPECT_EXIT(IMGYUV(-2, -2), testing::ExitedWithCode(1), "inicializa\\(\\) \n$");
  y.img.redim(5, 4);
  // inicializa derives the layout from img, so img's rows must be a multiple of 3 and its columns
  // even.
  EXPECT_EXIT(y.inicializa(), testing::ExitedWithCode(1), "^Erro: IMGYUV deve ter NL divisivel por 3 e NC par \n$");
  y.img.redim(9, 3);
  EXPECT_EXIT(y.inicializa(), testing::ExitedWithCode(1), "NC par \n$");
  y.img.redim(9, 10);
  // 9 x 10 gives nl = 9 * 2 / 3 = 6, U at 6 * 10 = 60, V at 60 + 3 * 5 = 75 and a chroma width of
  // 5.
  y.inicializa();
  EXPECT_EQ(y.nl, 6);
  EXPECT_EQ(y.offu, 60);
  EXPECT_EQ(y.offv, 75);
  EXPECT_EQ(y.ncuv, 5);
}

TEST(PixelHelpers, Cor) {
  // ~ complements each channel, || takes the larger value per channel and && the smaller.
  EXPECT_EQ(~COR(0, 128, 255), COR(255, 127, 0));
  EXPECT_EQ((COR(10, 200, 30) || COR(20, 100, 30)), COR(20, 200, 30));
  EXPECT_EQ((COR(10, 200, 30) && COR(20, 100, 30)), COR(10, 100, 30));
  EXPECT_TRUE(COR(1, 2, 3) != COR(1, 2, 4));
  EXPECT_FALSE(COR(1, 2, 3) != COR(1, 2, 3));
  COR c(1, 2, 3);
  rgb2bgr(c);
  EXPECT_EQ(c, COR(3, 2, 1));
  uint32_t u = 0x11223344u;
  // invbytes reverses the byte order in place.
  invbytes(u);
  EXPECT_EQ(u, 0x44332211u);
  int32_t i = 1;
  invbytes(i);
  EXPECT_EQ(i, 0x01000000);
}
