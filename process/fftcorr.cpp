#include "process/fftcorr.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <new>
#include <utility>
#include <vector>

#include "process/fft.h"

namespace {

// Transform size for a full size x >= 1: the smallest power of two not below x.
int npot(int64_t x, const char* msg) {
  const double p = floor(pow(2.0, ceil(log(double(x)) / 0.6931471805599453 - 1e-40)) + 0.5);
  if (p > double(INT32_MAX)) fatalError(msg, "");
  return int(p);
}

int64_t modpos(int64_t a, int64_t m) {
  int64_t r = a % m;
  return r < 0 ? r + m : r;
}

template <class I>
bool vazia(const I& a) {
  return a.nl < 1 || a.nc < 1;
}

// Whether the two images hold the same pixels bit for bit: their spectra are
// then equal too and are computed once.
template <class I>
bool iguais(const I& a, const I& b) {
  return a.nl == b.nl && a.nc == b.nc &&
         (a.buf == nullptr || b.buf == nullptr || memcmp(a.buf, b.buf, sizeof(*a.buf) * size_t(a.n)) == 0);
}

bool iguais(const VETOR<CPXD>& a, const VETOR<CPXD>& b) {
  return a.n() == b.n() && memcmp(static_cast<const void*>(a.v), static_cast<const void*>(b.v),
                                   sizeof(CPXD) * size_t(a.n())) == 0;
}

// Rows of the transform planes lie this many pixels farther apart than the
// planes are wide.
constexpr int FOLGA = 16;

// Least bytes of one block of a plane's rows: enough for the huge-page
// hints of bigalloc, and small enough for the blocks to fill the holes that
// earlier images left in the heap.
constexpr size_t BLOCOPLANO = size_t(4) << 20;

// Blocks start on a cache line: with rows a whole number of lines long, a
// batch of FFTLOTE columns of a row is then one line.
constexpr size_t LINHACACHE = 64;

// nl rows of nc pixels, each row `passo` pixels long, held in blocks of
// whole rows of at least BLOCOPLANO bytes (the last may be smaller). The
// pixels are not cleared: every pixel read is written first.
class Plano {
 public:
  int nl = 0, nc = 0;
  Plano() = default;
  // Sizes whose pixel count exceeds int32 are refused as an image's are.
  Plano(int nl_, int nc_, int passo) {
    if (int64_t(nl_) * nc_ > INT32_MAX) fatalError(IMGCPX::msgaloca, "");
    const size_t linha = size_t(passo) * sizeof(CPX);
    const size_t porbloco = (BLOCOPLANO + linha - 1) / linha;
    try {
      lin.resize(size_t(nl_));
      for (size_t l0 = 0; l0 < size_t(nl_); l0 += porbloco) {
        const size_t k = std::min(porbloco, size_t(nl_) - l0);
        blocos.push_back(nullptr);
        void* bloco = bigalloc(k * linha + LINHACACHE);
        blocos.back() = bloco;
        const uintptr_t u = reinterpret_cast<uintptr_t>(bloco);
        CPX* q = reinterpret_cast<CPX*>((u + LINHACACHE - 1) / LINHACACHE * LINHACACHE);
        for (size_t l = 0; l < k; l++) lin[l0 + l] = q + l * size_t(passo);
      }
    } catch (const std::bad_alloc&) {
      fatalError(IMGCPX::msgaloca, "");
    }
    nl = nl_;
    nc = nc_;
  }
  Plano(Plano&& o) noexcept { *this = std::move(o); }
  Plano& operator=(Plano&& o) noexcept {
    if (this == &o) return *this;
    libera();
    blocos = std::move(o.blocos);
    lin = std::move(o.lin);
    o.blocos.clear();
    o.lin.clear();
    nl = std::exchange(o.nl, 0);
    nc = std::exchange(o.nc, 0);
    return *this;
  }
  ~Plano() { libera(); }
  void libera() {
    for (void* q : blocos)
      if (q) bigfree(q);
    blocos.clear();
    lin.clear();
    nl = nc = 0;
  }
  CPX* linha(int l) const { return lin[size_t(l)]; }
  PLANOCPX vista() const { return PLANOCPX{lin.data(), nl, nc}; }

