/*
 * Tests the colour helpers. These cover building and splitting RGB planes, the 4:2:0 IMGYUV layout
 * (a luma block, then half-size Cb and Cr planes at offu and offv), whole-image colour-space
 * conversions checked against their per-pixel forms, and the false-colour and phase displays.
 * Mismatched or odd sizes must end the process with exit code 1 and a fixed message. One mt19937
 * seeded once feeds corimg, gryimg and pagina, so each random image depends on how many draws ran
 * before it. When ffmpeg is on the shell path, the BT.601 conversions are also compared with its
 * output to within one level.
 */
#include "process/colour.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <cmath>
#include <string>
#include "image/colourmodel.h"
#include "tests/testutil.h"

TEST(Iprisma, ThreePlanesMakeOneColourImage) {
  IMGGRY a(2, 3, 1, 2, 3, 4, 5, 6), b(2, 3, 10, 20, 30, 40, 50, 60), c(2, 3, 7, 8, 9, 250, 251, 252);
  a.lc = 1;
  a.cc = -4;
  a.fundo = 77;
  // The test expects lc and cc to come from the first plane, while fundo becomes black instead of
  // a's 77.
  const IMGCOR r = iprisma(a, b, c);
  ASSERT_EQ(r.nl, 2);
  ASSERT_EQ(r.nc, 3);
  EXPECT_EQ(r.lc, 1);
  EXPECT_EQ(r.cc, -4);
  EXPECT_EQ(r.fundo, COR(0, 0, 0));
  for (int k = 0; k < 6; k++) EXPECT_EQ(r.buf[k], COR(a.buf[k], b.buf[k], c.buf[k])) << k;
  // Three empty planes give an empty colour image.
  EXPECT_EQ(iprisma(IMGGRY(), IMGGRY(), IMGGRY()).n, 0);
}

TEST(Iprisma, PlanesOfDifferentSizesAreFatal) {
  // Each argument position in turn gets the odd-sized plane, either too wide or too tall.
  const IMGGRY a(2, 3, 0), wide(2, 4, 0), tall(3, 3, 0);
  const char* msg = "^Erro iprisma: Dimensoes diferentes \n$";
  EXPECT_EXIT(iprisma(a, a, wide), testing::ExitedWithCode(1), msg);
  EXPECT_EXIT(iprisma(a, tall, a), testing::ExitedWithCode(1), msg);
  EXPECT_EXIT(iprisma(wide, a, a), testing::ExitedWithCode(1), msg);
}

namespace {

const float NaN = std::numeric_limits<float>::quiet_NaN();

std::mt19937 rng(2024);

IMGCOR corimg(int nl, int nc) {
  IMGCOR c(nl, nc);
  for (int k = 0; k < c.n; k++) c.buf[k] = COR(BYTE(rng()), BYTE(rng()), BYTE(rng()));
  // The fundo (1, 2, 3) has a distinct value per channel, so the channel getters can be seen to
  // split fundo as well.
  c.fundo = COR(1, 2, 3);
  return c;
}

IMGGRY gryimg(int nl, int nc) {
  IMGGRY g(nl, nc);
  for (int k = 0; k < g.n; k++) g.buf[k] = BYTE(rng());
  return g;
}

// Y, Cb and Cr of luma pixel (i, j) read through the layout.
COR amostra(const IMGYUV& a, int i, int j) {
  // Each chroma sample serves a 2 x 2 block: with ncuv = 3, pixel (3, 5) reads chroma index 1*3 +
  // 2 = 5 in both planes.
  return COR(a.img.buf[i * a.nc + j], a.img.buf[a.offu + (i / 2) * a.ncuv + j / 2],
             a.img.buf[a.offv + (i / 2) * a.ncuv + j / 2]);
}

const char* msgyprisma = "^Erro yprisma: Dimensoes diferentes \n$";
const char* msgimpar = "^Erro: IMGYUV deve ter NL e NC pares \n$";

}  // namespace

