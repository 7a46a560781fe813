/*
 * Dense double-precision matrix algebra on MATRIZ and VETOR, reached through (i, j) and (i)
 * access. A shape mismatch ends the program through fatalError. Symmetric eigenproblems use cyclic
 * Jacobi rotations (JACOBI), after which eigord sorts the pairs in descending order. Linear
 * solves, det and inv share one Crout LU decomposition (LUDCMP) with the substitution in LUSOLVE,
 * and gaussj offers Gauss-Jordan elimination that returns an error code.
 */
#include "core/matriz.h"
#include <cmath>

// y = a·x, where y has a.nl entries.
VETOR<double> operator*(const MATRIZ<double>& a, const VETOR<double>& x) {
  if (x.n() != a.nc) fatalError("operator*: Numero de colunas != numero de linhas", "");
  VETOR<double> y;
  y.aloca(a.nl);
  for (int i = 0; i < a.nl; i++) {
    double s = 0;
    for (int j = 0; j < a.nc; j++) s += a(i, j) * x(j);
    y(i) = s;
  }
  return y;
}

// Row vector times matrix: y(j) = Σ x(i)·a(i, j), with a.nc entries.
VETOR<double> operator*(const VETOR<double>& x, const MATRIZ<double>& a) {
  if (x.n() != a.nl) fatalError("operator*: Numero de elementos != numero de linhas", "");
  VETOR<double> y;
  y.aloca(a.nc);
  for (int j = 0; j < a.nc; j++) {
    double s = 0;
    for (int i = 0; i < a.nl; i++) s += x(i) * a(i, j);
    y(j) = s;
  }
  return y;
}

MATRIZ<double> operator*(const MATRIZ<double>& a, const MATRIZ<double>& b) {
  if (a.nc != b.nl) fatalError("operator*: Numero de colunas != numero de linhas", "");
  MATRIZ<double> r(a.nl, b.nc);
  for (int i = 0; i < a.nl; i++)
    for (int k = 0; k < b.nc; k++) {
      double s = 0;
      for (int j = 0; j < a.nc; j++) s += a(i, j) * b(j, k);
      r(i, k) = s;
    }
  return r;
}

MATRIZ<double> operator*(double s, const MATRIZ<double>& a) {
  MATRIZ<double> r(a.nl, a.nc);
  for (int i = 0; i < a.nl; i++)
    for (int j = 0; j < a.nc; j++) r(i, j) = s * a(i, j);
  return r;
}

MATRIZ<double> operator+(const MATRIZ<double>& a, const MATRIZ<double>& b) {
  if (a.nl != b.nl || a.nc != b.nc) fatalError("operator+: As matrizes nao tem o mesmo tamanho", "");
  MATRIZ<double> r(a.nl, a.nc);
  for (int i = 0; i < a.nl; i++)
    for (int j = 0; j < a.nc; j++) r(i, j) = a(i, j) + b(i, j);
  return r;
}

MATRIZ<double> operator-(const MATRIZ<double>& a, const MATRIZ<double>& b) {
  if (a.nl != b.nl || a.nc != b.nc) fatalError("operator-: As matrizes nao tem o mesmo tamanho", "");
  MATRIZ<double> r(a.nl, a.nc);
  for (int i = 0; i < a.nl; i++)
    for (int j = 0; j < a.nc; j++) r(i, j) = a(i, j) - b(i, j);
  return r;
}

MATRIZ<double> operator-(MATRIZ<double> a) {
  for (int i = 0; i < a.nl; i++)
    for (int j = 0; j < a.nc; j++) a(i, j) = -a(i, j);
  return a;
}

MATRIZ<double> transposta(const MATRIZ<double>& a) {
  MATRIZ<double> r(a.nc, a.nl);
  for (int i = 0; i < a.nl; i++)
    for (int j = 0; j < a.nc; j++) r(j, i) = a(i, j);
  return r;
}