 private:
  std::vector<void*> blocos;
  std::vector<CPX*> lin;
};

// The spent plane of the last correlation: the next spectrum of its size is
// built in its block instead of a freshly allocated one.
Plano sobra;

// An nl x nc transform plane: base's block when base has that size (base is
// left empty), else a new one (base is released). Its rows lie FOLGA pixels
// farther apart than the plane's width rounded up to whole batches.
Plano novoplano(int nl, int nc, Plano& base) {
  Plano p = std::move(base);
  if (p.nl == nl && p.nc == nc) return p;
  p.libera();
  const int64_t passo = (int64_t(nc) + FFTLOTE - 1) / FFTLOTE * FFTLOTE + FOLGA;
  if (passo > INT32_MAX) fatalError(IMGCPX::msgaloca, "");
  return Plano(nl, nc, int(passo));
}

// Spectrum of a real image placed at the top-left corner of an nl x nc zero
// plane, built in base's block when base has that size. The row pass reads
// a's rows itself and knows the rows below them to be zero. The column
// pass's results go as g's saida and destino say (FFTGANCHOS).
Plano espectro(const IMGFLT& a, int nl, int nc, Plano& base, FFTGANCHOS g = FFTGANCHOS()) {
  Plano p = novoplano(nl, nc, base);
  g.zeros0 = std::min(a.nl, nl);
  g.reais = a.lin;
  g.largura = std::min(a.nc, nc);
  fftplano(p.vista(), false, g);
  return p;
}

// The spectrum of the last second argument of a real-image correlation,
// kept with that argument: verify correlates several images with one
// pattern. It is stored by batches of FFTLOTE columns, as the column pass
// makes them: row k of `lotes` holds columns k FFTLOTE .. k FFTLOTE +
// FFTLOTE - 1 of every line, line after line, so that the product of a
// batch reads it in one sweep.
struct Guardado {
  IMGFLT entrada;
  int nl = 0, nc = 0;
  Plano lotes;
  const CPX* lote(int c0) const { return lotes.linha(c0 / FFTLOTE); }
  CPX em(int l, int c) const { return lotes.linha(c / FFTLOTE)[size_t(l) * FFTLOTE + c % FFTLOTE]; }
};
Guardado guardado;

// Spectrum of b at nl x nc, the kept one when b is bit for bit the kept
// argument; b is released.
const Guardado& espectrob(IMGFLT& b, int nl, int nc) {
  Guardado& g = guardado;
  if (g.nl != nl || g.nc != nc || !iguais(g.entrada, b)) {
    g.entrada.redim(0, 0);
    g.nl = g.nc = 0;
    const int64_t largura = int64_t(nl) * FFTLOTE;
    if (largura > INT32_MAX) fatalError(IMGCPX::msgaloca, "");
    const int nlotes = (nc + FFTLOTE - 1) / FFTLOTE;
    if (g.lotes.nl != nlotes || g.lotes.nc != int(largura)) {
      g.lotes.libera();
      g.lotes = Plano(nlotes, int(largura), int(largura));
    }
    // The column pass writes each batch straight into its row of `lotes`.
    FFTGANCHOS h;
    h.destino = [&](int c0) { return g.lotes.linha(c0 / FFTLOTE); };
    sobra = espectro(b, nl, nc, sobra, h);
    g.nl = nl;
    g.nc = nc;
    g.entrada = std::move(b);
  }
  b.redim(0, 0);
  return g;
}

typedef float v8f __attribute__((vector_size(FFTLOTE * sizeof(float))));
typedef float v16f __attribute__((vector_size(2 * FFTLOTE * sizeof(float))));
typedef int32_t v8i __attribute__((vector_size(FFTLOTE * sizeof(int32_t))));

// q[c] = v s[c] for c < cnt, v = p[c] (s[c] itself when p is null), its
// imaginary part negated when conj is set: the products of std::complex<float>.
inline void multiplica(CPX* q, const CPX* s, const CPX* p, int cnt, bool conj) {
  if (!p) p = s;
  if (cnt == FFTLOTE) {
    v16f x, y;
    memcpy(&x, p, sizeof x);
    memcpy(&y, s, sizeof y);
    const v8f ar = __builtin_shufflevector(x, x, 0, 2, 4, 6, 8, 10, 12, 14);
    v8f ai = __builtin_shufflevector(x, x, 1, 3, 5, 7, 9, 11, 13, 15);
    const v8f br = __builtin_shufflevector(y, y, 0, 2, 4, 6, 8, 10, 12, 14);
    const v8f bi = __builtin_shufflevector(y, y, 1, 3, 5, 7, 9, 11, 13, 15);
    if (conj) ai = -ai;
    const v8f re = ar * br - ai * bi, im = ar * bi + ai * br;
    // Both parts NaN: std::complex recovers infinities there.
    const v8i nan2 = (re != re) & (im != im), nenhum = {};
    if (memcmp(&nan2, &nenhum, sizeof nan2) == 0) {
      const v16f z = __builtin_shufflevector(re, im, 0, 8, 1, 9, 2, 10, 3, 11, 4, 12, 5, 13, 6, 14, 7, 15);
      memcpy(static_cast<void*>(q), &z, sizeof z);
      return;
    }
  }
  for (int c = 0; c < cnt; c++) {
    CPX v = p[c];
    if (conj) v.imag(-v.imag());
    q[c] = v * s[c];
  }
}

// Batch c0 .. c0 + cnt - 1 of the column pass (s, as FFTGANCHOS hands it
// over) multiplied by the kept spectrum's batch fb (by itself when fb is
// null) into the columns of x.
__attribute__((target_clones("avx512f", "avx2", "default")))
void multiplicalote(const PLANOCPX& x, const CPX* s, int c0, int cnt, const CPX* fb, bool conj) {
  for (int l = 0; l < x.nl; l++) {
    const size_t o = size_t(l) * FFTLOTE;
    multiplica(x.lin[l] + c0, s + o, fb ? fb + o : nullptr, cnt, conj);
  }
}

// Rows fetched ahead of the stores of a batch's results.
constexpr int ADIANTE = 16;

// The real parts of a column batch s (FFTGANCHOS's layout), from row p on
// and wrapping at row nl, into columns j .. j + FFTLOTE - 1 of the rows
// y[0 .. ml - 1].
__attribute__((target_clones("avx512f", "avx2", "default")))
void reaislote(FLT* const* y, int ml, int j, const CPX* s, int p, int nl) {
  for (int i = 0; i < ml; i++) {
    // The rows are far apart: fetch the lines a few rows ahead for writing.
    if (i + ADIANTE < ml) __builtin_prefetch(y[i + ADIANTE] + j, 1);
    v16f v;
    memcpy(&v, s + size_t(p) * FFTLOTE, sizeof v);
    const v8f re = __builtin_shufflevector(v, v, 0, 2, 4, 6, 8, 10, 12, 14);
    memcpy(y[i] + j, &re, sizeof re);
    if (++p == nl) p = 0;
  }
}

// Forward spectra of a and b at nl x nc, b's conjugated and multiplied into
// a's (single precision); a and b are released.
// The product is taken batch by batch of columns as a's spectrum is made,
// while they are in cache.
Plano produto(IMGFLT& a, IMGFLT& b, int nl, int nc, bool conjuga) {
  const bool mesmo = iguais(a, b);
  const Guardado* fb = mesmo ? nullptr : &espectrob(b, nl, nc);
  FFTGANCHOS h;
  h.saida = [&](const PLANOCPX& x, const CPX* s, int c0, int cnt) {
    multiplicalote(x, s, c0, cnt, fb ? fb->lote(c0) : nullptr, conjuga);
  };
  Plano fa = espectro(a, nl, nc, sobra, h);
  a.redim(0, 0);
  b.redim(0, 0);
  return fa;
}

IMGCPX produto(IMGCPX& a, IMGCPX& b, int nl, int nc, bool conjuga) {
  const bool mesmo = iguais(a, b);
  IMGCPX fa = fft(std::move(a), nl, nc);
  a.redim(0, 0);
  IMGCPX fb = mesmo ? IMGCPX() : fft(std::move(b), nl, nc);
  b.redim(0, 0);
  const CPX* pb = mesmo ? fa.buf : fb.buf;
  for (int i = 0; i < fa.n; i++) {
    CPX v = pb[i];
    if (conjuga) v.imag(-v.imag());
    fa.buf[i] = v * fa.buf[i];
  }
  return fa;
}

// Inverse transform of the product of the spectra; ml x mc is the full size.
IMGCPX circular(IMGCPX& a, IMGCPX& b, bool conjuga, int& ml, int& mc) {
  const int64_t Ml = int64_t(a.nl) + b.nl - 1, Mc = int64_t(a.nc) + b.nc - 1;
  const int nl = npot(Ml, IMGCPX::msgaloca), nc = npot(Mc, IMGCPX::msgaloca);
  ml = int(Ml);
  mc = int(Mc);
  return ifft(produto(a, b, nl, nc, conjuga));
}

// Row and column of c that xcorrshift puts at (i, j).
inline int64_t desloca(int64_t i, int64_t n, int64_t n2) { return modpos(i + n + 1 - n2, n); }

VETOR<CPXD> produto(VETOR<CPXD>& a, VETOR<CPXD>& b, int n, bool conjuga) {
  const bool mesmo = iguais(a, b);
  VETOR<CPXD> fa = fft(a, n);
  a.redim(0);
  VETOR<CPXD> fb = mesmo ? VETOR<CPXD>() : fft(b, n);
  b.redim(0);
  const CPXD* pb = mesmo ? fa.v : fb.v;
  for (int i = 0; i < n; i++) {
    CPXD v = pb[i];
    if (conjuga) v.imag(-v.imag());
    fa.v[i] = v * fa.v[i];
  }
  return ifft(fa);
}

// Modulus as m sqrt((re/m)^2 + (im/m)^2), m the larger absolute part.
FLT modulo(CPX z) {
  FLT x = z.real(), y = z.imag();
  const FLT s = std::max(std::fabs(x), std::fabs(y));
  if (s == FLT(0)) return s;
  x /= s;
  y /= s;
  return s * std::sqrt(x * x + y * y);
}

}  // namespace

