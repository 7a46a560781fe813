#include "process/diffusion.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>
#include "core/base.h"
#include "core/selection.h"
#include "core/vetor.h"
#include "process/edges.h"
#include "process/pixelwise.h"

namespace {

// Edge-stopping function of one letter, checked once per step.
class FUNCAOG {
 public:
  FUNCAOG(double K, char modo) : K_(K), K2_(K * K), modo_(modo) {
    switch (modo) {
      case '1': case '2': case 't': case 'i': case 'd': case 'l': case 'f':
        break;
      default:
        fatalError("Erro g: modo inexistente", "");
    }
  }
  double operator()(double x) const {
    switch (modo_) {
      case '1':
        return 1 / (1 + (x * x) / K2_);
      case '2':
        return exp(-(x * x) / (2 * K2_));
      case 't':
        if (x * x <= 5 * K2_) {
          const double r = 1 - (x * x) / (5 * K2_);
          return r * r;
        }
        return 0;
      case 'i':
        return 1;
      case 'd':
        return fabs(x) < K_ ? 1 : 0;
      case 'l':
        return fabs(x) < K_ ? 1 - fabs(x) / K_ : 0;
      default: {
        const double c = 0.5507604246 * x;
        const double y = (c * c) / K2_;
        return y <= 1 ? 1 - 1.2 * y + 0.2 * (y * y) : 0;
      }
    }
  }
  char letra() const { return modo_; }
  double K2() const { return K2_; }
 private:
  double K_, K2_;
  char modo_;
};

// The step's K test: true when the step is a copy.
bool copia(const IMGDBL& u, IMGDBL& d, double K) {
  if (fabs(K) < epsilon) {
    d = u;
    return true;
  }
  return false;
}

// The inside-neighbour step computes g once per edge, as every letter's g is
// even to the bit: g(a - b) == g(b - a) (where a - b is NaN both fluxes are
// NaN), and a flux is the signed difference times it.
// A pixel's fluxes N, S, E, W are summed from 0, those inside only.
typedef double V4 __attribute__((vector_size(32)));

// Vectors pass by reference only: their by-value ABI differs between the
// AVX2 and the default copies.
inline void carrega(V4& v, const double* p) { memcpy(&v, p, sizeof v); }
inline void guarda(double* p, const V4& v) { memcpy(p, &v, sizeof v); }

// g of letter '1', lane by lane the scalar operations.
struct GUM {
  double K2;
  double operator()(double x) const { return 1 / (1 + (x * x) / K2); }
  void operator()(const V4& x, V4& r) const { r = 1.0 / (1.0 + (x * x) / K2); }
};

// Any letter, one lane at a time.
struct GLETRA {
  const FUNCAOG& g;
  double operator()(double x) const { return g(x); }
  void operator()(const V4& x, V4& r) const {
    for (int l = 0; l < 4; l++) r[l] = g(x[l]);
  }
};

// Row r of a step into o, rn and rs the rows above and below (null outside
// the image). gn[j] holds g of the edge from rn[j] to r[j]; gs[j] receives g
// of the edge to rs[j]; ge is scratch for the edges to r[j + 1]. |delta| is
// added to soma in pixel order.
// X false: the neighbours inside, N, S, E, W summed from 0, dt/m.
// X true: clamped, a neighbour outside being the pixel itself (its flux is
// that of r[j] - r[j]); N, S, E, W summed from N, dt/4.
template <bool X, class G>
inline __attribute__((always_inline)) double linha(const G& g, const double* rn, const double* r, const double* rs,
                                                   const double* gn, double* gs, double* ge, double* o, int nc,
                                                   const double* dtm, double soma) {
  // g of the S and E edges of pixel j, alone.
  auto arestas = [&](int j) {
    if (rs) gs[j] = g(rs[j] - r[j]);
    if (j + 1 < nc) ge[j] = g(r[j + 1] - r[j]);
  };
  auto pixel = [&](int j) {
    double delta;
    if (X) {
      const double z = r[j] - r[j];
      const bool fora = !rn || !rs || j == 0 || j + 1 == nc;
      const double fz = fora ? z * g(z) : 0.0;
      double sum = rn ? (rn[j] - r[j]) * gn[j] : fz;
      sum += rs ? (rs[j] - r[j]) * gs[j] : fz;
      sum += j + 1 < nc ? (r[j + 1] - r[j]) * ge[j] : fz;
      sum += j > 0 ? (r[j - 1] - r[j]) * ge[j - 1] : fz;
      delta = dtm[4] * sum;
    } else {
      double sum = 0;
      int m = 0;
      if (rn) {
        sum += (rn[j] - r[j]) * gn[j];
        m++;
      }
      if (rs) {
        sum += (rs[j] - r[j]) * gs[j];
        m++;
      }
      if (j + 1 < nc) {
        sum += (r[j + 1] - r[j]) * ge[j];
        m++;
      }
      if (j > 0) {
        sum += (r[j - 1] - r[j]) * ge[j - 1];
        m++;
      }
      delta = m ? dtm[m] * sum : 0.0;
    }
    o[j] = r[j] + delta;
    soma += fabs(delta);
  };
  const int nb = nc > 1 ? (nc - 2) / 4 : 0;  // blocks of 4 inner pixels from 1
  int j = 0;
  if (nb > 0) {
    arestas(0);
    pixel(0);
    // g of the S and E edges of block b (pixels 1 + 4b on), computed a few
    // blocks ahead of their use so that the divisions overlap the sum.
    auto bordas = [&](int b) {
      const int jb = 1 + 4 * b;
      V4 c, e, qe;
      carrega(c, r + jb);
      if (rs) {
        V4 s, qs;
        carrega(s, rs + jb);
        g(s - c, qs);
        guarda(gs + jb, qs);
      }
      carrega(e, r + jb + 1);
      g(e - c, qe);
      guarda(ge + jb, qe);
    };
    const int adiante = 4;
    for (int b = 0; b < adiante && b < nb; b++) bordas(b);
    const V4 zero = {0, 0, 0, 0};
    const double k = X ? dtm[4] : dtm[2 + (rn != nullptr) + (rs != nullptr)];
    V4 pe = {0, 0, 0, ge[0]};  // lane 3: g of the edge into the block
    for (int b = 0; b < nb; b++) {
      if (b + adiante < nb) bordas(b + adiante);
      j = 1 + 4 * b;
      V4 c, e, w, qe;
      carrega(c, r + j);
      V4 fz = zero;  // the clamped flux of a missing row
      if (X && (!rn || !rs)) {
        const V4 z = c - c;
        V4 gz;
        g(z, gz);
        fz = z * gz;
      }
      V4 sum = zero;
      if (rn) {
        V4 n, qn;
        carrega(n, rn + j);
        carrega(qn, gn + j);
        if (X)
          sum = (n - c) * qn;
        else
          sum += (n - c) * qn;
      } else if (X) {
        sum = fz;
      }
      if (rs) {
        V4 s, qs;
        carrega(s, rs + j);
        carrega(qs, gs + j);
        sum += (s - c) * qs;
      } else if (X) {
        sum += fz;
      }
      carrega(e, r + j + 1);
      carrega(qe, ge + j);
      sum += (e - c) * qe;
      carrega(w, r + j - 1);
      const V4 qw = __builtin_shufflevector(pe, qe, 3, 4, 5, 6);
      pe = qe;
      sum += (w - c) * qw;
      const V4 delta = k * sum, v = c + delta;
      guarda(o + j, v);
      soma += fabs(delta[0]);
      soma += fabs(delta[1]);
      soma += fabs(delta[2]);
      soma += fabs(delta[3]);
    }
    j = 1 + 4 * nb;
  }
  for (int t = j; t < nc; t++) arestas(t);
  for (; j < nc; j++) pixel(j);
  return soma;
}

// Letter '1' compiled twice (AVX2 and the default), the copy chosen at load.
__attribute__((target_clones("avx2", "default"))) double linhaum(double K2, const double* rn, const double* r,
                                                                 const double* rs, const double* gn, double* gs,
                                                                 double* ge, double* o, int nc, const double* dtm,
                                                                 double soma) {
  return linha<false>(GUM{K2}, rn, r, rs, gn, gs, ge, o, nc, dtm, soma);
}
__attribute__((target_clones("avx2", "default"))) double linhaumx(double K2, const double* rn, const double* r,
                                                                  const double* rs, const double* gn, double* gs,
                                                                  double* ge, double* o, int nc, const double* dtm,
                                                                  double soma) {
  return linha<true>(GUM{K2}, rn, r, rs, gn, gs, ge, o, nc, dtm, soma);
}

// A step row by row, g once per edge: the inside-neighbour step, or with X
// the clamped one.
template <bool X>
double passo(const IMGDBL& u, IMGDBL& d, const FUNCAOG& g, double dt) {
  const int nl = u.nl, nc = u.nc;
  d.redim(nl, nc);
  const size_t tam = static_cast<size_t>(nc > 0 ? nc : 0);
  std::vector<double> gn(tam), gs(tam), ge(tam);
  const double dtm[5] = {0, dt / 1, dt / 2, dt / 3, dt / 4};
  double soma = 0;
  for (int i = 0; i < nl; i++) {
    const double* rn = i > 0 ? u.lin[i - 1] : nullptr;
    const double* rs = i + 1 < nl ? u.lin[i + 1] : nullptr;
    if (g.letra() == '1')
      soma = (X ? linhaumx : linhaum)(g.K2(), rn, u.lin[i], rs, gn.data(), gs.data(), ge.data(), d.lin[i], nc, dtm,
                                      soma);
    else
      soma = linha<X>(GLETRA{g}, rn, u.lin[i], rs, gn.data(), gs.data(), ge.data(), d.lin[i], nc, dtm, soma);
    gn.swap(gs);
  }
  return soma / double(int64_t(nl) * nc);
}

// The steps read source rows after writing destination rows: a destination
// that is the source itself steps from a copy.
template <class PASSO>
double semalias(const IMGDBL& u, const IMGDBL& d, PASSO passo) {
  if (&u != &d) return passo(u);
  const IMGDBL v = u;
  return passo(v);
}

// Absolute neighbour differences as FLT, pixel by pixel, vertical first.
VETOR<FLT> diferencas(const IMGDBL& a, bool clamp) {
  const int64_t nl = a.nl, nc = a.nc;
  const int64_t tot = nl < 1 || nc < 1 ? 0 : clamp ? 2 * nl * nc : (nl - 1) * nc + nl * (nc - 1);
  if (tot > maxint32) fatalError("Erro VETOR::aloca - Falta memoria", "");
  VETOR<FLT> v(static_cast<int>(tot));
  int n = 0;
  for (int i = 0; i < a.nl; i++)
    for (int j = 0; j < a.nc; j++) {
      const double c = a.lin[i][j];
      if (clamp || i + 1 < a.nl) v.v[n++] = FLT(fabs(a(i + 1, j, 'x') - c));
      if (clamp || j + 1 < a.nc) v.v[n++] = FLT(fabs(a(i, j + 1, 'x') - c));
    }
  return v;
}

double percentil(VETOR<FLT> v, double p) {
  const int n = v.n();
  const double kd = p >= 0 ? floor(p * n / 100 + 0.5) : n - floor(0.5 - p);
  if (!(kd >= 1)) return 0;  // NaN included
  if (kd > n) return 1;
  return kmenor(v, 0, int(kd) - 1, n - 1);
}

template <class STEP>
IMGDBL dirige(IMGDBL a, int niter, STEP step) {
  if (niter <= 0) return a;
  IMGDBL r(a.nl, a.nc);
  for (int it = 0; it < niter; it++) {
    step(a, r);
    a = r;
  }
  return r;
}

}  // namespace