TEST(Planes, SplitChannelsAndRebuild) {
  const IMGCOR c = corimg(5, 7);
  IMGGRY r(5, 7), g, b(2, 2);
  r.fundo = 9;
  uint8_t* keep = r.buf;
  // g starts empty and b starts 2 x 2, so splitcor must size both to 5 x 7.
  splitcor(c, r, g, b);
  EXPECT_EQ(r.buf, keep);  // same size: not re-allocated
  EXPECT_EQ(r.fundo, 9);   // fundo not taken from c
  EXPECT_EQ(g.nl, 5);
  EXPECT_EQ(b.nc, 7);
  const IMGCOR back = iprisma(r, g, b);
  for (int k = 0; k < c.n; k++) ASSERT_EQ(back.buf[k], c.buf[k]) << k;
  const IMGGRY rc = rchannel(c), gc = gchannel(c), bc = bchannel(c);
  // Each channel image takes its fundo from the matching channel of c.fundo.
  EXPECT_EQ(rc.fundo, 1);
  EXPECT_EQ(gc.fundo, 2);
  EXPECT_EQ(bc.fundo, 3);
  for (int k = 0; k < c.n; k++) {
    EXPECT_EQ(rc.buf[k], c.buf[k].r);
    EXPECT_EQ(gc.buf[k], c.buf[k].g);
    EXPECT_EQ(bc.buf[k], c.buf[k].b);
  }
}

TEST(Yuv, PlanesInAndOut) {
  const IMGGRY y = gryimg(4, 6), u = gryimg(2, 3), v = gryimg(2, 3);
  // A 4 x 6 luma needs 2 x 3 chroma planes; each chroma value must appear at all four luma pixels
  // of its block.
  const IMGYUV a = yprisma(y, u, v);
  ASSERT_EQ(a.nl, 4);
  ASSERT_EQ(a.nc, 6);
  for (int i = 0; i < 4; i++)
    for (int j = 0; j < 6; j++) EXPECT_EQ(amostra(a, i, j), COR(y(i, j), u(i / 2, j / 2), v(i / 2, j / 2)));
  const IMGGRY l = luma(a);
  IMGGRY y2, u2, v2;
  splityuv(a, y2, u2, v2);
  for (int k = 0; k < y.n; k++) {
    EXPECT_EQ(l.buf[k], y.buf[k]);
    EXPECT_EQ(y2.buf[k], y.buf[k]);
  }
  ASSERT_EQ(u2.nl, 2);
  ASSERT_EQ(v2.nc, 3);
  for (int k = 0; k < u.n; k++) {
    EXPECT_EQ(u2.buf[k], u.buf[k]);
    EXPECT_EQ(v2.buf[k], v.buf[k]);
  }
  const IMGGRY y3 = gryimg(4, 6);
  // This overload replaces the luma and keeps a's chroma, which is still u and v.
  const IMGYUV b = yprisma(y3, a);
  for (int i = 0; i < 4; i++)
    for (int j = 0; j < 6; j++) EXPECT_EQ(amostra(b, i, j), COR(y3(i, j), u(i / 2, j / 2), v(i / 2, j / 2)));
}

TEST(Yuv, SizesThatDoNotFitAreFatal) {
  const IMGYUV a(4, 6);
  // Luma must match the IMGYUV's size exactly and chroma must be half of it in each direction;
  // gry2yuv and cor2yuv refuse odd sides and an empty image.
  EXPECT_EXIT(yprisma(IMGGRY(4, 5, 0), a), testing::ExitedWithCode(1), msgyprisma);
  EXPECT_EXIT(yprisma(IMGGRY(2, 6, 0), a), testing::ExitedWithCode(1), msgyprisma);
  const IMGGRY y(4, 6, 0), u(2, 3, 0);
  EXPECT_EXIT(yprisma(y, u, IMGGRY(2, 2, 0)), testing::ExitedWithCode(1), msgyprisma);
  EXPECT_EXIT(yprisma(y, IMGGRY(3, 3, 0), u), testing::ExitedWithCode(1), msgyprisma);
  EXPECT_EXIT(yprisma(IMGGRY(5, 6, 0), IMGGRY(2, 3, 0), IMGGRY(2, 3, 0)), testing::ExitedWithCode(1), msgyprisma);
  EXPECT_EXIT(gry2yuv(IMGGRY(3, 4, 0)), testing::ExitedWithCode(1), msgimpar);
  EXPECT_EXIT(cor2yuv(IMGCOR(4, 5, COR(0, 0, 0))), testing::ExitedWithCode(1), msgimpar);
  EXPECT_EXIT(gry2yuv(IMGGRY()), testing::ExitedWithCode(1), "^Erro: IMGYUV.img deve ser inicializado");
}

