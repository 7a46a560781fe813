/*
 * Exercises MATRIZ<T>, a dense row-major matrix, and the free functions built on it: element
 * access, copying and resizing, arithmetic with VETOR, norms, the Jacobi eigen solver with eigord
 * and eigsym, LU-based det, inv and lineq, and Gauss-Jordan elimination. Every error path is
 * expected to print an exact message and exit with code 1, so those cases run as death tests
 * matched against the full text. Expected values come from small matrices whose results can be
 * traced by hand.
 */
#include "core/matriz.h"

#include <gtest/gtest.h>

#include <cmath>

// Checks shape and count first with ASSERT, so a wrong shape stops before any out-of-range access.
// The list is then compared in row-major order, element i being (i / nc, i % nc), so with nc = 3
// element 4 is (1, 1). A tol of 0 demands exact equality, and a shorter list checks only its
// leading elements.
static void expectRows(const MATRIZ<double>& m, int nl, int nc, std::initializer_list<double> vals,
                       double tol = 0) {
  ASSERT_EQ(m.nl, nl);
  ASSERT_EQ(m.nc, nc);
  ASSERT_EQ(m.n, nl * nc);
  int i = 0;
  for (double x : vals) {
    if (tol == 0)
      EXPECT_EQ(m(i / nc, i % nc), x) << "element " << i;
    else
      EXPECT_NEAR(m(i / nc, i % nc), x, tol) << "element " << i;
    i++;
  }
}

TEST(Matriz, ConstructionAccessAndCopies) {
  // The value list fills the matrix row by row.
  MATRIZ<double> m(2, 3, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0);
  expectRows(m, 2, 3, {1, 2, 3, 4, 5, 6});
  EXPECT_EQ(m.v[4], 5.0);  // row-major buffer
  // Each pair falls outside the 2 x 3 bounds on one side only: column 3, row 2, a negative row, a
  // negative column.
  for (auto lc : {std::make_pair(1, 3), std::make_pair(2, 0), std::make_pair(-1, 0), std::make_pair(0, -1)})
    EXPECT_EXIT(m(lc.first, lc.second), testing::ExitedWithCode(1),
                "^Erro MATRIZ::operator\\(l,c\\) - Indice invalido \n$");
  MATRIZ<double> one(1, 1, 7.0, 0.0);  // v1 unused with a single element
  expectRows(one, 1, 1, {7});
  MATRIZ<double> ints(2, 2, 1, 2, 3, 4);  // integer arguments are converted
  expectRows(ints, 2, 2, {1, 2, 3, 4});
  // Three values for six elements is fatal rather than leaving the rest unset.
  EXPECT_EXIT(MATRIZ<double>(2, 3, 1.0, 2.0, 3.0), testing::ExitedWithCode(1), "^Erro MATRIZ");

  MATRIZ<double> c(m);  // deep copies
  c(0, 0) = 99;
  EXPECT_EQ(m(0, 0), 1);
  MATRIZ<double> d(5, 5);
  // Assigning a 2 x 3 source reshapes the 5 x 5 target, and the later write to d leaves m
  // untouched.
  d = m;
  d(1, 2) = -1;
  expectRows(d, 2, 3, {1, 2, 3, 4, 5, -1});
  EXPECT_EQ(m(1, 2), 6);
  // After redim to 3 x 1, column 1 no longer exists, so the old index becomes fatal.
  d.redim(3, 1);
  EXPECT_EQ(d.n, 3);
  EXPECT_EXIT(d(0, 1), testing::ExitedWithCode(1), "Indice invalido");

  MATRIZ<int> k(2, 2);
  k(1, 1) = -5;
  MATRIZ<int> k2 = k;
  EXPECT_EQ(k2(1, 1), -5);
  EXPECT_EXIT(k(2, 0), testing::ExitedWithCode(1), "^Erro MATRIZ::operator\\(l,c\\) - Indice invalido \n$");
}