MATRIZ<double> identidade(int n) {
  MATRIZ<double> r(n, n);
  for (int i = 0; i < n; i++)
    for (int j = 0; j < n; j++) r(i, j) = (i == j) ? 1.0 : 0.0;
  return r;
}

// All the norms here are entrywise, not operator norms: p = 2 is the Frobenius norm and p =
// infinito is the largest absolute entry. These two are tested before the general p > 1 branch. A
// NaN p fails every test and is fatal.
double norma(const MATRIZ<double>& a, double p) {
  if (p == 2) {
    double s = 0;
    for (int i = 0; i < a.nl; i++)
      for (int j = 0; j < a.nc; j++) s += a(i, j) * a(i, j);
    return sqrt(s);
  }
  if (p == infinito) {
    double m = 0;
    for (int i = 0; i < a.nl; i++)
      for (int j = 0; j < a.nc; j++)
        if (fabs(a(i, j)) > m) m = fabs(a(i, j));
    return m;
  }
  if (p > 1) {
    double s = 0;
    for (int i = 0; i < a.nl; i++)
      for (int j = 0; j < a.nc; j++) s += pow(fabs(a(i, j)), p);
    return pow(s, 1.0 / p);
  }
  if (p == 1) {
    double s = 0;
    for (int i = 0; i < a.nl; i++)
      for (int j = 0; j < a.nc; j++) s += fabs(a(i, j));
    return s;
  }
  fatalError("Erro: p<1.0", "");
}

// Replaces (g, h) = (x, y) by (g - s (h + g tau), h + s (g - h tau)).
static inline void rotate(double& x, double& y, double s, double tau) {
  double g = x, h = y;
  // Expanded, x' = c·g − s·h and y' = s·g + c·h, because 1 − s·tau = c when tau = s/(1 + c).
  x = g - s * (h + g * tau);
  y = h + s * (g - h * tau);
}

// Needs exact symmetry. The eigenvalues go to d, and the eigenvectors to the columns of v. Only
// the strict upper triangle of a is rotated and zeroed, so its diagonal and lower triangle keep
// the input values. nrot counts the rotations applied.
void JACOBI(MATRIZ<double>& a, VETOR<double>& d, MATRIZ<double>& v, int& nrot) {
  if (a.nl != a.nc) fatalError("Erro: Matriz a nao-quadrada", "");
  int n = a.nl;
  for (int i = 1; i < n; i++)
    for (int j = 0; j < i; j++)
      if (a(i, j) != a(j, i)) fatalError("Erro: Matriz a nao-simetrica", "");
  d.redim(n);
  v.redim(n, n);
  for (int i = 0; i < n; i++)
    for (int j = 0; j < n; j++) v(i, j) = (i == j) ? 1.0 : 0.0;
  // b holds the diagonal as it stood at the start of the sweep, and z sums the sweep's changes.
  // They are folded back together once per sweep.
  VETOR<double> b(n), z(n);
  for (int i = 0; i < n; i++) {
    b(i) = d(i) = a(i, i);
    z(i) = 0;
  }
  nrot = 0;
  for (int sweep = 0; sweep < 50; sweep++) {
    double sm = 0;
    for (int p = 0; p < n - 1; p++)
      for (int q = p + 1; q < n; q++) sm += fabs(a(p, q));
    // The off-diagonal sum is exactly zero, so the matrix has converged. For n ≤ 1 this happens at
    // once.
    if (sm == 0) return;
    // During the first three sweeps, elements of at most 0.2·sm/n² are skipped; after that every
    // element is rotated.
    double tresh = sweep < 3 ? 0.2 * sm / (double(n) * double(n)) : 0.0;
    for (int p = 0; p < n - 1; p++) {
      for (int q = p + 1; q < n; q++) {
        double g = 100.0 * fabs(a(p, q));
        // After four sweeps, an element whose hundredfold does not change either diagonal entry in
        // floating point is zeroed without a rotation.
        if (sweep >= 4 && fabs(d(p)) + g == fabs(d(p)) && fabs(d(q)) + g == fabs(d(q))) {
          a(p, q) = 0;
        } else if (fabs(a(p, q)) > tresh) {
          double h = d(q) - d(p);
          double t;
          // When h is so large that theta² could overflow, t = a(p, q)/h stands in for
          // 1/(2·theta).
          if (fabs(h) + g == fabs(h)) {
            t = a(p, q) / h;
          } else {
            double theta = 0.5 * h / a(p, q);
            // t is the smaller root of t² + 2·theta·t − 1 = 0, the tangent of the rotation angle,
            // so |t| ≤ 1.
            t = 1.0 / (fabs(theta) + sqrt(1.0 + theta * theta));
            if (theta < 0) t = -t;
          }
          double c = 1.0 / sqrt(1 + t * t);
          double s = t * c;
          double tau = s / (1.0 + c);
          h = t * a(p, q);
          z(p) -= h;
          z(q) += h;
          d(p) -= h;
          d(q) += h;
          a(p, q) = 0;
          // The three ranges address element pairs through the upper triangle only: (j,p),(j,q)
          // for j < p; (p,j),(j,q) for p < j < q; and (p,j),(q,j) for j > q.
          for (int j = 0; j < p; j++) rotate(a(j, p), a(j, q), s, tau);
          for (int j = p + 1; j < q; j++) rotate(a(p, j), a(j, q), s, tau);
          for (int j = q + 1; j < n; j++) rotate(a(p, j), a(q, j), s, tau);
          // Each rotation is applied to the columns p and q of v, so v accumulates the product of
          // all rotations.
          for (int j = 0; j < n; j++) rotate(v(j, p), v(j, q), s, tau);
          nrot++;
        }
      }
    }
    for (int i = 0; i < n; i++) {
      b(i) += z(i);
      d(i) = b(i);
      z(i) = 0;
    }
  }
  fatalError("Erro: Too many iterations in routine JACOBI", "");
}