// The column pass of the inverse transform skips the batches of columns that
// hold no column of the result.
IMGFLT xcorrfft(IMGFLT a, IMGFLT b) {
  if (vazia(a) || vazia(b)) return IMGFLT(0, 0);
  const int nl2 = b.nl, nc2 = b.nc;
  const int64_t Ml = int64_t(a.nl) + b.nl - 1, Mc = int64_t(a.nc) + b.nc - 1;
  const int nl = npot(Ml, IMGCPX::msgaloca), nc = npot(Mc, IMGCPX::msgaloca);
  const int ml = int(Ml), mc = int(Mc);
  Plano fa = produto(a, b, nl, nc, true);
  IMGFLT r(ml, mc);
  const int i0 = int(desloca(0, nl, nl2)), j0 = int(desloca(0, nc, nc2));
  auto coluna = [&](int q) { return q >= j0 ? q - j0 : q + nc - j0; };  // result column of column q
  FFTGANCHOS g;
  g.colunas = [&](int c0, int cnt) {
    for (int q = c0; q < c0 + cnt; q++)
      if (coluna(q) < mc) return true;
    return false;
  };
  // Each batch's real parts go to the result as the column pass hands it over.
  g.saida = [&](const PLANOCPX&, const CPX* s, int c0, int cnt) {
    int js[FFTLOTE], qs[FFTLOTE], k = 0;
    for (int q = c0; q < c0 + cnt; q++)
      if (coluna(q) < mc) {
        js[k] = coluna(q);
        qs[k++] = q - c0;
      }
    const bool seguidas = k == cnt && js[k - 1] - js[0] == k - 1;
    if (seguidas && k == FFTLOTE) {
      reaislote(r.lin, ml, js[0], s, i0, nl);
      return;
    }
    for (int i = 0, p = i0; i < ml; i++) {
      const CPX* u = s + size_t(p) * FFTLOTE;
      FLT* y = r.lin[i];
      if (seguidas)
        for (int t = 0; t < k; t++) y[js[0] + t] = u[t].real();
      else
        for (int t = 0; t < k; t++) y[js[t]] = u[qs[t]].real();
      if (++p == nl) p = 0;
    }
  };
  fftplano(fa.vista(), true, g);
  sobra = std::move(fa);
  return r;
}