TEST(Matriz, SizesAreCheckedBeforeAllocation) {
  for (auto s : {std::make_pair(0, 5), std::make_pair(5, 0), std::make_pair(0, 0)}) {
    MATRIZ<int> e(s.first, s.second);
    EXPECT_EQ(e.v, nullptr);
    EXPECT_EQ(e.n, 0);
  }
  MATRIZ<double> nul(2, 0, 1.0, 2.0);  // nothing to fill
  EXPECT_EQ(nul.v, nullptr);
  // 65536 x 65536 overflows an int32 count: it must not become a small block.
  struct { int nl, nc; } bad[] = {{65536, 65536}, {-1, 5}, {5, -1}, {-3, -4}, {2147483647, 2}};
  for (auto& b : bad) {
    EXPECT_EXIT(MATRIZ<int>(b.nl, b.nc), testing::ExitedWithCode(1), "^Erro MATRIZ::aloca - Falta memoria \n$");
    EXPECT_EXIT(MATRIZ<double>(2, 2).redim(b.nl, b.nc), testing::ExitedWithCode(1),
                "^Erro MATRIZ::aloca - Falta memoria \n$");
  }
  MATRIZ<int> big(1, 1);
  // A column index of 65536 must fail the bounds check even on a 1 x 1 matrix.
  EXPECT_EXIT(big(0, 65536), testing::ExitedWithCode(1), "Indice invalido");
}

TEST(Matriz, ProductsSumsTranspose) {
  MATRIZ<double> a(2, 3, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0);
  VETOR<double> x(3, 1.0, 0.0, -1.0);
  // Row 0 gives 1 - 3 = -2, and row 1 gives 4 - 6 = -2.
  VETOR<double> y = a * x;
  ASSERT_EQ(y.n(), 2);
  EXPECT_EQ(y(0), -2);
  EXPECT_EQ(y(1), -2);
  // The row vector (1, -1) times a gives 1 - 4, 2 - 5 and 3 - 6, all -3.
  VETOR<double> z = VETOR<double>(2, 1.0, -1.0) * a;
  ASSERT_EQ(z.n(), 3);
  EXPECT_EQ(z(0), -3);
  EXPECT_EQ(z(2), -3);
  EXPECT_EXIT(a * VETOR<double>(2, 1.0, 1.0), testing::ExitedWithCode(1),
              "^operator\\*: Numero de colunas != numero de linhas \n$");
  EXPECT_EXIT(x * a, testing::ExitedWithCode(1), "^operator\\*: Numero de elementos != numero de linhas \n$");

  MATRIZ<double> t = transposta(a);
  expectRows(t, 3, 2, {1, 4, 2, 5, 3, 6});
  // a * t holds the row dot products: 1+4+9 = 14, 4+10+18 = 32 and 16+25+36 = 77.
  expectRows(a * t, 2, 2, {14, 32, 32, 77});
  expectRows(t * a, 3, 3, {17, 22, 27, 22, 29, 36, 27, 36, 45});
  // A 2 x 3 times a 2 x 3 is fatal, because 3 columns meet 2 rows.
  EXPECT_EXIT(a * a, testing::ExitedWithCode(1), "^operator\\*: Numero de colunas != numero de linhas \n$");
  expectRows(2.0 * a + a, 2, 3, {3, 6, 9, 12, 15, 18});
  expectRows(a - 0.5 * a, 2, 3, {0.5, 1, 1.5, 2, 2.5, 3});
  expectRows(-a, 2, 3, {-1, -2, -3, -4, -5, -6});
  EXPECT_EQ(a(0, 0), 1);  // the argument is untouched
  EXPECT_EXIT(a + t, testing::ExitedWithCode(1), "^operator\\+: As matrizes nao tem o mesmo tamanho \n$");
  EXPECT_EXIT(a - t, testing::ExitedWithCode(1), "^operator-: As matrizes nao tem o mesmo tamanho \n$");
  expectRows(identidade(3), 3, 3, {1, 0, 0, 0, 1, 0, 0, 0, 1});
  // identidade(0) is an empty matrix, not an error.
  EXPECT_EQ(identidade(0).n, 0);

  // Inner products add in index order: 1e16 + 1 - 1e16 = 0, not 1.
  MATRIZ<double> r(1, 3, 1e16, 1.0, -1e16);
  EXPECT_EQ((r * VETOR<double>(3, 1.0, 1.0, 1.0))(0), 0.0);
}