// Selection sort into descending order. Because the test is >=, a tie picks the later index. Each
// swap in d moves the matching column of v too. For d = (1, 3, 2), the first pass gives (3, 1, 2)
// and the second (3, 2, 1).
void eigord(VETOR<double>& d, MATRIZ<double>& v) {
  int n = d.n();
  if (n != v.nl || n != v.nc) fatalError("Erro: dimensoes invalidas", "");
  for (int i = 0; i < n - 1; i++) {
    int k = i;
    double p = d(i);
    for (int j = i + 1; j < n; j++)
      if (d(j) >= p) {
        k = j;
        p = d(j);
      }
    if (k != i) {
      d(k) = d(i);
      d(i) = p;
      for (int j = 0; j < n; j++) std::swap(v(j, i), v(j, k));
    }
  }
}

// a is taken by value, so JACOBI's zeroing leaves the caller's matrix as it was.
void eigsym(MATRIZ<double> a, VETOR<double>& d, MATRIZ<double>& v) {
  int nrot;
  JACOBI(a, d, v, nrot);
  eigord(d, v);
}

// Crout decomposition with implicitly scaled partial pivoting. a is overwritten by L, with unit
// diagonal, below the diagonal and by U on and above it. indx(j) records the row swapped in at
// step j, and d ends as +1 or −1 by the parity of the swaps. vv holds 1/(largest absolute entry)
// of each row, and an all-zero row is fatal.
void LUDCMP(MATRIZ<double>& a, VETOR<int>& indx, double& d) {
  if (a.nl != a.nc) fatalError("Erro: Matriz a nao-quadrada em LUDCMP", "");
  int n = a.nl;
  indx.redim(n);
  VETOR<double> vv(n);
  d = 1.0;
  for (int i = 0; i < n; i++) {
    double big = 0;
    for (int j = 0; j < n; j++) {
      double temp = fabs(a(i, j));
      if (temp > big) big = temp;
    }
    if (big == 0) fatalError("Erro: Singular matrix in routine LUDCMP", "");
    vv(i) = 1.0 / big;
  }
  for (int j = 0; j < n; j++) {
    for (int i = 0; i < j; i++) {
      double sum = a(i, j);
      for (int k = 0; k < i; k++) sum -= a(i, k) * a(k, j);
      a(i, j) = sum;
    }
    double big = 0;
    int imax = j;  // stays put when no candidate compares (all NaN)
    for (int i = j; i < n; i++) {
      double sum = a(i, j);
      for (int k = 0; k < j; k++) sum -= a(i, k) * a(k, j);
      a(i, j) = sum;
      double dum = vv(i) * fabs(sum);
      // With >= and big starting at 0, ties go to the later row.
      if (dum >= big) {
        big = dum;
        imax = i;
      }
    }
    if (j != imax) {
      for (int k = 0; k < n; k++) std::swap(a(imax, k), a(j, k));
      d = -d;
      // Row j's scale moves down with the row swapped away. vv(j) is not read again.
      vv(imax) = vv(j);
    }
    indx(j) = imax;
    // A zero pivot is replaced by 1e-20, so the divisions below and in LUSOLVE do not divide by
    // zero.
    if (a(j, j) == 0.0) a(j, j) = 1e-20;
    if (j < n - 1) {
      double dum = 1.0 / a(j, j);
      for (int i = j + 1; i < n; i++) a(i, j) *= dum;
    }
  }
}