// A hand-made IMGYUV whose offsets point past its block reads and writes
// fundo there.
TEST(Yuv, ChromaOutsideTheBlockIsFundo) {
  // Y and U read 50 from the block. V starts at index 1000, which is outside it, so yuv2cor sees
  // (50, 50, 200), splityuv gives 200, and yprisma copies 200 into the new image.
  IMGYUV a(2, 2);
  a.img.preenche(50);
  a.img.fundo = 200;
  a.offv = 1000;
  const IMGCOR c = yuv2cor(a);
  EXPECT_EQ(c(0, 0), ycbcr2rgb(COR(50, 50, 200)));
  IMGGRY y, u, v;
  splityuv(a, y, u, v);
  EXPECT_EQ(v(0, 0), 200);
  const IMGYUV b = yprisma(IMGGRY(2, 2, 7), a);
  EXPECT_EQ(amostra(b, 1, 1), COR(7, 50, 200));
}

TEST(Yuv, GreyAndColourConversions) {
  const IMGGRY g(2, 4, 16, 235, 0, 255, 128, 100, 17, 234);
  // Grey input gets neutral chroma: every byte from offu to the end is 128.
  const IMGYUV a = gry2yuv(g);
  for (int k = a.offu; k < a.img.n; k++) EXPECT_EQ(a.img.buf[k], 128);
  const IMGCOR c = yuv2cor(a);
  // Studio-range luma 16 maps to black and 235 to white.
  EXPECT_EQ(c(0, 0), COR(0, 0, 0));
  EXPECT_EQ(c(0, 1), COR(255, 255, 255));
  for (int k = 0; k < g.n; k++) EXPECT_EQ(c.buf[k], ycbcr2rgb(COR(g.buf[k], 128, 128)));

  const IMGCOR q(2, 2, 0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3);
  const IMGYUV b = cor2yuv(q);
  EXPECT_EQ(amostra(b, 0, 0).g, rgb2cb(COR(1, 1, 1)));
  EXPECT_EQ(amostra(b, 1, 1).b, rgb2cr(COR(1, 1, 1)));
  const IMGCOR m(2, 2, 255, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);  // mean (63, 0, 0), not the mean of four Cb
  // Chroma comes from the block's mean colour with each channel truncated: (255 + 0 + 0 + 0) / 4 =
  // 63.
  EXPECT_EQ(amostra(cor2yuv(m), 0, 0), COR(rgb2y(COR(255, 0, 0)), rgb2cb(COR(63, 0, 0)), rgb2cr(COR(63, 0, 0))));

  const IMGCOR big = corimg(6, 8);
  // The round trip on a random 6 x 8 image checks luma per pixel and, on the way back, each pixel
  // against ycbcr2rgb of its own sample.
  const IMGYUV y = cor2yuv(big);
  const IMGCOR back = yuv2cor(y);
  for (int i = 0; i < 6; i++)
    for (int j = 0; j < 8; j++) {
      EXPECT_EQ(amostra(y, i, j).r, rgb2y(big(i, j)));
      EXPECT_EQ(back(i, j), ycbcr2rgb(amostra(y, i, j)));
    }
}

