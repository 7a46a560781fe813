/*
 * Tests the edge kernels and filters: the fixed difference kernels on linear ramps, the
 * Gaussian-derivative kernels' sizes, half sums and turns, the gradient magnitude and its
 * percentile threshold, and the divergence of ramp fields. It also checks agreement with SciPy
 * filters computed by a Python script, and the fatal messages on bad arguments. The helpers
 * esquerda and abaixo sum the taps on one side of a kernel's centre, and the tests compare those
 * sums with the 0.39894228 the kernels are scaled to.
 */
#include "process/edges.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>
#include "core/gauss.h"
#include "process/convolve.h"
#include "tests/process/filtertest.h"
#include "tests/process/pyref.h"

using namespace filtertest;

namespace {

// Sum of the taps left of the centre column / below the centre row.
template <class IMG>
double esquerda(const IMG& k) {
  double s = 0;
  // For nc = 11, nc / 2 = 5, so columns 0..4 are summed and the centre column 5 is left out; every
  // row takes part.
  for (int i = 0; i < k.nl; i++)
    for (int j = 0; j < k.nc / 2; j++) s += k(i, j);
  return s;
}
template <class IMG>
double abaixo(const IMG& k) {
  double s = 0;
  // For nl = 11 the rows 6..10 are summed and the centre row 5 is excluded; row indices grow
  // downward, so these rows lie below the centre.
  for (int i = k.nl / 2 + 1; i < k.nl; i++)
    for (int j = 0; j < k.nc; j++) s += k(i, j);
  return s;
}

}  // namespace

TEST(Edges, FixedKernelsOnRamps) {
  // col rises by 1 per column; lin rises by 1 per row going up, because the row index grows
  // downward.
  IMGFLT col(6, 7), lin(6, 7);
  for (int i = 0; i < 6; i++)
    for (int j = 0; j < 7; j++) {
      col(i, j) = FLT(j);
      lin(i, j) = FLT(-i);
    }
  // Across a difference spanning two columns, the Sobel weights 1, 2, 1 give 2 × (1 + 2 + 1) = 8
  // on a slope of 1; the Prewitt weights 1, 1, 1 give 2 × 3 = 6.
  const IMGFLT sx = conv(col, sobel('x'), 'x'), sy = conv(lin, sobel('y'), 'x');
  const IMGFLT px = conv(col, prewitt('x'), 'x');
  // Only interior pixels are checked, where the whole 3 x 3 window lies inside the 6 x 7 image.
  for (int i = 1; i < 5; i++)
    for (int j = 1; j < 6; j++) {
      EXPECT_EQ(sx(i, j), 8);
      EXPECT_EQ(sy(i, j), 8);
      EXPECT_EQ(px(i, j), 6);
    }
  EXPECT_EQ(roberts('x').lc, 0);
  EXPECT_EQ(roberts('y').cc, 0);
  EXPECT_EQ(sobeld('x')(2, 0), 2);
  EXPECT_EQ(prewittd('y')(0, 1), -1);
  EXPECT_EQ(laplace8()(1, 1), 8);
  EXPECT_EQ(laplace4()(0, 0), 0);
}

