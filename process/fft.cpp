#include "process/fft.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

CPXD* W = nullptr;
int W_n = 0;

namespace {

// The transform runs the recursion's arithmetic bottom-up: the input is first
// put in the order in which the recursive splits leave it, then every combine
// level forms each output from the same products and sums, in double, as the
// recursion does. Images are transformed eight rows or columns at a time, one
// sequence per vector lane.
constexpr int NB = FFTLOTE;
// may_alias: the batch buffers are also written and read lane by lane.
typedef double v8d __attribute__((vector_size(NB * sizeof(double)), may_alias));
typedef float v8f __attribute__((vector_size(NB * sizeof(float)), may_alias));
typedef float v16f __attribute__((vector_size(2 * NB * sizeof(float)), may_alias));

constexpr int MAXLEV = 32;
// Rows fetched ahead of the column loads and stores.
constexpr int AVANCO = 32;

// What one transform length needs besides W.
struct Plan {
  int n;   // transform length (0: unused slot)
  int wn;  // W_n it was built for
  int nlev;
  int p[MAXLEV];    // factor of each combine level, bottom-up
  int len[MAXLEV];  // block length of each level, bottom-up; the last is n
  int64_t twoff[MAXLEV];
  int* src;  // src[k]: the input element that the splits leave at k
  int* pos;  // pos[j]: where the splits leave input element j
  CPXD* tw;  // level l: tw[twoff[l] + k] = W[k (wn / len[l])], k < len[l]
};

Plan plans[2];
int lastplan = 0;

v8d* vbuf = nullptr;  // batch scratch: two buffers of 2 n vectors
size_t vcap = 0;
CPXD* cbuf = nullptr;  // scratch of the single-sequence transform
size_t ccap = 0;
double* zbuf = nullptr;  // a zero row for the missing lanes of a batch
size_t zcap = 0;
CPX* obuf = nullptr;  // a column batch's results handed to a hook
size_t ocap = 0;

[[noreturn]] void nomem() { fatalError("Erro fft - Falta memoria", ""); }

void freeplan(Plan& P) {
  free(P.src);
  free(P.pos);
  free(P.tw);
  P.src = P.pos = nullptr;
  P.tw = nullptr;
  P.n = P.wn = 0;
}

// Drops the plans (they copy W); with `tudo` also the scratch buffers.
void freecache(bool tudo) {
  freeplan(plans[0]);
  freeplan(plans[1]);
  if (!tudo) return;
  free(vbuf);
  vbuf = nullptr;
  vcap = 0;
  free(cbuf);
  cbuf = nullptr;
  ccap = 0;
  free(zbuf);
  zbuf = nullptr;
  zcap = 0;
  free(obuf);
  obuf = nullptr;
  ocap = 0;
}

void buildplan(Plan& P, int n) {
  freeplan(P);
  // Factors top-down, as the recursion takes them.
  int fac[MAXLEV], nf = 0;
  for (int q = n; q > 1; q /= fac[nf++]) fac[nf] = fftfactor(q);
  P.nlev = nf;
  int64_t total = 0;
  for (int l = 0, len = 1; l < nf; l++) {
    P.p[l] = fac[nf - 1 - l];
    len *= P.p[l];
    P.len[l] = len;
    P.twoff[l] = total;
    total += len;
  }
  P.src = static_cast<int*>(malloc(sizeof(int) * size_t(n)));
  P.pos = static_cast<int*>(malloc(sizeof(int) * size_t(n)));
  P.tw = static_cast<CPXD*>(malloc(sizeof(CPXD) * size_t(total > 0 ? total : 1)));
  int* tmp = static_cast<int*>(malloc(sizeof(int) * size_t(n)));
  if (!P.src || !P.pos || !P.tw || !tmp) nomem();
  // Follow the splits: in each block of length len, y[j m + k] = x[j + k p].
  for (int k = 0; k < n; k++) P.src[k] = k;
  for (int l = 0, len = n; l < nf - 1; len /= fac[l], l++) {
    const int p = fac[l], m = len / p;
    for (int b = 0; b < n; b += len)
      for (int j = 0; j < p; j++)
        for (int k = 0; k < m; k++) tmp[b + j * m + k] = P.src[b + j + k * p];
    memcpy(P.src, tmp, sizeof(int) * size_t(n));
  }
  free(tmp);
  for (int k = 0; k < n; k++) P.pos[P.src[k]] = k;
  for (int l = 0; l < nf; l++) {
    const int len = P.len[l];
    const int64_t s = W_n / len;
    CPXD* t = P.tw + P.twoff[l];
    for (int k = 0; k < len; k++) t[k] = W[int64_t(k) * s];
  }
  P.n = n;
  P.wn = W_n;
}

const Plan& getplan(int n) {
  for (int i = 0; i < 2; i++)
    if (plans[i].n == n && plans[i].wn == W_n) {
      lastplan = i;
      return plans[i];
    }
  lastplan = 1 - lastplan;
  buildplan(plans[lastplan], n);
  return plans[lastplan];
}

template <class T>
T* grow(T*& p, size_t& cap, size_t count, size_t align) {
  if (count > cap) {
    free(p);
    size_t bytes = count * sizeof(T);
    bytes = (bytes + align - 1) / align * align;
    p = static_cast<T*>(aligned_alloc(align, bytes));
    if (!p) nomem();
    cap = count;
  }
  return p;
}

// One combine level of the single-sequence transform, in std::complex
// arithmetic: out[b + e] = in[b + i] + sum over t of in[b + t m + i] W^(t e).
void levelexact(const CPXD* in, CPXD* out, int n, int len, int p, const CPXD* tw) {
  const int m = len / p;
  for (int b = 0; b < n; b += len)
    for (int i = 0; i < m; i++)
      for (int r = 0; r < p; r++) {
        const int e = i + r * m;
        CPXD acc = in[b + i];
        int k = 0;
        for (int t = 1; t < p; t++) {
          k += e;
          if (k >= len) k -= len;
          acc += in[b + t * m + i] * tw[k];
        }
        out[b + e] = acc;
      }
}

// Radix-2 level over eight lanes. The product x W is formed as std::complex
// forms it for finite values: (xr wr - xi wi, xr wi + xi wr).
__attribute__((target_clones("avx512f", "avx2", "default")))
void level2(const v8d* in, v8d* out, int n, int len, const CPXD* tw) {
  const int m = len >> 1;
  for (int b = 0; b < n; b += len) {
    const v8d* a = in + 2 * size_t(b);
    const v8d* c = a + 2 * size_t(m);
    v8d* o0 = out + 2 * size_t(b);
    v8d* o1 = o0 + 2 * size_t(m);
    for (int i = 0; i < m; i++) {
      const double w0r = tw[i].real(), w0i = tw[i].imag();
      const double w1r = tw[i + m].real(), w1i = tw[i + m].imag();
      const v8d ar = a[2 * i], ai = a[2 * i + 1];
      const v8d cr = c[2 * i], ci = c[2 * i + 1];
      o0[2 * i] = ar + (cr * w0r - ci * w0i);
      o0[2 * i + 1] = ai + (cr * w0i + ci * w0r);
      o1[2 * i] = ar + (cr * w1r - ci * w1i);
      o1[2 * i + 1] = ai + (cr * w1i + ci * w1r);
    }
  }
}

// Two radix-2 levels in one sweep, the first of block length len (twiddles
// t1) and the next of 2 len (twiddles t2): each group of four inputs gives
// its four outputs from the same products and sums as two level2 calls,
// without storing the values in between.
__attribute__((target_clones("avx512f", "avx2", "default")))
void level22(const v8d* in, v8d* out, int n, int len, const CPXD* t1, const CPXD* t2) {
  const int m = len >> 1;
  auto bf = [](const v8d& ar, const v8d& ai, const v8d& cr, const v8d& ci, const CPXD& w, v8d& sr, v8d& si) {
    const double wr = w.real(), wi = w.imag();
    sr = ar + (cr * wr - ci * wi);
    si = ai + (cr * wi + ci * wr);
  };
  for (int b = 0; b < n; b += 2 * len) {
    const v8d* x = in + 2 * size_t(b);
    v8d* z = out + 2 * size_t(b);
    for (int i = 0; i < m; i++) {
      const size_t k0 = 2 * size_t(i), k1 = 2 * size_t(i + m), k2 = 2 * size_t(i + len), k3 = 2 * size_t(i + len + m);
      v8d o0r, o0i, o1r, o1i, o2r, o2i, o3r, o3i;
      bf(x[k0], x[k0 + 1], x[k1], x[k1 + 1], t1[i], o0r, o0i);            // first level at i
      bf(x[k0], x[k0 + 1], x[k1], x[k1 + 1], t1[i + m], o1r, o1i);        // at i + m
      bf(x[k2], x[k2 + 1], x[k3], x[k3 + 1], t1[i], o2r, o2i);            // at len + i
      bf(x[k2], x[k2 + 1], x[k3], x[k3 + 1], t1[i + m], o3r, o3i);        // at len + i + m
      bf(o0r, o0i, o2r, o2i, t2[i], z[k0], z[k0 + 1]);                    // second level at i
      bf(o0r, o0i, o2r, o2i, t2[i + len], z[k2], z[k2 + 1]);              // at i + len
      bf(o1r, o1i, o3r, o3i, t2[i + m], z[k1], z[k1 + 1]);                // at i + m
      bf(o1r, o1i, o3r, o3i, t2[i + len + m], z[k3], z[k3 + 1]);          // at i + m + len
    }
  }
}

// Level of any factor over eight lanes.
__attribute__((target_clones("avx512f", "avx2", "default")))
void levelp(const v8d* in, v8d* out, int n, int len, int p, const CPXD* tw) {
  const int m = len / p;
  for (int b = 0; b < n; b += len)
    for (int i = 0; i < m; i++)
      for (int r = 0; r < p; r++) {
        const int e = i + r * m;
        v8d sr = in[2 * size_t(b + i)], si = in[2 * size_t(b + i) + 1];
        int k = 0;
        for (int t = 1; t < p; t++) {
          k += e;
          if (k >= len) k -= len;
          const double wr = tw[k].real(), wi = tw[k].imag();
          const v8d cr = in[2 * size_t(b + t * m + i)], ci = in[2 * size_t(b + t * m + i) + 1];
          sr = sr + (cr * wr - ci * wi);
          si = si + (cr * wi + ci * wr);
        }
        out[2 * size_t(b + e)] = sr;
        out[2 * size_t(b + e) + 1] = si;
      }
}

// Runs the levels of P over the batch loaded in a (b is scratch); returns the
// buffer that holds the result.
// While the levels run, the rows of `ahead` (the next batch's lines, one per
// row; null: none) are fetched into cache, a share after each level.
v8d* runbatch(const Plan& P, v8d* a, v8d* b, const CPX* const* ahead = nullptr, int col = 0) {
  int fetched = 0;
  for (int l = 0; l < P.nlev;) {
    if (ahead) {
      const int ate = int(int64_t(P.n) * (l + 1) / P.nlev);
      for (; fetched < ate; fetched++) __builtin_prefetch(ahead[fetched] + col, 0, 2);
    }
    const CPXD* tw = P.tw + P.twoff[l];
    // A run of radix-2 levels goes two at a time, an odd one first.
    int run = 0;
    while (l + run < P.nlev && P.p[l + run] == 2) run++;
    if (run >= 2 && run % 2 == 0) {
      level22(a, b, P.n, P.len[l], tw, P.tw + P.twoff[l + 1]);
      l += 2;
    } else {
      if (P.p[l] == 2)
        level2(a, b, P.n, P.len[l], tw);
      else
        levelp(a, b, P.n, P.len[l], P.p[l], tw);
      l++;
    }
    v8d* t = a;
    a = b;
    b = t;
  }
  return a;
}

// Lanes whose result holds an infinity or a NaN. Only then can the complex
// products differ from std::complex's (its recovery of infinities), and a
// non-finite intermediate value always reaches an output.
inline unsigned badlanes(const v8d* r, int n) {
  v8d acc = {0, 0, 0, 0, 0, 0, 0, 0};
  for (int k = 0; k < 2 * n; k++) acc += r[k] - r[k];
  unsigned bad = 0;
  for (int l = 0; l < NB; l++)
    if (acc[l] != 0) bad |= 1u << l;
  return bad;
}

enum Escala { NADA, PORN, PORRAIZ };

struct Familia {
  bool direta;  // forward: conjugate input and output
  Escala escala;
};

inline double divisor(Escala e, int n) { return e == PORRAIZ ? std::sqrt(double(n)) : double(n); }

// The family's transform of one sequence: x (n values, overwritten) into y.
// W_n is n.
void transforma(CPXD* x, int n, CPXD* y, Familia f) {
  if (f.direta)
    for (int i = 0; i < n; i++) x[i].imag(-x[i].imag());
  fftcore(x, n, y);
  if (f.direta)
    for (int i = 0; i < n; i++) y[i].imag(-y[i].imag());
  if (f.escala != NADA) {
    const double d = divisor(f.escala, n);
    for (int i = 0; i < n; i++) y[i] = CPXD(y[i].real() / d, y[i].imag() / d);
  }
}

// 1 / d when d is a power of two, else 0. Multiplying by it then gives the
// quotient by d to the bit: both are the exact quotient rounded once.
inline double inversoexato(double d) {
  int e;
  return std::frexp(d, &e) == 0.5 && e > -1000 && e < 1000 ? 1.0 / d : 0.0;
}

// Output k of a batch as eight single-precision pixels, after the family's
// conjugation and scaling (division by d, or multiplication by inv when it
// is not 0).
inline void saida(const v8d* r, int k, Familia f, double d, double inv, v8f& re, v8f& im) {
  v8d xr = r[2 * k], xi = r[2 * k + 1];
  if (f.direta) xi = -xi;
  if (f.escala != NADA) {
    if (inv != 0) {
      xr = xr * inv;
      xi = xi * inv;
    } else {
      xr = xr / d;
      xi = xi / d;
    }
  }
  re = __builtin_convertvector(xr, v8f);
  im = __builtin_convertvector(xi, v8f);
}

bool linhazero(const CPX* p, int n) {
  for (int j = 0; j < n; j++)
    if (p[j].real() != 0 || p[j].imag() != 0 || std::signbit(p[j].real()) || std::signbit(p[j].imag()))
      return false;
  return true;
}

// Where the row pass reads its rows: row r < ate holds the real values
// reais[r][0 .. largura - 1] followed by +0, with +0 imaginary parts; the
// others are read from the plane. Without reais, every row is.
struct Fonte {
  const FLT* const* reais = nullptr;
  int ate = 0, largura = 0;
  bool real(int r) const { return reais && r < ate; }
  CPX em(const PLANOCPX& a, int r, int j) const {
    return !real(r) ? a.lin[r][j] : CPX(j < largura ? reais[r][j] : FLT(0), 0);
  }
  bool zero(const PLANOCPX& a, int r, int n) const {
    if (!real(r)) return linhazero(a.lin[r], n);
    for (int j = 0; j < largura; j++)
      if (reais[r][j] != 0 || std::signbit(reais[r][j])) return false;
    return true;
  }
};

// A row of n zero pixels (scratch, grown as needed).
const CPX* linhanula(int n) {
  static_assert(sizeof(CPX) == sizeof(double), "CPX is two FLT");
  double* z = grow(zbuf, zcap, size_t(n), 64);
  memset(z, 0, sizeof(double) * size_t(n));
  return reinterpret_cast<const CPX*>(z);
}

// Loads element j of the eight rows p[0..7] into position pos[j] of the batch,
// the imaginary parts negated when conj is set.
__attribute__((target_clones("avx512f", "avx2", "default")))
void carregalinhas(const CPX* const* p, int n, const int* pos, v8d* A, bool conj) {
  for (int j = 0; j < n; j++) {
    const v8d re = {p[0][j].real(), p[1][j].real(), p[2][j].real(), p[3][j].real(),
                    p[4][j].real(), p[5][j].real(), p[6][j].real(), p[7][j].real()};
    const v8d im = {p[0][j].imag(), p[1][j].imag(), p[2][j].imag(), p[3][j].imag(),
                    p[4][j].imag(), p[5][j].imag(), p[6][j].imag(), p[7][j].imag()};
    v8d* q = A + 2 * size_t(pos[j]);
    q[0] = re;
    q[1] = conj ? -im : im;
  }
}

// carregalinhas for eight real rows p[0..7] of m values followed by +0, their
// imaginary parts +0.
__attribute__((target_clones("avx512f", "avx2", "default")))
void carregareais(const FLT* const* p, int n, int m, const int* pos, v8d* A, bool conj) {
  const v8d zero = {0, 0, 0, 0, 0, 0, 0, 0}, im = conj ? -zero : zero;
  for (int j = 0; j < n; j++) {
    v8d* q = A + 2 * size_t(pos[j]);
    if (j < m) {
      const v8d re = {p[0][j], p[1][j], p[2][j], p[3][j], p[4][j], p[5][j], p[6][j], p[7][j]};
      q[0] = re;
    } else {
      q[0] = zero;
    }
    q[1] = im;
  }
}

typedef uint64_t v8u __attribute__((vector_size(NB * sizeof(uint64_t))));

// Transposes the 8 x 8 matrix of 64-bit elements m[row][lane].
inline void transpoe(v8u* m) {
  v8u a[NB], b[NB];
  for (int i = 0; i < NB; i += 2) {
    a[i] = __builtin_shufflevector(m[i], m[i + 1], 0, 8, 2, 10, 4, 12, 6, 14);
    a[i + 1] = __builtin_shufflevector(m[i], m[i + 1], 1, 9, 3, 11, 5, 13, 7, 15);
  }
  // a[i] (i even) holds the even lanes of rows i, i + 1 in pairs; a[i + 1] the odd ones.
  for (int h = 0; h < NB; h += 4)
    for (int o = 0; o < 2; o++) {
      b[h + o] = __builtin_shufflevector(a[h + o], a[h + o + 2], 0, 1, 8, 9, 4, 5, 12, 13);
      b[h + o + 2] = __builtin_shufflevector(a[h + o], a[h + o + 2], 2, 3, 10, 11, 6, 7, 14, 15);
    }
  // b[h + t] holds lanes t and t + 4 of rows h .. h + 3.
  for (int t = 0; t < 4; t++) {
    m[t] = __builtin_shufflevector(b[t], b[t + 4], 0, 1, 2, 3, 8, 9, 10, 11);
    m[t + 4] = __builtin_shufflevector(b[t], b[t + 4], 4, 5, 6, 7, 12, 13, 14, 15);
  }
}

// Transforms up to eight sequences of the image in place: lane l is row
// idx[l] (linhas, read as `fonte` says) or column idx[0] + l (columns), n
// elements long. A column reads its element j from row origem[j] (a.lin
// when null). With g's saida or destino, a column batch's results go to them
// instead of the image.
__attribute__((target_clones("avx512f", "avx2", "default")))
void lote(const PLANOCPX& a, bool linhas, const int* idx, int cnt, const Plan& P, Familia f, double dv,
          const CPX* const* origem = nullptr, const FFTGANCHOS* g = nullptr, const Fonte& fonte = Fonte()) {
  if (!origem) origem = a.lin;
  const int n = P.n;
  v8d* A = grow(vbuf, vcap, 4 * size_t(n), 64);
  v8d* B = A + 2 * size_t(n);
  if (linhas) {
    // Missing lanes read a zero row.
    if (fonte.real(idx[0])) {
      // Real rows come first; after them the row pass reads at most the
      // zero row zeros0, read here as real zeros.
      const FLT* p[NB];
      const FLT* zero = cnt < NB || !fonte.real(idx[cnt - 1]) ? reinterpret_cast<const FLT*>(linhanula(n)) : nullptr;
      for (int l = 0; l < NB; l++) p[l] = l < cnt && fonte.real(idx[l]) ? fonte.reais[idx[l]] : zero;
      carregareais(p, n, fonte.largura, P.pos, A, f.direta);
    } else {
      const CPX* zero = cnt < NB ? linhanula(n) : nullptr;
      const CPX* p[NB];
      for (int l = 0; l < NB; l++) p[l] = l < cnt ? a.lin[idx[l]] : zero;
      carregalinhas(p, n, P.pos, A, f.direta);
    }
  } else {
    const int c0 = idx[0];
    for (int j = 0; j < n; j++) {
      // Each row is a page or more apart: fetch a few rows ahead.
      if (j + AVANCO < n) __builtin_prefetch(origem[j + AVANCO] + c0);
      const CPX* p = origem[j] + c0;
      v8d* q = A + 2 * size_t(P.pos[j]);
      if (cnt == NB) {
        v16f v;
        memcpy(&v, p, sizeof v);
        const v8f re = __builtin_shufflevector(v, v, 0, 2, 4, 6, 8, 10, 12, 14);
        const v8f im = __builtin_shufflevector(v, v, 1, 3, 5, 7, 9, 11, 13, 15);
        q[0] = __builtin_convertvector(re, v8d);
        const v8d imd = __builtin_convertvector(im, v8d);
        q[1] = f.direta ? -imd : imd;
      } else {
        v8d re = {0, 0, 0, 0, 0, 0, 0, 0}, im = re;
        for (int l = 0; l < cnt; l++) {
          re[l] = p[l].real();
          im[l] = p[l].imag();
        }
        q[0] = re;
        q[1] = f.direta ? -im : im;
      }
    }
  }
  // A column batch fetches the lines of the next one while it computes.
  const bool proximo = !linhas && idx[0] + NB < a.nc;
  const v8d* R = runbatch(P, A, B, proximo ? origem : nullptr, proximo ? idx[0] + NB : 0);
  const unsigned bad = badlanes(R, n);
  // A lane with an infinity or a NaN is redone by the single-sequence
  // transform, from its input, before the input is overwritten.
  std::vector<CPXD> refeitas;
  if (bad) {
    std::vector<CPXD> x(static_cast<size_t>(n)), y(static_cast<size_t>(n));
    for (int l = 0; l < cnt; l++)
      if (bad & (1u << l)) {
        for (int j = 0; j < n; j++) {
          const CPX v = linhas ? fonte.em(a, idx[l], j) : origem[j][idx[0] + l];
          x[size_t(j)] = CPXD(v.real(), v.imag());
        }
        transforma(x.data(), n, y.data(), f);
        refeitas.insert(refeitas.end(), y.begin(), y.end());
      }
  }
  const double inv = inversoexato(dv);
  int k0 = 0;
  if (linhas && cnt == NB) {
    // Eight outputs of the eight rows at a time, turned into eight runs of
    // eight pixels, one per row.
    for (; k0 + NB <= n; k0 += NB) {
      v8u m[NB];
      for (int k = 0; k < NB; k++) {
        v8f re, im;
        saida(R, k0 + k, f, dv, inv, re, im);
        const v16f v = __builtin_shufflevector(re, im, 0, 8, 1, 9, 2, 10, 3, 11, 4, 12, 5, 13, 6, 14, 7, 15);
        memcpy(&m[k], &v, sizeof v);
      }
      transpoe(m);
      for (int l = 0; l < NB; l++) memcpy(static_cast<void*>(a.lin[idx[l]] + k0), &m[l], sizeof m[l]);
    }
  }
  const bool desvia = !linhas && g && (g->saida || g->destino);
  CPX* ob = !desvia ? nullptr : g->destino ? g->destino(idx[0]) : grow(obuf, ocap, NB * size_t(n), 64);
  for (int k = k0; k < n; k++) {
    if (!linhas && !ob && k + AVANCO < n) __builtin_prefetch(a.lin[k + AVANCO] + idx[0], 1);
    v8f re, im;
    saida(R, k, f, dv, inv, re, im);
    if (ob) {
      const v16f v = __builtin_shufflevector(re, im, 0, 8, 1, 9, 2, 10, 3, 11, 4, 12, 5, 13, 6, 14, 7, 15);
      memcpy(static_cast<void*>(ob + size_t(k) * NB), &v, sizeof v);
    } else if (linhas) {
      for (int l = 0; l < cnt; l++) a.lin[idx[l]][k] = CPX(re[l], im[l]);
    } else if (cnt == NB) {
      const v16f v = __builtin_shufflevector(re, im, 0, 8, 1, 9, 2, 10, 3, 11, 4, 12, 5, 13, 6, 14, 7, 15);
      memcpy(static_cast<void*>(a.lin[k] + idx[0]), &v, sizeof v);
    } else {
      CPX* p = a.lin[k] + idx[0];
      for (int l = 0; l < cnt; l++) p[l] = CPX(re[l], im[l]);
    }
  }
  const CPXD* y = refeitas.data();
  for (int l = 0; l < cnt; l++)
    if (bad & (1u << l)) {
      for (int k = 0; k < n; k++, y++) {
        CPX& v = ob ? ob[size_t(k) * NB + size_t(l)] : linhas ? a.lin[idx[l]][k] : a.lin[k][idx[0] + l];
        v = CPX(FLT(y->real()), FLT(y->imag()));
      }
    }
  if (ob && g->saida) g->saida(a, ob, idx[0], cnt);
}

// Row pass, in place, its rows read as `fonte` says. All-zero rows give the
// same result: only the first is transformed. Rows from `zeros0` on are
// known to hold zeros (+0) and are not read. With `copia` the other zero
// rows are given the first one's result; without it they are left unset and
// origem[r], the row the column pass reads for row r, names the first one.
void passolinhas(const PLANOCPX& a, Familia f, int zeros0, bool copia, const Fonte& fonte,
                 std::vector<const CPX*>& origem) {
  const int nl = a.nl, n = a.nc;
  const Plan& P = getplan(n);
  const double dv = divisor(f.escala, n);
  std::vector<int> zeros;
  int zrow = -1;
  if (zeros0 < nl) {
    zrow = zeros0;
    memset(static_cast<void*>(a.lin[zrow]), 0, sizeof(CPX) * size_t(n));
    if (copia)
      for (int r = zrow + 1; r < nl; r++) zeros.push_back(r);
  }
  const int fim = zeros0 < nl ? zeros0 + 1 : nl;  // the rows to look at
  int rows[NB];
  for (int r = 0; r < fim;) {
    int cnt = 0;
    for (; r < fim && cnt < NB; r++) {
      if (r != zrow && fonte.zero(a, r, n)) {
        if (zrow >= 0) {
          zeros.push_back(r);
          continue;
        }
        zrow = r;
      }
      rows[cnt++] = r;
    }
    if (cnt > 0) lote(a, true, rows, cnt, P, f, dv, nullptr, nullptr, fonte);
  }
  origem.assign(a.lin, a.lin + nl);
  if (copia) {
    for (int r : zeros) memcpy(static_cast<void*>(a.lin[r]), a.lin[zrow], sizeof(CPX) * size_t(n));
    return;
  }
  for (int r : zeros) origem[size_t(r)] = a.lin[zrow];
  for (int r = zeros0 + 1; r < nl; r++) origem[size_t(r)] = a.lin[zrow];
}

// Column pass, in place, eight adjacent columns at a time, row j read from
// origem[j]; a batch that `colunas` does not ask for is left as the row pass
// left it, and with `saida` or `destino` the results go to them instead of
// the image.
void passocolunas(const PLANOCPX& a, Familia f, const FFTGANCHOS* g, const CPX* const* origem) {
  const int n = a.nl, nc = a.nc;
  const Plan& P = getplan(n);
  const double dv = divisor(f.escala, n);
  for (int c0 = 0; c0 < nc; c0 += NB) {
    const int cnt = nc - c0 < NB ? nc - c0 : NB;
    if (g && g->colunas && !g->colunas(c0, cnt)) continue;
    lote(a, false, &c0, cnt, P, f, dv, origem, g);
  }
}

void plano(const PLANOCPX& a, Familia f, const FFTGANCHOS* g = nullptr) {
  const int nl = a.nl, nc = a.nc;
  if (nl < 1 || nc < 1) {
    // A pass over zero-length rows or columns releases the table.
    if ((nl == 0 && nc >= 1) || (nc == 0 && nl >= 1)) W_init(0);
    return;
  }
  // Each pass holds its results in single precision, as a work image would.
  // The zero rows after the first are left to the column pass when it
  // transforms every batch.
  const int zeros0 = g && g->zeros0 < nl ? (g->zeros0 < 0 ? 0 : g->zeros0) : nl;
  const bool copia = g && g->colunas;
  Fonte fonte;
  if (g && g->reais) {
    fonte.reais = g->reais;
    fonte.ate = zeros0;
    fonte.largura = g->largura < 0 ? 0 : g->largura < nc ? g->largura : nc;
  }
  std::vector<const CPX*> origem;
  W_init(nc);
  passolinhas(a, f, zeros0, copia, fonte, origem);
  W_init(nl);
  passocolunas(a, f, g, origem.data());
}

IMGCPX imagem(IMGCPX a, Familia f) {
  plano(PLANOCPX{a.lin, a.nl, a.nc}, f);
  return a;
}

void arranjo(CPXD* x, int n, CPXD* y, Familia f) {
  if (n < 0) return;
  W_init(n);
  transforma(x, n, y, f);
}

VETOR<CPXD> vetor(VETOR<CPXD>& a, Familia f) {
  const int n = a.n();
  VETOR<CPXD> y(n);
  if (n >= 0) {
    W_init(n);
    transforma(a.v, n, y.v, f);
  }
  return y;
}

const Familia FFT = {true, NADA}, FFTU = {true, PORRAIZ}, IFFT = {false, PORN}, IFFTU = {false, PORRAIZ};

INITW initw;

}  // namespace