double g(double x, double K, char modo) { return FUNCAOG(K, modo)(x); }

double diffstepx(const IMGDBL& u, IMGDBL& d, double K, char modo, double dt) {
  if (copia(u, d, K)) return 0;
  return semalias(u, d, [&](const IMGDBL& v) { return passo<true>(v, d, FUNCAOG(K, modo), dt); });
}

double diffstep(const IMGDBL& u, IMGDBL& d, double K, char modo, double dt) {
  if (copia(u, d, K)) return 0;
  return semalias(u, d, [&](const IMGDBL& v) { return passo<false>(v, d, FUNCAOG(K, modo), dt); });
}

double diffstepreg(const IMGDBL& u, IMGDBL& d, double K, char modo, double dt, double sigma) {
  if (copia(u, d, K)) return 0;
  const FUNCAOG gf(K, modo);
  IMGDBL gx = grnormalxfilter(u, sigma, 0), gy = grnormalyfilter(u, sigma, 0);
  for (int i = 0; i < gx.n; i++) {
    const double m = gf(sqrt(gx.buf[i] * gx.buf[i] + gy.buf[i] * gy.buf[i]));
    gx.buf[i] *= m;
    gy.buf[i] *= m;
  }
  const IMGDBL delta = dt * Divergente(gx, gy, sigma);
  d = u + delta;
  double soma = 0;
  for (int i = 0; i < delta.n; i++) soma += fabs(delta.buf[i]);
  return soma / double(int64_t(delta.nl) * delta.nc);
}

