#include "process/rotate.h"

#include <cmath>
#include <cstdint>
#include <type_traits>
#include <vector>
#include "core/base.h"
#include "process/colour.h"
#include "process/resize.h"
#include "process/rounding.h"
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

const double PI = 3.141592653589793;

// Bilinear mix of the four samples in the stated order.
inline double mistura(double s00, double s01, double s10, double s11, double p, double q) {
  return (1 - p) * (1 - q) * s00 + (1 - p) * q * s01 + p * (1 - q) * s10 + p * q * s11;
}
inline CPX mistura(CPX s00, CPX s01, CPX s10, CPX s11, double p, double q) {
  return s00 * FLT((1 - p) * (1 - q)) + s01 * FLT((1 - p) * q) + s10 * FLT(p * (1 - q)) + s11 * FLT(p * q);
}

// Reads of a source in centred coordinates with an access mode. The 2 x 2
// block of a bilinear sample is read straight from the rows when the mode
// is centred and the block lies inside.
template <class IMG>
struct FONTE {
  typedef typename IMG::PIXEL T;
  const IMG& s;
  char modo;
  bool centrado;

  FONTE(const IMG& s_, char modo_) : s(s_), modo(modo_) {
    const unsigned char m = (unsigned char)modo_;
    centrado = s_.buf && (m == 'C' || m == 14 || m == 'X' || m == 11);
  }
  T operator()(int64_t x, int64_t y) const { return s(indice(x), indice(y), modo); }
  void bloco(int64_t kx, int64_t ky, T& s00, T& s01, T& s10, T& s11) const {
    const int64_t r0 = int64_t(s.lc) - ky, c0 = int64_t(s.cc) + kx;
    if (centrado && r0 - 1 >= 0 && r0 < s.nl && c0 >= 0 && c0 + 1 < s.nc) {
      const T* a = s.lin[r0] + c0;
      const T* b = s.lin[r0 - 1] + c0;
      s00 = a[0];
      s10 = a[1];
      s01 = b[0];
      s11 = b[1];
      return;
    }
    s00 = (*this)(kx, ky);
    s01 = (*this)(kx, ky + 1);
    s10 = (*this)(kx + 1, ky);
    s11 = (*this)(kx + 1, ky + 1);
  }
};

inline void guarda(BYTE& d, double v) { d = arred255(v); }
inline void guarda(FLT& d, double v) { d = FLT(v); }
inline void guarda(CPX& d, CPX v) { d = v; }

