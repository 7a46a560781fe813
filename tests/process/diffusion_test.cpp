#include "process/diffusion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>
#include "process/edges.h"
#include "process/pixelwise.h"
#include "tests/process/filtertest.h"
#include "tests/process/pyref.h"

using namespace filtertest;

namespace {

// Literal inside-neighbour step: N, S, E, W read one by one.
double refdiffstep(const IMGDBL& u, IMGDBL& d, double K, char modo, double dt) {
  if (fabs(K) < 1e-20) {
    d = u;
    return 0;
  }
  d.redim(u.nl, u.nc);
  const int dl[4] = {-1, 1, 0, 0}, dc[4] = {0, 0, 1, -1};
  double soma = 0;
  for (int i = 0; i < u.nl; i++)
    for (int j = 0; j < u.nc; j++) {
      double s = 0;
      int m = 0;
      for (int k = 0; k < 4; k++) {
        const int l = i + dl[k], c = j + dc[k];
        if (l < 0 || l >= u.nl || c < 0 || c >= u.nc) continue;
        const double df = u(l, c) - u(i, j);
        s += df * g(df, K, modo);
        m++;
      }
      const double delta = m ? (dt / m) * s : 0;
      d(i, j) = u(i, j) + delta;
      soma += fabs(delta);
    }
  return soma / (double(u.nl) * u.nc);
}

// Literal clamped step: N, S, E, W read through access 'x', summed from N.
double refdiffstepx(const IMGDBL& u, IMGDBL& d, double K, char modo, double dt) {
  if (fabs(K) < 1e-20) {
    d = u;
    return 0;
  }
  d.redim(u.nl, u.nc);
  auto fluxo = [&](double df) { return df * g(df, K, modo); };
  double soma = 0;
  for (int i = 0; i < u.nl; i++)
    for (int j = 0; j < u.nc; j++) {
      const double c = u(i, j);
      double s = fluxo(u(i - 1, j, 'x') - c);
      s += fluxo(u(i + 1, j, 'x') - c);
      s += fluxo(u(i, j + 1, 'x') - c);
      s += fluxo(u(i, j - 1, 'x') - c);
      const double delta = (dt / 4) * s;
      d(i, j) = c + delta;
      soma += fabs(delta);
    }
  return soma / (double(u.nl) * u.nc);
}

typedef double (*PASSO)(const IMGDBL&, IMGDBL&, double, char, double);
const struct {
  const char* nome;
  PASSO passo, literal;
} passos[] = {{"diffstep", diffstep, refdiffstep}, {"diffstepx", diffstepx, refdiffstepx}};

IMGDBL aleat(int nl, int nc) {
  IMGDBL a(nl, nc);
  for (int i = 0; i < a.n; i++) a.buf[i] = sorteia(0, 3) == 0 ? 0.0 : sorteiad(-2, 2);  // equal neighbours too
  return a;
}

}  // namespace

TEST(Diffusion, EdgeStoppingFunction) {
  EXPECT_EQ(g(2, 2, '1'), 0.5);
  for (char m : {'1', '2', 't', 'i', 'd', 'l', 'f'}) EXPECT_EQ(g(0, 1.5, m), 1) << m;
  EXPECT_EQ(g(3, 1, 't'), 0);
  EXPECT_EQ(g(1, 2, 'l'), 0.5);
  EXPECT_EQ(g(2, 2, 'd'), 0);
  EXPECT_DOUBLE_EQ(g(1, 1, '2'), exp(-0.5));
  const double y = 0.5507604246 * 0.5507604246;
  EXPECT_DOUBLE_EQ(g(1, 1, 'f'), 1 - 1.2 * y + 0.2 * y * y);
  EXPECT_EQ(g(5, 1, 'f'), 0);
  EXPECT_DEATH(g(1, 1, 'q'), "Erro g: modo inexistente");
}

