/*
 * Checks rotate on grey, float and complex images, and rotscale on grey, float and colour images.
 * The checks compare against refgira, a per-pixel loop that reads every sample through the access,
 * and against SciPy map_coordinates calls built by amostra and amostrapy. Pixel (i, j) is at x = j
 * - cc, y = lc - i, so y grows upward. Each result pixel is rotated back into the source and
 * sampled by nearest neighbour or bilinearly. Death tests pin the error text and show which
 * argument is checked first.
 */
#include "process/rotate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>
#include "process/resize.h"
#include "tests/process/filtertest.h"
#include "tests/process/pyref.h"

using namespace filtertest;

namespace {

const double PI = 3.141592653589793;

// Literal rotate(IMGGRY) of a result already sized: x outer, y inner, every
// read through the access with the mode.
void refgira(const IMGGRY& a, IMGGRY& r, double t, char interp, char modo) {
  // x covers the result columns and y covers the rows from bottom to top. Each target point is
  // turned by -t: at t = 90 degrees, X = y and Y = -x.
  for (int x = -r.cc; x <= r.nc - r.cc - 1; x++)
    for (int y = r.lc - r.nl + 1; y <= r.lc; y++) {
      const double X = x * cos(t) + y * sin(t), Y = -x * sin(t) + y * cos(t);
      BYTE v;
      if (interp == 'n') {
        v = a(int(floor(X + 0.5)), int(floor(Y + 0.5)), modo);
      } else {
        const int kx = int(floor(X)), ky = int(floor(Y));
        const double p = X - kx, q = Y - ky;
        const double s = (1 - p) * (1 - q) * a(kx, ky, modo) + (1 - p) * q * a(kx, ky + 1, modo) +
                         p * (1 - q) * a(kx + 1, ky, modo) + p * q * a(kx + 1, ky + 1, modo);
        // Bilinear sums are clamped to 0..255 and rounded half up.
        v = s < 0 ? 0 : s > 255 ? 255 : BYTE(floor(s + 0.5));
      }
      r(r.lc - y, r.cc + x) = v;
    }
}

// %.17g writes a double with enough digits to be read back into Python unchanged.
std::string num(double v) {
  char b[64];
  snprintf(b, sizeof b, "%.17g", v);
  return b;
}

// A call of SciPy's bilinear sampling of A at (lc - Y, cc + X) for every pixel
// of the result r; the script's results are concatenated in `r`.
std::string amostra(const std::string& A, const IMGFLT& a, const IMGFLT& r, double t, double f,
                    const std::string& modo, double cval) {
  return "r.extend(amostra(" + A + ", " + std::to_string(r.nl) + ", " + std::to_string(r.nc) + ", " +
         std::to_string(r.lc) + ", " + std::to_string(r.cc) + ", " + num(f) + ", " + num(t) + ", " +
         std::to_string(a.lc) + ", " + std::to_string(a.cc) + ", '" + modo + "', " + num(cval) + "))\n";
}

// For result pixel (l, j), u and v are its x and y divided by the scale f, turned back by t and
// sampled at row lc - Y, column cc + X with order 1. r collects the calls that amostra appends.
const char* amostrapy =
    "def amostra(A, nl, nc, rlc, rcc, f, t, lc, cc, modo, cval):\n"
    "    l, j = np.mgrid[0:nl, 0:nc]\n"
    "    u = (j - rcc) / f\n"
    "    v = (rlc - l) / f\n"
    "    X = u * np.cos(t) + v * np.sin(t)\n"
    "    Y = -u * np.sin(t) + v * np.cos(t)\n"
    "    return nd.map_coordinates(A, [lc - Y, cc + X], order=1, mode=modo, cval=cval).ravel()\n"
    "r = []\n";

}  // namespace