// Every pixel of r from the source at the turned (and scaled) position.
template <class IMG>
void gira(IMG& r, const FONTE<IMG>& fonte, double t, double f, char interp) {
  typedef typename IMG::PIXEL T;
  const double c = cos(t), s = sin(t);
  // u c and u s of every column, computed once.
  std::vector<double> uc(static_cast<size_t>(r.nc > 0 ? r.nc : 0)), us(uc.size());
  for (int j = 0; j < r.nc; j++) {
    const double u = double(int64_t(j) - r.cc) / f;
    uc[j] = u * c;
    us[j] = -u * s;
  }
  // The source's fields in locals: stores of grey pixels may alias anything.
  T* const* const lin = fonte.s.lin;
  const int64_t slc = fonte.s.lc, scc = fonte.s.cc, snl = fonte.s.nl, snc = fonte.s.nc;
  const bool centrado = fonte.centrado;
  for (int l = 0; l < r.nl; l++) {
    const double v = double(int64_t(r.lc) - l) / f;
    const double vs = v * s, vc = v * c;
    T* o = r.lin[l];
    if (interp == 'b') {
      auto amostra = [&](int j) {
        const double X = uc[j] + vs, Y = us[j] + vc;
        const int64_t kx = piso(X), ky = piso(Y);
        const double p = X - double(kx), q = Y - double(ky);
        T s00, s01, s10, s11;
        fonte.bloco(kx, ky, s00, s01, s10, s11);
        guarda(o[j], mistura(s00, s01, s10, s11, p, q));
      };
      // The 2 x 2 block of pixel j lies inside the source.
      auto dentro = [&](int j) {
        const int64_t r0 = slc - piso(vc + us[j]), c0 = scc + piso(uc[j] + vs);
        return r0 - 1 >= 0 && r0 < snl && c0 >= 0 && c0 + 1 < snc;
      };
      // X and Y are monotone along the row, so the pixels whose block lies
      // inside form one span; it is read without tests.
      int j0 = 0, j1 = r.nc - 1;
      if (centrado && std::isfinite(vs) && std::isfinite(vc)) {
        while (j0 <= j1 && !dentro(j0)) amostra(j0++);
        while (j1 >= j0 && !dentro(j1)) amostra(j1--);
        int j = j0;
#ifdef __SSE2__
        // Grey pixels two at a time: the same operations in each lane; the
        // truncation to int32 is exact while the indices stay below 2^30.
        const int64_t lim = int64_t(1) << 30;
        if constexpr (std::is_same<T, BYTE>::value) {
          const bool cabe = slc < lim && slc > -lim && scc < lim && scc > -lim && snl < lim && snc < lim;
          const __m128d vsv = _mm_set1_pd(vs), vcv = _mm_set1_pd(vc), um = _mm_set1_pd(1.0);
          alignas(16) double kxd[2], kyd[2], v[2];
          for (; cabe && j + 1 <= j1; j += 2) {
            const __m128d X = _mm_add_pd(_mm_loadu_pd(&uc[j]), vsv), Y = _mm_add_pd(_mm_loadu_pd(&us[j]), vcv);
            __m128d kx = _mm_cvtepi32_pd(_mm_cvttpd_epi32(X)), ky = _mm_cvtepi32_pd(_mm_cvttpd_epi32(Y));
            kx = _mm_sub_pd(kx, _mm_and_pd(_mm_cmpgt_pd(kx, X), um));
            ky = _mm_sub_pd(ky, _mm_and_pd(_mm_cmpgt_pd(ky, Y), um));
            const __m128d p = _mm_sub_pd(X, kx), q = _mm_sub_pd(Y, ky);
            _mm_store_pd(kxd, kx);
            _mm_store_pd(kyd, ky);
            const T* a0 = lin[slc - int64_t(kyd[0])] + (scc + int64_t(kxd[0]));
            const T* b0 = lin[slc - int64_t(kyd[0]) - 1] + (scc + int64_t(kxd[0]));
            const T* a1 = lin[slc - int64_t(kyd[1])] + (scc + int64_t(kxd[1]));
            const T* b1 = lin[slc - int64_t(kyd[1]) - 1] + (scc + int64_t(kxd[1]));
            const __m128d p1 = _mm_sub_pd(um, p), q1 = _mm_sub_pd(um, q);
            __m128d acc = _mm_mul_pd(_mm_mul_pd(p1, q1), _mm_set_pd(double(a1[0]), double(a0[0])));
            acc = _mm_add_pd(acc, _mm_mul_pd(_mm_mul_pd(p1, q), _mm_set_pd(double(b1[0]), double(b0[0]))));
            acc = _mm_add_pd(acc, _mm_mul_pd(_mm_mul_pd(p, q1), _mm_set_pd(double(a1[1]), double(a0[1]))));
            acc = _mm_add_pd(acc, _mm_mul_pd(_mm_mul_pd(p, q), _mm_set_pd(double(b1[1]), double(b0[1]))));
            _mm_store_pd(v, acc);
            guarda(o[j], v[0]);
            guarda(o[j + 1], v[1]);
          }
        }
#endif
        for (; j <= j1; j++) {
          const double X = uc[j] + vs, Y = us[j] + vc;
          int64_t kx = int64_t(X), ky = int64_t(Y);
          kx -= double(kx) > X;
          ky -= double(ky) > Y;
          const double p = X - double(kx), q = Y - double(ky);
          const T* a = lin[slc - ky] + (scc + kx);
          const T* b = lin[slc - ky - 1] + (scc + kx);
          guarda(o[j], mistura(a[0], b[0], a[1], b[1], p, q));
        }
      } else {
        for (int j = 0; j < r.nc; j++) amostra(j);
      }
    } else if (interp == 'n') {
      for (int j = 0; j < r.nc; j++) {
        const double X = uc[j] + vs, Y = us[j] + vc;
        o[j] = fonte(piso(X + 0.5), piso(Y + 0.5));
      }
    } else if (r.nc > 0) {
      fatalError("Erro inesperado", "");
    }
  }
}

// A size from a rounded coordinate range; beyond int32 the allocation fails.
template <class IMG>
int lado(int64_t mn, int64_t mx) {
  const int64_t n = mx - mn + 1;
  if (n > maxint32) fatalError(IMG::msgaloca, "");
  return int(n);
}