TEST(Matriz, Norma) {
  MATRIZ<double> a(1, 2, 3.0, -4.0);
  // norma treats all elements as one vector: p = 1 gives 3 + 4 = 7, p = 2 gives 5, p = 1e30 acts
  // as the maximum 4, and p = 3 gives the cube root of 27 + 64.
  EXPECT_EQ(norma(a, 1), 7);
  EXPECT_EQ(norma(a, 2), 5);
  EXPECT_EQ(norma(a, 1e30), 4);
  EXPECT_NEAR(norma(a, 3), std::cbrt(91.0), 1e-14);
  MATRIZ<double> e;
  for (double p : {1.0, 2.0, 1e30, 4.0}) EXPECT_EQ(norma(e, p), 0) << p;
  EXPECT_EXIT(norma(a, 0.5), testing::ExitedWithCode(1), "^Erro: p<1.0 \n$");
  // NaN gets the same fatal message as a p below 1.
  EXPECT_EXIT(norma(a, NAN), testing::ExitedWithCode(1), "^Erro: p<1.0 \n$");
}

TEST(Matriz, JacobiAndEigord) {
  // The matrix is symmetric; its trace 4 + 3 + 5 = 12 and determinant 59 - 4 - 11 = 44 are checked
  // against the eigenvalues below.
  MATRIZ<double> a(3, 3, 4.0, 1.0, 2.0, 1.0, 3.0, 0.5, 2.0, 0.5, 5.0);
  MATRIZ<double> a0(a), v;
  VETOR<double> d;
  // Starting at -1 shows that JACOBI writes nrot.
  int nrot = -1;
  JACOBI(a, d, v, nrot);
  EXPECT_GT(nrot, 0);
  ASSERT_EQ(d.n(), 3);
  // Above the diagonal all 0; the diagonal and below unchanged.
  for (int i = 0; i < 3; i++)
    for (int j = 0; j < 3; j++) EXPECT_EQ(a(i, j), j > i ? 0.0 : a0(i, j));
  // These are the eigenvalues in descending order, to seven decimals, as eigord must return them.
  double want[] = {6.8312544, 3.0722240, 2.0965216};
  for (int k = 0; k < 3; k++) {  // A v_k = d_k v_k, columns orthonormal
    for (int i = 0; i < 3; i++) {
      double s = 0;
      // The residual uses a0, because JACOBI altered a.
      for (int j = 0; j < 3; j++) s += a0(i, j) * v(j, k);
      EXPECT_NEAR(s, d(k) * v(i, k), 1e-12);
    }
    for (int m = 0; m < 3; m++) {
      double s = 0;
      for (int i = 0; i < 3; i++) s += v(i, k) * v(i, m);
      EXPECT_NEAR(s, k == m ? 1 : 0, 1e-14);
    }
  }
  EXPECT_NEAR(d(0) + d(1) + d(2), 12, 1e-12);
  EXPECT_NEAR(d(0) * d(1) * d(2), 44, 1e-11);
  MATRIZ<double> vs(v);
  VETOR<double> ds(d);
  eigord(ds, vs);
  for (int k = 0; k < 3; k++) {
    EXPECT_NEAR(ds(k), want[k], 1e-7);
    int src = -1;  // the column moved with its eigenvalue
    for (int j = 0; j < 3; j++)
      if (d(j) == ds(k)) src = j;
    ASSERT_GE(src, 0);
    for (int i = 0; i < 3; i++) EXPECT_EQ(vs(i, k), v(i, src));
  }
  VETOR<double> de;
  MATRIZ<double> ve;
  eigsym(a0, de, ve);
  EXPECT_EQ(a0(0, 1), 1.0);  // eigsym works on its own copy
  // eigsym must give eigenvalues bit-identical to those of JACOBI followed by eigord.
  for (int k = 0; k < 3; k++) EXPECT_EQ(de(k), ds(k));

  MATRIZ<double> diag(3, 3, 2.0, 0.0, 0.0, 0.0, -1.0, 0.0, 0.0, 0.0, 7.0);
  JACOBI(diag, d, v, nrot);
  // A diagonal matrix needs no rotation: v stays the identity and d keeps the diagonal in place,
  // so d(2) is 7.
  EXPECT_EQ(nrot, 0);
  expectRows(v, 3, 3, {1, 0, 0, 0, 1, 0, 0, 0, 1});
  EXPECT_EQ(d(2), 7);

  MATRIZ<double> asym(a0);
  // One ulp of asymmetry is enough, because the symmetry test is exact and has no tolerance.
  asym(2, 0) = std::nextafter(asym(2, 0), 10.0);
  EXPECT_EXIT(JACOBI(asym, d, v, nrot), testing::ExitedWithCode(1), "^Erro: Matriz a nao-simetrica \n$");
  MATRIZ<double> rect(2, 3);
  EXPECT_EXIT(JACOBI(rect, d, v, nrot), testing::ExitedWithCode(1), "^Erro: Matriz a nao-quadrada \n$");
  // NaN never equals itself, so the off-diagonal pair fails the symmetry test.
  MATRIZ<double> nanm(2, 2, 1.0, NAN, NAN, 1.0);
  EXPECT_EXIT(JACOBI(nanm, d, v, nrot), testing::ExitedWithCode(1), "nao-simetrica");

  // Ties: the last of equal largest values is taken.
  VETOR<double> t(3, 1.0, 3.0, 3.0);
  MATRIZ<double> id = identidade(3);
  // Index 2 wins over index 1 and is swapped with 0, giving (3, 3, 1), and the identity's columns
  // follow as e2, e1, e0.
  eigord(t, id);
  EXPECT_EQ(t(0), 3);
  EXPECT_EQ(t(2), 1);
  expectRows(id, 3, 3, {0, 0, 1, 0, 1, 0, 1, 0, 0});
  MATRIZ<double> v2(2, 3);
  // v2 has 2 rows for a 3-element vector.
  EXPECT_EXIT(eigord(t, v2), testing::ExitedWithCode(1), "^Erro: dimensoes invalidas \n$");
}

