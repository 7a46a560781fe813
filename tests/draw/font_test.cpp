#include "draw/font.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include "image/formats/dispatch.h"
#include "tests/draw/drawtest.h"
#include "tests/testutil.h"

namespace {

bool ink(int r, int c) { return !fontimg(r, c); }

// The built-in sheet and margin back after each test.
class Font : public testing::Test {
 protected:
  void TearDown() override { resetfont(); }
};

TEST_F(Font, StartUpSheetLayout) {
  ASSERT_EQ(fontimg.nl, 251);
  ASSERT_EQ(fontimg.nc, 381);
  EXPECT_EQ(fontimg.fundo & 1u, 1u);
  EXPECT_EQ(fontmargin, 5);
  for (int r = 0; r < 251; r++)
    for (int c = 0; c < 381; c++)
      if (r % 25 == 0 || c % 19 == 0) {
        ASSERT_TRUE(ink(r, c)) << r << "," << c;
      }
  int row, col;
  glyphcell(32, row, col);
  EXPECT_EQ(row, 151);
  EXPECT_EQ(col, 134);
  for (int k : {0, 9, 10, 31}) {
    glyphcell(k, row, col);
    EXPECT_EQ(row, 176);
    EXPECT_EQ(col, 191);
  }
  glyphcell(65, row, col);
  EXPECT_EQ(row, 26);
  EXPECT_EQ(col, 1 + 19 * 12);
  glyphcell(233, row, col);
  EXPECT_EQ(row, 251);
  // Interior ink per code: blank 160, solid 6 x 9 blocks, a glyph elsewhere,
  // all within the 8 x 14 window of margin 5.
  for (int k = 33; k <= 232; k++) {
    glyphcell(k, row, col);
    int n = 0, inwin = 0;
    for (int r = 0; r < 24; r++)
      for (int c = 0; c < 18; c++)
        if (ink(row + r, col + c)) {
          n++;
          inwin += r >= 5 && r < 19 && c >= 5 && c < 13;
        }
    EXPECT_EQ(n, inwin) << k;
    if (k == 160)
      EXPECT_EQ(n, 0) << k;
    else if (k >= 127 && k <= 159 && k != 145 && k != 146)
      EXPECT_EQ(n, 54) << k;
    else
      EXPECT_GT(n, 0) << k;
  }
}

// The table is what the generator in the repository writes.
TEST_F(Font, TableMatchesItsGenerator) {
  if (runshell("/usr/bin/python3 -c 'import PIL' >/dev/null 2>&1") != 0 ||
      runshell("test -r /usr/share/fonts/X11/misc/5x7.pcf.gz") != 0)
    GTEST_SKIP() << "needs python3-pil and xfonts-base";
  EXPECT_EQ(runshell("/usr/bin/python3 " + srcpath("draw/fontgen/mkfontbits.py") + " --check --out " +
                     srcpath("draw/fontbits.cpp")),
            0);
}

// The soft hyphen (173) is a glyph of its own, a short dash on the font's row
// 3: sheet rows 11 and 12 of the cell, columns 7 to 12, and no other ink.
TEST_F(Font, SoftHyphenCell) {
  int row, col;
  glyphcell(173, row, col);
  PIXSET cell, want;
  for (int r = 0; r < 24; r++)
    for (int c = 0; c < 18; c++)
      if (ink(row + r, col + c)) cell.insert({r, c});
  for (int r : {11, 12})
    for (int c = 7; c <= 12; c++) want.insert({r, c});
  EXPECT_EQ(cell, want);
  IMGGRY a(14, 8, 255);
  text(a, 0, 0, "\xad", 0, 1, true, 255);
  PIXSET drawn = pixelsof(a, 0), shifted;
  for (auto& p : want) shifted.insert({p.first - 5, p.second - 5});
  EXPECT_EQ(drawn, shifted);
}

// Every cell that shows a font glyph holds that glyph's own bitmap, as
// Pillow's PCF reader gives it by code: each font pixel a 2 x 2 block from
// window row 0 and column 0, nothing else. The nine glyphs that use the
// font's fifth column are redrawn in four and left out here.
TEST_F(Font, CellsHoldTheFontGlyphs) {
  const char* font = "/usr/share/fonts/X11/misc/5x7.pcf.gz";
  if (runshell("/usr/bin/python3 -c 'from PIL import PcfFontFile' >/dev/null 2>&1") != 0 ||
      runshell(std::string("test -r ") + font) != 0)
    GTEST_SKIP() << "needs python3-pil and xfonts-base";
  const std::string d = scratchdir();
  // Per code: the code, then 7 rows of 5 characters ('#' ink) of the glyph
  // placed in its 5 x 7 box by its metrics (baseline 6 rows down).
  writefile(d + "/g.py",
            "import gzip\n"
            "from PIL import PcfFontFile\n"
            "f=PcfFontFile.PcfFontFile(gzip.open('" + std::string(font) + "'),'cp1252')\n"
            "for k in list(range(33,127))+[145,146]+list(range(161,233)):\n"
            "  (_,(l,t,r,b),_,im)=f.glyph[k]\n"
            "  box=[['.']*5 for _ in range(7)]\n"
            "  for y in range(im.size[1]):\n"
            "    for x in range(im.size[0]):\n"
            "      if im.getpixel((x,y)): box[6+t+y][l+x]='#'\n"
            "  print(k,' '.join(''.join(r) for r in box))\n");
  ASSERT_EQ(runshell("/usr/bin/python3 " + d + "/g.py > " + d + "/g.txt"), 0);
  std::istringstream in(readfile(d + "/g.txt"));
  const std::set<int> hand = {0x23, 0x24, 0x2B, 0xA4, 0xA9, 0xAB, 0xAE, 0xB1, 0xBB};
  int k, count = 0;
  while (in >> k) {
    std::string rows[7];
    for (std::string& r : rows) in >> r;
    count++;
    if (hand.count(k)) continue;
    int row, col;
    glyphcell(k, row, col);
    for (int r = 0; r < 24; r++)
      for (int c = 0; c < 18; c++) {
        const int y = r - 5, x = c - 5;
        const bool want = y >= 0 && y < 14 && x >= 0 && x < 10 && rows[y / 2][size_t(x / 2)] == '#';
        ASSERT_EQ(ink(row + r, col + c), want) << "code " << k << " at " << r << "," << c;
      }
  }
  EXPECT_EQ(count, 94 + 2 + 72);
}

// Output pixel (l + j, c + k) of character i shows the sheet pixel
// (cell row + m + j/s, cell column + m + k/s); outside the sheet, paper.
IMGGRY reftext(int nl, int nc, int l, int c, const std::string& s, int scale, bool transparent, BYTE bg) {
  IMGGRY a(nl, nc, bg);
  const int m = fontmargin, h = 24 - 2 * m, w = 18 - 2 * m;
  for (size_t i = 0; i < s.size(); i++) {
    int row, col;
    glyphcell((unsigned char)s[i], row, col);
    for (int j = 0; j < h * scale; j++)
      for (int k = 0; k < w * scale; k++) {
        const bool in = !fontimg(row + m + j / scale, col + m + k / scale, 'n');
        if (in || !transparent) a(l + j, c + int(i) * w * scale + k) = in ? 0 : 255;
      }
  }
  return a;
}

void expectsame(const IMGGRY& a, const IMGGRY& b) {
  ASSERT_EQ(a.nl, b.nl);
  ASSERT_EQ(a.nc, b.nc);
  for (int l = 0; l < a.nl; l++)
    for (int c = 0; c < a.nc; c++) ASSERT_EQ(a(l, c), b(l, c)) << l << "," << c;
}

TEST_F(Font, TextShowsTheWindows) {
  std::string all;
  for (int k = 1; k < 256; k++) all += char(k);
  for (int scale : {1, 2, 3})
    for (bool tr : {false, true}) {
      IMGGRY a(30 * scale, 8 * scale * 256, 128);
      text(a, 1, 2, all, 0, scale, tr, 255);
      expectsame(a, reftext(a.nl, a.nc, 1, 2, all, scale, tr, 128));
    }
  // "AB" at scale 1: 14 x 8 per character, columns c .. c + 15.
  IMGBIN b(20, 30, true);
  text(b, 2, 3, "AB", false, 1, false, true);
  PIXSET bb = blackof(b);
  EXPECT_GE(bb.begin()->first, 2);
  for (auto& p : bb) EXPECT_TRUE(p.first < 16 && p.second >= 3 && p.second <= 18);
  // Bytes are unsigned: 231 is the c with cedilla, not the dot of codes below 32.
  IMGGRY ce(14, 8, 255), dot(14, 8, 255), tab(14, 8, 255);
  text(ce, 0, 0, "\xe7", 0, 1, true, 255);
  text(dot, 0, 0, "\xb7", 0, 1, true, 255);
  text(tab, 0, 0, "\t", 0, 1, true, 255);
  EXPECT_NE(pixelsof(ce, 0), pixelsof(dot, 0));
  EXPECT_EQ(pixelsof(tab, 0), pixelsof(dot, 0));
  // Codes 233 to 255: a blank of normal width; the space: the paper block.
  IMGGRY bl(14, 20, 100);
  text(bl, 0, 0, "\xf0 ", 0, 1, false, 255);
  EXPECT_EQ(pixelsof(bl, 255).size(), size_t(14 * 16));
  IMGGRY sp(14, 8, 100);
  text(sp, 0, 0, " ", 0, 1, true, 255);
  EXPECT_EQ(pixelsof(sp, 100).size(), size_t(14 * 8));
}

TEST_F(Font, EmptyStringsScalesAndMargins) {
  IMGGRY a(30, 30, 7);
  a.fundo = 7;
  text(a, 0, 0, "", 0, 1, false, 255);
  text(a, 0, 0, "A", 0, 0, false, 255);
  text(a, 0, 0, "A", 0, -2, false, 255);
  text(a, 0, 0, std::string("\0A", 2), 0, 1, false, 255);
  for (int m : {9, 10, 12, 40}) {
    fontmargin = m;
    text(a, 0, 0, "AB", 0, 1, false, 255);
  }
  EXPECT_EQ(pixelsof(a, 7).size(), size_t(900));
  EXPECT_EQ(a.fundo, 7);
  // A negative margin widens the window into the grid lines.
  fontmargin = -1;
  IMGGRY g(30, 25, 128);
  text(g, 0, 0, "A", 0, 1, false, 255);
  expectsame(g, reftext(30, 25, 0, 0, "A", 1, false, 128));
  EXPECT_EQ(g(0, 0), 0);  // the grid line above the cell
}

// Text past the image's edge: the background takes the last value written
// outside, in row-major order per character.
TEST_F(Font, BackgroundTakesLastOutsideValue) {
  IMGGRY a(30, 16, 128), t(30, 16, 128), n(30, 30, 128), up(40, 40, 128), left(40, 40, 128);
  for (IMGGRY* i : {&a, &t, &n, &up, &left}) i->fundo = 128;
  text(a, 2, 4, "AB", 0, 1, false, 255);  // B's bottom-right pixel is paper
  EXPECT_EQ(a.fundo, 255);
  text(t, 2, 4, "AB", 0, 1, true, 255);  // B has ink beyond column 15
  EXPECT_EQ(t.fundo, 0);
  text(n, 2, 4, "AB", 0, 1, true, 255);  // all inside
  EXPECT_EQ(n.fundo, 128);
  // Only the rows above lie outside: the last of them ends in paper.
  text(up, -3, 0, "|", 0, 2, false, 255);
  EXPECT_EQ(up.fundo, 255);
  // The last row's left part: the descender of 'g' is ink there.
  text(left, 0, -3, "g", 0, 1, false, 255);
  EXPECT_EQ(left.fundo, 0);
  expectsame(left, reftext(40, 40, 0, -3, "g", 1, false, 128));
  IMGBIN b(10, 10, true);
  b.fundo = 1;
  text(b, 0, 0, "M", false, 1, true, true);
  EXPECT_EQ(b.fundo & 1u, 0u);
}

// Character sizes in 64 bits: 14 s beyond int32 still draws the enlarged
// glyph (here the inside of a solid block) and ends at once.
TEST_F(Font, HugeScaleNoOverflow) {
  const int s = 300000000;
  IMGGRY a(10, 10, 128);
  text(a, -2 * s, -s, "\x7f", 0, s, false, 255);
  EXPECT_EQ(pixelsof(a, 0).size(), size_t(100));
  EXPECT_EQ(a.fundo, 255);  // the window's bottom-right pixel is paper
  IMGGRY t(10, 10, 128);
  text(t, 0, 0, "\x7f", 0, s, true, 255);
  EXPECT_EQ(pixelsof(t, 128).size(), size_t(100));
  EXPECT_EQ(t.fundo, 0);
}

TEST_F(Font, YuvText) {
  IMGYUV y(20, 20);
  y.img.preenche(0);
  text(y, 0, 0, "\x7f", COR(200, 90, 60), 1, true, COR(0, 0, 0));
  // The block covers window rows 2..10 and columns 1..6.
  EXPECT_EQ(y.img.buf[2 * 20 + 1], 200);
  EXPECT_EQ(y.img.buf[0], 0);
  EXPECT_EQ(y.img.buf[y.offu + 1 * 10 + 0], 90);
  EXPECT_EQ(y.img.buf[y.offv + 1 * 10 + 0], 60);
  EXPECT_EQ(y.img.buf[y.offu], 0);
}

// Sheets written by netpbm (PBM) and ImageMagick (1-bit BMP) load as the
// built-in one; text equals the windows cut by pamcut and enlarged by pamenlarge.
TEST_F(Font, SheetsFromNetpbmAndImageMagick) {
  if (runshell("command -v pamcut pamenlarge pnminvert convert >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "needs netpbm and imagemagick";
  const std::string d = scratchdir();
  const IMGBIN builtin = fontimg;
  ImpArq(fontimg, d + "/sheet.pbm");
  ASSERT_EQ(runshell("pnminvert " + d + "/sheet.pbm | pnminvert > " + d + "/np.pbm"), 0);
  ASSERT_EQ(runshell("convert " + d + "/sheet.pbm -monochrome BMP3:" + d + "/im.bmp"), 0);
  for (const char* f : {"/np.pbm", "/im.bmp"}) {
    setfont(d + f, 3);
    EXPECT_EQ(fontmargin, 3);
    ASSERT_EQ(fontimg.nl, 251);
    ASSERT_EQ(fontimg.nc, 381);
    for (int r = 0; r < 251; r++)
      for (int c = 0; c < 381; c++) ASSERT_EQ(fontimg(r, c), builtin(r, c)) << f;
    IMGGRY a(18, 12, 128);
    text(a, 0, 0, "Q", 0, 1, false, 255);  // margin 3: 18 x 12
    expectsame(a, reftext(18, 12, 0, 0, "Q", 1, false, 128));
    resetfont();
  }
  for (int k : {int('g'), int('@'), 0xe7, 145}) {
    int row, col;
    glyphcell(k, row, col);
    const std::string cut = "pamcut -left " + std::to_string(col + 5) + " -top " + std::to_string(row + 5) +
                            " -width 8 -height 14 " + d + "/sheet.pbm | pamenlarge 3 > " + d + "/g.pbm";
    ASSERT_EQ(runshell(cut), 0);
    IMGBIN g;
    LeArq(g, d + "/g.pbm");
    IMGBIN t(42, 24, true);
    text(t, 0, 0, std::string(1, char(k)), false, 3, false, true);
    ASSERT_EQ(g.nl, 42);
    ASSERT_EQ(g.nc, 24);
    for (int r = 0; r < 42; r++)
      for (int c = 0; c < 24; c++) ASSERT_EQ(t(r, c), g(r, c)) << k;
  }
}

TEST_F(Font, MalformedFontFileEndsWithReaderMessage) {
  const std::string d = scratchdir();
  writefile(d + "/bad.pbm", "P4\n1000000 1000000\n\x01\x02");
  writefile(d + "/junk.xyz", "not an image");
  EXPECT_EXIT(setfont(d + "/bad.pbm", 5), testing::ExitedWithCode(1), ".");
  EXPECT_EXIT(setfont(d + "/junk.xyz", 5), testing::ExitedWithCode(1), ".");
  EXPECT_EXIT(setfont(d + "/missing.pbm", 5), testing::ExitedWithCode(1), ".");
}

}  // namespace