TEST(Rotate, ZeroAngleCopiesAndQuarterTurnIsRot90) {
  const IMGGRY a = grisaleat(3, 5);
  const IMGGRY z = rotate(a, 0, 'n', 'm', 'C');
  EXPECT_TRUE(iguais(z, a));
  for (char interp : {'n', 'b'}) {
    const IMGGRY r = rotate(a, 90, interp, 'a', 'C');
    ASSERT_EQ(r.nl, 5);
    ASSERT_EQ(r.nc, 3);
    // The 5 x 3 result has its origin at the centre, ((5 - 1) / 2, (3 - 1) / 2).
    EXPECT_EQ(r.lc, 2);
    EXPECT_EQ(r.cc, 1);
    for (int i = 0; i < 5; i++)
      for (int j = 0; j < 3; j++) EXPECT_EQ(r(i, j), a(j, 4 - i)) << interp << i << j;  // numpy.rot90
  }
  const IMGFLT f = rotate(IMGFLT(a), 90, 'n', 'a');
  EXPECT_EQ(f.nl, 5);
}

TEST(Rotate, LettersAndEmptyResults) {
  const IMGGRY a = grisaleat(4, 4);
  // Size letters 'q' and 'z' give an empty image, unknown interpolation letters 'c' and 'x' die,
  // and an unknown access mode dies with its own message.
  const IMGGRY q = rotate(a, 30, 'b', 'q', 'C');
  EXPECT_EQ(q.nl, 0);
  EXPECT_EQ(q.nc, 0);
  EXPECT_EQ(rotate(IMGFLT(a), 30, 'c', 'z').n, 0);
  EXPECT_DEATH(rotate(a, 30, 'c', 'm', 'C'), "Erro inesperado");
  EXPECT_DEATH(rotate(IMGCPX(a), 30, 'x', 'a'), "Erro inesperado");
  EXPECT_DEATH(rotate(a, 30, 'n', 'm', 'w'), "Erro: Modo de acesso invalido");
}

// The inside blocks are read straight from the rows; the result must be
// that of reading every sample through the access.
TEST(Rotate, GreyMatchesLiteral) {
  for (const TAM& t : {TAM{1, 1}, TAM{7, 4}, TAM{23, 31}})
    for (double ang : {0.0, 7.0, 33.3, 90.0, -135.0, 271.0})
      for (char interp : {'n', 'b'})
        for (char modo : {'C', 'X', 'n'}) {
          IMGGRY a = grisaleat(t.nl, t.nc);
          // Moving the row origin off centre checks that both paths turn about (lc, cc) and not
          // about the centre.
          a.lc = t.nl / 3;
          for (char tam : {'m', 'a'}) {
            const IMGGRY r = rotate(a, ang, interp, tam, modo);
            // ref copies r only to inherit its size and origin; it is zeroed before refgira fills
            // it.
            IMGGRY ref = r;
            ref.preenche(0);
            refgira(a, ref, ang * 2 * PI / 360, interp, modo);
            EXPECT_TRUE(iguais(r, ref)) << t.nl << "x" << t.nc << " " << ang << interp << modo << tam;
          }
        }
}

// A complex image with zero imaginary part must rotate like its real part, within 1e-4, and keep
// an imaginary part of exactly 0.
TEST(Rotate, ComplexFollowsTheRealPart) {
  IMGFLT a(9, 8);
  for (int i = 0; i < a.n; i++) a.buf[i] = FLT(sorteia(0, 100));
  IMGCPX c(a);
  const IMGCPX r = rotate(c, 20, 'b', 'a');
  const IMGFLT rf = rotate(a, 20, 'b', 'a');
  ASSERT_EQ(r.n, rf.n);
  for (int i = 0; i < r.n; i++) {
    EXPECT_NEAR(r.buf[i].real(), rf.buf[i], 1e-4);
    EXPECT_EQ(r.buf[i].imag(), 0);
  }
}

