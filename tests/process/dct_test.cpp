/*
 * Checks the orthonormal DCT and inverse DCT on vectors and images, the Walsh transform, and the
 * zigzag orders. References come from hand-worked cases and from SciPy scripts run by pyref::roda
 * on the same random inputs passed as one flat list. The test then walks both result lists in the
 * same order and requires every reference value to be consumed. Other tests pin that transforms
 * give identical bits whatever lengths ran before, that Walsh applied twice returns the image, and
 * that bad sizes end the process with the given messages.
 */
#include "process/dct.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>
#include "tests/process/filtertest.h"
#include "tests/process/pyref.h"

using namespace filtertest;

// With orthonormal scaling, a vector of n ones puts everything in X(0) = sqrt(n), for example 2
// when n = 4, with zeros elsewhere. idct then returns the ones.
TEST(Dct, ConstantVectorsAndRoundTrips) {
  for (int n : {1, 2, 3, 4, 5, 8, 9}) {
    VETOR<double> um(n);
    for (int i = 0; i < n; i++) um.v[i] = 1;
    const VETOR<double> X = dct(um);
    EXPECT_NEAR(X(0), sqrt(double(n)), 1e-14) << n;
    for (int k = 1; k < n; k++) EXPECT_NEAR(X(k), 0, 1e-14) << n;
    const VETOR<double> x = idct(X);
    for (int i = 0; i < n; i++) EXPECT_NEAR(x(i), 1, 1e-14) << n;
  }
  for (const VETOR<double>& v : {VETOR<double>(4, 1.0, 2.0, 3.0, 4.0), VETOR<double>(5, 1.0, -2.0, 3.0, 0.5, 7.0)}) {
    const VETOR<double> r = idct(dct(v));
    for (int i = 0; i < v.n(); i++) EXPECT_NEAR(r(i), v(i), 1e-13);
  }
  // An empty vector is not treated as a zero-length transform; it dies with the VETOR index
  // message.
  EXPECT_DEATH(dct(VETOR<double>()), "Erro VETOR::operator\\(\\) - Indice invalido");
  EXPECT_DEATH(idct(VETOR<double>()), "Erro VETOR::operator\\(\\) - Indice invalido");
}

// Plans are kept between calls: a transform gives the same bits whatever
// lengths came before it, short or long.
TEST(Dct, SameBitsAfterOtherLengths) {
  IMGFLT a(8, 8);
  for (int i = 0; i < a.n; i++) a.buf[i] = FLT(sorteiad(-1, 1));
  VETOR<double> x(7);
  for (int i = 0; i < x.n(); i++) x.v[i] = sorteiad(-1, 1);
  const IMGFLT d = dct(a), id = idct(a);
  const VETOR<double> X = dct(x);
  VETOR<double> longo(1500);
  for (int i = 0; i < longo.n(); i++) longo.v[i] = sorteiad(-1, 1);
  // Two rounds interleave a 5 x 9 image, a length-1500 inverse and a length-3 vector before
  // repeating the earlier calls. The results must be equal exactly, not within a tolerance.
  for (int k = 0; k < 2; k++) {
    dct(IMGFLT(5, 9, 1.0f));
    idct(longo);
    dct(VETOR<double>(3, 1.0, 2.0, 3.0));
    EXPECT_TRUE(iguais(dct(a), d));
    EXPECT_TRUE(iguais(idct(a), id));
    const VETOR<double> Y = dct(x);
    for (int i = 0; i < x.n(); i++) EXPECT_EQ(Y.v[i], X.v[i]) << i;
  }
}