IMGCPX xcorrfft(IMGCPX a, IMGCPX b) {
  if (vazia(a) || vazia(b)) return IMGCPX(0, 0);
  const int nl1 = a.nl, nc1 = a.nc, nl2 = b.nl, nc2 = b.nc;
  int ml, mc;
  IMGCPX c = circular(a, b, true, ml, mc);
  return xcorrshift(std::move(c), nl1, nc1, nl2, nc2);
}

VETOR<CPXD> xcorrfft(VETOR<CPXD> a, VETOR<CPXD> b) {
  const int n1 = a.n(), n2 = b.n();
  if (n1 < 1 || n2 < 1) return VETOR<CPXD>(0);
  const int n = npot(int64_t(n1) + n2 - 1, "Erro VETOR::aloca - Falta memoria");
  return xcorrshift(produto(a, b, n, true), n1, n2);
}

IMGFLT convfft(IMGFLT a, IMGFLT b) {
  if (vazia(a) || vazia(b)) return IMGFLT(0, 0);
  const int64_t Ml = int64_t(a.nl) + b.nl - 1, Mc = int64_t(a.nc) + b.nc - 1;
  const int nl = npot(Ml, IMGCPX::msgaloca), nc = npot(Mc, IMGCPX::msgaloca);
  const int ml = int(Ml), mc = int(Mc);
  Plano c = produto(a, b, nl, nc, false);
  fftplano(c.vista(), true, FFTGANCHOS());
  IMGFLT r(ml, mc);
  for (int i = 0; i < ml; i++)
    for (int j = 0; j < mc; j++) r.lin[i][j] = c.linha(i)[j].real();
  sobra = std::move(c);
  return r;
}