TEST(Matriz, LuSolvers) {
  // A single row swap gives -1, and a diagonal gives its product 2·3·4.
  EXPECT_EQ(det(MATRIZ<double>(2, 2, 0.0, 1.0, 1.0, 0.0)), -1);
  EXPECT_EQ(det(MATRIZ<double>(3, 3, 2.0, 0.0, 0.0, 0.0, 3.0, 0.0, 0.0, 0.0, 4.0)), 24);
  double s = det(MATRIZ<double>(2, 2, 1.0, 2.0, 2.0, 4.0));  // zero pivot replaced by 1e-20
  EXPECT_NE(s, 0.0);
  EXPECT_LT(std::fabs(s), 1e-15);
  // The empty matrix has determinant 1, the empty product.
  EXPECT_EQ(det(MATRIZ<double>()), 1);

  expectRows(inv(MATRIZ<double>(2, 2, 2.0, 0.0, 0.0, 4.0)), 2, 2, {0.5, 0, 0, 0.25});
  MATRIZ<double> a(3, 3, 2.0, 1.0, 1.0, 1.0, 3.0, 2.0, 1.0, 0.0, 0.0);
  VETOR<double> b(3, 4.0, 5.0, 6.0);
  b.ci = 2;
  // b's ci is set to 2 to show that lineq's result carries it over.
  VETOR<double> x = lineq(a, b);
  EXPECT_EQ(x.ci, 2);
  EXPECT_EQ(b(0), 4);  // caller's vector unchanged
  VETOR<double> ax = a * x;
  // x is not exact, so it is checked by its residual.
  for (int i = 0; i < 3; i++) EXPECT_NEAR(ax(i), b(i), 1e-12);
  MATRIZ<double> bm(3, 2, 4.0, 1.0, 5.0, 0.0, 6.0, 0.0);
  MATRIZ<double> xm = lineq(a, bm);
  expectRows(a * xm, 3, 2, {4, 1, 5, 0, 6, 0}, 1e-12);
  expectRows(a * inv(a), 3, 3, {1, 0, 0, 0, 1, 0, 0, 0, 1}, 1e-12);

  MATRIZ<double> rect(2, 3);
  EXPECT_EXIT(det(rect), testing::ExitedWithCode(1), "^Erro: Matriz a nao-quadrada em det \n$");
  EXPECT_EXIT(inv(rect), testing::ExitedWithCode(1), "^Erro: Matriz a nao-quadrada em inv \n$");
  EXPECT_EXIT(lineq(rect, b), testing::ExitedWithCode(1), "^Erro: Matriz a nao-quadrada em lineq \n$");
  EXPECT_EXIT(lineq(rect, bm), testing::ExitedWithCode(1), "^Erro: Matriz a nao-quadrada em lineq \n$");
  EXPECT_EXIT(lineq(a, VETOR<double>(2)), testing::ExitedWithCode(1), "^Erro: Dimensao do vetor b \n$");
  // A right-hand side with 2 rows against a 3 x 3 system is fatal in both overloads.
  EXPECT_EXIT(lineq(a, MATRIZ<double>(2, 1)), testing::ExitedWithCode(1), "^Erro: Dimensao do matriz b \n$");
  VETOR<int> indx;
  double d;
  EXPECT_EXIT(LUDCMP(rect, indx, d), testing::ExitedWithCode(1), "^Erro: Matriz a nao-quadrada em LUDCMP \n$");
  EXPECT_EXIT(LUSOLVE(rect, indx, b), testing::ExitedWithCode(1), "^Erro: Matriz a nao-quadrada em LUDCMP \n$");
  MATRIZ<double> zr(2, 2, 1.0, 2.0, 0.0, 0.0);
  // A whole zero row is fatal in LUDCMP, unlike the zero pivot that det survived above.
  EXPECT_EXIT(LUDCMP(zr, indx, d), testing::ExitedWithCode(1), "^Erro: Singular matrix in routine LUDCMP \n$");
  MATRIZ<double> lu(a);
  LUDCMP(lu, indx, d);
  VETOR<double> shortb(2);
  // A b shorter than the system fails on VETOR's own index check.
  EXPECT_EXIT(LUSOLVE(lu, indx, shortb), testing::ExitedWithCode(1), "Erro VETOR::operator\\(\\) - Indice invalido");

  // A column whose candidates are all NaN keeps its own row as pivot.
  MATRIZ<double> nanc(2, 2, 1.0, NAN, 2.0, 1.0);
  // Column 0 picks the 2, so the rows swap (indx(0) = 1, d = -1) and the multiplier is 1/2. The
  // new (1, 1) is NaN - 0.5·1 = NaN, the only candidate left, so indx(1) = 1.
  LUDCMP(nanc, indx, d);
  EXPECT_EQ(indx(0), 1);
  EXPECT_EQ(indx(1), 1);
  EXPECT_EQ(d, -1);
  EXPECT_EQ(nanc(0, 0), 2);
  EXPECT_EQ(nanc(1, 0), 0.5);
  EXPECT_TRUE(std::isnan(nanc(1, 1)));
}