TEST(WholeImage, EveryPixelAndFundoConverted) {
  IMGCOR c = corimg(3, 5);
  c.lc = 0;
  c.fundo = COR(250, 10, 40);
  // The integer arguments 2 and -1 are passed through to the per-pixel forms unchanged.
  const IMGCOR y = rgb2ycbcr(c), r = ycbcr2rgb(c), h = rgb2hsi(c, 2), s = hsi2rgb(c, -1);
  EXPECT_EQ(y.lc, 1);  // a new image: default centre
  EXPECT_EQ(y.fundo, rgb2ycbcr(c.fundo));
  EXPECT_EQ(r.fundo, ycbcr2rgb(c.fundo));
  EXPECT_EQ(h.fundo, rgb2hsi(c.fundo, 2));
  EXPECT_EQ(s.fundo, hsi2rgb(c.fundo, -1));
  for (int k = 0; k < c.n; k++) {
    EXPECT_EQ(y.buf[k], rgb2ycbcr(c.buf[k]));
    EXPECT_EQ(r.buf[k], ycbcr2rgb(c.buf[k]));
    EXPECT_EQ(h.buf[k], rgb2hsi(c.buf[k], 2));
    EXPECT_EQ(s.buf[k], hsi2rgb(c.buf[k], -1));
  }
  EXPECT_EQ(rgb2hsi(IMGCOR(), 0).n, 0);
  const IMGCOR neg(-2, -3);  // n is 6, but no pixels
  // Negative sizes must give a null buffer from every whole-image function, including a split
  // followed by iprisma.
  EXPECT_EQ(rgb2hsi(neg, 0).buf, nullptr);
  EXPECT_EQ(hsi2rgb(neg, 0).buf, nullptr);
  EXPECT_EQ(rgb2ycbcr(neg).buf, nullptr);
  EXPECT_EQ(rchannel(neg).buf, nullptr);
  IMGGRY pr, pg, pb;
  splitcor(neg, pr, pg, pb);
  EXPECT_EQ(iprisma(pr, pg, pb).buf, nullptr);
}

TEST(Displays, FalseColourHues) {
  const IMGGRY in(1, 7, 200, 200, 200, 200, 200, 200, 90);
  const IMGFLT v(1, 8, 1.0, 0.5, 0.0, 2.0, -0.5, 1e30, 0.25, 0.75);  // last one reads fundo
  IMGGRY inf = in;
  inf.fundo = 33;
  // The expected hue is 170 - round(170 v) clamped to 0..255, so 0.25 gives 170 - 43 = 127 and
  // -0.5 gives 255. A value of exactly 0 gives black. Intensity comes from inf, and column 7 lies
  // past its 7 columns, so it reads fundo 33.
  const IMGCOR r = falsecolour(inf, v);
  ASSERT_EQ(r.nc, 8);
  const int hue[] = {0, 85, -1, 0, 255, 0, 127, 42};
  const int inten[] = {200, 200, 0, 200, 200, 200, 90, 33};
  for (int j = 0; j < 8; j++) {
    const COR want = hue[j] < 0 ? COR(0, 0, 0) : hsi2rgb(COR(BYTE(hue[j]), 255, BYTE(inten[j])), 0);
    EXPECT_EQ(r(0, j), want) << j;
  }
  EXPECT_EQ(r.fundo, COR(0, 0, 0));
}

TEST(Displays, FalseColourOfNotANumberOrHugeIsSound) {
  // NaN of either sign gives black, and huge values clamp to hue 255 or 0 instead of overflowing.
  const IMGFLT v(1, 4, NaN, -NaN, -1e30, 3.0e38);
  const IMGCOR r = falsecolour(IMGGRY(1, 4, 255), v);
  EXPECT_EQ(r(0, 0), COR(0, 0, 0));
  EXPECT_EQ(r(0, 1), COR(0, 0, 0));
  EXPECT_EQ(r(0, 2), hsi2rgb(COR(255, 255, 255), 0));
  EXPECT_EQ(r(0, 3), hsi2rgb(COR(0, 255, 255), 0));
}