TEST(Edges, KernelSizesAndHalfSums) {
  // The half width is floor(5 sigma) = 5, so sigma 1 gives 2 × 5 + 1 = 11 taps per side.
  const IMGDBL gx = grnormalx<IMGDBL>(1.0, 0), gy = grnormaly<IMGDBL>(1.0, 0);
  ASSERT_EQ(gx.nl, 11);
  ASSERT_EQ(gx.nc, 11);
  // The taps are scaled so that one half sums to 0.39894228, to within double rounding.
  EXPECT_NEAR(esquerda(gx), 0.39894228, 1e-15);
  EXPECT_NEAR(abaixo(gy), 0.39894228, 1e-15);
  for (int i = 0; i < 11; i++) {
    // The x-derivative factor is zero at x = 0, so the centre column vanishes.
    EXPECT_EQ(gx(i, 5), 0);
    // The y kernel is the transposed x kernel negated: gy(i, j) = -gx(j, i).
    for (int j = 0; j < 11; j++) EXPECT_NEAR(gy(i, j), -gx(j, i), 1e-15);
  }
  const IMGFLT fx = grnormalx<IMGFLT>(1.0, 0);
  EXPECT_NEAR(esquerda(fx), 0.39894228, 1e-7);
  const VETOR<double> n1 = normal1(1.0);
  ASSERT_EQ(n1.n(), 11);
  EXPECT_EQ(n1(5), 0);
  EXPECT_NEAR(n1(0) + n1(1) + n1(2) + n1(3) + n1(4), 0.39894228, 1e-15);
  // Sigma 0.4 gives half width floor(2.0) = 2, hence 5 taps.
  EXPECT_EQ(normal1(0.4).n(), 5);
  // lapgauss uses half width floor(3 sigma): sigma 0 gives a single zero tap, NaN a single tap,
  // and sigma 1 gives 2 × 3 + 1 = 7.
  EXPECT_EQ(lapgauss(0).nl, 1);
  EXPECT_EQ(lapgauss(0)(0, 0), 0);
  EXPECT_EQ(lapgauss(NAN).n, 1);
  EXPECT_EQ(lapgauss(1.0).nl, 7);
}

// Fault: the half sum of the turned kernel is about 0 at 90 degrees (huge
// taps) and changes sign at 180. Scaled by the unturned half sum, a turn by
// pi negates the kernel and a quarter turn gives the y kernel's taps.
TEST(Edges, TurnedKernelsKeepTheUnturnedScale) {
  const double pi = 3.141592653589793;
  for (double sigma : {0.7, 1.0, 2.3}) {
    // Turns by 0, pi and pi / 2 are compared at three sigmas, which give three different kernel
    // sizes.
    const IMGDBL k0 = grnormalx<IMGDBL>(sigma, 0), kpi = grnormalx<IMGDBL>(sigma, pi);
    const IMGDBL k90 = grnormalx<IMGDBL>(sigma, pi / 2), y0 = grnormaly<IMGDBL>(sigma, 0);
    const IMGDBL ypi = grnormaly<IMGDBL>(sigma, pi);
    for (int i = 0; i < k0.nl; i++)
      for (int j = 0; j < k0.nc; j++) {
        EXPECT_NEAR(kpi(i, j), -k0(i, j), 1e-14) << sigma;
        EXPECT_NEAR(ypi(i, j), -y0(i, j), 1e-14) << sigma;
        // A quarter turn samples x' = -y: minus the y kernel.
        EXPECT_NEAR(k90(i, j), -y0(i, j), 1e-14) << sigma;
      }
  }
}

TEST(Edges, GradientAndThreshold) {
  IMGDBL a(12, 14);
  // Random pixels in [0, 1) give a gradient with no structure, so the sorted magnitudes serve as
  // the threshold's reference.
  for (int i = 0; i < a.n; i++) a.buf[i] = sorteiad(0, 1);
  // The magnitude must equal sqrt(gx² + gy²) exactly, so gradient has to combine the two filters
  // with this same expression.
  const IMGDBL g = gradient(a, 1.0, 0);
  const IMGDBL gx = grnormalxfilter(a, 1.0, 0), gy = grnormalyfilter(a, 1.0, 0);
  for (int i = 0; i < a.n; i++) EXPECT_EQ(g.buf[i], sqrt(gx.buf[i] * gx.buf[i] + gy.buf[i] * gy.buf[i]));
  // The threshold comes back as FLT, so the reference list is rounded to FLT before sorting.
  std::vector<FLT> v;
  for (int i = 0; i < g.n; i++) v.push_back(FLT(g.buf[i]));
  std::sort(v.begin(), v.end());
  // With 12 x 14 = 168 pixels, 100 percent is the largest magnitude and 0 percent gives 0; -1 is
  // expected to give the second largest, 150 gives 1.0 and NaN gives 0.
  EXPECT_EQ(gradthresh(a, 100, 1.0), v.back());
  EXPECT_EQ(gradthresh(a, 0, 1.0), 0.0);
  EXPECT_EQ(gradthresh(a, -1, 1.0), v[v.size() - 2]);
  EXPECT_EQ(gradthresh(a, 150, 1.0), 1.0);
  // 50 percent of 168 pixels selects sorted index 168 / 2 - 1 = 83.
  EXPECT_EQ(gradthresh(a, 50, 1.0), v[a.n / 2 - 1]);
  EXPECT_EQ(gradthresh(a, NAN, 1.0), 0.0);
  // The float overload with a turned kernel keeps the image height.
  const IMGFLT af(a);
  const IMGFLT gf = gradient(af, 0.8, 0.3);
  EXPECT_EQ(gf.nl, 12);
}

