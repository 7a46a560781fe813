#include "process/convolve.h"

#include <cstdint>
#include <cstring>
#include <vector>
#include "core/base.h"
#include "process/rounding.h"

namespace {

// Columns handled together by the accumulation loops (keeps them in L1).
const int BLOCO = 512;

// Border letters whose reads inside the image are the plain pixel and whose
// reads outside depend only on the row (or only on the column): the passes
// read the interior through the row table and only the border through the
// access. Every other letter reads everything through the access.
bool bordasimples(char borda) {
  switch ((unsigned char)borda) {
    case 'n': case 0:
    case 'x': case 1:
    case 'e': case 2:
    case 'r': case 3:
      return true;
    default:
      return false;
  }
}

typedef double v8d __attribute__((vector_size(8 * sizeof(double))));
typedef float v8f __attribute__((vector_size(8 * sizeof(float))));

// v = p[0 .. 7] as doubles.
inline void carrega8(v8d& v, const double* p) { memcpy(&v, p, sizeof v); }
inline void carrega8(v8d& v, const float* p) {
  v8f f;
  memcpy(&f, p, sizeof f);
  v = __builtin_convertvector(f, v8d);
}

// acc[j] = acc[j] + w0 s0[j] + w1 s1[j] + w2 s2[j] + w3 s3[j], added in that
// order, for j < len; eight columns at a time.
template <class T>
inline void quatrotaps(const T* s0, const T* s1, const T* s2, const T* s3, const double* w, double* acc, int len) {
  int j = 0;
  for (; j + 8 <= len; j += 8) {
    v8d x, y0, y1, y2, y3;
    carrega8(x, acc + j);
    carrega8(y0, s0 + j);
    carrega8(y1, s1 + j);
    carrega8(y2, s2 + j);
    carrega8(y3, s3 + j);
    x += w[0] * y0;
    x += w[1] * y1;
    x += w[2] * y2;
    x += w[3] * y3;
    memcpy(acc + j, &x, sizeof x);
  }
  for (; j < len; j++) {
    double x = acc[j];
    x += w[0] * double(s0[j]);
    x += w[1] * double(s1[j]);
    x += w[2] * double(s2[j]);
    x += w[3] * double(s3[j]);
    acc[j] = x;
  }
}

// acc[j] += w s0[j] for j < len.
template <class T>
inline void umtap(const T* s0, double w, double* acc, int len) {
  int j = 0;
  for (; j + 8 <= len; j += 8) {
    v8d x, y;
    carrega8(x, acc + j);
    carrega8(y, s0 + j);
    x += w * y;
    memcpy(acc + j, &x, sizeof x);
  }
  for (; j < len; j++) acc[j] += w * double(s0[j]);
}

__attribute__((target_clones("avx512f", "avx2", "default")))
void taps4(const float* s0, const float* s1, const float* s2, const float* s3, const double* w, double* acc, int len) {
  quatrotaps(s0, s1, s2, s3, w, acc, len);
}
__attribute__((target_clones("avx512f", "avx2", "default")))
void taps4(const double* s0, const double* s1, const double* s2, const double* s3, const double* w, double* acc,
           int len) {
  quatrotaps(s0, s1, s2, s3, w, acc, len);
}
__attribute__((target_clones("avx512f", "avx2", "default")))
void taps1(const float* s0, double w, double* acc, int len) { umtap(s0, w, acc, len); }
__attribute__((target_clones("avx512f", "avx2", "default")))
void taps1(const double* s0, double w, double* acc, int len) { umtap(s0, w, acc, len); }

// acc[j] = sum over k of K[k] * src[k][j] for j < len, each sum taken from 0
// in tap order. Taps go four at a time through each block of columns, with
// the additions of every column still in tap order.
template <class T, class FONTE>
void somataps(FONTE src, const double* K, int n, int len, double* acc) {
  for (int j0 = 0; j0 < len; j0 += BLOCO) {
    const int j1 = len - j0 < BLOCO ? len : j0 + BLOCO;
    for (int j = j0; j < j1; j++) acc[j] = 0.0;
    int k = 0;
    for (; k + 4 <= n; k += 4)
      taps4(src(k) + j0, src(k + 1) + j0, src(k + 2) + j0, src(k + 3) + j0, K + k, acc + j0, j1 - j0);
    for (; k < n; k++) taps1(src(k) + j0, K[k], acc + j0, j1 - j0);
  }
}

// acc[j] = sum over k of K[k] * p[j + n - 1 - k] for j < len.
void filtra(const double* p, const double* K, int n, int len, double* acc) {
  somataps<double>([&](int k) { return p + (n - 1 - k); }, K, n, len, acc);
}

// p[m] = a(i, m - h, borda) for m < nc + n - 1: row i padded for an n-tap
// kernel (n >= 1). Simple letters read only the padding through the access.
template <class IMG>
void linhapad(const IMG& a, int i, int n, char borda, bool simples, double* p) {
  const int nc = a.nc, h = n / 2;
  const int64_t tot = int64_t(nc) + n - 1;
  if (simples) {
    for (int m = 0; m < h; m++) p[m] = double(a(i, m - h, borda));
    const auto* row = a.lin[i];
    double* q = p + h;
    for (int c = 0; c < nc; c++) q[c] = double(row[c]);
    for (int64_t m = int64_t(h) + nc; m < tot; m++) p[m] = double(a(i, int(m - h), borda));
  } else {
    for (int64_t m = 0; m < tot; m++) p[m] = double(a(i, int(m - h), borda));
  }
}

// The 1-D rule along every row of a, read with `borda`; put(i, acc) receives
// the nc unrounded sums of row i.
template <class IMG, class PUT>
void passalinhas(const IMG& a, const double* K, int n, char borda, PUT put) {
  const int nl = a.nl, nc = a.nc;
  if (nl < 1 || nc < 1) return;
  std::vector<double> acc(size_t(nc), 0.0);
  if (n < 1) {
    for (int i = 0; i < nl; i++) put(i, acc.data());
    return;
  }
  std::vector<double> p(static_cast<size_t>(int64_t(nc) + n - 1));
  const bool simples = bordasimples(borda);
  for (int i = 0; i < nl; i++) {
    linhapad(a, i, n, borda, simples, p.data());
    filtra(p.data(), K, n, nc, acc.data());
    put(i, acc.data());
  }
}

// acc[j] = sum over k of K[k] * rows[k][j].
template <class T>
void acumula(const T* const* rows, const double* K, int n, int nc, double* acc) {
  somataps<T>([&](int k) { return rows[k]; }, K, n, nc, acc);
}

// Row r (outside the image) of s as read with a simple border letter; `fora`
// is a row of fundo values.
template <class IMG>
const typename IMG::PIXEL* linhafora(const IMG& s, int r, char borda, const typename IMG::PIXEL* fora) {
  switch ((unsigned char)borda) {
    case 'n': case 0:
      return fora;
    case 'x': case 1:
      return s.lin[r < 0 ? 0 : s.nl - 1];
    case 'r': case 3: {
      int q = r % s.nl;
      if (q < 0) q += s.nl;
      return s.lin[q];
    }
    default:
      s(r, 0, borda);  // 'e': a read outside ends the program
      return fora;
  }
}

// The 1-D rule along every column of s, read with `borda`; put(i, acc)
// receives the nc unrounded sums of row i.
template <class IMG, class PUT>
void passacolunas(const IMG& s, const double* K, int n, char borda, PUT put) {
  typedef typename IMG::PIXEL T;
  const int nl = s.nl, nc = s.nc;
  if (nl < 1 || nc < 1) return;
  std::vector<double> acc(size_t(nc), 0.0);
  if (n < 1) {
    for (int i = 0; i < nl; i++) put(i, acc.data());
    return;
  }
  const int h = n / 2;
  if (bordasimples(borda)) {
    std::vector<T> fora(size_t(nc), s.fundo);
    std::vector<const T*> rows(static_cast<size_t>(n));
    for (int i = 0; i < nl; i++) {
      for (int k = 0; k < n; k++) {
        const int r = int(int64_t(i) + (n - 1 - h) - k);
        rows[k] = (r >= 0 && r < nl) ? s.lin[r] : linhafora(s, r, borda, fora.data());
      }
      acumula(rows.data(), K, n, nc, acc.data());
      put(i, acc.data());
    }
  } else {
    for (int i = 0; i < nl; i++) {
      for (int j = 0; j < nc; j++) {
        double sum = 0.0;
        for (int k = 0; k < n; k++) sum += K[k] * double(s(int(int64_t(i) + (n - 1 - h) - k), j, borda));
        acc[j] = sum;
      }
      put(i, acc.data());
    }
  }
}

// Stores a row of sums into row i of d, rounded to the pixel type.
template <class IMG>
struct Guarda {
  IMG& d;
  void operator()(int i, const double* acc) const {
    typedef typename IMG::PIXEL T;
    T* row = d.lin[i];
    for (int j = 0; j < d.nc; j++) row[j] = T(acc[j]);
  }
};

// Letters whose reads outside neither wrap nor depend on the column: 'n'
// (work image fundo 0), 'x' (edge row) and 'e' (fatal).
bool bordaanel(char borda) {
  switch ((unsigned char)borda) {
    case 'n': case 0:
    case 'x': case 1:
    case 'e': case 2:
      return true;
    default:
      return false;
  }
}

// Both passes of convsep in one sweep, for the letters of bordaanel: the rows
// of the work image are kept in a ring of min(n, nl) rows, and output row i
// is written once every work row it reads is made. A work row r reads only
// row r of a, which is still unchanged then, so the result is that of two
// full passes.
template <class IMG>
void convsepanel(IMG& a, const double* K, int n, char borda) {
  typedef typename IMG::PIXEL T;
  const int nl = a.nl, nc = a.nc;
  const int h = n / 2, d = n - 1 - h;
  const int R = n < nl ? n : nl;
  std::vector<T> anel(size_t(R) * size_t(nc));
  std::vector<T> fora(size_t(nc), T(0));
  std::vector<double> p(static_cast<size_t>(int64_t(nc) + n - 1)), acc(static_cast<size_t>(nc));
  std::vector<const T*> rows(static_cast<size_t>(n));
  auto linhaw = [&](int r) { return anel.data() + size_t(r % R) * size_t(nc); };
  const bool clamp = (unsigned char)borda == 'x' || borda == 1;
  const bool fundo = (unsigned char)borda == 'n' || borda == 0;
  int prox = 0;
  for (int i = 0; i < nl; i++) {
    const int64_t lim = int64_t(i) + d < nl ? int64_t(i) + d : nl - 1;
    for (; prox <= lim; prox++) {
      linhapad(a, prox, n, borda, true, p.data());
      filtra(p.data(), K, n, nc, acc.data());
      T* w = linhaw(prox);
      for (int j = 0; j < nc; j++) w[j] = T(acc[j]);
    }
    for (int k = 0; k < n; k++) {
      const int64_t r = int64_t(i) + d - k;
      if (r >= 0 && r < nl)
        rows[k] = linhaw(int(r));
      else if (clamp)
        rows[k] = linhaw(r < 0 ? 0 : nl - 1);
      else if (fundo)
        rows[k] = fora.data();
      else
        fatalError("Indice invalido", "");
    }
    acumula(rows.data(), K, n, nc, acc.data());
    T* o = a.lin[i];
    for (int j = 0; j < nc; j++) o[j] = T(acc[j]);
  }
}

template <class IMG>
IMG convsepT(IMG a, const VETOR<double>& k, char borda) {
  if (a.buf && k.n() >= 1 && bordaanel(borda)) {
    convsepanel(a, k.v, k.n(), borda);
    return a;
  }
  IMG w(a.nl, a.nc);
  passalinhas(a, k.v, k.n(), borda, Guarda<IMG>{w});
  passacolunas(w, k.v, k.n(), borda, Guarda<IMG>{a});
  return a;
}

template <class IMG>
IMG convxT(const IMG& a, const VETOR<double>& k, char borda) {
  IMG r(a.nl, a.nc);
  passalinhas(a, k.v, k.n(), borda, Guarda<IMG>{r});
  return r;
}

template <class IMG>
IMG convyT(const IMG& a, const VETOR<double>& k, char borda) {
  IMG r(a.nl, a.nc);
  passacolunas(a, k.v, k.n(), borda, Guarda<IMG>{r});
  return r;
}

template <class IMG>
IMG convT(const IMG& a, const IMG& k, char borda) {
  typedef typename IMG::PIXEL T;
  const int nl = a.nl, nc = a.nc;
  const int knl = k.nl, knc = k.nc, klc = k.lc, kcc = k.cc;
  IMG r(nl, nc);
  const bool simples = bordasimples(borda);
  for (int y = 0; y < nl; y++) {
    // rows read: y + klc - knl + 1 .. y + klc
    const int64_t r0 = int64_t(y) + klc - knl + 1, r1 = int64_t(y) + klc;
    const bool linhasdentro = simples && r0 >= 0 && r1 < nl;
    for (int x = 0; x < nc; x++) {
      const int64_t c0 = int64_t(x) + kcc - knc + 1, c1 = int64_t(x) + kcc;
      double s = 0.0;
      if (linhasdentro && c0 >= 0 && c1 < nc) {
        for (int i = 0; i < knl; i++) {
          const T* kr = k.lin[i];
          const T* ar = a.lin[y + klc - i] + (x + kcc);
          for (int j = 0; j < knc; j++) s += double(kr[j]) * double(ar[-j]);
        }
      } else {
        for (int i = 0; i < knl; i++)
          for (int j = 0; j < knc; j++)
            s += double(k.lin[i][j]) * double(a(int(int64_t(y) + klc - i), int(int64_t(x) + kcc - j), borda));
      }
      r.lin[y][x] = T(s);
    }
  }
  return r;
}

// Size of a full convolution result; a count beyond int32 is the class's
// allocation failure.
template <class IMG>
int ladofull(int a, int k) {
  const int64_t s = int64_t(a) + k - 1;
  if (s > maxint32) fatalError(IMG::msgaloca, "");
  return int(s);
}

// Full convolution (corr false) or correlation (corr true) of FLT images,
// summed in extended precision; outside pixels read as 0.
IMGFLT fullflt(IMGFLT a, IMGFLT k, bool corr) {
  a.fundo = 0;
  k.fundo = 0;
  const int onl = ladofull<IMGFLT>(a.nl, k.nl), onc = ladofull<IMGFLT>(a.nc, k.nc);
  IMGFLT r(onl, onc);
  for (int i = 0; i < onl; i++)
    for (int j = 0; j < onc; j++) {
      long double s = 0;
      for (int p = 0; p < k.nl; p++)
        for (int q = 0; q < k.nc; q++) {
          const FLT av = corr ? a(i - (k.nl - 1) + p, j - (k.nc - 1) + q) : a(i - p, j - q);
          s += (long double)k.lin[p][q] * av;
        }
      r.lin[i][j] = FLT(s);
    }
  return r;
}

IMGCPX fullcpx(IMGCPX a, IMGCPX k, bool corr) {
  a.fundo = CPX(0, 0);
  k.fundo = CPX(0, 0);
  const int onl = ladofull<IMGCPX>(a.nl, k.nl), onc = ladofull<IMGCPX>(a.nc, k.nc);
  IMGCPX r(onl, onc);
  for (int i = 0; i < onl; i++)
    for (int j = 0; j < onc; j++) {
      double sr = 0, si = 0;
      for (int p = 0; p < k.nl; p++)
        for (int q = 0; q < k.nc; q++) {
          const CPX av = corr ? a(i - (k.nl - 1) + p, j - (k.nc - 1) + q) : a(i - p, j - q);
          const double kr = k.lin[p][q].real();
          const double ki = corr ? -double(k.lin[p][q].imag()) : double(k.lin[p][q].imag());
          const double ar = av.real(), ai = av.imag();
          sr += kr * ar - ki * ai;
          si += kr * ai + ki * ar;
        }
      r.lin[i][j] = CPX(FLT(sr), FLT(si));
    }
  return r;
}

}  // namespace