TEST(Displays, PhaseColourHues) {
  // Pixels are i, -1, 0, 1, -i, (1, -1e-30) and (NaN, 1). Quarter turns give hues 64, 128 and 192,
  // an angle just below a full turn gives 255, and zero or NaN gives black.
  const IMGCPX z(1, 7, CPX(0, 1), -1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, -1.0, 1.0, -1e-30, NaN, 1.0);
  const IMGCOR r = phasecolour(IMGGRY(1, 7, 150), z);
  const int hue[] = {64, 128, -1, 0, 192, 255, -1};
  for (int j = 0; j < 7; j++) {
    const COR want = hue[j] < 0 ? COR(0, 0, 0) : hsi2rgb(COR(BYTE(hue[j]), 255, 150), 0);
    EXPECT_EQ(r(0, j), want) << j;
  }
  EXPECT_EQ(phasecolour(IMGGRY(1, 1, 9), IMGCPX(1, 1, CPX(1, NaN)))(0, 0), COR(0, 0, 0));
}

namespace {

std::string rawbytes(const void* p, size_t n) { return std::string(static_cast<const char*>(p), n); }

// Largest channel difference of two equally long byte strings.
int maxdiff(const std::string& a, const std::string& b) {
  // Strings of different lengths report 999, which fails every tolerance used below.
  int m = a.size() == b.size() ? 0 : 999;
  for (size_t i = 0; i < a.size() && i < b.size(); i++) m = std::max(m, std::abs(int(BYTE(a[i])) - int(BYTE(b[i]))));
  return m;
}

// A colour page: smooth gradients with mild noise.
IMGCOR pagina(int nl, int nc) {
  IMGCOR c(nl, nc);
  std::normal_distribution<double> ruido(0, 4);
  auto lim = [](double x) { return BYTE(x < 0 ? 0 : (x > 255 ? 255 : x)); };
  for (int i = 0; i < nl; i++)
    for (int j = 0; j < nc; j++)
      c.lin[i][j] = COR(lim(255.0 * j / nc + ruido(rng)), lim(255.0 * i / nl + ruido(rng)),
                        lim(128 + 100 * std::sin(0.05 * (i + j)) + ruido(rng)));
  return c;
}

// Planar Y, Cb, Cr of a colour image holding (Y, Cb, Cr) per pixel.
std::string planar(const IMGCOR& c) {
  // This is the yuv444p plane order: all Y bytes, then all Cb, then all Cr.
  std::string s(size_t(3 * c.n), '\0');
  for (int k = 0; k < c.n; k++) {
    s[size_t(k)] = char(c.buf[k].r);
    s[size_t(c.n + k)] = char(c.buf[k].g);
    s[size_t(2 * c.n + k)] = char(c.buf[k].b);
  }
  return s;
}

}  // namespace