TEST(Rotscale, EnlargeAndShrink) {
  IMGGRY a = grisaleat(7, 7);
  a.fundo = 200;
  IMGGRY d(9, 11);
  rotscale(a, d, 0, 2, 'C');
  IMGGRY ref(9, 11);
  for (int i = 0; i < 9; i++)
    for (int j = 0; j < 11; j++) {
      // At factor 2 and angle 0, each destination pixel reads the source at half its x and y,
      // bilinearly with border 'C' and fundo 200.
      const double X = (j - d.cc) / 2.0, Y = (d.lc - i) / 2.0;
      const int kx = int(floor(X)), ky = int(floor(Y));
      const double p = X - kx, q = Y - ky;
      const double s = (1 - p) * (1 - q) * a(kx, ky, 'C') + (1 - p) * q * a(kx, ky + 1, 'C') +
                       p * (1 - q) * a(kx + 1, ky, 'C') + p * q * a(kx + 1, ky + 1, 'C');
      // No clamp is needed: bilinear weights are convex, so s stays within 0..255.
      ref(i, j) = BYTE(floor(s + 0.5));
    }
  for (int i = 0; i < d.n; i++) EXPECT_EQ(d.buf[i], ref.buf[i]) << i;
  // A factor below 1 shrinks first: grey to ceil(f n) keeping fundo, FLT to
  // floor(f n + 0.5) losing it; then the turn at factor 1.
  for (double ang : {0.0, 25.0}) {
    // The 7 x 7 grey image shrinks by 0.3 to 3 x 3 with centred origins, and each intermediate
    // takes a's fundo, since border 'C' reads it during the turn.
    IMGGRY s3(3, 7);
    s3.lc = 1;
    s3.cc = 3;
    resampley(a, s3, 0.3, 'C');
    s3.fundo = a.fundo;
    IMGGRY s33(3, 3);
    s33.lc = 1;
    s33.cc = 1;
    resamplex(s3, s33, 0.3, 'C');
    s33.fundo = a.fundo;
    IMGGRY e(6, 6), er(6, 6);
    rotscale(a, e, ang, 0.3, 'C');
    rotscale(s33, er, ang, 1, 'C');
    EXPECT_TRUE(iguais(e, er)) << ang;
    // The float shrink gives floor(2.1 + 0.5) = 2 samples per axis, with border 'X' in both passes
    // even though rotscale is called with 'C'.
    IMGFLT fa(a);
    fa.fundo = 0.7f;
    IMGFLT f2(2, 7);
    f2.lc = 1;
    f2.cc = 3;
    resampley(fa, f2, 0.3, 'X');
    IMGFLT f22(2, 2);
    f22.lc = 1;
    f22.cc = 1;
    resamplex(f2, f22, 0.3, 'X');
    IMGFLT g(6, 6), gr(6, 6);
    rotscale(fa, g, ang, 0.3, 'C');
    rotscale(f22, gr, ang, 1, 'C');
    EXPECT_TRUE(iguais(g, gr)) << ang;
  }
}

TEST(Rotscale, ColourIsBlackOutside) {
  IMGCOR a(6, 5);
  for (int i = 0; i < a.n; i++) a.buf[i] = COR(BYTE(sorteia(1, 255)), BYTE(sorteia(1, 255)), BYTE(sorteia(1, 255)));
  a.fundo = COR(255, 255, 255);
  IMGCOR d(14, 14);
  d.lc = 3;
  d.fundo = COR(9, 9, 9);
  // The result's fundo becomes black, overwriting both d's 9, 9, 9 and a's white; lc = 3 is kept,
  // and a far corner outside the source is black.
  rotscale(a, d, 40, 1.2, 'C');
  EXPECT_TRUE(d.fundo == COR(0, 0, 0));
  EXPECT_EQ(d.lc, 3);
  EXPECT_TRUE(d(13, 13) == COR(0, 0, 0));
  IMGGRY verde(6, 5), dv(14, 14);
  for (int i = 0; i < a.n; i++) verde.buf[i] = a.buf[i].g;
  dv.lc = 3;
  // The green channel of the colour result must equal a grey rotscale of the green plane.
  rotscale(verde, dv, 40, 1.2, 'C');
  for (int i = 0; i < d.n; i++) EXPECT_EQ(d.buf[i].g, dv.buf[i]) << i;
}