IMGFLT conv(IMGFLT a, IMGFLT k, char borda) { return convT(a, k, borda); }
IMGDBL conv(IMGDBL a, IMGDBL k, char borda) { return convT(a, k, borda); }

IMGFLT convsep(IMGFLT a, VETOR<double> k, char borda) { return convsepT(std::move(a), k, borda); }
IMGDBL convsep(IMGDBL a, VETOR<double> k, char borda) { return convsepT(std::move(a), k, borda); }

IMGCOR convsep(IMGCOR a, VETOR<double> k) {
  static BYTE COR::*const canal[3] = {&COR::r, &COR::g, &COR::b};
  const int nl = a.nl, nc = a.nc;
  if (nl < 1 || nc < 1) return a;
  IMGFLT plano(nl, nc), w(nl, nc);
  for (int ch = 0; ch < 3; ch++) {
    BYTE COR::*m = canal[ch];
    for (int i = 0; i < nl; i++) {
      const COR* s = a.lin[i];
      FLT* d = plano.lin[i];
      for (int j = 0; j < nc; j++) d[j] = s[j].*m;
    }
    passalinhas(plano, k.v, k.n(), 'x', Guarda<IMGFLT>{w});
    passacolunas(w, k.v, k.n(), 'x', [&](int i, const double* acc) {
      COR* d = a.lin[i];
      for (int j = 0; j < nc; j++) d[j].*m = arred255(acc[j]);
    });
  }
  return a;
}

IMGFLT convx(IMGFLT a, VETOR<double> k, char borda) { return convxT(a, k, borda); }
IMGDBL convx(IMGDBL a, VETOR<double> k, char borda) { return convxT(a, k, borda); }
IMGFLT convy(IMGFLT a, VETOR<double> k, char borda) { return convyT(a, k, borda); }
IMGDBL convy(IMGDBL a, VETOR<double> k, char borda) { return convyT(a, k, borda); }

IMGFLT convfull(IMGFLT a, IMGFLT k) { return fullflt(std::move(a), std::move(k), false); }
IMGCPX convfull(IMGCPX a, IMGCPX k) { return fullcpx(std::move(a), std::move(k), false); }
IMGFLT corrfull(IMGFLT a, IMGFLT k) { return fullflt(std::move(a), std::move(k), true); }
IMGCPX corrfull(IMGCPX a, IMGCPX k) { return fullcpx(std::move(a), std::move(k), true); }
