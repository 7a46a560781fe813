/*
 * Tests the FFT module against a recursive mixed-radix reference kept in this file. The module
 * must give bit-identical results for vectors, raw arrays and images over many lengths and unusual
 * values such as infinities, NaNs, subnormals, zero rows and negative zeros. Values are then
 * checked against direct long-double DFT sums and against FFTW loaded at run time. The twiddle
 * table W with length W_n, built by W_init, is shared global state; a transform leaves W_n at the
 * length of its last pass, which several tests assert. refvec builds all four transform families
 * from the reference's positive-exponent recursion by conjugating the forward input and output and
 * dividing by n or sqrt(n).
 */
#include "process/fft.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#if __has_include(<fftw3.h>)
#include <dlfcn.h>
#include <fftw3.h>
#define HAVE_FFTW_HEADER 1
#endif

namespace {

// ---- Plain recursive reference: the algorithm as first written ----

int reffactor(int n) {
  // Returns the smallest prime factor: 1 below 2, 2 for even n, the first odd divisor, or n itself
  // when n is prime (45 gives 3, 97 gives 97).
  if (n < 2) return 1;
  if (n % 2 == 0) return 2;
  for (int d = 3; d < n; d += 2)
    if (n % d == 0) return d;
  return n;
}

void refcore(CPXD* x, int n, CPXD* y) {
  if (n <= 0) return;
  if (n == 1) {
    y[0] = x[0];
    return;
  }
  // n splits into p subsequences of length m; when n is prime, m is 1 and the combine step below
  // is a direct DFT of length p.
  const int p = reffactor(n), m = n / p;
  if (m > 1) {
    for (int j = 0; j < p; j++)
      for (int k = 0; k < m; k++) y[j * m + k] = x[j + k * p];
    // The buffers swap roles: each sub-transform reads from y and writes back into x, so x is
    // overwritten and holds the sub-results for the combine.
    for (int j = 0; j < p; j++) refcore(y + j * m, m, x + j * m);
  }
  // Stepping by s = W_n / n lets a table built for W_n serve any length n that divides W_n.
  const int64_t s = W_n / n;
  for (int i = 0; i < m; i++)
    for (int e = i; e < n; e += m) {
      CPXD acc = x[i];
      // Output e in residue class i mod m sums the p sub-results, each multiplied by W^(t e s);
      // the 64-bit product keeps t e s from wrapping when the table is large.
      for (int t = 1; t < p; t++) acc += x[t * m + i] * W[(int64_t(t) * e * s) % W_n];
      y[e] = acc;
    }
}

enum Fam { F_FFT, F_FFTU, F_IFFT, F_IFFTU };
const Fam familias[] = {F_FFT, F_FFTU, F_IFFT, F_IFFTU};

// x is taken by value because it is conjugated and then overwritten by refcore.
std::vector<CPXD> refvec(std::vector<CPXD> x, Fam f) {
  const int n = int(x.size());
  std::vector<CPXD> y(x.size());
  // W holds exp(+2 pi i k / n), so conjugating around the recursion gives the forward,
  // negative-exponent transform.
  const bool fwd = f == F_FFT || f == F_FFTU;
  if (fwd)
    for (auto& v : x) v = std::conj(v);
  // The table is rebuilt for n on each call, so W_n equals the vector's length afterwards.
  W_init(n);
  refcore(x.data(), n, y.data());
  if (fwd)
    for (auto& v : y) v = std::conj(v);
  // F_FFT stays unscaled, F_IFFT is divided by n, and both unitary families by sqrt(n); the real
  // and imaginary parts are divided separately.
  if (f != F_FFT) {
    const double d = f == F_IFFT ? double(n) : std::sqrt(double(n));
    for (auto& v : y) v = CPXD(v.real() / d, v.imag() / d);
  }
  return y;
}

// Row pass, then column pass, each done in double and rounded to FLT in between; the columns are
// written into a, so a's origin and background come back unchanged.
IMGCPX refimg(IMGCPX a, Fam f) {
  IMGCPX w(a.nl, a.nc);
  for (int l = 0; l < a.nl; l++) {
    std::vector<CPXD> x(size_t(a.nc));
    for (int c = 0; c < a.nc; c++) x[size_t(c)] = CPXD(a.lin[l][c].real(), a.lin[l][c].imag());
    std::vector<CPXD> y = refvec(x, f);
    for (int c = 0; c < a.nc; c++) w.lin[l][c] = CPX(FLT(y[size_t(c)].real()), FLT(y[size_t(c)].imag()));
  }
  for (int c = 0; c < a.nc; c++) {
    std::vector<CPXD> x(size_t(a.nl));
    for (int l = 0; l < a.nl; l++) x[size_t(l)] = CPXD(w.lin[l][c].real(), w.lin[l][c].imag());
    std::vector<CPXD> y = refvec(x, f);
    for (int l = 0; l < a.nl; l++) a.lin[l][c] = CPX(FLT(y[size_t(l)].real()), FLT(y[size_t(l)].imag()));
  }
  // The column pass runs last, so W_n ends at nl.
  return a;
}

// These overloads send a family to the matching image, vector or raw-array transform.
IMGCPX forma(IMGCPX a, Fam f) {
  switch (f) {
    case F_FFT: return fft(a);
    case F_FFTU: return fftu(a);
    case F_IFFT: return ifft(a);
    default: return ifftu(a);
  }
}

VETOR<CPXD> forma(const VETOR<CPXD>& a, Fam f) {
  switch (f) {
    case F_FFT: return fft(a);
    case F_FFTU: return fftu(a);
    case F_IFFT: return ifft(a);
    default: return ifftu(a);
  }
}

void forma(CPXD* x, int n, CPXD* y, Fam f) {
  switch (f) {
    case F_FFT: return fft(x, n, y);
    case F_FFTU: return fftu(x, n, y);
    case F_IFFT: return ifft(x, n, y);
    default: return ifftu(x, n, y);
  }
}

std::vector<CPXD> aleatorio(int n, unsigned seed) {
  std::mt19937 g(seed);
  std::uniform_real_distribution<double> u(-1, 1);
  // A negative length gives an empty vector.
  std::vector<CPXD> v(size_t(n > 0 ? n : 0));
  for (auto& x : v) x = CPXD(u(g), u(g));
  return v;
}

IMGCPX imgaleatoria(int nl, int nc, unsigned seed) {
  std::mt19937 g(seed);
  std::uniform_real_distribution<float> u(-100, 100);
  IMGCPX a(nl, nc);
  for (int i = 0; i < a.n; i++) a.buf[i] = CPX(u(g), u(g));
  return a;
}

VETOR<CPXD> paravetor(const std::vector<CPXD>& v) {
  VETOR<CPXD> r(int(v.size()));
  for (size_t i = 0; i < v.size(); i++) r.v[i] = v[i];
  return r;
}

::testing::AssertionResult mesmosbits(const void* a, const void* b, size_t bytes) {
  // On a mismatch, memcmp has found a differing byte, so the scan below stops within the buffer.
  if (memcmp(a, b, bytes) == 0) return ::testing::AssertionSuccess();
  const unsigned char* p = static_cast<const unsigned char*>(a);
  const unsigned char* q = static_cast<const unsigned char*>(b);
  size_t i = 0;
  while (p[i] == q[i]) i++;
  return ::testing::AssertionFailure() << "first differing byte " << i << " of " << bytes;
}

// Direct DFT in long double, kernel exp(sign 2 pi i jk/n).
std::vector<CPXD> dft(const std::vector<CPXD>& x, int sign) {
  const size_t n = x.size();
  std::vector<CPXD> y(n);
  const long double pi2 = 6.283185307179586476925286766559L;
  for (size_t k = 0; k < n; k++) {
    long double re = 0, im = 0;
    for (size_t j = 0; j < n; j++) {
      // Reducing j k mod n first keeps the angle within one turn before it is scaled, which limits
      // the rounding in the argument.
      const long double a = sign * pi2 * (long double)((j * k) % n) / n;
      re += x[j].real() * cosl(a) - x[j].imag() * sinl(a);
      im += x[j].real() * sinl(a) + x[j].imag() * cosl(a);
    }
    y[k] = CPXD(double(re), double(im));
  }
  return y;
}

double maxdif(const std::vector<CPXD>& a, const VETOR<CPXD>& b) {
  double d = 0;
  for (size_t i = 0; i < a.size(); i++) d = std::max(d, std::abs(a[i] - b.v[i]));
  return d;
}

// ---- The iterative transform gives the recursion's bits ----

const int comprimentos[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 12, 13, 15, 16, 25, 27, 32, 45, 49, 64, 97,
                            100, 128, 210, 243, 256, 360, 512, 1000, 1024, 1536, 2048, 4096};

// Every length is run through all four families, with the vector and raw-array entry points
// compared against the same reference bits.
TEST(FftCore, BitIdenticalToRecursionForVectors) {
  for (int n : comprimentos) {
    for (Fam f : familias) {
      // The seed n * 4 + f gives each length and family its own input.
      const std::vector<CPXD> x = aleatorio(n, unsigned(n * 4 + f));
      const std::vector<CPXD> want = refvec(x, f);
      VETOR<CPXD> got = forma(paravetor(x), f);
      ASSERT_EQ(got.n(), n);
      EXPECT_TRUE(mesmosbits(got.v, want.data(), sizeof(CPXD) * size_t(n))) << "n " << n << " family " << f;
      std::vector<CPXD> xa = x, ya(static_cast<size_t>(n));
      forma(xa.data(), n, ya.data(), f);
      EXPECT_TRUE(mesmosbits(ya.data(), want.data(), sizeof(CPXD) * size_t(n))) << "array n " << n;
      // A vector transform leaves the table at its own length.
      EXPECT_EQ(W_n, n);
    }
  }
}

TEST(FftCore, SubLengthsReadTheTopLevelTable) {
  // fftcore of any length dividing W_n reads W with the stride W_n / n.
  const struct { int wn, n; } casos[] = {{48, 12}, {48, 16}, {48, 3}, {48, 48}, {360, 45}, {1024, 8}, {2310, 77}};
  // The table is built at wn, and fftcore must use it without rebuilding; 48, 360, 1024 and 2310 =
  // 2 × 3 × 5 × 7 × 11 each divide evenly by their case's n.
  for (auto c : casos) {
    W_init(c.wn);
    std::vector<CPXD> x = aleatorio(c.n, unsigned(c.wn + c.n)), x2 = x;
    std::vector<CPXD> want(size_t(c.n)), got(size_t(c.n));
    refcore(x.data(), c.n, want.data());
    fftcore(x2.data(), c.n, got.data());
    EXPECT_TRUE(mesmosbits(got.data(), want.data(), sizeof(CPXD) * size_t(c.n))) << c.wn << " " << c.n;
    EXPECT_EQ(W_n, c.wn);
  }
}

// Infinities and NaNs: the complex products recover infinities as std::complex
// does, so these go through the same arithmetic as well.
TEST(FftCore, BitIdenticalWithInfinitiesAndNans) {
  const double inf = std::numeric_limits<double>::infinity(), nan = std::nan("");
  for (int n : {8, 12, 13}) {
    std::vector<CPXD> x = aleatorio(n, 11);
    x[1] = CPXD(inf, 0);
    x[2] = CPXD(-inf, inf);
    x[n - 1] = CPXD(nan, 1);
    for (Fam f : familias) {
      const std::vector<CPXD> want = refvec(x, f);
      VETOR<CPXD> got = forma(paravetor(x), f);
      EXPECT_TRUE(mesmosbits(got.v, want.data(), sizeof(CPXD) * size_t(n))) << n;
    }
  }
}

// The sizes include single rows and columns, primes and mixed factors, and shapes both wider and
// taller than square.
TEST(FftImage, BitIdenticalToRowThenColumnPasses) {
  const struct { int nl, nc; } tamanhos[] = {{1, 1}, {1, 8}, {8, 1}, {2, 2}, {8, 8}, {16, 12}, {12, 16}, {45, 7},
                                             {7, 45}, {17, 9}, {3, 64}, {64, 3}, {13, 13}, {96, 80}, {256, 384}};
  unsigned seed = 1;
  for (auto t : tamanhos) {
    // Each size gets its own seed.
    IMGCPX a = imgaleatoria(t.nl, t.nc, seed++);
    // Zero rows (one, and a run of them) and a negative zero.
    if (t.nl > 3) {
      for (int c = 0; c < t.nc; c++) a.lin[1][c] = a.lin[t.nl - 1][c] = a.lin[t.nl - 2][c] = CPX(0, 0);
      a.lin[2][0] = CPX(-0.0f, 0);
    }
    for (Fam f : familias) {
      const IMGCPX want = refimg(a, f);
      const IMGCPX got = forma(a, f);
      ASSERT_EQ(got.nl, t.nl);
      ASSERT_EQ(got.nc, t.nc);
      EXPECT_TRUE(mesmosbits(got.buf, want.buf, sizeof(CPX) * size_t(a.n)))
          << t.nl << "x" << t.nc << " family " << f;
      EXPECT_EQ(W_n, t.nl);  // columns last
    }
  }
}

TEST(FftImage, BitIdenticalWithNonFinitePixels) {
  const float inf = std::numeric_limits<float>::infinity();
  IMGCPX a = imgaleatoria(24, 20, 5);
  a.lin[3][4] = CPX(inf, 0);
  a.lin[10][19] = CPX(std::nanf(""), 2);
  a.lin[20][0] = CPX(3e38f, 3e38f);  // overflows single precision after the row pass
  for (Fam f : familias) {
    const IMGCPX want = refimg(a, f);
    const IMGCPX got = forma(a, f);
    EXPECT_TRUE(mesmosbits(got.buf, want.buf, sizeof(CPX) * size_t(a.n))) << "family " << f;
  }
}

// The scaled families near the bottom of single precision: outputs that
// round to subnormal values, and inputs that are subnormal themselves.
TEST(FftImage, BitIdenticalForTinyValues) {
  for (const float escala : {1e-38f, 1e-42f}) {
    IMGCPX a = imgaleatoria(16, 8, 6);
    for (int i = 0; i < a.n; i++) a.buf[i] = CPX(a.buf[i].real() * escala, a.buf[i].imag() * escala);
    for (Fam f : familias) {
      const IMGCPX want = refimg(a, f);
      const IMGCPX got = forma(a, f);
      EXPECT_TRUE(mesmosbits(got.buf, want.buf, sizeof(CPX) * size_t(a.n))) << escala << " family " << f;
    }
  }
}

// The inverse unitary transform must carry the origin and background through unchanged.
TEST(FftImage, KeepsOriginAndBackground) {
  IMGCPX a = imgaleatoria(6, 10, 3);
  a.lc = -4;
  a.cc = 17;
  a.fundo = CPX(5, -6);
  IMGCPX r = ifftu(a);
  EXPECT_EQ(r.lc, -4);
  EXPECT_EQ(r.cc, 17);
  EXPECT_EQ(r.fundo, CPX(5, -6));
}

// An empty image keeps its dimensions and origin, and its buffer stays null.
TEST(FftImage, EmptyImagesComeBackUnchanged) {
  IMGCPX a(0, 5);
  a.lc = 3;
  IMGCPX r = fft(a);
  EXPECT_EQ(r.nl, 0);
  EXPECT_EQ(r.nc, 5);
  EXPECT_EQ(r.lc, 3);
  EXPECT_EQ(r.buf, nullptr);
  EXPECT_EQ(ifft(IMGCPX(4, 0)).nc, 0);
}

// ---- Values ----

TEST(FftValues, LengthOneAndTwo) {
  // At length 1 every family returns the input unchanged, since n and sqrt(n) are both 1.
  const CPXD a(1.5, -2), b(0.25, 3);
  for (Fam f : familias) {
    VETOR<CPXD> r = forma(VETOR<CPXD>(1, a), f);
    EXPECT_EQ(r(0), a);
  }
  CPXD x[2] = {a, b}, y[2];
  // y[0] is (a + b) / 2 exactly; y[1] is only near (a - b) / 2, because the table's sin(pi) is a
  // small nonzero double.
  ifft(x, 2, y);
  EXPECT_EQ(y[0], (a + b) / 2.0);
  EXPECT_NEAR(std::abs(y[1] - (a - b) / 2.0), 0, 1e-15);
  CPXD x2[2] = {a, b};
  fft(x2, 2, y);
  EXPECT_EQ(y[0], a + b);
  EXPECT_NEAR(std::abs(y[1] - (a - b)), 0, 1e-15);
}

// A unit impulse at 0 transforms to all ones; the result has zero background and origin index 0.
TEST(FftValues, ImpulseInverseAndEnergy) {
  VETOR<CPXD> imp(8);
  imp(0) = 1;
  VETOR<CPXD> r = fft(imp);
  for (int i = 0; i < 8; i++) EXPECT_EQ(r(i), CPXD(1, 0));
  EXPECT_EQ(r.fundo, CPXD(0, 0));
  EXPECT_EQ(r.ci, 0);
  for (int n : {16, 45, 97}) {
    VETOR<CPXD> x = paravetor(aleatorio(n, unsigned(n)));
    VETOR<CPXD> back = ifft(fft(x));
    // fftu is unitary, so by Parseval the energy of u equals that of x within rounding, and ifftu
    // inverts it.
    VETOR<CPXD> u = fftu(x);
    double e0 = 0, e1 = 0;
    for (int i = 0; i < n; i++) {
      EXPECT_NEAR(std::abs(back(i) - x(i)), 0, 1e-13);
      e0 += std::norm(x(i));
      e1 += std::norm(u(i));
    }
    EXPECT_NEAR(e1, e0, 1e-12 * e0);
    VETOR<CPXD> back2 = ifftu(u);
    for (int i = 0; i < n; i++) EXPECT_NEAR(std::abs(back2(i) - x(i)), 0, 1e-13);
  }
}

// The forward transform is the direct sum with exponent sign -1, and ifft the sum with +1 divided
// by n; the forward tolerance grows with n because the outputs grow with n.
TEST(FftValues, PrimeAndMixedLengthsMatchDirectSums) {
  for (int n : {7, 13, 12, 45, 97, 360}) {
    const std::vector<CPXD> x = aleatorio(n, unsigned(100 + n));
    EXPECT_LT(maxdif(dft(x, -1), fft(paravetor(x))), 1e-12 * n) << n;
    std::vector<CPXD> inv = dft(x, +1);
    for (auto& v : inv) v /= double(n);
    EXPECT_LT(maxdif(inv, ifft(paravetor(x))), 1e-13) << n;
  }
}

// fft(v, m) pads with zeros when m exceeds 6, cuts to the first m when m is smaller, and keeps
// length 6 when m is zero or negative.
TEST(FftValues, VectorPaddingAndCutting) {
  const std::vector<CPXD> x = aleatorio(6, 9);
  VETOR<CPXD> v = paravetor(x);
  struct { int m, len; } casos[] = {{4, 4}, {10, 10}, {0, 6}, {-3, 6}, {6, 6}};
  for (auto c : casos) {
    std::vector<CPXD> in(size_t(c.len), CPXD(0, 0));
    for (int i = 0; i < std::min(6, c.len); i++) in[size_t(i)] = x[size_t(i)];
    const std::vector<CPXD> want = refvec(in, F_FFT);
    // The transform works on a copy, which the last check below confirms.
    VETOR<CPXD> got = fft(v, c.m);
    ASSERT_EQ(got.n(), c.len) << c.m;
    EXPECT_TRUE(mesmosbits(got.v, want.data(), sizeof(CPXD) * size_t(c.len))) << c.m;
  }
  EXPECT_EQ(v(5), x[5]);  // the caller's vector is untouched
}

TEST(FftValues, EmptyVectors) {
  VETOR<CPXD> e(0);
  EXPECT_EQ(fft(e).n(), 0);
  EXPECT_EQ(ifftu(e).n(), 0);
  // Padding an empty vector to 4 gives four zeros.
  EXPECT_EQ(fft(e, 4).n(), 4);
  EXPECT_EQ(fft(e, 4)(3), CPXD(0, 0));
}

// The image is padded to 4 x 8 and cut to 2 x 2, and each result is compared with the reference
// transform of the corresponding top-left block.
TEST(FftImage, PaddingKeepsTheTopLeftCorner) {
  IMGCPX a = imgaleatoria(3, 5, 8);
  a.lc = 9;
  a.fundo = CPX(1, 1);
  // Padded: the argument sits at the top-left of a zero 4 x 8 image.
  IMGCPX p(4, 8);
  for (int l = 0; l < 3; l++)
    for (int c = 0; c < 5; c++) p.lin[l][c] = a.lin[l][c];
  IMGCPX want = refimg(p, F_FFT);
  IMGCPX got = fft(a, 4, 8);
  ASSERT_EQ(got.nl, 4);
  ASSERT_EQ(got.nc, 8);
  EXPECT_TRUE(mesmosbits(got.buf, want.buf, sizeof(CPX) * 32));
  // 1 and 3 are (4 - 1) / 2 and (8 - 1) / 2.
  EXPECT_EQ(got.lc, 1);  // a new size takes the allocation defaults
  EXPECT_EQ(got.cc, 3);
  EXPECT_EQ(got.fundo, CPX(0, 0));
  // Cut to 2 x 2: only the top-left block is transformed.
  IMGCPX q(2, 2);
  for (int l = 0; l < 2; l++)
    for (int c = 0; c < 2; c++) q.lin[l][c] = a.lin[l][c];
  want = refimg(q, F_FFT);
  got = fft(a, 2, 2);
  EXPECT_TRUE(mesmosbits(got.buf, want.buf, sizeof(CPX) * 4));
  // Own size: origin and background kept.
  got = fft(a, 0, 7);
  EXPECT_EQ(got.nl, 3);
  EXPECT_EQ(got.lc, 9);
  EXPECT_EQ(got.fundo, CPX(1, 1));
}

// ---- Table, steps and half swaps ----

TEST(FftTable, BuildReuseAndRelease) {
  // Length 0 releases the table and leaves W null.
  W_init(0);
  EXPECT_EQ(W_n, 0);
  EXPECT_EQ(W, nullptr);
  W_init(8);
  ASSERT_NE(W, nullptr);
  const CPXD* t = W;
  // Asking again for the same length keeps the same allocation.
  W_init(8);
  EXPECT_EQ(W, t);
  for (int k = 0; k < 8; k++) {
    // The entries must be the exact cos and sin of 2 pi k / 8 computed this way.
    const double ang = (6.283185307179586 * k) / 8;
    EXPECT_EQ(W[k], CPXD(cos(ang), sin(ang)));
  }
  W_init(0);
  EXPECT_EQ(W, nullptr);
  EXPECT_EQ(W_n, 0);
  W_init(8);
  EXPECT_EQ(W_n, 8);
  { INITW i; }  // construction and destruction both release
  EXPECT_EQ(W_n, 0);
  EXPECT_EQ(W, nullptr);
}

TEST(FftTable, InconsistentStateIsFatal) {
  // A table without a length (the release at exit then finds W_n == 0).
  static CPXD solta[1];
  EXPECT_EXIT(
      {
        W_init(0);
        W = solta;
        W_init(3);
      },
      testing::ExitedWithCode(1), "^Erro inesperado \n$");
}

TEST(FftSteps, FactorSplitAndCombine) {
  // The largest case is the prime 2147483647, which reaches the end of the odd-divisor loop.
  const struct { int n, p; } f[] = {{-4, 1}, {0, 1}, {1, 1}, {2, 2}, {12, 2}, {9, 3}, {45, 3}, {25, 5}, {49, 7}, {97, 97}, {2147483647, 2147483647}};
  for (auto c : f) EXPECT_EQ(fftfactor(c.n), c.p) << c.n;
  CPXD x[6], y[6];
  for (int i = 0; i < 6; i++) x[i] = CPXD(i, 0);
  // This matches refcore's split with p = 3 subsequences of length 2: x0, x3, x1, x4, x2, x5.
  fftsplit(x, 3, 2, y);
  const double want[6] = {0, 3, 1, 4, 2, 5};
  for (int i = 0; i < 6; i++) EXPECT_EQ(y[i].real(), want[i]);
  // Combining the two length-1 transforms of (a, b) is the length-2 transform.
  W_init(2);
  CPXD ab[2] = {CPXD(3, 1), CPXD(1, -2)}, r[2];
  // For n = 2 the stride W_n / n is 1, so the entries W[0] and W[1] are used directly.
  fftcombine(ab, 1, 2, r);
  EXPECT_EQ(r[0], ab[0] + ab[1] * W[0]);
  EXPECT_EQ(r[1], ab[0] + ab[1] * W[1]);
}

// A sub-length read with a large stride: t e (W_n / n) passes 2^31 (520 x 520
// x 8192), so the twiddle index must not wrap.
TEST(FftSteps, TwiddleIndexBeyond32Bits) {
  // 521 is prime, so fftcore has no split and its combine step is the whole transform, which is
  // why fftcombine must give the same bits.
  const int n = 521, s = 8192;
  W_init(n * s);
  std::vector<CPXD> x(size_t(n), CPXD(0, 0));
  // An impulse at index 1 makes each output k the table entry W[k s].
  x[1] = CPXD(1, 0);  // y[k] = exp(+2 pi i k / n)
  std::vector<CPXD> x2 = x, y(static_cast<size_t>(n)), z(static_cast<size_t>(n));
  fftcore(x.data(), n, y.data());
  fftcombine(x2.data(), 1, n, z.data());
  for (int k = 0; k < n; k++) {
    const double ang = 6.283185307179586 * double(k) / n;
    ASSERT_NEAR(y[size_t(k)].real(), cos(ang), 1e-12) << k;
    ASSERT_NEAR(y[size_t(k)].imag(), sin(ang), 1e-12) << k;
  }
  EXPECT_TRUE(mesmosbits(z.data(), y.data(), sizeof(CPXD) * size_t(n)));
  // This releases the table of 521 × 8192 entries for the tests that follow.
  W_init(0);
}

// For length 5, centre2origin moves the centre index 2 to position 0 and origin2centre moves it
// back; for length 4 both give the same half swap 2, 3, 0, 1.
TEST(FftHalves, CentreAndOrigin) {
  VETOR<CPXD> a(5);
  for (int i = 0; i < 5; i++) a(i) = CPXD(i, -i);
  VETOR<CPXD> c = centre2origin(a), o = origin2centre(a);
  const int wc[5] = {2, 3, 4, 0, 1}, wo[5] = {3, 4, 0, 1, 2};
  for (int i = 0; i < 5; i++) {
    EXPECT_EQ(c(i).real(), wc[i]);
    EXPECT_EQ(o(i).real(), wo[i]);
  }
  VETOR<CPXD> back = origin2centre(c);
  for (int i = 0; i < 5; i++) EXPECT_EQ(back(i), a(i));
  VETOR<CPXD> e(4);
  for (int i = 0; i < 4; i++) e(i) = CPXD(i, 0);
  VETOR<CPXD> ce = centre2origin(e), oe = origin2centre(e);
  const int we[4] = {2, 3, 0, 1};
  for (int i = 0; i < 4; i++) {
    EXPECT_EQ(ce(i).real(), we[i]);
    EXPECT_EQ(oe(i).real(), we[i]);
  }
}

// ---- Independent check against FFTW (loaded at run time) ----

#ifdef HAVE_FFTW_HEADER
TEST(FftFftw, ImageAndVectorAgreeWithFftw) {
  // Loading the library at run time keeps the test binary free of a link dependency; without the
  // library the test is skipped.
  void* h = dlopen("libfftw3.so.3", RTLD_NOW);
  if (!h) GTEST_SKIP() << "libfftw3 not found";
  auto plan2d = reinterpret_cast<decltype(&fftw_plan_dft_2d)>(dlsym(h, "fftw_plan_dft_2d"));
  auto plan1d = reinterpret_cast<decltype(&fftw_plan_dft_1d)>(dlsym(h, "fftw_plan_dft_1d"));
  auto execute = reinterpret_cast<decltype(&fftw_execute)>(dlsym(h, "fftw_execute"));
  auto destroy = reinterpret_cast<decltype(&fftw_destroy_plan)>(dlsym(h, "fftw_destroy_plan"));
  auto cleanup = reinterpret_cast<decltype(&fftw_cleanup)>(dlsym(h, "fftw_cleanup"));
  ASSERT_TRUE(plan2d && plan1d && execute && destroy && cleanup);

  const int nl = 48, nc = 90;
  IMGCPX a = imgaleatoria(nl, nc, 77);
  std::vector<fftw_complex> d(size_t(nl * nc));
  for (int i = 0; i < a.n; i++) {
    d[size_t(i)][0] = a.buf[i].real();
    d[size_t(i)][1] = a.buf[i].imag();
  }
  // FFTW's forward transform uses the negative exponent and no scaling, as fft does, in place on
  // row-major data.
  fftw_plan p = plan2d(nl, nc, d.data(), d.data(), FFTW_FORWARD, FFTW_ESTIMATE);
  execute(p);
  destroy(p);
  IMGCPX r = fft(a);
  double maxerr = 0, maxval = 0;
  for (int i = 0; i < a.n; i++) {
    const CPXD w(d[size_t(i)][0], d[size_t(i)][1]);
    maxerr = std::max(maxerr, std::abs(CPXD(r.buf[i].real(), r.buf[i].imag()) - w));
    maxval = std::max(maxval, std::abs(w));
  }
  EXPECT_LT(maxerr, 1e-5 * maxval);  // single-precision storage between passes

  const int n = 1155;  // 3 x 5 x 7 x 11
  const std::vector<CPXD> x = aleatorio(n, 5);
  std::vector<fftw_complex> v(static_cast<size_t>(n));
  for (int i = 0; i < n; i++) {
    v[size_t(i)][0] = x[size_t(i)].real();
    v[size_t(i)][1] = x[size_t(i)].imag();
  }
  // FFTW's backward transform is unscaled, so its result is divided by n before comparing with
  // ifft.
  p = plan1d(n, v.data(), v.data(), FFTW_BACKWARD, FFTW_ESTIMATE);
  execute(p);
  destroy(p);
  VETOR<CPXD> y = ifft(paravetor(x));
  double e1 = 0;
  for (int i = 0; i < n; i++) e1 = std::max(e1, std::abs(y(i) - CPXD(v[size_t(i)][0], v[size_t(i)][1]) / double(n)));
  EXPECT_LT(e1, 1e-14);
  cleanup();
  dlclose(h);
}
#endif

}  // namespace