// ffmpeg's BT.601 studio-range conversions agree within one level, 4:4:4 and
// 4:2:0 (area averaging forward, nearest chroma back).
TEST(Yuv, WithinOneLevelOfFfmpeg) {
  // The test is skipped, not failed, when the shell cannot find ffmpeg.
  if (runshell("command -v ffmpeg >/dev/null 2>&1") != 0) GTEST_SKIP() << "no ffmpeg";
  const std::string d = scratchdir();
  const int nl = 96, nc = 128;
  const std::string sz = " -s " + std::to_string(nc) + "x" + std::to_string(nl) + " ";
  // accurate_rnd and bitexact are set so ffmpeg's rounding is repeatable. full_chroma_int is set
  // so the chroma is not interpolated on the RGB side.
  const std::string fl = "flags=accurate_rnd+bitexact+full_chroma_int";
  const std::string ff = "ffmpeg -v error -y -f rawvideo -pix_fmt ";
  const std::string to = "scale=out_color_matrix=bt601:out_range=tv:";
  const std::string from = "scale=in_color_matrix=bt601:in_range=tv:";
  for (int t = 0; t < 2; t++) {
    const IMGCOR c = t == 0 ? corimg(nl, nc) : pagina(nl, nc);
    // The pixel buffer is written as 3 n raw bytes, which ffmpeg reads as rgb24.
    writefile(d + "/c.rgb", rawbytes(c.buf, size_t(3 * c.n)));
    ASSERT_EQ(runshell(ff + "rgb24" + sz + "-i " + d + "/c.rgb -vf " + to + fl +
                       " -pix_fmt yuv444p -f rawvideo " + d + "/c444.yuv"),
              0);
    const IMGCOR y = rgb2ycbcr(c);
    EXPECT_LE(maxdiff(planar(y), readfile(d + "/c444.yuv")), 1) << t;
    writefile(d + "/y444.yuv", planar(y));
    ASSERT_EQ(runshell(ff + "yuv444p" + sz + "-i " + d + "/y444.yuv -vf " + from + fl +
                       " -pix_fmt rgb24 -f rawvideo " + d + "/back.rgb"),
              0);
    const IMGCOR r = ycbcr2rgb(y);
    EXPECT_LE(maxdiff(rawbytes(r.buf, size_t(3 * r.n)), readfile(d + "/back.rgb")), 1) << t;

    // The area flag averages each 2 x 2 block, the forward rule cor2yuv is held to. The way back
    // uses neighbor, which repeats each chroma sample over its block.
    ASSERT_EQ(runshell(ff + "rgb24" + sz + "-i " + d + "/c.rgb -vf " + to + "flags=area+accurate_rnd+bitexact+full_chroma_int" +
                       " -pix_fmt yuv420p -f rawvideo " + d + "/c420.yuv"),
              0);
    const IMGYUV a = cor2yuv(c);
    // The IMGYUV buffer is compared byte for byte with the yuv420p file, so its Y, U, V plane
    // order must match.
    EXPECT_LE(maxdiff(rawbytes(a.img.buf, size_t(a.img.n)), readfile(d + "/c420.yuv")), 1) << t;
    writefile(d + "/a420.yuv", rawbytes(a.img.buf, size_t(a.img.n)));
    ASSERT_EQ(runshell(ff + "yuv420p" + sz + "-i " + d + "/a420.yuv -vf " + from +
                       "flags=neighbor+accurate_rnd+bitexact+full_chroma_int -pix_fmt rgb24 -f rawvideo " + d + "/b420.rgb"),
              0);
    const IMGCOR b = yuv2cor(a);
    EXPECT_LE(maxdiff(rawbytes(b.buf, size_t(3 * b.n)), readfile(d + "/b420.rgb")), 1) << t;
  }
}

namespace {

// Every colour once, or every `passo`-th: pixel k is colour k passo, that is
// ((k passo) >> 16, ((k passo) >> 8) & 255, (k passo) & 255).
IMGCOR todas(int passo) {
  // With passo = 1 this is 4096 x 4096 = 2^24 pixels, one per 24-bit colour. With passo = 7 the
  // width is ceil(4096 / 7) = 586.
  IMGCOR a(4096, (4096 + passo - 1) / passo);
  for (int k = 0; k < a.n; k++) {
    const int x = k * passo;
    a.buf[k] = COR(BYTE(x >> 16), BYTE(x >> 8), BYTE(x));
  }
  return a;
}

// The whole-image form against the pixel rule on those colours.
template <class F, class G>
::testing::AssertionResult igualtodas(F whole, G pixel, int passo = 1) {
  const IMGCOR c = todas(passo);
  const IMGCOR r = whole(c);
  for (int k = 0; k < r.n; k++)
    if (r.buf[k] != pixel(c.buf[k])) return ::testing::AssertionFailure() << "colour " << k * passo;
  return ::testing::AssertionSuccess();
}

}  // namespace