template <class IMG>
IMG rotateT(const IMG& a, double t, char interp, char tamanho, char modo) {
  IMG r;
  if (tamanho == 'm') {
    r = IMG(a.nl, a.nc);
    r.lc = a.lc;
    r.cc = a.cc;
  } else if (tamanho == 'a') {
    const double c = cos(t), s = sin(t);
    const double xs[2] = {-double(a.cc), double(int64_t(a.nc) - a.cc - 1)};
    const double ys[2] = {double(a.lc), double(int64_t(a.lc) - a.nl + 1)};
    int64_t xmin = 0, xmax = 0, ymin = 0, ymax = 0;
    for (int i = 0; i < 2; i++)
      for (int k = 0; k < 2; k++) {
        const double x = xs[i], y = ys[k];
        const int64_t xr = piso(x * c - y * s + 0.5), yr = piso(x * s + y * c + 0.5);
        if ((i == 0 && k == 0) || xr < xmin) xmin = xr;
        if ((i == 0 && k == 0) || xr > xmax) xmax = xr;
        if ((i == 0 && k == 0) || yr < ymin) ymin = yr;
        if ((i == 0 && k == 0) || yr > ymax) ymax = yr;
      }
    r = IMG(lado<IMG>(ymin, ymax), lado<IMG>(xmin, xmax));
    r.lc = indice(ymax);
    r.cc = indice(-xmin);
  } else {
    return r;
  }
  r.fundo = a.fundo;
  gira(r, FONTE<IMG>(a, modo), t, 1.0, interp);
  return r;
}

// Shrinks the source about its origin by the centred passes (columns first);
// the sizes come from `tamanho` (rounded or ceiled f n). With `fundo` the
// intermediate reads the source's fundo outside.
template <class IMG, class TAM>
void encolhe(IMG& a, double f, char modo, bool fundo, TAM tamanho) {
  const int R = tamanho(a.nl), C = tamanho(a.nc);
  IMG m(R, a.nc);
  m.lc = indice(piso(f * a.lc + 0.5));
  m.cc = a.cc;
  resampley(a, m, f, modo);
  if (fundo) m.fundo = a.fundo;
  const int cc = indice(piso(f * a.cc + 0.5));
  a.redim(R, C);
  a.lc = m.lc;
  a.cc = cc;
  resamplex(m, a, f, modo);
}

// f n rounded (IMGFLT) or ceiled (IMGGRY) as a size.
template <class IMG>
int novotam(double v) {
  if (!(v <= double(maxint32))) fatalError(IMG::msgaloca, "");
  return v > 0 ? int(v) : 0;
}

void testaborda(char borda) {
  if (borda != 'C' && borda != 'X') fatalError("Erro: Borda deve ser C ou X (default)", "");
}

void testafator(double f) {
  if (!(f > 0)) fatalError("Erro: Fator<=0.0", "");
}

}  // namespace

IMGGRY rotate(const IMGGRY& a, double angle, char interp, char tamanho, char modo) {
  return rotateT(a, angle * 2 * PI / 360, interp, tamanho, modo);
}
IMGFLT rotate(const IMGFLT& a, double angle, char interp, char tamanho) {
  return rotateT(a, angle / 180 * PI, interp, tamanho, 'C');
}
IMGCPX rotate(const IMGCPX& a, double angle, char interp, char tamanho) {
  return rotateT(a, angle * 2 * PI / 360, interp, tamanho, 'C');
}

void rotscale(IMGFLT a, IMGFLT& d, double angle, double f, char modo) {
  testafator(f);
  if (f < 1) {
    encolhe(a, f, 'X', false, [f](int n) { return novotam<IMGFLT>(floor(f * n + 0.5)); });
    f = 1;
  }
  gira(d, FONTE<IMGFLT>(a, modo), angle * 2 * PI / 360, f, 'b');
}

void rotscale(IMGGRY a, IMGGRY& d, double angle, double f, char borda) {
  testaborda(borda);
  testafator(f);
  if (f < 1) {
    const BYTE fundo = a.fundo;
    encolhe(a, f, borda, true, [f](int n) { return novotam<IMGGRY>(ceil(f * n)); });
    a.fundo = fundo;
    f = 1;
  }
  gira(d, FONTE<IMGGRY>(a, borda), angle * 2 * PI / 360, f, 'b');
}

void rotscale(const IMGCOR& a, IMGCOR& d, double angle, double f, char borda) {
  testaborda(borda);
  testafator(f);
  static BYTE COR::*const canal[3] = {&COR::r, &COR::g, &COR::b};
  IMGGRY p[3];
  for (int ch = 0; ch < 3; ch++) {
    IMGGRY s(a.nl, a.nc);
    s.lc = a.lc;
    s.cc = a.cc;
    for (int i = 0; i < a.n; i++) s.buf[i] = a.buf[i].*canal[ch];
    p[ch] = IMGGRY(d.nl, d.nc);
    p[ch].lc = d.lc;
    p[ch].cc = d.cc;
    rotscale(std::move(s), p[ch], angle, f, borda);
  }
  d = iprisma(std::move(p[0]), std::move(p[1]), std::move(p[2]));
}