IMGCPX convfft(IMGCPX a, IMGCPX b) {
  if (vazia(a) || vazia(b)) return IMGCPX(0, 0);
  int ml, mc;
  IMGCPX c = circular(a, b, false, ml, mc);
  IMGCPX r(ml, mc);
  for (int i = 0; i < ml; i++) memcpy(r.lin[i], c.lin[i], sizeof(CPX) * size_t(mc));
  return r;
}

VETOR<CPXD> convfft(VETOR<CPXD> a, VETOR<CPXD> b) {
  const int n1 = a.n(), n2 = b.n();
  if (n1 < 1 || n2 < 1) return VETOR<CPXD>(0);
  const int64_t M = int64_t(n1) + n2 - 1;
  const int n = npot(M, "Erro VETOR::aloca - Falta memoria");
  const int m = int(M);
  VETOR<CPXD> c = produto(a, b, n, false);
  VETOR<CPXD> r(m);
  for (int i = 0; i < m; i++) r.v[i] = c.v[i];
  return r;
}

IMGFLT phasecorr(IMGFLT a, IMGFLT b, char modo) {
  if (vazia(a) || vazia(b)) return IMGFLT(0, 0);
  const int nl1 = a.nl, nc1 = a.nc, nl2 = b.nl, nc2 = b.nc;
  const int64_t Ml = int64_t(nl1) + nl2 - 1, Mc = int64_t(nc1) + nc2 - 1;
  const int nl = npot(Ml, IMGCPX::msgaloca), nc = npot(Mc, IMGCPX::msgaloca);
  const bool mesmo = iguais(a, b);
  const Guardado* fb = mesmo ? nullptr : &espectrob(b, nl, nc);
  Plano c = espectro(a, nl, nc, sobra);
  a.redim(0, 0);
  for (int l = 0; l < nl; l++)
    for (int k = 0; k < nc; k++) {
      CPX& x = c.linha(l)[k];
      const CPX u = x, v = fb ? fb->em(l, k) : u;
      const FLT ua = (u.real() == 0 && u.imag() == 0) ? FLT(0) : std::atan2(u.imag(), u.real());
      const FLT va = (v.real() == 0 && v.imag() == 0) ? FLT(0) : std::atan2(v.imag(), v.real());
      const FLT s = ua + va;
      x = CPX(std::cos(s), std::sin(s));
    }
  fftplano(c.vista(), true, FFTGANCHOS());
  int rl, rc, ol, oc;
  switch (modo) {
    case 'f':
      rl = int(Ml);
      rc = int(Mc);
      ol = oc = 0;
      break;
    case 's':
      rl = nl1;
      rc = nc1;
      ol = nl2 / 2;
      oc = nc2 / 2;
      break;
    case 'v':
      rl = std::abs(nl1 - nl2) + 1;
      rc = std::abs(nc1 - nc2) + 1;
      ol = std::min(nl1, nl2) - 1;
      oc = std::min(nc1, nc2) - 1;
      break;
    default:
      fatalError("Erro inesperado", "");
  }
  IMGFLT r(rl, rc);
  for (int i = 0; i < rl; i++)
    for (int j = 0; j < rc; j++) r.lin[i][j] = modulo(c.linha(i + ol)[j + oc]);
  sobra = std::move(c);
  return r;
}