TEST(FastForms, YCbCrEqualsThePixelRuleOnEveryInput) {
  EXPECT_TRUE(igualtodas([](const IMGCOR& c) { return rgb2ycbcr(c); }, [](COR x) { return rgb2ycbcr(x); }));
  EXPECT_TRUE(igualtodas([](const IMGCOR& c) { return ycbcr2rgb(c); }, [](COR x) { return ycbcr2rgb(x); }));
  // 4:2:0 of every colour against the whole-image forms checked above: luma
  // per pixel, chroma of each block's mean colour, back with each chroma
  // sample over its block.
  const IMGCOR all = todas(1), yc = rgb2ycbcr(all), rgb = ycbcr2rgb(all);
  // idx is a colour's position in todas(1), so rgb.buf[idx(s)] is the per-pixel ycbcr2rgb of
  // sample s.
  auto idx = [](COR x) { return (x.r << 16) | (x.g << 8) | x.b; };
  const IMGYUV a = cor2yuv(all);
  const IMGCOR b = yuv2cor(a);
  for (int i = 0; i < all.nl; i++)
    for (int j = 0; j < all.nc; j++) {
      const COR s = amostra(a, i, j);
      if (s.r != yc.lin[i][j].r || b.lin[i][j] != rgb.buf[idx(s)]) FAIL() << i << " " << j;
      if (i % 2 || j % 2) continue;
      // Only the even corner of each block checks chroma; the block mean truncates each channel,
      // as cor2yuv must.
      const COR p = all.lin[i][j], q = all.lin[i][j + 1], t = all.lin[i + 1][j], u = all.lin[i + 1][j + 1];
      const COR m(BYTE((p.r + q.r + t.r + u.r) / 4), BYTE((p.g + q.g + t.g + u.g) / 4),
                  BYTE((p.b + q.b + t.b + u.b) / 4));
      if (s.g != rgb2cb(m) || s.b != rgb2cr(m)) FAIL() << i << " " << j;
    }
  // Chroma of uniform 2 x 2 blocks: every colour whose red level is a
  // multiple of 5.
  IMGCOR q(512, 512);
  for (int r = 0; r < 256; r += 5) {
    for (int i = 0; i < 512; i++)
      for (int j = 0; j < 512; j++) q.lin[i][j] = COR(BYTE(r), BYTE(i / 2), BYTE(j / 2));
    const IMGYUV c = cor2yuv(q);
    for (int i = 0; i < 512; i += 2)
      for (int j = 0; j < 512; j += 2)
        if (amostra(c, i, j) != yc.buf[idx(q.lin[i][j])]) FAIL() << r << " " << i << " " << j;
  }
}

// Every input for the usual shifts, every seventh colour for the shifts that
// leave 0..1 after the one wrap.
TEST(FastForms, HsiEqualsThePixelRuleOnEveryInput) {
  for (int k : {0, 1, -1, -4}) {
    // Shifts 0 and 1 check every colour; -1 and -4 check every seventh.
    const int passo = k == 0 || k == 1 ? 1 : 7;
    EXPECT_TRUE(igualtodas([k](const IMGCOR& c) { return rgb2hsi(c, k); }, [k](COR x) { return rgb2hsi(x, k); },
                           passo))
        << k;
    EXPECT_TRUE(igualtodas([k](const IMGCOR& c) { return hsi2rgb(c, k); }, [k](COR x) { return hsi2rgb(x, k); },
                           passo))
        << k;
  }
}

// Large displays paint through a table of hsi2rgb at full saturation.
TEST(FastForms, DisplaysEqualThePixelRule) {
  const int nl = 300, nc = 280;
  const IMGGRY in = gryimg(nl, nc);
  IMGFLT v(nl, nc);
  IMGCPX z(nl, nc);
  std::uniform_real_distribution<float> u(-0.2f, 1.2f);
  for (int k = 0; k < v.n; k++) {
    v.buf[k] = u(rng);
    z.buf[k] = CPX(u(rng) - 0.5f, u(rng) - 0.5f);
  }
  const IMGCOR f = falsecolour(in, v), p = phasecolour(in, z);
  for (int k = 0; k < v.n; k++) {
    // The reference hue for falsecolour: 170 - round(170 v), clamped to 0..255.
    double h = 170 - std::floor(170 * double(v.buf[k]) + 0.5);
    h = h < 0 ? 0 : (h > 255 ? 255 : h);
    ASSERT_EQ(f.buf[k], hsi2rgb(COR(BYTE(h), 255, in.buf[k]), 0)) << k;
    const IMGCOR one = phasecolour(IMGGRY(1, 1, in.buf[k]), IMGCPX(1, 1, z.buf[k]));  // the plain path
    ASSERT_EQ(p.buf[k], one.buf[0]) << k;
  }
}