TEST(RotscaleDeath, Messages) {
  IMGGRY a(5, 5, BYTE(3)), d(5, 5);
  IMGFLT f(5, 5, 1.0f), df(5, 5);
  IMGCOR c(5, 5), dc(5, 5);
  EXPECT_DEATH(rotscale(a, d, 10, 0, 'C'), "Erro: Fator<=0.0");
  EXPECT_DEATH(rotscale(a, d, 10, NAN, 'X'), "Erro: Fator<=0.0");
  // With both factor 0 and border 'N', the border message wins, so the border is checked before
  // the factor, for grey and for colour.
  EXPECT_DEATH(rotscale(a, d, 10, 0, 'N'), "Erro: Borda deve ser C ou X \\(default\\)");
  EXPECT_DEATH(rotscale(c, dc, 10, 0, 'N'), "Erro: Borda deve ser C ou X \\(default\\)");
  EXPECT_DEATH(rotscale(c, dc, 10, -1, 'C'), "Erro: Fator<=0.0");
  EXPECT_DEATH(rotscale(f, df, 10, -1, 'C'), "Erro: Fator<=0.0");
  EXPECT_DEATH(rotscale(f, df, 10, 1, 'k'), "Erro: Modo de acesso invalido");
}

TEST(Rotate, MatchesSciPy) {
  PRECISA_SCIPY();
  IMGFLT a(21, 17);
  for (int i = 0; i < a.n; i++) a.buf[i] = FLT(sorteia(0, 255));  // also exact as grey
  // fundo 37 is the cval of grid-constant; border 'X' corresponds to mode nearest.
  a.fundo = 37;
  a.lc = 8;
  a.cc = 5;
  const std::string A = "x.reshape(21, 17)";
  // rotate(IMGFLT), fundo outside.
  const IMGFLT r = rotate(a, 31, 'b', 'a');
  std::string script = std::string(amostrapy) + amostra(A, a, r, 31 / 180.0 * PI, 1, "grid-constant", 37);
  // rotscale(IMGFLT) enlarging with 'X' and with 'C'.
  IMGFLT d[2] = {IMGFLT(40, 30), IMGFLT(40, 30)};
  const char modos[2] = {'X', 'C'};
  for (int k = 0; k < 2; k++) {
    d[k].lc = 22;
    // lc = 22 places the destination origin off centre, and angle -58 turns the other way.
    rotscale(a, d[k], -58, 1.7, modos[k]);
    script += amostra(A, a, d[k], -58 * 2 * PI / 360, 1.7, k == 0 ? "nearest" : "grid-constant", 37);
  }
  // Grey: within 1, on at most 1 % of the pixels.
  const IMGGRY g(a);
  // gc copies a's integer values, origin and fundo, so the same SciPy input x serves the grey
  // case.
  IMGGRY gc = g;
  for (int i = 0; i < g.n; i++) gc.buf[i] = BYTE(a.buf[i]);
  gc.lc = a.lc;
  gc.cc = a.cc;
  gc.fundo = 37;
  const IMGGRY rg = rotate(gc, 12, 'b', 'm', 'C');
  // rgf has no pixels of interest; it only gives amostra the grey result's size and origin.
  IMGFLT rgf(rg.nl, rg.nc);
  rgf.lc = rg.lc;
  rgf.cc = rg.cc;
  script += amostra(A, a, rgf, 12 * 2 * PI / 360, 1, "grid-constant", 37);
  const std::vector<double> ref = pyref::roda(script, pyref::pixels(a));
  // ref holds the four sampled results back to back in the order the script lines were added.
  ASSERT_EQ(int(ref.size()), r.n + d[0].n + d[1].n + rg.n);
  size_t p = 0;
  // The tolerance is 2e-6 of the byte range 255.
  for (int i = 0; i < r.n; i++, p++) EXPECT_NEAR(r.buf[i], ref[p], 2e-6 * 255) << i;
  for (int k = 0; k < 2; k++)
    for (int i = 0; i < d[k].n; i++, p++) EXPECT_NEAR(d[k].buf[i], ref[p], 2e-6 * 255) << modos[k] << i;
  int fora = 0;
  for (int i = 0; i < rg.n; i++, p++) {
    EXPECT_LE(fabs(rg.buf[i] - ref[p]), 1.0) << i;
    // fora counts grey pixels that differ from SciPy's value rounded half up.
    fora += fabs(rg.buf[i] - floor(ref[p] + 0.5)) > 0;
  }
  EXPECT_LE(fora, rg.n / 100);
}