TEST(Dct, MatchesSciPy) {
  PRECISA_SCIPY();
  std::vector<int> tams;
  for (int n = 1; n <= 17; n++) tams.push_back(n);
  for (int n : {30, 31, 64, 100, 127}) tams.push_back(n);
  std::vector<double> in;
  std::vector<VETOR<double>> nossos;
  std::string lista;
  for (int n : tams) {
    VETOR<double> x(n);
    // Inputs are appended to in in the order the script slices x. nossos holds dct then idct for
    // each length, matching the order in which the script extends r.
    for (int i = 0; i < n; i++) in.push_back(x.v[i] = sorteiad(-1, 1));
    nossos.push_back(dct(x));
    nossos.push_back(idct(x));
    lista += std::to_string(n) + ",";
  }
  // A 2-D block, rows then columns in single precision.
  IMGFLT a(6, 9);
  for (int i = 0; i < a.n; i++) in.push_back(a.buf[i] = FLT(sorteiad(-1, 1)));
  a.fundo = 3;
  a.lc = 4;
  // fundo 3 and lc 4 are set only so the test can check that both 2-D transforms carry them into
  // their results.
  const IMGFLT d2 = dct(a), i2 = idct(a);
  const std::string script =
      "import scipy.fft as sf\n"
      "r, p = [], 0\n"
      "for n in [" + lista + "]:\n"
      "    v = x[p:p + n]\n"
      "    p += n\n"
      "    r.extend(sf.dct(v, type=2, norm='ortho'))\n"
      "    r.extend(sf.idct(v, type=2, norm='ortho'))\n"
      "A = x[p:].reshape(6, 9)\n"
      "r.extend(sf.dctn(A, type=2, norm='ortho').ravel())\n"
      "r.extend(sf.idctn(A, type=2, norm='ortho').ravel())\n";
  const std::vector<double> ref = pyref::roda(script, in);
  size_t p = 0;
  for (const VETOR<double>& v : nossos)
    for (int i = 0; i < v.n(); i++, p++) {
      ASSERT_LT(p, ref.size());
      // Double vectors must agree to 1e-11; the single-precision 2-D results below are allowed
      // 3e-6.
      EXPECT_NEAR(v(i), ref[p], 1e-11) << "N " << v.n() << " k " << i;
    }
  for (const IMGFLT* m : {&d2, &i2}) {
    EXPECT_EQ(m->fundo, 3);
    EXPECT_EQ(m->lc, 4);
    for (int i = 0; i < m->n; i++, p++) {
      ASSERT_LT(p, ref.size());
      EXPECT_NEAR(m->buf[i], ref[p], 3e-6) << i;
    }
  }
  // Every reference value must be consumed, so a count mismatch between the two sides fails here.
  EXPECT_EQ(p, ref.size());
}

TEST(Walsh, TwoByTwoAndMessages) {
  // The 2 x 2 case is H a H^T / 2 with H rows (1, 1) and (1, -1). For example, w(0, 0) = (1 + 2 +
  // 3 + 5) / 2 = 5.5 and w(1, 1) = (1 - 2 - 3 + 5) / 2 = 0.5.
  const IMGFLT w = walsh(IMGFLT(2, 2, 1.0, 2.0, 3.0, 5.0));
  EXPECT_EQ(w(0, 0), 5.5f);
  EXPECT_EQ(w(0, 1), -1.5f);
  EXPECT_EQ(w(1, 0), -2.5f);
  EXPECT_EQ(w(1, 1), 0.5f);
  // A 3 x 3 image is square but not a power of two. A 4 x 2 image and an empty image both get the
  // square message.
  EXPECT_DEATH(walsh(IMGFLT(3, 3)), "Erro: Imagem deve ser quadrada e de dimensao 2\\^M");
  EXPECT_DEATH(walsh(IMGFLT(4, 2)), "Erro: Imagem deve ser quadrada \n");
  EXPECT_DEATH(walsh(IMGFLT()), "Erro: Imagem deve ser quadrada \n");
}

