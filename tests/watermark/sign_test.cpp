// sign against a literal reference: protection mask from window counts, the
// hole search over the whole window with real distances and strict
// comparisons, stamping pixel by pixel.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "core/base.h"
#include "watermark/plan.h"
#include "watermark/settings.h"
#include "watermark/sign.h"

// Also used by the road tests.
IMGBIN refsign(const IMGBIN& a, const VETORBIT& bits, int tamegpos, int tamegneg, int tamfuropos,
               int tamfuroneg, int semente, std::string& out, IMGBIN* centres);

namespace {

// Whether some pixel equals v in the window of side s (at most 65535) that
// starts at offset start from each pixel, along rows and along columns,
// clipped at the image edges.
std::vector<uint8_t> windowhas(const std::vector<uint8_t>& px, int nl, int nc, int s, int start, uint8_t v) {
  // The row pass keeps a running count of v along each row, and h is 1 when the clipped horizontal
  // window from c + start to c + start + s - 1 holds v. Example: s = 12 and start = -5 cover c - 5
  // to c + 6, so at c = 0 only columns 0 to 6 count.
  std::vector<uint16_t> h(size_t(nl) * nc);
  std::vector<int> pre(nc + 1, 0);
  for (int l = 0; l < nl; l++) {
    const uint8_t* row = &px[size_t(l) * nc];
    for (int c = 0; c < nc; c++) pre[c + 1] = pre[c] + (row[c] == v);
    for (int c = 0; c < nc; c++) {
      const int lo = std::max(c + start, 0), hi = std::min(c + start + s - 1, nc - 1);
      h[size_t(l) * nc + c] = uint16_t(hi >= lo ? std::min(pre[hi + 1] - pre[lo], 1) : 0);
    }
  }
  // The column pass adds those row flags over the clipped vertical window with the same offset, so
  // t is 1 exactly when v occurs somewhere in the s x s square.
  std::vector<uint8_t> t(size_t(nl) * nc);
  std::vector<int> sum(nc);
  for (int l = 0; l < nl; l++) {
    const int lo = std::max(l + start, 0), hi = std::min(l + start + s - 1, nl - 1);
    std::fill(sum.begin(), sum.end(), 0);
    for (int k = lo; k <= hi; k++)
      for (int c = 0; c < nc; c++) sum[c] += h[size_t(k) * nc + c];
    for (int c = 0; c < nc; c++) t[size_t(l) * nc + c] = sum[c] > 0;
  }
  return t;
}

}  // namespace