TEST(Matriz, Gaussj) {
  MATRIZ<double> a23(2, 3), b;
  // gaussj returns 1 for a non-square a, 2 for a b whose row count differs, 4 for a singular a and
  // 0 on success.
  EXPECT_EQ(gaussj(a23, b), 1);
  MATRIZ<double> a(2, 2, 2.0, 0.0, 0.0, 4.0), b31(3, 1), b30(3, 0);
  EXPECT_EQ(gaussj(a, b31), 2);
  expectRows(a, 2, 2, {2, 0, 0, 4});  // nothing changed
  // A b with no columns just inverts a in place.
  EXPECT_EQ(gaussj(a, b30), 0);
  expectRows(a, 2, 2, {0.5, 0, 0, 0.25});
  MATRIZ<double> sing(2, 2, 1.0, 2.0, 2.0, 4.0), b0;
  EXPECT_EQ(gaussj(sing, b0), 4);
  MATRIZ<double> e, eb;
  EXPECT_EQ(gaussj(e, eb), 0);

  // m has a zero at (0, 0), so the first pivot must come from another row.
  MATRIZ<double> m(3, 3, 0.0, 2.0, 1.0, 1.0, 1.0, 0.0, 3.0, 0.0, 1.0), m0(m);
  MATRIZ<double> rhs(3, 2, 1.0, 0.0, 2.0, 1.0, 3.0, -1.0), rhs0(rhs);
  EXPECT_EQ(gaussj(m, rhs), 0);
  // The original times each result must give the identity and the original right-hand side.
  expectRows(m0 * m, 3, 3, {1, 0, 0, 0, 1, 0, 0, 0, 1}, 1e-14);
  expectRows(m0 * rhs, 3, 2, {1, 0, 2, 1, 3, -1}, 1e-14);

  MATRIZ<double> s2(2, 2, 1.0, 2.0, 2.0, 4.0), bb;
  // gaussjerro turns the singular case into a fatal message instead of a return code.
  EXPECT_EXIT(gaussjerro(s2, bb), testing::ExitedWithCode(1), "^Error in gaussj \n$");
  // Round 0 pivots on the 1; round 1 finds only NaN: the guard fires there too.
  MATRIZ<double> nanm(2, 2, 1.0, NAN, NAN, NAN), nb;
  EXPECT_EXIT(gaussj(nanm, nb), testing::ExitedWithCode(1), "^Erro inesperado \n$");
  MATRIZ<double> allnan(2, 2, NAN, NAN, NAN, NAN);
  EXPECT_EXIT(gaussj(allnan, nb), testing::ExitedWithCode(1), "^Erro inesperado \n$");
}