INITW::INITW() { W_init(0); }
INITW::~INITW() { W_init(0); }

void W_init(int n) {
  if (n == W_n) return;
  if (W_n != 0 && W != nullptr) {
    free(W);
    W = nullptr;
  } else if (W_n != 0 || W != nullptr) {
    fatalError("Erro inesperado", "");
  }
  W_n = n;
  freecache(n == 0);
  if (n == 0) return;
  W = static_cast<CPXD*>(malloc(sizeof(CPXD) * size_t(n)));
  if (W == nullptr) fatalError("Erro: malloc do FFT - W_init", "");
  for (int k = 0; k < n; k++) {
    const double angle = (6.283185307179586 * k) / n;
    W[k] = CPXD(cos(angle), sin(angle));
  }
}

int fftfactor(int n) {
  if (n < 2) return 1;
  if (n % 2 == 0) return 2;
  for (int d = 3; int64_t(d) * d <= n; d += 2)
    if (n % d == 0) return d;
  return n;
}

void fftsplit(CPXD* x, int p, int m, CPXD* y) {
  for (int j = 0; j < p; j++)
    for (int k = 0; k < m; k++) y[j * m + k] = x[j + k * p];
}

void fftcombine(const CPXD* x, int m, int n, CPXD* y) {
  const int p = n / m;
  const int64_t s = W_n / n;
  for (int i = 0; i < m; i++)
    for (int e = i; e < n; e += m) {
      CPXD acc = x[i];
      for (int t = 1; t < p; t++) acc += x[t * m + i] * W[(int64_t(t) * e * s) % W_n];
      y[e] = acc;
    }
}