TEST(Diffusion, StepsOnSmallImages) {
  const IMGDBL a(1, 2, 1.0, 5.0);
  IMGDBL d;
  EXPECT_EQ(diffstepx(a, d, 1, 'i', 1), 1.0);
  EXPECT_EQ(d(0, 0), 2.0);
  EXPECT_EQ(d(0, 1), 4.0);
  EXPECT_EQ(diffstep(a, d, 1, 'i', 1), 4.0);
  EXPECT_EQ(d(0, 0), 5.0);
  EXPECT_EQ(d(0, 1), 1.0);
  // A constant image is unchanged and the step is 0.
  const IMGDBL c(4, 5, 2.5);
  for (char m : {'1', 't', 'f'}) {
    EXPECT_EQ(diffstep(c, d, 0.7, m, 0.3), 0.0);
    EXPECT_TRUE(iguais(d, IMGDBL(4, 5, 2.5)));
    EXPECT_EQ(diffstepx(c, d, 0.7, m, 0.3), 0.0);
    EXPECT_NEAR(diffstepreg(c, d, 0.7, m, 0.3, 1.0), 0.0, 1e-15);
  }
  // K = 0 copies whatever the letter.
  IMGDBL e = aleat(3, 3);
  e.fundo = 4;
  EXPECT_EQ(diffstep(e, d, 0, 'q', 1), 0.0);
  EXPECT_TRUE(iguais(d, e));
  EXPECT_EQ(diffstepx(e, d, 1e-21, 'q', 1), 0.0);
  EXPECT_EQ(diffstepreg(e, d, 0, 'q', 1, 1), 0.0);
  EXPECT_TRUE(iguais(d, e));
  // A 1 x 1 image has no neighbour: the pixel stays, the step is 0.
  EXPECT_EQ(diffstep(IMGDBL(1, 1, 7.0), d, 1, '1', 1), 0.0);
  EXPECT_EQ(d(0, 0), 7.0);
  EXPECT_DEATH(diffstep(a, d, 1, 'z', 1), "Erro g: modo inexistente");
}

// The steps compute each edge's g once; they must match the literal steps
// bit for bit.
TEST(Diffusion, StepsMatchLiteral) {
  // Widths around the four-pixel blocks of the inner rows, and rows long
  // enough for the look-ahead of the edge terms.
  const TAM tams[] = {{1, 1}, {1, 6},  {6, 1},   {2, 2},  {3, 5},  {4, 6},  {3, 7},
                      {7, 9}, {5, 10}, {31, 17}, {6, 43}, {1, 30}, {2, 25}};
  for (const auto& p : passos)
    for (const TAM& t : tams)
      for (char m : {'1', '2', 't', 'i', 'd', 'l', 'f'}) {
        const IMGDBL u = aleat(t.nl, t.nc);
        IMGDBL d, r;
        const double s = p.passo(u, d, 0.8, m, 0.7), sr = p.literal(u, r, 0.8, m, 0.7);
        EXPECT_TRUE(iguais(d, r)) << p.nome << " " << t.nl << "x" << t.nc << " " << m;
        EXPECT_EQ(s, sr) << p.nome;
      }
  // Signed zeros and infinities keep the literal signs; NaN stays NaN (its
  // sign and payload follow the compiler's operand order).
  const IMGDBL z(3, 4, 0.0, -0.0, -0.0, 0.0, INFINITY, INFINITY, 1.0, NAN, 2.0, -INFINITY, 0.0, 0.0);
  for (const auto& p : passos)
    for (char m : {'1', 'd', 't'}) {
      IMGDBL d, r;
      p.passo(z, d, 1, m, 1);
      p.literal(z, r, 1, m, 1);
      ASSERT_EQ(d.n, r.n);
      for (int i = 0; i < d.n; i++)
        EXPECT_TRUE(std::isnan(d.buf[i]) ? std::isnan(r.buf[i])
                                         : std::memcmp(d.buf + i, r.buf + i, sizeof(double)) == 0)
            << p.nome << " " << m << " " << i;
    }
}