// indx and a must come from LUDCMP. The forward pass applies the recorded swaps as it goes, and ii
// marks the first nonzero entry of b so that sums skip the leading zeros. The back pass divides by
// U's diagonal. b is overwritten with the solution.
void LUSOLVE(const MATRIZ<double>& a, const VETOR<int>& indx, VETOR<double>& b) {
  if (a.nl != a.nc) fatalError("Erro: Matriz a nao-quadrada em LUDCMP", "");
  int n = a.nl;
  int ii = -1;
  for (int i = 0; i < n; i++) {
    int ip = indx(i);
    double sum = b(ip);
    b(ip) = b(i);
    if (ii != -1) {
      for (int j = ii; j < i; j++) sum -= a(i, j) * b(j);
    } else if (sum != 0) {
      ii = i;
    }
    b(i) = sum;
  }
  for (int i = n - 1; i >= 0; i--) {
    double sum = b(i);
    for (int j = i + 1; j < n; j++) sum -= a(i, j) * b(j);
    b(i) = sum / a(i, i);
  }
}

VETOR<double> lineq(MATRIZ<double> a, VETOR<double> b) {
  if (a.nl != a.nc) fatalError("Erro: Matriz a nao-quadrada em lineq", "");
  if (b.n() != a.nl) fatalError("Erro: Dimensao do vetor b", "");
  VETOR<int> indx;
  double d;
  LUDCMP(a, indx, d);
  LUSOLVE(a, indx, b);
  return b;
}

// One decomposition serves every column of b, and each column is solved through col.
MATRIZ<double> lineq(MATRIZ<double> a, const MATRIZ<double>& b) {
  if (a.nl != a.nc) fatalError("Erro: Matriz a nao-quadrada em lineq", "");
  int n = a.nl;
  if (b.nl != n) fatalError("Erro: Dimensao do matriz b", "");
  VETOR<int> indx;
  double d;
  LUDCMP(a, indx, d);
  MATRIZ<double> x(b.nl, b.nc);
  VETOR<double> col(n);
  for (int k = 0; k < b.nc; k++) {
    for (int i = 0; i < n; i++) col(i) = b(i, k);
    LUSOLVE(a, indx, col);
    for (int i = 0; i < n; i++) x(i, k) = col(i);
  }
  return x;
}

// The determinant is the swap parity times the product of U's diagonal. For [[0,1],[1,0]], one row
// swap gives d = −1 and U = I, so the result is −1.
double det(MATRIZ<double> a) {
  if (a.nl != a.nc) fatalError("Erro: Matriz a nao-quadrada em det", "");
  VETOR<int> indx;
  double d;
  LUDCMP(a, indx, d);
  for (int i = 0; i < a.nl; i++) d *= a(i, i);
  return d;
}