IMGBIN refsign(const IMGBIN& a, const VETORBIT& bits, int tamegpos, int tamegneg, int tamfuropos,
               int tamfuroneg, int semente, std::string& out, IMGBIN* centres) {
  const int nl = a.nl, nc = a.nc;
  std::vector<uint8_t> px(size_t(nl) * nc);
  for (int l = 0; l < nl; l++)
    for (int c = 0; c < nc; c++) px[size_t(l) * nc + c] = a(l, c);

  IMGBIN plan = makeplan(bits, semente);
  // tbl and tbc are the pixel sides of one grid cell, and offl, offc split the leftover rows and
  // columns evenly: 11 rows over 3 cells give tbl = 3 and offl = 1.
  const int tbl = nl / canonsize, tbc = nc / canonsize;
  const int offl = (nl - canonsize * tbl) / 2, offc = (nc - canonsize * tbc) / 2;

  // Erosion (side tamegneg): white when no black pixel in the window, outside
  // white. Dilation (side tamegpos): white when a white pixel is in the
  // window, outside black. A side of 0 or less: all white / all black.
  std::vector<uint8_t> prot(size_t(nl) * nc);
  {
    const int se = tamegneg, sd = tamegpos;
    std::vector<uint8_t> blacks, whites;
    // The erosion window starts (se - 1) / 2 before the pixel and the dilation window ends (sd -
    // 1) / 2 after it, so they differ for even sides: se = 6 covers c - 2 to c + 3, and sd = 4
    // covers c - 2 to c + 1.
    if (se > 0) blacks = windowhas(px, nl, nc, se, -((se - 1) / 2), 0);
    if (sd > 0) whites = windowhas(px, nl, nc, sd, (sd - 1) / 2 - sd + 1, 1);
    for (size_t k = 0; k < px.size(); k++) {
      const uint8_t e = se > 0 ? blacks[k] == 0 : 1;
      const uint8_t d = sd > 0 ? whites[k] > 0 : 0;
      // A pixel is protected when erosion or dilation would change it: a white pixel with black in
      // the erosion window, or a black pixel with white in the dilation window. With se <= 0 every
      // black pixel is protected, and with sd <= 0 every white one.
      prot[k] = (e != px[k]) || (d != px[k]);
    }
  }
  // Pixels outside the image count as protected, so the search never picks one.
  auto protected_ = [&](int r, int c) { return r < 0 || r >= nl || c < 0 || c >= nc || prot[size_t(r) * nc + c]; };

  std::vector<uint8_t> hole(size_t(nl) * nc, 0);
  int failures = 0;
  // After each hole, an s x s square starting o pixels above and left of it becomes protected,
  // keeping later holes apart. tamegneg = 12 gives s = 6 and o = 3, so rows br - 3 to br + 2;
  // tamegneg 1 or 0 gives s = 0 and no exclusion.
  const int s = tamegneg / 2, o = s / 2;
  for (int i = 0; i < canonsize; i++)
    for (int j = 0; j < canonsize; j++) {
      // Cells set in the plan get no hole. The others are searched in row-major order, so earlier
      // cells claim space first.
      if (plan(i, j)) continue;
      // The cell centre: with offl = 1 and tbl = 3, row i = 2 is centred at 1 + 6 + 1 = 8.
      const int rowc = offl + i * tbl + tbl / 2, colc = offc + j * tbc + tbc / 2;
      double best = infinito;
      int br = -1, bc = -1;
      for (int r = rowc - 2 * tbl; r <= rowc + 2 * tbl; r++)
        for (int c = colc - 2 * tbc; c <= colc + 2 * tbc; c++) {
          // Distances count whole cells, truncated toward zero, so offsets from -(tbl - 1) to tbl
          // - 1 all give 0. Among the nearest pixels the strict < keeps the first unprotected one
          // scanned, top-left first.
          const int qr = (r - rowc) / tbl, qc = (c - colc) / tbc;
          const double d = std::sqrt(double(qr * qr + qc * qc));
          if (d < best && !protected_(r, c)) {
            best = d;
            br = r;
            bc = c;
          }
        }
      // When every pixel of the search window is protected, the cell is counted as a failure and
      // gets no hole.
      if (br < 0) {
        failures++;
        continue;
      }
      // Only the centre is recorded here and px is left unchanged; stamping waits until every hole
      // is chosen.
      hole[size_t(br) * nc + bc] = 1;
      for (int l = br - o; l < br - o + s; l++)
        for (int c = bc - o; c < bc - o + s; c++)
          if (l >= 0 && l < nl && c >= 0 && c < nc) prot[size_t(l) * nc + c] = 1;
    }

  char line[200];
  out.clear();
  snprintf(line, sizeof line, "Um pixel de perm tem dimensao tambkl=%d tambkc=%d\n", tbl, tbc);
  out += line;
  // The failure count covers every unplanned cell but is divided by npositions, so the rate can
  // pass 100: a page where every search fails prints 200.000000%.
  const double rate = 100.0 * failures / npositions;
  // Below 10% the line starts with Aviso, from 10% to below 30% with Cuidado, and from 30% on it
  // has no prefix.
  snprintf(line, sizeof line, "%sNao consegui colocar %f%% dos furos.\n",
           rate < 10 ? "Aviso: " : rate < 30 ? "Cuidado: " : "", rate);
  out += line;

  IMGBIN res(a);
  int nneg = 0, npos = 0;
  for (int r = 0; r < nl; r++)
    for (int c = 0; c < nc; c++) {
      if (!hole[size_t(r) * nc + c]) continue;
      // The colour is read from the input, not from res, so overlapping squares never change each
      // other's choice. A white centre gets a black square of side tamfuroneg, and a black centre
      // a white square of side tamfuropos.
      const bool white = px[size_t(r) * nc + c];
      const int t = white ? tamfuroneg : tamfuropos;
      (white ? nneg : npos)++;
      // The square runs from r - t/2 to r - t/2 + t - 1 and is clipped: t = 3 covers r - 1 to r +
      // 1, and t = 2 covers r - 1 to r.
      for (int l = r - t / 2; l < r - t / 2 + t; l++)
        for (int k = c - t / 2; k < c - t / 2 + t; k++)
          if (l >= 0 && l < nl && k >= 0 && k < nc) res(l, k) = !white;
    }
  snprintf(line, sizeof line, "#Furos marcados: neg (pt/br)=%d   pos (br/pt)=%d\n", nneg, npos);
  out += line;
  if (centres) {
    *centres = IMGBIN(nl, nc, true);
    for (int r = 0; r < nl; r++)
      for (int c = 0; c < nc; c++)
        if (hole[size_t(r) * nc + c]) (*centres)(r, c) = false;
  }
  return res;
}