// The regularised step against SciPy for every letter: derivative-of-Gaussian
// gradients (border 'x' as 'nearest'), both weighted by g of their magnitude,
// the divergence by the 1-D kernel, dt times it added. The sums run in
// another order, so pixels agree to 1e-9 (values of order 1). K lies within
// the magnitudes, so the cut-off letters both stop and pass flux.
TEST(Diffusion, RegularisedStep) {
  const IMGDBL u = aleat(12, 10);
  IMGDBL d;
  const double s = diffstepreg(u, d, 1, 'i', 0.25, 1.0);
  const IMGDBL delta = 0.25 * Divergente(grnormalxfilter(u, 1.0, 0), grnormalyfilter(u, 1.0, 0), 1.0);
  EXPECT_TRUE(iguais(d, u + delta));
  double m = 0;
  for (int i = 0; i < delta.n; i++) m += fabs(delta.buf[i]);
  EXPECT_EQ(s, m / delta.n);

  PRECISA_SCIPY();
  const int nl = 17, nc = 14;
  const double K = 0.25, dt = 0.3, sigma = 1.0;
  IMGDBL v(nl, nc);  // its own generator: the same image whatever ran before
  std::mt19937 gen(7);
  for (int i = 0; i < v.n; i++) v.buf[i] = std::uniform_real_distribution<double>(-2, 2)(gen);
  const char letras[] = {'1', '2', 't', 'i', 'd', 'l', 'f'};
  const std::string script =
      "A = x.reshape(" + std::to_string(nl) + ", " + std::to_string(nc) + ")\n"
      "K, dt, s = 0.25, 0.3, 1.0\n"
      "def dg(x, y, dx):\n"
      "    return -(x if dx else y) * np.exp(-(x * x + y * y) / (2 * s * s)) / (2 * np.pi * s ** 4)\n"
      "w = int(np.floor(5 * s))\n"
      "i, j = np.mgrid[0:2 * w + 1, 0:2 * w + 1]\n"
      "X, Y = j - w, w - i\n"
      "kx, ky = dg(X, Y, True), dg(X, Y, False)\n"
      "kx *= 0.39894228 / kx[:, :w].sum()\n"
      "ky *= 0.39894228 / ky[w + 1:, :].sum()\n"
      "k1 = -np.arange(-w, w + 1) * np.exp(-np.arange(-w, w + 1) ** 2 / (2 * s * s))\n"
      "k1 *= 0.39894228 / k1[:w].sum()\n"
      "gx = nd.convolve(A, kx, mode='nearest')\n"
      "gy = nd.convolve(A, ky, mode='nearest')\n"
      "a = np.hypot(gx, gy)\n"
      "y = (0.5507604246 * a) ** 2 / K ** 2\n"
      "G = {'1': 1 / (1 + a * a / (K * K)),\n"
      "     '2': np.exp(-a * a / (2 * K * K)),\n"
      "     't': np.where(a * a <= 5 * K * K, (1 - a * a / (5 * K * K)) ** 2, 0.0),\n"
      "     'i': np.ones_like(a),\n"
      "     'd': np.where(a < K, 1.0, 0.0),\n"
      "     'l': np.where(a < K, 1 - a / K, 0.0),\n"
      "     'f': np.where(y <= 1, 1 - 1.2 * y + 0.2 * y * y, 0.0)}\n"
      "r = []\n"
      "for m in '12tidlf':\n"
      "    d = dt * (nd.convolve1d(gx * G[m], k1, axis=1, mode='nearest')\n"
      "              - nd.convolve1d(gy * G[m], k1, axis=0, mode='nearest'))\n"
      "    r += list((A + d).ravel()) + [np.abs(d).mean(), (G[m] == 0).sum(), (G[m] < 1).sum()]\n";
  const std::vector<double> ref = pyref::roda(script, pyref::pixels(v));
  const size_t bloco = size_t(nl * nc + 3);
  ASSERT_EQ(ref.size(), 7 * bloco);
  for (int k = 0; k < 7; k++) {
    const double* r = ref.data() + k * bloco;
    IMGDBL e;
    const double se = diffstepreg(v, e, K, letras[k], dt, sigma);
    ASSERT_EQ(e.n, nl * nc);
    for (int i = 0; i < e.n; i++) EXPECT_NEAR(e.buf[i], r[i], 1e-9) << letras[k] << " pixel " << i;
    EXPECT_NEAR(se, r[nl * nc], 1e-12) << letras[k];
    const double zeros = r[nl * nc + 1], menores = r[nl * nc + 2];
    if (letras[k] == 'i') continue;
    EXPECT_GT(menores, 0) << letras[k];  // g below 1 somewhere: not the linear step
    if (strchr("tdlf", letras[k])) {
      EXPECT_GT(zeros, 0) << letras[k];
      EXPECT_LT(zeros, nl * nc) << letras[k];
    }
  }
}