IMGCPX xcorrshift(IMGCPX c, int nl1, int nc1, int nl2, int nc2) {
  const int64_t ml = int64_t(nl1) + nl2 - 1, mc = int64_t(nc1) + nc2 - 1;
  if (c.nl < ml || c.nc < mc) fatalError("Erro xcorrshift: a.nl()<nl1+nl2-1 || a.nc()<nc1+nc2-1", "");
  IMGCPX r(static_cast<int>(ml), static_cast<int>(mc));
  const int j0 = mc > 0 ? int(desloca(0, c.nc, nc2)) : 0;
  for (int i = 0; i < ml; i++) {
    const CPX* p = c.lin[desloca(i, c.nl, nl2)];
    for (int j = 0, q = j0; j < mc; j++) {
      r.lin[i][j] = p[q];
      if (++q == c.nc) q = 0;
    }
  }
  return r;
}

VETOR<CPXD> xcorrshift(VETOR<CPXD> c, int n1, int n2) {
  const int64_t m = int64_t(n1) + n2 - 1;
  if (c.n() < m) fatalError("Erro xcorrshift: a.n()<n1+n2-1", "");
  VETOR<CPXD> r(static_cast<int>(m));
  for (int i = 0; i < m; i++) r.v[i] = c.v[desloca(i, c.n(), n2)];
  return r;
}

VETOR<CPXD> corrfull(VETOR<CPXD> a, VETOR<CPXD> b) {
  const int n2 = b.n(), m = a.n() + n2 - 1;
  a.fundo = CPXD(0, 0);
  VETOR<CPXD> r(m);
  for (int i = 0; i < m; i++) {
    CPXD s(0, 0);
    for (int j = 0; j < n2; j++) s += a(i + j - (n2 - 1), 'n') * std::conj(b.v[j]);
    r.v[i] = s;
  }
  return r;
}

VETOR<double> corrfull(VETOR<double> a, VETOR<double> b) {
  const int n2 = b.n(), m = a.n() + n2 - 1;
  a.fundo = 0;
  VETOR<double> r(m);
  for (int i = 0; i < m; i++) {
    double s = 0;
    for (int j = 0; j < n2; j++) s += a(i + j - (n2 - 1), 'n') * b.v[j];
    r.v[i] = s;
  }
  return r;
}

VETOR<CPXD> convfull(VETOR<CPXD> a, VETOR<CPXD> b) {
  const int n2 = b.n(), m = a.n() + n2 - 1;
  a.fundo = CPXD(0, 0);
  b.fundo = CPXD(0, 0);
  VETOR<CPXD> r(m);
  for (int i = 0; i < m; i++) {
    CPXD s(0, 0);
    for (int j = 0; j < n2; j++) s += a(i - j, 'n') * b.v[j];
    r.v[i] = s;
  }
  return r;
}

VETOR<double> convfull(VETOR<double> a, VETOR<double> b) {
  const int n2 = b.n(), m = a.n() + n2 - 1;
  a.fundo = 0;
  b.fundo = 0;
  VETOR<double> r(m);
  for (int i = 0; i < m; i++) {
    double s = 0;
    for (int j = 0; j < n2; j++) s += a(i - j, 'n') * b.v[j];
    r.v[i] = s;
  }
  return r;
}
