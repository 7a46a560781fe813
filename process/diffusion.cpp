#include "process/diffusion.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#include "core/base.h"
#include "core/selection.h"
#include "core/vetor.h"
#include "process/edges.h"
#include "process/pixelwise.h"

namespace {

// Letter '1' fluxes x / (1 + x x / K2) of x = nb[j] - c[j], four at a time
// with the same operations in each lane; compiled twice (AVX2 and the
// default), the copy chosen at load time.
__attribute__((target_clones("avx2", "default"))) void fluxos1(const double* c, const double* nb, int n, double K2,
                                                                double* f) {
  typedef double V4 __attribute__((vector_size(32)));
  int j = 0;
  for (; j + 4 <= n; j += 4) {
    V4 a, b;
    memcpy(&a, nb + j, sizeof a);
    memcpy(&b, c + j, sizeof b);
    const V4 x = a - b;
    const V4 r = x * (1.0 / (1.0 + (x * x) / K2));
    memcpy(f + j, &r, sizeof r);
  }
  for (; j < n; j++) {
    const double x = nb[j] - c[j];
    f[j] = x * (1 / (1 + (x * x) / K2));
  }
}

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
  double fluxo(double d) const { return d * (*this)(d); }
  // f[j] = fluxo(nb[j] - c[j]) for j < n; letter '1' two at a time, with the
  // same operations in each lane.
  void fluxos(const double* c, const double* nb, int n, double* f) const {
    if (modo_ == '1') return fluxos1(c, nb, n, K2_, f);
    for (int j = 0; j < n; j++) f[j] = fluxo(nb[j] - c[j]);
  }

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

// Step with the four neighbours N, S, E, W in that order, clamped to the image.
double passox(const IMGDBL& u, IMGDBL& d, const FUNCAOG& g, double dt) {
  const int nl = u.nl, nc = u.nc;
  d.redim(nl, nc);
  double soma = 0;
  for (int i = 0; i < nl; i++)
    for (int j = 0; j < nc; j++) {
      const double c = u.lin[i][j];
      double s = g.fluxo(u(i - 1, j, 'x') - c);
      s += g.fluxo(u(i + 1, j, 'x') - c);
      s += g.fluxo(u(i, j + 1, 'x') - c);
      s += g.fluxo(u(i, j - 1, 'x') - c);
      const double delta = (dt / 4) * s;
      d.lin[i][j] = c + delta;
      soma += fabs(delta);
    }
  return soma / double(int64_t(nl) * nc);
}

// rev[j] = fluxo(nb[j] - c[j]) given f[j] = fluxo(c[j] - nb[j]): -f, as g is
// even, except where the difference is 0 (then (nb - c) g(0), whose sign the
// subtraction decides) or f is NaN (computed again).
void reversos(const FUNCAOG& g, const double* c, const double* nb, const double* f, int n, double* rev) {
  const double g0 = g(0.0);
  int j = 0;
#ifdef __SSE2__
  const __m128d zero = _mm_setzero_pd(), gz = _mm_set1_pd(g0), sinal = _mm_set1_pd(-0.0);
  for (; j + 2 <= n; j += 2) {
    const __m128d cv = _mm_loadu_pd(c + j), nv = _mm_loadu_pd(nb + j);
    const __m128d z = _mm_cmpeq_pd(_mm_sub_pd(cv, nv), zero);
    const __m128d igual = _mm_mul_pd(_mm_sub_pd(nv, cv), gz);
    const __m128d oposto = _mm_xor_pd(_mm_loadu_pd(f + j), sinal);
    _mm_storeu_pd(rev + j, _mm_or_pd(_mm_and_pd(z, igual), _mm_andnot_pd(z, oposto)));
  }
#endif
  for (; j < n; j++) rev[j] = c[j] - nb[j] == 0 ? (nb[j] - c[j]) * g0 : -f[j];
  for (j = 0; j < n; j++)
    if (f[j] != f[j]) rev[j] = g.fluxo(nb[j] - c[j]);
}

// The inside-neighbour step with each edge's flux computed once: the
// horizontal fluxes of a row and the vertical ones towards the next row.
double passorapido(const IMGDBL& u, IMGDBL& d, const FUNCAOG& g, double dt) {
  const int nl = u.nl, nc = u.nc;
  d.redim(nl, nc);
  const size_t tam = static_cast<size_t>(nc > 0 ? nc : 0);
  std::vector<double> fs(tam), fn(tam), fe(tam), fw(tam), delta(tam);
  double soma = 0;
  const double dtm[5] = {0, dt / 1, dt / 2, dt / 3, dt / 4};
  for (int i = 0; i < nl; i++) {
    const double* r = u.lin[i];
    const double* rs = i + 1 < nl ? u.lin[i + 1] : nullptr;
    const bool norte = i > 0;
    g.fluxos(r, r + 1, nc - 1, fe.data());
    reversos(g, r + 1, r, fe.data(), nc - 1, fw.data());  // W of j + 1
    if (rs) g.fluxos(r, rs, nc, fs.data());
    // N, S, E, W of pixel j, those inside, summed from 0.
    auto geral = [&](int j) {
      double sum = 0;
      int m = 0;
      if (norte) {
        sum += fn[j];
        m++;
      }
      if (rs) {
        sum += fs[j];
        m++;
      }
      if (j + 1 < nc) {
        sum += fe[j];
        m++;
      }
      if (j > 0) {
        sum += fw[j - 1];
        m++;
      }
      delta[j] = m ? dtm[m] * sum : 0.0;
    };
    int j = 0;
    if (norte && rs && nc > 2) {
      geral(0);
      j = 1;
      const double k = dtm[4];
#ifdef __SSE2__
      const __m128d kk = _mm_set1_pd(k);
      for (; j + 2 <= nc - 1; j += 2) {
        __m128d sum = _mm_setzero_pd();
        sum = _mm_add_pd(sum, _mm_loadu_pd(&fn[j]));
        sum = _mm_add_pd(sum, _mm_loadu_pd(&fs[j]));
        sum = _mm_add_pd(sum, _mm_loadu_pd(&fe[j]));
        sum = _mm_add_pd(sum, _mm_loadu_pd(&fw[j - 1]));
        _mm_storeu_pd(&delta[j], _mm_mul_pd(kk, sum));
      }
#endif
      for (; j < nc - 1; j++) {
        double sum = 0;
        sum += fn[j];
        sum += fs[j];
        sum += fe[j];
        sum += fw[j - 1];
        delta[j] = k * sum;
      }
    }
    for (; j < nc; j++) geral(j);
    double* o = d.lin[i];
    for (j = 0; j < nc; j++) o[j] = r[j] + delta[j];
    for (j = 0; j < nc; j++) soma += fabs(delta[j]);
    // The north fluxes of the next row.
    if (rs) reversos(g, rs, r, fs.data(), nc, fn.data());
  }
  return soma / double(int64_t(nl) * nc);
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
  return passox(u, d, FUNCAOG(K, modo), dt);
}

double diffstep(const IMGDBL& u, IMGDBL& d, double K, char modo, double dt) {
  if (copia(u, d, K)) return 0;
  return passorapido(u, d, FUNCAOG(K, modo), dt);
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
  IMGDBL r = a;
  for (int it = 0; it < niter; it++) {
    diffstep(a, r, K, modo, dt);
    a = r;
  }
  return r;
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