// The columns of the inverse are the solutions for the unit vectors e_k.
MATRIZ<double> inv(MATRIZ<double> a) {
  if (a.nl != a.nc) fatalError("Erro: Matriz a nao-quadrada em inv", "");
  int n = a.nl;
  VETOR<int> indx;
  double d;
  LUDCMP(a, indx, d);
  MATRIZ<double> y(n, n);
  VETOR<double> col(n);
  for (int k = 0; k < n; k++) {
    for (int i = 0; i < n; i++) col(i) = 0;
    col(k) = 1;
    LUSOLVE(a, indx, col);
    for (int i = 0; i < n; i++) y(i, k) = col(i);
  }
  return y;
}

// Gauss-Jordan with full pivoting, in place: a becomes its inverse and b the solutions. It returns
// 0 on success, 1 when a is not square, 2 when b's rows differ from n (a b with no columns is
// accepted), 3 when a pivot column is chosen twice and 4 on a zero pivot.
int gaussj(MATRIZ<double>& a, MATRIZ<double>& b) {
  int n = a.nl;
  if (a.nl != a.nc) return 1;
  int m;
  if (b.nl == n)
    m = b.nc;
  else if (b.nc == 0)
    m = 0;
  else
    return 2;
  if (n == 0) return 0;
  VETOR<int> indxr(n), indxc(n), ipiv(n);
  for (int j = 0; j < n; j++) ipiv(j) = 0;
  for (int i = 0; i < n; i++) {
    double big = 0;
    int irow = -1, icol = -1;
    for (int j = 0; j < n; j++) {
      if (ipiv(j) == 1) continue;
      for (int k = 0; k < n; k++) {
        if (ipiv(k) == 0) {
          // The search takes the largest absolute entry in the rows and columns not yet pivoted,
          // with ties going to the later one.
          if (fabs(a(j, k)) >= big) {
            big = fabs(a(j, k));
            irow = j;
            icol = k;
          }
        } else if (ipiv(k) > 1) {
          return 3;
        }
      }
    }
    // No candidate is found only when no entry compares, for example when all are NaN.
    if (irow == -1 || icol == -1) fatalError("Erro inesperado", "");
    ipiv(icol) += 1;
    if (irow != icol) {
      for (int l = 0; l < n; l++) std::swap(a(irow, l), a(icol, l));
      for (int l = 0; l < m; l++) std::swap(b(irow, l), b(icol, l));
    }
    indxr(i) = irow;
    indxc(i) = icol;
    if (a(icol, icol) == 0.0) return 4;
    double pivinv = 1.0 / a(icol, icol);
    // Setting the pivot to 1 before scaling leaves pivinv there, which is the entry of the inverse
    // built in place. Zeroing a(r, icol) at 1117 leaves −dum·pivinv there in the same way.
    a(icol, icol) = 1.0;
    for (int l = 0; l < n; l++) a(icol, l) *= pivinv;
    for (int l = 0; l < m; l++) b(icol, l) *= pivinv;
    for (int r = 0; r < n; r++) {
      if (r == icol) continue;
      double dum = a(r, icol);
      a(r, icol) = 0;
      for (int l = 0; l < n; l++) a(r, l) -= a(icol, l) * dum;
      for (int l = 0; l < m; l++) b(r, l) -= b(icol, l) * dum;
    }
  }
  // The pivots were placed by row swaps but recorded as column pairs, so the inverse's columns are
  // swapped back, in reverse order.
  for (int l = n - 1; l >= 0; l--)
    if (indxr(l) != indxc(l))
      for (int k = 0; k < n; k++) std::swap(a(k, indxr(l)), a(k, indxc(l)));
  return 0;
}

void gaussjerro(MATRIZ<double>& a, MATRIZ<double>& b) {
  // Any nonzero code from gaussj is fatal.
  if (gaussj(a, b) != 0) fatalError("Error in gaussj", "");
}
