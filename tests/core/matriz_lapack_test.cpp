// Cross-checks of the linear algebra against the system LAPACK, loaded at run
// time so that the test target needs no extra link library.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "core/matriz.h"

namespace {

// The pointer types follow LAPACK's Fortran interface: every argument is passed by address,
// matrices are column-major, and the symbols carry a trailing underscore.
typedef void (*dgesv_t)(const int* n, const int* nrhs, double* a, const int* lda, int* ipiv, double* b,
                        const int* ldb, int* info);
typedef void (*dsyev_t)(const char* jobz, const char* uplo, const int* n, double* a, const int* lda, double* w,
                        double* work, const int* lwork, int* info);
typedef void (*dgetrf_t)(const int* m, const int* n, double* a, const int* lda, int* ipiv, int* info);

// Resolves the three routines once. The versioned library name is tried before the unversioned
// one, and if neither opens, all pointers stay null, so ok() reports false.
struct Lapack {
  dgesv_t dgesv = nullptr;
  dsyev_t dsyev = nullptr;
  dgetrf_t dgetrf = nullptr;
  Lapack() {
    void* h = dlopen("liblapack.so.3", RTLD_NOW);
    if (!h) h = dlopen("liblapack.so", RTLD_NOW);
    if (!h) return;
    dgesv = reinterpret_cast<dgesv_t>(dlsym(h, "dgesv_"));
    dsyev = reinterpret_cast<dsyev_t>(dlsym(h, "dsyev_"));
    dgetrf = reinterpret_cast<dgetrf_t>(dlsym(h, "dgetrf_"));
  }
  bool ok() const { return dgesv && dsyev && dgetrf; }
};

// The function-local static loads the library on first use and shares it across all tests.
const Lapack& lapack() {
  static Lapack l;
  return l;
}

// Column-major copy for LAPACK.
std::vector<double> colmajor(const MATRIZ<double>& m) {
  // Element (i, j) goes to j*nl + i, so in a 2 x 3 matrix (1, 2) lands at 5. The size_t casts keep
  // the index products out of int arithmetic.
  std::vector<double> r(size_t(m.nl) * m.nc);
  for (int i = 0; i < m.nl; i++)
    for (int j = 0; j < m.nc; j++) r[size_t(j) * m.nl + i] = m(i, j);
  return r;
}

// Entries are uniform in [-1, 1), so a generator with a fixed seed gives the same matrices on
// every run.
MATRIZ<double> randmat(std::mt19937& g, int nl, int nc) {
  std::uniform_real_distribution<double> u(-1, 1);
  MATRIZ<double> m(nl, nc);
  for (int i = 0; i < nl; i++)
    for (int j = 0; j < nc; j++) m(i, j) = u(g);
  return m;
}

// LAPACK's solution of a x = b (b n x m), as a row-major matrix.
MATRIZ<double> lapsolve(const MATRIZ<double>& a, const MATRIZ<double>& b) {
  // n serves as both leading dimensions because a and b each have n rows. EXPECT is used rather
  // than ASSERT because gtest's ASSERT macros need a void function.
  int n = a.nl, m = b.nc, info = 0;
  std::vector<double> ca = colmajor(a), cb = colmajor(b);
  std::vector<int> ipiv(n);
  lapack().dgesv(&n, &m, ca.data(), &n, ipiv.data(), cb.data(), &n, &info);
  EXPECT_EQ(info, 0);
  MATRIZ<double> x(n, m);
  for (int i = 0; i < n; i++)
    for (int j = 0; j < m; j++) x(i, j) = cb[size_t(j) * n + i];
  return x;
}

// Takes the largest absolute elementwise difference over a's shape, so b must be at least as
// large; empty matrices give 0.
double maxdiff(const MATRIZ<double>& a, const MATRIZ<double>& b) {
  double m = 0;
  for (int i = 0; i < a.nl; i++)
    for (int j = 0; j < a.nc; j++) m = std::max(m, std::fabs(a(i, j) - b(i, j)));
  return m;
}

}  // namespace

class MatrizLapack : public testing::Test {
 protected:
  // Failing here, rather than skipping, makes a missing library show up in every test of the
  // fixture.
  void SetUp() override { ASSERT_TRUE(lapack().ok()) << "liblapack.so.3 could not be loaded"; }
};

