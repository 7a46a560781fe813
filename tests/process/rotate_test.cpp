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
        v = s < 0 ? 0 : s > 255 ? 255 : BYTE(floor(s + 0.5));
      }
      r(r.lc - y, r.cc + x) = v;
    }
}

std::string num(double v) {
  char b[64];
  snprintf(b, sizeof b, "%.17g", v);
  return b;
}

// SciPy's bilinear sampling of the source at (lc - Y, cc + X) for every pixel
// of a result of size r with origin (rlc, rcc).
std::string amostragem(const IMGFLT& a, const IMGFLT& r, double t, double f, const std::string& modo, double cval) {
  return "A = x.reshape(" + std::to_string(a.nl) + ", " + std::to_string(a.nc) + ")\n"
         "l, j = np.mgrid[0:" + std::to_string(r.nl) + ", 0:" + std::to_string(r.nc) + "]\n"
         "u = (j - " + std::to_string(r.cc) + ") / " + num(f) + "\n"
         "v = (" + std::to_string(r.lc) + " - l) / " + num(f) + "\n"
         "t = " + num(t) + "\n"
         "X = u * np.cos(t) + v * np.sin(t)\n"
         "Y = -u * np.sin(t) + v * np.cos(t)\n"
         "r = nd.map_coordinates(A, [" + std::to_string(a.lc) + " - Y, " + std::to_string(a.cc) + " + X], order=1, "
         "mode='" + modo + "', cval=" + num(cval) + ")\n";
}

}  // namespace

TEST(Rotate, ZeroAngleCopiesAndQuarterTurnIsRot90) {
  const IMGGRY a = grisaleat(3, 5);
  const IMGGRY z = rotate(a, 0, 'n', 'm', 'C');
  EXPECT_TRUE(iguais(z, a));
  for (char interp : {'n', 'b'}) {
    const IMGGRY r = rotate(a, 90, interp, 'a', 'C');
    ASSERT_EQ(r.nl, 5);
    ASSERT_EQ(r.nc, 3);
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
          a.lc = t.nl / 3;
          for (char tam : {'m', 'a'}) {
            const IMGGRY r = rotate(a, ang, interp, tam, modo);
            IMGGRY ref = r;
            ref.preenche(0);
            refgira(a, ref, ang * 2 * PI / 360, interp, modo);
            EXPECT_TRUE(iguais(r, ref)) << t.nl << "x" << t.nc << " " << ang << interp << modo << tam;
          }
        }
}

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
      const double X = (j - d.cc) / 2.0, Y = (d.lc - i) / 2.0;
      const int kx = int(floor(X)), ky = int(floor(Y));
      const double p = X - kx, q = Y - ky;
      const double s = (1 - p) * (1 - q) * a(kx, ky, 'C') + (1 - p) * q * a(kx, ky + 1, 'C') +
                       p * (1 - q) * a(kx + 1, ky, 'C') + p * q * a(kx + 1, ky + 1, 'C');
      ref(i, j) = BYTE(floor(s + 0.5));
    }
  for (int i = 0; i < d.n; i++) EXPECT_EQ(d.buf[i], ref.buf[i]) << i;
  // A factor below 1 shrinks first: grey to ceil(f n) keeping fundo, FLT to
  // floor(f n + 0.5) losing it; then the turn at factor 1.
  for (double ang : {0.0, 25.0}) {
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
  rotscale(a, d, 40, 1.2, 'C');
  EXPECT_TRUE(d.fundo == COR(0, 0, 0));
  EXPECT_EQ(d.lc, 3);
  EXPECT_TRUE(d(13, 13) == COR(0, 0, 0));
  IMGGRY verde(6, 5), dv(14, 14);
  for (int i = 0; i < a.n; i++) verde.buf[i] = a.buf[i].g;
  dv.lc = 3;
  rotscale(verde, dv, 40, 1.2, 'C');
  for (int i = 0; i < d.n; i++) EXPECT_EQ(d.buf[i].g, dv.buf[i]) << i;
}

TEST(RotscaleDeath, Messages) {
  IMGGRY a(5, 5, BYTE(3)), d(5, 5);
  IMGFLT f(5, 5, 1.0f), df(5, 5);
  IMGCOR c(5, 5), dc(5, 5);
  EXPECT_DEATH(rotscale(a, d, 10, 0, 'C'), "Erro: Fator<=0.0");
  EXPECT_DEATH(rotscale(a, d, 10, NAN, 'X'), "Erro: Fator<=0.0");
  EXPECT_DEATH(rotscale(a, d, 10, 0, 'N'), "Erro: Borda deve ser C ou X \\(default\\)");
  EXPECT_DEATH(rotscale(c, dc, 10, 0, 'N'), "Erro: Borda deve ser C ou X \\(default\\)");
  EXPECT_DEATH(rotscale(c, dc, 10, -1, 'C'), "Erro: Fator<=0.0");
  EXPECT_DEATH(rotscale(f, df, 10, -1, 'C'), "Erro: Fator<=0.0");
  EXPECT_DEATH(rotscale(f, df, 10, 1, 'k'), "Erro: Modo de acesso invalido");
}

TEST(Rotate, MatchesSciPy) {
  PRECISA_SCIPY();
  IMGFLT a(21, 17);
  for (int i = 0; i < a.n; i++) a.buf[i] = FLT(sorteiad(0, 255));
  a.fundo = 37;
  a.lc = 8;
  a.cc = 5;
  // rotate(IMGFLT), fundo outside.
  const IMGFLT r = rotate(a, 31, 'b', 'a');
  std::vector<double> ref = pyref::roda(amostragem(a, r, 31 / 180.0 * PI, 1, "grid-constant", 37), pyref::pixels(a));
  ASSERT_EQ(int(ref.size()), r.n);
  for (int i = 0; i < r.n; i++) EXPECT_NEAR(r.buf[i], ref[i], 2e-6 * 255) << i;
  // rotscale(IMGFLT) enlarging with 'X' and with 'C'.
  for (char modo : {'X', 'C'}) {
    IMGFLT d(40, 30);
    d.lc = 22;
    rotscale(a, d, -58, 1.7, modo);
    ref = pyref::roda(amostragem(a, d, -58 * 2 * PI / 360, 1.7, modo == 'X' ? "nearest" : "grid-constant", 37),
                      pyref::pixels(a));
    ASSERT_EQ(int(ref.size()), d.n);
    for (int i = 0; i < d.n; i++) EXPECT_NEAR(d.buf[i], ref[i], 2e-6 * 255) << modo << i;
  }
  // Grey: within 1, on at most 1 % of the pixels.
  const IMGGRY g(a);
  const IMGGRY rg = rotate(g, 12, 'b', 'm', 'C');
  IMGFLT gf(g), rgf(rg.nl, rg.nc);
  for (int i = 0; i < gf.n; i++) gf.buf[i] = g.buf[i];
  gf.lc = g.lc;
  gf.cc = g.cc;
  rgf.lc = rg.lc;
  rgf.cc = rg.cc;
  ref = pyref::roda(amostragem(gf, rgf, 12 * 2 * PI / 360, 1, "grid-constant", g.fundo), pyref::pixels(gf));
  int fora = 0;
  for (int i = 0; i < rg.n; i++) {
    EXPECT_LE(fabs(rg.buf[i] - ref[i]), 1.0) << i;
    fora += fabs(rg.buf[i] - floor(ref[i] + 0.5)) > 0;
  }
  EXPECT_LE(fora, rg.n / 100);
}