TEST(Walsh, BitRuleRowsAndSelfInverse) {
  PRECISA_SCIPY();
  const int tams[] = {1, 4, 8, 16};
  std::vector<double> in;
  std::vector<IMGFLT> imgs, res;
  for (int n : tams) {
    IMGFLT a(n, n);
    for (int i = 0; i < a.n; i++) in.push_back(a.buf[i] = FLT(sorteiad(-1, 1)));
    res.push_back(walsh(a));
    imgs.push_back(a);
  }
  // Rows of scipy's (Sylvester) Hadamard matrix picked by the bit rule; then
  // the sign changes of each row.
  const std::vector<double> ref = pyref::roda(
      "from scipy.linalg import hadamard\n"
      "r, p = [], 0\n"
      "for n in [1, 4, 8, 16]:\n"
      "    M = n.bit_length() - 1\n"
      "    g = [sum((bin(u >> (M - 1 - b)).count('1') & 1) << b for b in range(M)) for u in range(n)]\n"
      "    H = hadamard(n)[g]\n"
      "    r.extend((H @ x[p:p + n * n].reshape(n, n) @ H.T / n).ravel())\n"
      "    r.extend((np.diff(H, axis=1) != 0).sum(axis=1))\n"
      "    p += n * n\n",
      in);
  size_t p = 0;
  for (size_t k = 0; k < res.size(); k++) {
    const IMGFLT& w = res[k];
    const int n = w.nl;
    // Each size takes n * n transform values and then n sign-change counts from the reference, so
    // p advances by n * n + n.
    ASSERT_LE(p + n * n + n, ref.size());
    for (int i = 0; i < w.n; i++) EXPECT_NEAR(w.buf[i], ref[p + i], 1e-6) << n << " " << i;
    if (n == 8) {
      const int trocas[] = {0, 1, 2, 3, 5, 4, 7, 6};
      // For n = 8 the rows picked by the bit rule have 0, 1, 2, 3, 5, 4, 7, 6 sign changes, so
      // they are not in sign-change order.
      for (int u = 0; u < 8; u++) EXPECT_EQ(ref[p + 64 + u], trocas[u]) << u;
    }
    p += n * n + n;
    // Since H H^T = n I, applying H a H^T / n twice gives n squared a / n squared = a, so a second
    // walsh returns the input within float error.
    const IMGFLT v = walsh(w);
    for (int i = 0; i < v.n; i++) EXPECT_NEAR(v.buf[i], imgs[k].buf[i], 1e-6);
  }
  EXPECT_EQ(p, ref.size());
}

TEST(Zigzag, Orders) {
  VETOR<int> v;
  // Indices are row-major, so in 4 x 4 the index 4 is (1, 0) and 8 is (2, 0). The path goes right,
  // then down-left, then down, and so on.
  zigzag(4, 4, v);
  const int e44[] = {0, 1, 4, 8, 5, 2, 3, 6, 9, 12, 13, 10, 7, 11, 14, 15};
  ASSERT_EQ(v.n(), 16);
  for (int i = 0; i < 16; i++) EXPECT_EQ(v(i), e44[i]) << i;
  // JPEG's coefficient order.
  const int jpeg[] = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48,
                      41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23,
                      30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};
  zigzag(8, 8, v);
  for (int i = 0; i < 64; i++) EXPECT_EQ(v(i), jpeg[i]) << i;
  VETOR<PONTOI2> p;
  // The PONTOI2 form gives (line, column) pairs. For 3 x 5 the three rows cut the diagonals short.
  zigzag(3, 5, p);
  const int e35[][2] = {{0, 0}, {0, 1}, {1, 0}, {2, 0}, {1, 1}, {0, 2}, {0, 3}, {1, 2},
                        {2, 1}, {2, 2}, {1, 3}, {0, 4}, {1, 4}, {2, 3}, {2, 4}};
  ASSERT_EQ(p.n(), 15);
  for (int i = 0; i < 15; i++) {
    EXPECT_EQ(p(i).l, e35[i][0]) << i;
    EXPECT_EQ(p(i).c, e35[i][1]) << i;
  }
  // A single row or a single column is walked straight through, 0 to 3.
  for (auto t : {std::pair<int, int>(1, 4), std::pair<int, int>(4, 1)}) {
    zigzag(t.first, t.second, v);
    ASSERT_EQ(v.n(), 4);
    for (int i = 0; i < 4; i++) EXPECT_EQ(v(i), i);
  }
}

// Fault: both sizes negative made a positive product and a nonsense order.
TEST(Zigzag, NoPositionsLeaveTheVectorEmpty) {
  VETOR<int> v(5);
  // Sizes with no positions, whether both negative or one zero, leave the vector empty even when
  // it held elements before.
  zigzag(-2, -3, v);
  EXPECT_EQ(v.n(), 0);
  VETOR<PONTOI2> p(6);
  zigzag(0, 6, p);
  EXPECT_EQ(p.n(), 0);
  // 70000 by 70000 is 4.9e9 positions, beyond the int range, and the call must end with the memory
  // message.
  EXPECT_DEATH(zigzag(70000, 70000, v), "Falta memoria");
}