TEST(Edges, DivergenceOfRamps) {
  // z is all zero, so each call holds one ramp component and gives that component's derivative
  // alone.
  IMGDBL x(30, 30), y(30, 30), z(30, 30, 0.0);
  for (int i = 0; i < 30; i++)
    for (int j = 0; j < 30; j++) {
      x(i, j) = j;
      y(i, j) = -i;
    }
  // x = j rises along columns, and y = -i rises upward; both should give the same positive
  // constant slope term.
  const IMGDBL dx = Divergente(x, z, 1.0), dy = Divergente(z, y, 1.0);
  const double c = dx(15, 15);
  EXPECT_GT(c, 0);
  // Pixels at least six away from the border are checked, beyond the half width of five for sigma
  // 1, so the border handling never enters.
  for (int i = 6; i < 24; i++)
    for (int j = 6; j < 24; j++) {
      EXPECT_NEAR(dx(i, j), c, 1e-12);
      EXPECT_NEAR(dy(i, j), c, 1e-12);
    }
}

TEST(Edges, FiltersMatchSciPy) {
  PRECISA_SCIPY();
  const int nl = 19, nc = 23;
  IMGDBL a(nl, nc), b(nl, nc);
  for (int i = 0; i < a.n; i++) {
    a.buf[i] = sorteia(0, 255);  // exact in FLT: the fixed kernels match exactly
    b.buf[i] = sorteiad(-1, 1);
  }
  const IMGFLT af(a);
  // Both images go to the script as one vector; the script splits off the first nl * nc values as
  // A and the rest as B.
  std::vector<double> in = pyref::pixels(a), bb = pyref::pixels(b);
  in.insert(in.end(), bb.begin(), bb.end());
  // The ten references follow the order of ours: Sobel and Prewitt in x and y, with y negated
  // because row indices grow downward; the Laplacian negated; three turned Gaussian-derivative
  // kernels scaled by their unturned half sums; the Laplacian of Gaussian rounded through float32;
  // and the divergence as the x-derivative of A minus the row-axis derivative of B.
  const std::string script =
      "A = x[:" + std::to_string(nl * nc) + "].reshape(" + std::to_string(nl) + ", " + std::to_string(nc) + ")\n"
      "B = x[" + std::to_string(nl * nc) + ":].reshape(A.shape)\n"
      "def dg(x, y, s, dx):\n"
      "    return -(x if dx else y) * np.exp(-(x * x + y * y) / (2 * (s * s))) / (2 * np.pi * s ** 4)\n"
      "def grn(s, a, dx):\n"
      "    w = int(np.floor(5 * s))\n"
      "    i, j = np.mgrid[0:2 * w + 1, 0:2 * w + 1]\n"
      "    X, Y = j - w, w - i\n"
      "    K0 = dg(X, Y, s, dx)\n"
      "    S = K0[:, :w].sum() if dx else K0[w + 1:, :].sum()\n"
      "    return dg(X * np.cos(a) - Y * np.sin(a), X * np.sin(a) + Y * np.cos(a), s, dx) * 0.39894228 / S\n"
      "def lapg(s):\n"
      "    w = int(np.floor(3 * s))\n"
      "    i, j = np.mgrid[0:2 * w + 1, 0:2 * w + 1]\n"
      "    q = (i - w) ** 2 + (j - w) ** 2\n"
      "    K = np.exp(-q / (2 * s * s)) * (q / (2 * np.pi * s ** 6) - 1 / (np.pi * s ** 4))\n"
      "    return K.astype(np.float32).astype(np.float64)\n"
      "w = int(np.floor(5 * 1.3))\n"
      "k1 = -np.arange(-w, w + 1) * np.exp(-np.arange(-w, w + 1) ** 2 / (2 * 1.3 ** 2))\n"
      "k1 *= 0.39894228 / k1[:w].sum()\n"
      "c = lambda K: nd.convolve(A, K, mode='nearest')\n"
      "r = [nd.sobel(A, 1, mode='nearest'), -nd.sobel(A, 0, mode='nearest'), nd.prewitt(A, 1, mode='nearest'),\n"
      "     -nd.prewitt(A, 0, mode='nearest'), -nd.laplace(A, mode='nearest'),\n"
      "     c(grn(1.2, 0, True)), c(grn(1.2, 0.7, False)), c(grn(0.9, -2.0, True)), c(lapg(1.1)),\n"
      "     nd.convolve1d(A, k1, axis=1, mode='nearest') - nd.convolve1d(B, k1, axis=0, mode='nearest')]\n";
  // The script's ten outputs come back as one vector, nl * nc values per filter.
  const std::vector<double> ref = pyref::roda(script, in);
  ASSERT_EQ(int(ref.size()), 10 * nl * nc);
  const IMGDBL ours[] = {IMGDBL(conv(af, sobel('x'), 'x')), IMGDBL(conv(af, sobel('y'), 'x')),
                         IMGDBL(conv(af, prewitt('x'), 'x')), IMGDBL(conv(af, prewitt('y'), 'x')),
                         IMGDBL(conv(af, laplace4(), 'x')), grnormalxfilter(a, 1.2, 0),
                         grnormalyfilter(a, 1.2, 0.7), grnormalxfilter(a, 0.9, -2.0),
                         IMGDBL(lapgaussfilter(af, 1.1)), Divergente(a, b, 1.3)};
  for (int k = 0; k < 10; k++)
    for (int i = 0; i < nl * nc; i++) {
      const double r = ref[size_t(k) * nl * nc + i];
      // The five fixed kernels on integer pixels must match exactly; the float Laplacian of
      // Gaussian (index 8) gets a relative 1e-6, and the double filters 1e-9.
      const double tol = k < 5 ? 0 : (k == 8 ? 1e-6 * std::max(1.0, fabs(r)) : 1e-9);
      EXPECT_NEAR(ours[k].buf[i], r, tol) << "filter " << k << " pixel " << i;
    }
}

