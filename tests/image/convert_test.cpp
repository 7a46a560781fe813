/*
 * Tests pixel conversion between the image classes, each in three forms (constructor, assignment
 * and converte) through expectForms, which also checks the fundo value read outside the image.
 * Tests for each source class pin the scaling, clamping, truncation and NaN rules. Later tests
 * cover bilevel rows that span several 32-bit words, the origin and buffer that each form keeps,
 * and sources with no pixels. row builds a one-row image from a vector, and pixels reads any image
 * back row by row for the comparisons.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "image/image.h"

namespace {

const float NaN = std::numeric_limits<float>::quiet_NaN();
const float Inf = std::numeric_limits<float>::infinity();

// One-row image holding the values.
template <class X, class T>
X row(const std::vector<T>& v) {
  X img(1, int(v.size()));
  for (size_t i = 0; i < v.size(); i++) img(0, int(i)) = v[i];
  return img;
}

template <class X>
std::vector<typename X::PIXEL> pixels(const X& img) {
  std::vector<typename X::PIXEL> out;
  for (int l = 0; l < img.nl; l++)
    for (int c = 0; c < img.nc; c++) out.push_back(img(l, c));
  return out;
}

std::vector<COR> grey3(const std::vector<int>& v) {
  std::vector<COR> out;
  for (int x : v) out.push_back(COR(BYTE(x), BYTE(x), BYTE(x)));
  return out;
}

// The three forms of a conversion must agree: constructor, assignment into an
// image of another size, and converte into an image of the source's size.
template <class X, class Y>
void expectForms(const Y& src, const std::vector<typename X::PIXEL>& want,
                 typename X::PIXEL wantfundo, const char* what) {
  SCOPED_TRACE(what);
  X a(src);
  // Built at 7 by 9, a size unlike the sources here, so the assignment has to take the source's
  // size.
  X b(7, 9);
  b = src;
  X c(src.nl, src.nc);
  converte(c, src);
  for (X* x : {&a, &b, &c}) {
    EXPECT_EQ(pixels(*x), want);
    // (-1, -1) lies outside every image, so the read gives the fundo value.
    EXPECT_EQ((*x)(-1, -1), wantfundo);
  }
}

}  // namespace

TEST(Convert, FromFlt) {
  const IMGFLT f = [] {
    IMGFLT f = row<IMGFLT>(std::vector<float>{-0.1f, 0, 0.4999f, 0.5f, 0.999f, 1, 1.5f, NaN, -Inf, Inf});
    f.fundo = 0.5f;
    return f;
  }();
  // Values are clamped to [0, 1], scaled by 255 and truncated: 0.4999 gives 127.47 and so 127,
  // 0.999 gives 254, NaN and -Inf give 0, and Inf gives 255.
  const std::vector<int> g = {0, 0, 127, 127, 254, 255, 255, 0, 0, 255};
  expectForms<IMGGRY>(f, {g.begin(), g.end()}, 127, "IMGGRY");
  expectForms<IMGCOR>(f, grey3(g), COR(127, 127, 127), "IMGCOR");
  // Bilevel takes 0.5 and above, Inf included, as 1, and NaN, negatives and 0.4999 as 0.
  expectForms<IMGBIN>(f, {0, 0, 0, 1, 1, 1, 1, 1, 0, 1}, 1, "IMGBIN");
  IMGDBL d(f);
  IMGCPX z(f);
  for (int c = 0; c < f.nc; c++) {
    // NaN never equals itself, so column 7 is checked apart below.
    if (std::isnan(f(0, c))) continue;
    EXPECT_EQ(d(0, c), double(f(0, c)));
    EXPECT_EQ(z(0, c), CPX(f(0, c), 0));
  }
  EXPECT_TRUE(std::isnan(d(0, 7)));
  EXPECT_EQ(d.fundo, 0.5);
  EXPECT_EQ(z.fundo, CPX(0.5f, 0));
  // A destination bilevel image gets its whole fundo word.
  IMGBIN b(1, 10);
  b.fundo = 0xFF00u;
  converte(b, f);
  // The whole word is replaced: 0xFF00 becomes 1, from fundo 0.5.
  EXPECT_EQ(b.fundo, 1u);
  IMGFLT dark(f);
  dark.fundo = 0.25f;
  b = dark;
  // Fundo 0.25 is under the 0.5 threshold, so the word becomes 0.
  EXPECT_EQ(b.fundo, 0u);
}

TEST(Convert, FromDbl) {
  IMGDBL d = row<IMGDBL>(std::vector<double>{-0.1, 0.5, 0.999, 1.0, 1.5, std::nan(""), 0.1234567890123, 1e-300});
  d.fundo = 2;
  // 0.1234567890123 * 255 = 31.48 gives 31, the fundo 2 clamps to 255, and 1e-300 truncates to 0.
  expectForms<IMGGRY>(d, {0, 127, 254, 255, 255, 0, 31, 0}, 255, "IMGGRY");
  IMGFLT f(d);
  EXPECT_EQ(f(0, 6), 0.1234567890123f);
  // 1e-300 is below the smallest float, so it becomes 0.0f.
  EXPECT_EQ(f(0, 7), 0.0f);
  EXPECT_EQ(f.fundo, 2.0f);
}

TEST(Convert, FromGry) {
  IMGGRY g = row<IMGGRY>(std::vector<BYTE>{0, 1, 127, 128, 255});
  g.fundo = 200;
  // Grey to bilevel splits at 128: 127 gives 0 and 128 gives 1.
  expectForms<IMGBIN>(g, {0, 0, 0, 1, 1}, 1, "IMGBIN");
  expectForms<IMGCOR>(g, grey3({0, 1, 127, 128, 255}), COR(200, 200, 200), "IMGCOR");
  expectForms<IMGSHT>(g, {0, 1, 127, 128, 255}, 200, "IMGSHT");
  expectForms<IMGFLT>(g, {0.0f, float(1 / 255.0), float(127 / 255.0), float(128 / 255.0), 1.0f},
                      float(200 / 255.0), "IMGFLT");
  expectForms<IMGDBL>(g, {0.0, 1 / 255.0, 127 / 255.0, 128 / 255.0, 1.0}, 200 / 255.0, "IMGDBL");
  expectForms<IMGCPX>(g, {CPX(0, 0), CPX(float(1 / 255.0), 0), CPX(float(127 / 255.0), 0),
                          CPX(float(128 / 255.0), 0), CPX(1, 0)},
                      CPX(float(200 / 255.0), 0), "IMGCPX");
  IMGFLT f(g);
  EXPECT_EQ(f(0, 4), 1.0f);  // exactly one
  EXPECT_EQ(f(0, 1), 1.0f / 255.0f);
}

TEST(Convert, FromCor) {
  IMGCOR c = row<IMGCOR>(std::vector<COR>{{255, 255, 254}, {1, 0, 0}, {1, 1, 0}, {127, 127, 128},
                                          {127, 128, 128}, {255, 255, 255}, {0, 0, 0}});
  c.fundo = COR(10, 20, 30);
  expectForms<IMGGRY>(c, {255, 0, 1, 127, 128, 255, 0}, 20, "IMGGRY");
  // These are the grey results above split at 128, fundo 20 included: 127 gives 0 and 128 gives 1.
  expectForms<IMGBIN>(c, {1, 0, 0, 0, 1, 1, 0}, 0, "IMGBIN");
  // The float classes take the channel sum over 765: {255,255,254} sums to 764, and the fundo
  // {10,20,30} to 60.
  const std::vector<int> sums = {764, 1, 2, 382, 383, 765, 0};
  std::vector<FLT> f;
  std::vector<double> d;
  std::vector<CPX> z;
  for (int s : sums) {
    f.push_back(FLT(s / 765.0));
    d.push_back(s / 765.0);
    z.push_back(CPX(FLT(s / 765.0), 0));
  }
  expectForms<IMGFLT>(c, f, FLT(60 / 765.0), "IMGFLT");
  expectForms<IMGDBL>(c, d, 60 / 765.0, "IMGDBL");
  expectForms<IMGCPX>(c, z, CPX(FLT(60 / 765.0), 0), "IMGCPX");
  EXPECT_EQ(IMGFLT(c)(0, 5), 1.0f);
}

TEST(Convert, FromSht) {
  IMGSHT s = row<IMGSHT>(std::vector<SHT>{-5, 0, 255, 256, 300, -32768, 32767});
  s.fundo = -1;
  // Shorts are clamped to [0, 255] with no scaling: 256 and 32767 give 255, negatives give 0, and
  // the fundo -1 gives 0.
  expectForms<IMGGRY>(s, {0, 0, 255, 255, 255, 0, 255}, 0, "IMGGRY");
}

TEST(Convert, FromCpx) {
  IMGCPX z = row<IMGCPX>(std::vector<CPX>{{0, -0.5f}, {0.3f, 0.3f}, {0, 0}, {0.35f, 0.35f}, {0.36f, -0.36f},
                                          {-3, 4}, {3e38f, 3e38f}, {1e-40f, 0}, {NaN, 0}});
  z.fundo = CPX(0.6f, 0);
  // 0.35+0.35i (modulus 0.495) gives 0 and 0.36-0.36i (modulus 0.509) gives 1; 3e38+3e38i gives 1
  // though its squared modulus is past the float range, and the NaN real part gives 1.
  expectForms<IMGBIN>(z, {1, 0, 0, 0, 1, 1, 1, 0, 1}, 1, "IMGBIN");
}

TEST(Convert, FromBin) {
  // The six trailing values fill the 2 by 3 image row by row: 1, 0, 0, then 1, 1, 0.
  IMGBIN b(2, 3, true, false, 0, 1, 1, 0);
  b.fundo = 0;
  // Set pixels become 255 and clear ones 0.
  expectForms<IMGGRY>(b, {255, 0, 0, 255, 255, 0}, 0, "IMGGRY");
  expectForms<IMGCOR>(b, grey3({255, 0, 0, 255, 255, 0}), COR(0, 0, 0), "IMGCOR");
  expectForms<IMGFLT>(b, {1, 0, 0, 1, 1, 0}, 0, "IMGFLT");
  expectForms<IMGDBL>(b, {1, 0, 0, 1, 1, 0}, 0, "IMGDBL");
  expectForms<IMGCPX>(b, {CPX(1, 0), CPX(0, 0), CPX(0, 0), CPX(1, 0), CPX(1, 0), CPX(0, 0)}, CPX(0, 0), "IMGCPX");
  // A fresh bilevel image has a white fundo; only bit 0 of the word counts.
  IMGBIN w(1, 1);
  EXPECT_EQ(IMGGRY(w).fundo, 255);
  w.fundo = 0xFFFFFFFEu;
  EXPECT_EQ(IMGGRY(w).fundo, 0);
}

// Rows wider than a word: every pixel lands on its own bit, the fill bits keep
// their values, and the conversions back read the same pixels.
TEST(Convert, BilevelRowsAcrossWords) {
  IMGGRY g(3, 70);
  for (int l = 0; l < 3; l++)
    for (int c = 0; c < 70; c++) g(l, c) = BYTE((l * 37 + c * 11) % 256);
  IMGBIN b(g);
  // 70 columns need three 32-bit words per row, 32 + 32 + 6, which leaves 26 fill bits in the last
  // word.
  EXPECT_EQ(b.nwl, 3);
  for (int l = 0; l < 3; l++) {
    // 0x03FFFFFF masks the low 26 bits, so the six pixels of the last word sit in its high bits
    // and a built image has its fill bits clear.
    EXPECT_EQ(b.lin[l][2] & 0x03FFFFFFu, 0u);
    for (int c = 0; c < 70; c++) EXPECT_EQ(bool(b(l, c)), g(l, c) >= 128) << l << "," << c;
  }
  IMGBIN d(3, 70);
  for (int l = 0; l < 3; l++) d.lin[l][2] = 0x03FFFFFFu;  // fill bits set
  // Assignment into a same-size image writes only the pixel bits, so the fill bits set above
  // survive.
  d = g;
  for (int l = 0; l < 3; l++) EXPECT_EQ(d.lin[l][2] & 0x03FFFFFFu, 0x03FFFFFFu);
  IMGGRY back(d);
  for (int l = 0; l < 3; l++)
    for (int c = 0; c < 70; c++) EXPECT_EQ(back(l, c), g(l, c) >= 128 ? 255 : 0);
  IMGFLT f(b);
  IMGBIN again(f);
  // 12 bytes are the three words of one row, fill bits included.
  for (int l = 0; l < 3; l++) EXPECT_EQ(0, memcmp(again.lin[l], b.lin[l], 12));
}

TEST(Convert, OriginAndBlockRules) {
  IMGGRY g(5, 4, 9);
  g.lc = -3;
  g.cc = 8;
  IMGFLT f(g);
  // The new image takes the centre, (5 - 1)/2 = 2 and (4 - 1)/2 = 1, not the source's origin.
  EXPECT_EQ(f.lc, 2);
  EXPECT_EQ(f.cc, 1);
  // Same size: the destination keeps its block and its own origin.
  IMGFLT h(5, 4);
  h.lc = 4;
  h.cc = 0;
  FLT* keep = h.buf;
  h = g;
  EXPECT_EQ(h.buf, keep);
  EXPECT_EQ(h.lc, 4);
  EXPECT_EQ(h.cc, 0);
  // The pixels still arrive, scaled to 9/255.
  EXPECT_EQ(h(4, 3), FLT(9 / 255.0));
  // Another size: re-allocated, origin back at the centre.
  IMGFLT k(2, 2);
  k.lc = 1;
  k = g;
  EXPECT_EQ(k.nl, 5);
  EXPECT_EQ(k.lc, 2);
  EXPECT_EQ(k.cc, 1);
  // converte keeps the destination's size fields and origin.
  IMGBIN b(5, 4);
  b.lc = 7;
  converte(b, g);
  EXPECT_EQ(b.lc, 7);
  // Grey 9 is under 128, so the bilevel pixel is clear.
  EXPECT_FALSE(b(0, 0));
  // Sources without pixels.
  IMGGRY e(IMGFLT(0, 5));
  EXPECT_EQ(e.nc, 5);
  EXPECT_EQ(e.cc, 2);
  EXPECT_EQ(e.buf, nullptr);
  IMGBIN n(IMGCPX(-2, -3));
  // Negative sizes carry over unchanged, with n = -2 * -3 = 6 and still no buffer.
  EXPECT_EQ(n.n, 6);
  EXPECT_EQ(n.buf, nullptr);
  IMGCOR m(3, 3);
  m = IMGBIN(-1, -1);
  EXPECT_EQ(m.nl, -1);
  EXPECT_EQ(m.buf, nullptr);
  // Assignment from the pixel-less bilevel image takes its fundo too, which is white.
  EXPECT_EQ(m.fundo, COR(255, 255, 255));
}