void fftcore(CPXD* x, int n, CPXD* y) {
  if (n <= 0) return;
  if (n == 1) {
    y[0] = x[0];
    return;
  }
  const Plan& P = getplan(n);
  CPXD* s = grow(cbuf, ccap, size_t(n), 64);
  for (int k = 0; k < n; k++) s[k] = x[P.src[k]];
  const CPXD* in = s;
  for (int l = 0; l < P.nlev; l++) {
    CPXD* out = (P.nlev - 1 - l) % 2 == 0 ? y : x;
    levelexact(in, out, n, P.len[l], P.p[l], P.tw + P.twoff[l]);
    in = out;
  }
}

void fft(CPXD* x, int n, CPXD* y) { arranjo(x, n, y, FFT); }
void fftu(CPXD* x, int n, CPXD* y) { arranjo(x, n, y, FFTU); }
void ifft(CPXD* x, int n, CPXD* y) { arranjo(x, n, y, IFFT); }
void ifftu(CPXD* x, int n, CPXD* y) { arranjo(x, n, y, IFFTU); }

VETOR<CPXD> fft(VETOR<CPXD> a, int m) {
  if (m >= 1 && m != a.n()) {
    VETOR<CPXD> b(m);
    const int k = a.n() < m ? a.n() : m;
    for (int i = 0; i < k; i++) b.v[i] = a.v[i];
    return vetor(b, FFT);
  }
  return vetor(a, FFT);
}
VETOR<CPXD> fftu(VETOR<CPXD> a) { return vetor(a, FFTU); }
VETOR<CPXD> ifft(VETOR<CPXD> a) { return vetor(a, IFFT); }
VETOR<CPXD> ifftu(VETOR<CPXD> a) { return vetor(a, IFFTU); }