namespace {

bool sameimage(const IMGBIN& x, const IMGBIN& y) {
  if (x.nl != y.nl || x.nc != y.nc) return false;
  for (int l = 0; l < x.nl; l++)
    for (int c = 0; c < x.nc; c++)
      if (x(l, c) != y(l, c)) return false;
  return true;
}

// A page of text-like strokes, a few solid blocks of ink and, when asked, a
// fine checkerboard (protected everywhere) over the first `checker` columns.
IMGBIN page(int nl, int nc, unsigned seed, int checker = 0) {
  IMGBIN a(nl, nc, true);
  unsigned x = seed;
  auto rnd = [&](int n) {
    // A linear congruential step; rnd(n) takes the state above its low 8 bits modulo n, so one
    // seed always gives the same page.
    x = x * 1664525u + 1013904223u;
    return int((x >> 8) % unsigned(n));
  };
  auto fill = [&](int l0, int c0, int h, int w) {
    for (int l = l0; l < l0 + h && l < nl; l++)
      for (int c = c0; c < c0 + w && c < nc; c++) a(l, c) = false;
  };
  // The number of strokes grows with area: 1100 x 1060 gives 1166000 / 3000 = 388 strokes, each 1
  // to 12 rows by 1 to 4 columns.
  for (int k = 0; k < nl * nc / 3000; k++) fill(rnd(nl), rnd(nc), 1 + rnd(12), 1 + rnd(4));
  for (int k = 0; k < 12; k++) fill(rnd(nl), rnd(nc), 20 + rnd(80), 20 + rnd(80));
  for (int l = 0; l < nl; l++)
    for (int c = 0; c < checker && c < nc; c++) a(l, c) = ((l + c) & 1) != 0;
  return a;
}

VETORBIT headerbits(int count, unsigned seed) {
  VETORBIT v(count + 16);
  // Index i of the first 16 holds bit i of count, lowest first, so 264 sets indexes 3 and 8. The
  // filler cycles through bits 0 to 30 of seed.
  for (int i = 0; i < 16; i++) v(i) = ((count >> i) & 1) != 0;
  for (int k = 0; k < count; k++) v(16 + k) = ((seed >> (k % 31)) & 1) != 0;
  return v;
}

struct SignCase {
  const char* name;
  char preset;
  int nl, nc;
  int kind;  // 0 text page, 1 white, 2 black, 3 text page with a checkerboard band
  int tamegpos, tamegneg, tamfuropos, tamfuroneg;
  int semente;
  int count;
};

class SignTest : public testing::TestWithParam<SignCase> {};

TEST_P(SignTest, MatchesReference) {
  const SignCase sc = GetParam();
  setpreset(sc.preset);
  debugmode = false;
  IMGBIN a = sc.kind == 1   ? IMGBIN(sc.nl, sc.nc, true)
             : sc.kind == 2 ? IMGBIN(sc.nl, sc.nc, false)
                            : page(sc.nl, sc.nc, unsigned(sc.semente), sc.kind == 3 ? sc.nc / 16 : 0);
  a.fundo = 0;  // the mask must not depend on the input's background
  VETORBIT bits = headerbits(sc.count, 0x5a5a1234u);

  std::string want;
  // The reference runs outside the capture, so want is compared only with what sign prints.
  IMGBIN ref = refsign(a, bits, sc.tamegpos, sc.tamegneg, sc.tamfuropos, sc.tamfuroneg, sc.semente, want, nullptr);

  testing::internal::CaptureStdout();
  IMGBIN got = sign(a, bits, sc.tamegpos, sc.tamegneg, sc.tamfuropos, sc.tamfuroneg, sc.semente);
  // Flushing pushes any stdio output still in the buffer into the capture before it is read.
  fflush(stdout);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out, want);
  EXPECT_TRUE(sameimage(got, ref));
  EXPECT_EQ(got.fundo, a.fundo);
  EXPECT_EQ(got.lc, a.lc);
  EXPECT_EQ(got.cc, a.cc);