IMGDBL diffuse(IMGDBL a, int niter, double K, char modo, double dt) {
  if (niter <= 0) return a;
  // Source and result share size, origin and fundo, and every step writes
  // all pixels: the two trade places instead of copying.
  IMGDBL r = a;
  for (int it = 0; it < niter; it++) {
    diffstep(a, r, K, modo, dt);
    std::swap(a, r);
  }
  return a;
}

IMGDBL diffusex(IMGDBL a, int niter, double K, char modo, double dt) {
  return dirige(std::move(a), niter, [&](const IMGDBL& u, IMGDBL& r) { diffstepx(u, r, K, modo, dt); });
}

IMGDBL diffuseauto(IMGDBL a, int niter, double p, char modo, double dt) {
  return dirige(std::move(a), niter,
                [&](const IMGDBL& u, IMGDBL& r) { diffstep(u, r, diffthresh(u, p), modo, dt); });
}

IMGDBL diffuseautox(IMGDBL a, int niter, double p, char modo, double dt) {
  return dirige(std::move(a), niter,
                [&](const IMGDBL& u, IMGDBL& r) { diffstepx(u, r, diffthreshx(u, p), modo, dt); });
}

double diffthresh(const IMGDBL& a, double p) { return percentil(diferencas(a, false), p); }
double diffthreshx(const IMGDBL& a, double p) { return percentil(diferencas(a, true), p); }