IMGCPX fft(IMGCPX a, int nl, int nc) {
  if (nl < 1 || nc < 1) {
    nl = a.nl;
    nc = a.nc;
  }
  if (nl != a.nl || nc != a.nc) {
    IMGCPX b(nl, nc);
    const int ml = nl < a.nl ? nl : a.nl, mc = nc < a.nc ? nc : a.nc;
    for (int l = 0; l < ml; l++) memcpy(b.lin[l], a.lin[l], sizeof(CPX) * size_t(mc));
    a = std::move(b);
  }
  return imagem(std::move(a), FFT);
}
IMGCPX fftu(IMGCPX a) { return imagem(std::move(a), FFTU); }

void fftplano(const PLANOCPX& a, bool inversa, const FFTGANCHOS& g) { plano(a, inversa ? IFFT : FFT, &g); }
IMGCPX ifft(IMGCPX a) { return imagem(std::move(a), IFFT); }
IMGCPX ifftu(IMGCPX a) { return imagem(std::move(a), IFFTU); }

VETOR<CPXD> centre2origin(VETOR<CPXD> a) {
  const int n = a.n();
  VETOR<CPXD> r(n);
  for (int i = 0; i < n; i++) r.v[i] = a.v[(n / 2 + i) % n];
  return r;
}

VETOR<CPXD> origin2centre(VETOR<CPXD> a) {
  const int n = a.n();
  VETOR<CPXD> r(n);
  for (int i = 0; i < n; i++) r.v[i] = a.v[(n + i - n / 2) % n];
  return r;
}