  // The all-white and all-black pages expect this many holes, all of one colour.
  const int holes = 2 * npositions;
  if (sc.kind == 1) {
    EXPECT_NE(out.find("neg (pt/br)=" + std::to_string(holes) + "   pos (br/pt)=0\n"), std::string::npos);
  }
  if (sc.kind == 2) {
    EXPECT_NE(out.find("neg (pt/br)=0   pos (br/pt)=" + std::to_string(holes) + "\n"), std::string::npos);
  }
  if (sc.kind == 3) {
    // On the checker page the failure line must be the second line and carry the Cuidado prefix,
    // so the rate lies between 10% and 30%.
    EXPECT_EQ(out.find("Cuidado: Nao consegui colocar"), out.find('\n') + 1) << out;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SignTest,
    testing::Values(
        SignCase{"text4", '4', 1100, 1060, 0, 9, 12, 3, 2, 20241, 264},
        SignCase{"text2", '2', 1600, 1300, 0, 9, 12, 3, 2, 77, 0},
        SignCase{"evensides", '2', 1555, 1201, 0, 4, 6, 4, 5, 3, 268},
        SignCase{"oddsides", '2', 1300, 1700, 0, 5, 7, 1, 3, 9, 10},
        SignCase{"noexclusion", '4', 1024, 1030, 0, 9, 1, 3, 2, 11, 1},
        SignCase{"neg0", '2', 1030, 1030, 0, 9, 0, 3, 2, 12, 5},
        SignCase{"white", '2', 512, 512, 1, 9, 12, 3, 2, 20241, 264 - 64},
        SignCase{"black", '4', 1024, 1024, 2, 9, 12, 3, 2, 20241, 0},
        SignCase{"checker", '2', 1200, 1100, 3, 9, 12, 3, 2, 4, 100}),
    [](const testing::TestParamInfo<SignCase>& i) { return std::string(i.param.name); });

// Either dimension below the canonical size, or an empty image, must end the process with status 1
// and exactly this message.
TEST(SignDeathTest, ImageSmallerThanGrid) {
  setpreset('4');
  EXPECT_EXIT(sign(IMGBIN(1023, 2000, true), headerbits(0, 0), 9, 12, 3, 2, 5), testing::ExitedWithCode(1),
              "^Erro: Imagem menor que o tamanho canonico \n$");
  EXPECT_EXIT(sign(IMGBIN(2000, 1023, true), headerbits(0, 0), 9, 12, 3, 2, 5), testing::ExitedWithCode(1),
              "^Erro: Imagem menor que o tamanho canonico \n$");
  EXPECT_EXIT(sign(IMGBIN(0, 0), headerbits(0, 0), 9, 12, 3, 2, 5), testing::ExitedWithCode(1),
              "^Erro: Imagem menor que o tamanho canonico \n$");
}

// tamegpos 0 protects every white pixel: on a white page no hole is placed.
TEST(SignDeathTest, FailureRateTooHigh) {
  setpreset('2');
  EXPECT_EXIT(sign(IMGBIN(600, 600, true), headerbits(0, 0), 0, 12, 3, 2, 5), testing::ExitedWithCode(1),
              "^Erro: Taxa de falha muito alta. Redimensione o sistema \n$");
}

}  // namespace