TEST(Diffusion, Thresholds) {
  const IMGDBL a(2, 2, 0.0, 1.0, 2.0, 3.0);
  EXPECT_EQ(diffthresh(a, 50), 1.0);
  EXPECT_EQ(diffthresh(a, 100), 2.0);
  EXPECT_EQ(diffthresh(a, 0), 0.0);
  EXPECT_EQ(diffthresh(a, 200), 1.0);
  EXPECT_EQ(diffthresh(a, -1), 2.0);  // n less 1
  EXPECT_EQ(diffthresh(a, NAN), 0.0);
  // The clamped form adds the zero differences of the last row and column.
  EXPECT_EQ(diffthreshx(a, 50), 0.0);
  EXPECT_EQ(diffthreshx(a, 75), 1.0);
  EXPECT_EQ(diffthresh(IMGDBL(), 50), 0.0);
}

TEST(Diffusion, Drivers) {
  IMGDBL a = aleat(9, 8);
  a.fundo = 3;
  a.lc = 0;
  for (int n : {0, -2}) {
    EXPECT_TRUE(iguais(diffuse(a, n, 1, '1', 0.2), a));
    EXPECT_TRUE(iguais(diffusex(a, n, 1, '1', 0.2), a));
    EXPECT_TRUE(iguais(diffuseauto(a, n, 50, '1', 0.2), a));
    EXPECT_TRUE(iguais(diffuseautox(a, n, 50, '1', 0.2), a));
  }
  IMGDBL u = a, d;
  for (int k = 0; k < 3; k++) {
    diffstep(u, d, 0.5, '2', 0.2);
    u = d;
  }
  const IMGDBL r = diffuse(a, 3, 0.5, '2', 0.2);
  for (int i = 0; i < a.n; i++) EXPECT_EQ(r.buf[i], u.buf[i]);
  EXPECT_EQ(r.lc, 0);  // the image's own copy
  EXPECT_EQ(r.fundo, 3);
  u = a;
  for (int k = 0; k < 3; k++) {
    diffstepx(u, d, diffthreshx(u, 70), 't', 0.2);
    u = d;
  }
  const IMGDBL rx = diffuseautox(a, 3, 70, 't', 0.2);
  for (int i = 0; i < a.n; i++) EXPECT_EQ(rx.buf[i], u.buf[i]);
  EXPECT_EQ(rx.fundo, 0.0);  // a new image
  u = a;
  for (int k = 0; k < 2; k++) {
    diffstep(u, d, diffthresh(u, 40), 'l', 0.2);
    u = d;
  }
  const IMGDBL ra = diffuseauto(a, 2, 40, 'l', 0.2);
  for (int i = 0; i < a.n; i++) EXPECT_EQ(ra.buf[i], u.buf[i]);
  const IMGDBL rdx = diffusex(a, 1, 0.5, '1', 0.2);
  diffstepx(a, d, 0.5, '1', 0.2);
  for (int i = 0; i < a.n; i++) EXPECT_EQ(rdx.buf[i], d.buf[i]);
}

// A step whose destination is its own source gives the step from a copy.
TEST(Diffusion, StepInPlace) {
  const IMGDBL a = aleat(9, 14);
  for (char m : {'1', 'l'}) {
    IMGDBL d, u = a;
    const double s = diffstep(a, d, 0.8, m, 0.7);
    EXPECT_EQ(diffstep(u, u, 0.8, m, 0.7), s) << m;
    EXPECT_TRUE(iguais(u, d)) << m;
    u = a;
    const double sx = diffstepx(a, d, 0.8, m, 0.7);
    EXPECT_EQ(diffstepx(u, u, 0.8, m, 0.7), sx) << m;
    EXPECT_TRUE(iguais(u, d)) << m;
  }
}