TEST_F(MatrizLapack, SymmetricEigenproblem) {
  std::mt19937 g(12345);
  for (int n = 1; n <= 12; n++) {
    for (int trial = 0; trial < 4; trial++) {
      MATRIZ<double> r = randmat(g, n, n);
      MATRIZ<double> a = r + transposta(r);
      VETOR<double> d;
      MATRIZ<double> v;
      eigsym(a, d, v);

      // dsyev needs an lwork of at least 3n - 1, which 3n + 64 always covers.
      std::vector<double> ca = colmajor(a), w(n), work(size_t(3) * n + 64);
      int lwork = int(work.size()), info = 0;
      // "V" asks for eigenvectors, which overwrite ca column by column, and "U" reads the upper
      // triangle.
      lapack().dsyev("V", "U", &n, ca.data(), &n, w.data(), work.data(), &lwork, &info);
      ASSERT_EQ(info, 0);
      // Tolerances scale with the elementwise 2-norm of a, which is 5 for (3, -4) in the Norma
      // test.
      double scale = norma(a, 2);
      for (int k = 0; k < n; k++) {
        // Ours are descending, LAPACK's ascending.
        int lk = n - 1 - k;
        EXPECT_NEAR(d(k), w[lk], 1e-12 * scale) << "n " << n << " k " << k;
        // Same eigenvector up to sign (random spectra are simple).
        double dot = 0;
        // Both vectors have unit length, so |dot| reaches 1 only when they are parallel.
        for (int i = 0; i < n; i++) dot += v(i, k) * ca[size_t(lk) * n + i];
        EXPECT_NEAR(std::fabs(dot), 1.0, 1e-9) << "n " << n << " k " << k;
      }
      // Residual and orthonormality of our own factors.
      MATRIZ<double> av = a * v;
      for (int k = 0; k < n; k++)
        for (int i = 0; i < n; i++) EXPECT_NEAR(av(i, k), d(k) * v(i, k), 1e-12 * scale);
      EXPECT_LT(maxdiff(transposta(v) * v, identidade(n)), 1e-13);
    }
  }
}

TEST_F(MatrizLapack, DeterminantInverseAndSolvers) {
  std::mt19937 g(777);
  for (int n = 1; n <= 12; n++) {
    for (int trial = 0; trial < 4; trial++) {
      MATRIZ<double> a = randmat(g, n, n);
      MATRIZ<double> b = randmat(g, n, 3);

      // Determinant from LAPACK's LU: product of U's diagonal, sign by the pivots.
      std::vector<double> ca = colmajor(a);
      std::vector<int> ipiv(n);
      int info = 0;
      lapack().dgetrf(&n, &n, ca.data(), &n, ipiv.data(), &info);
      ASSERT_EQ(info, 0);
      double ld = 1;
      // ipiv is 1-based, and each entry other than i + 1 is a row swap that flips the sign. With
      // ipiv = {2, 2} for n = 2, only i = 0 contributes a -1.
      for (int i = 0; i < n; i++) ld *= (ipiv[i] != i + 1 ? -1 : 1) * ca[size_t(i) * n + i];
      // The tolerance is relative to |ld| but never below 1e-12, so determinants near zero still
      // get an absolute bound.
      EXPECT_NEAR(det(a), ld, 1e-12 * std::max(1.0, std::fabs(ld))) << "n " << n;

      MATRIZ<double> want = lapsolve(a, b);
      // norma(·, 1e30) is the largest absolute entry, so the tolerance grows with the size of the
      // solution.
      double tol = 1e-9 * std::max(1.0, norma(want, 1e30));
      EXPECT_LT(maxdiff(lineq(a, b), want), tol) << "n " << n;
      // Repeats the check through the vector overload of lineq, using b's first column.
      VETOR<double> b0(n);
      for (int i = 0; i < n; i++) b0(i) = b(i, 0);
      VETOR<double> x = lineq(a, b0);
      for (int i = 0; i < n; i++) EXPECT_NEAR(x(i), want(i, 0), tol);

      // The reference inverse is the solution of a X = I.
      MATRIZ<double> winv = lapsolve(a, identidade(n));
      double itol = 1e-9 * std::max(1.0, norma(winv, 1e30));
      EXPECT_LT(maxdiff(inv(a), winv), itol) << "n " << n;

      // gaussj works in place, leaving the inverse in ga and the solution in gb, so a and b are
      // copied first to keep them for the residuals.
      MATRIZ<double> ga(a), gb(b);
      ASSERT_EQ(gaussj(ga, gb), 0);
      EXPECT_LT(maxdiff(ga, winv), itol) << "n " << n;
      EXPECT_LT(maxdiff(gb, want), tol) << "n " << n;
      // Residuals of our solutions.
      EXPECT_LT(maxdiff(a * gb, b), 1e-10);
      EXPECT_LT(maxdiff(a * inv(a), identidade(n)), 1e-10);
    }
  }
}