// Each call must end the process with its own message; the direction characters tested are all
// outside the accepted set.
TEST(EdgesDeath, Messages) {
  EXPECT_DEATH(sobel('z'), "Erro sobel: direcao invalido");
  EXPECT_DEATH(prewitt('X'), "Erro prewitt: direcao invalido");
  EXPECT_DEATH(sobeld(0), "Erro sobeld: direcao invalido");
  EXPECT_DEATH(prewittd('1'), "Erro prewittd: direcao invalido");
  EXPECT_DEATH(roberts('d'), "Erro roberts: direcao invalido");
  EXPECT_DEATH(grnormalx<IMGDBL>(0, 0), "Erro grnormalx: desvio muito pequeno");
  EXPECT_DEATH(grnormaly<IMGFLT>(NAN, 0), "Erro grnormaly: desvio muito pequeno");
  EXPECT_DEATH(normal1(0.3334), "Erro normal1: desvio muito pequeno");
  EXPECT_DEATH(Divergente(IMGDBL(3, 3), IMGDBL(3, 4), 1.0), "Erro Divergente: entx e enty tem dimensoes diferentes");
  double x = 1, y = 2;
  // A 3 x 2 matrix is not a shape rotpt accepts.
  EXPECT_DEATH(rotpt(x, y, MATRIZ<double>(3, 2)), "Inesperado");
  // Sigmas this large ask for kernels too big to allocate, which must end with the memory message.
  EXPECT_DEATH(lapgauss(1e300), "Falta memoria");
  EXPECT_DEATH(grnormalx<IMGFLT>(1e12, 0), "Falta memoria");
}
