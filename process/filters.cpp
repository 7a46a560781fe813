#include "process/filters.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>
#include "core/base.h"
#include "core/gauss.h"
#include "core/vetarit.h"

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

// acc[j] = sum over k of K[k] * src[k][j] for j < len, each sum taken from 0
// in tap order. Taps go four at a time through each block of columns, with
// the additions of every column still in tap order.
template <class T, class FONTE>
void somataps(FONTE src, const double* K, int n, int len, double* acc) {
  for (int j0 = 0; j0 < len; j0 += BLOCO) {
    const int j1 = len - j0 < BLOCO ? len : j0 + BLOCO;
    for (int j = j0; j < j1; j++) acc[j] = 0.0;
    int k = 0;
    for (; k + 4 <= n; k += 4) {
      const double w0 = K[k], w1 = K[k + 1], w2 = K[k + 2], w3 = K[k + 3];
      const T *s0 = src(k), *s1 = src(k + 1), *s2 = src(k + 2), *s3 = src(k + 3);
      for (int j = j0; j < j1; j++) {
        double x = acc[j];
        x += w0 * double(s0[j]);
        x += w1 * double(s1[j]);
        x += w2 * double(s2[j]);
        x += w3 * double(s3[j]);
        acc[j] = x;
      }
    }
    for (; k < n; k++) {
      const double w = K[k];
      const T* s0 = src(k);
      for (int j = j0; j < j1; j++) acc[j] += w * double(s0[j]);
    }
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

// ---- Box mean ----

BYTE arred255(double v) {
  if (v < 0) return 0;
  if (v > 255) return 255;
  return BYTE(floor(v + 0.5));
}

// floor(s / cnt + 0.5) clamped to 0..255. A table serves the full window of
// `len` pixels when it holds no more than `maxtab` entries.
class MEDIA {
 public:
  MEDIA(int64_t len, int64_t maxtab) : len_(len) {
    if (len >= 1 && len <= 1 << 20 && 255 * len + 1 <= maxtab) {
      tab_.resize(size_t(255 * len + 1));
      for (int64_t s = 0; s <= 255 * len; s++) tab_[size_t(s)] = arred255(double(s) / double(len));
    }
  }
  template <class S>
  BYTE operator()(S s, int64_t cnt) const {
    if (cnt == len_ && !tab_.empty()) return tab_[size_t(s)];
    return arred255(double(s) / double(cnt));
  }
  bool tabela(int64_t cnt) const { return cnt == len_ && !tab_.empty(); }
  const BYTE* tab() const { return tab_.data(); }

 private:
  int64_t len_;
  std::vector<BYTE> tab_;
};

// Table size worth building for an image: no more entries than pixels.
int64_t tabmax(const IMGGRY& a) { return a.n > 1024 ? a.n : 1024; }

// The window of a side of `side` pixels around position i: [lo, hi].
struct JANELA {
  int64_t t, len;
  JANELA(int side) : t(-((int64_t(side) - 1) / 2)), len(side) {}
  int64_t lo(int i) const { return i + t; }
  int64_t hi(int i) const { return i + t + len - 1; }
};

int64_t limita(int64_t r, int dim) { return r < 0 ? 0 : (r >= dim ? dim - 1 : r); }

// Running column sums over the row window: after carrega(i), S[j] is the sum
// of column j over the window rows of row i (inside rows for 'e', clamped
// rows for 'x') and cnt the number of rows summed ('e') or the window length.
class SOMACOL {
 public:
  std::vector<int64_t> S;
  int64_t cnt = 0;

  SOMACOL(const IMGGRY& a, int side, bool clamp) : S(size_t(a.nc), 0), a_(a), w_(side), clamp_(clamp) {}

  void carrega(int i) {
    const int NL = a_.nl;
    const int64_t lo = w_.lo(i), hi = w_.hi(i);
    if (i == 0) {
      const int64_t a0 = lo < 0 ? 0 : lo, a1 = hi >= NL ? NL - 1 : hi;
      for (int64_t r = a0; r <= a1; r++) soma(a_.lin[r], 1);
      if (clamp_) {
        if (lo < 0) somamult(a_.lin[0], -lo);
        if (hi >= NL) somamult(a_.lin[NL - 1], hi - (NL - 1));
        cnt = w_.len;
      } else {
        cnt = a1 - a0 + 1;
      }
      return;
    }
    const int64_t rin = hi, rout = lo - 1;
    if (clamp_) {
      const int64_t ci = limita(rin, NL), co = limita(rout, NL);
      if (ci != co) troca(a_.lin[ci], a_.lin[co]);
    } else {
      const bool din = rin >= 0 && rin < NL, dout = rout >= 0 && rout < NL;
      if (din && dout)
        troca(a_.lin[rin], a_.lin[rout]);
      else if (din)
        soma(a_.lin[rin], 1);
      else if (dout)
        soma(a_.lin[rout], -1);
      cnt += int(din) - int(dout);
    }
  }

 private:
  const IMGGRY& a_;
  JANELA w_;
  bool clamp_;

  void soma(const BYTE* row, int sinal) {
    int64_t* s = S.data();
    const int nc = a_.nc;
    if (sinal > 0)
      for (int j = 0; j < nc; j++) s[j] += row[j];
    else
      for (int j = 0; j < nc; j++) s[j] -= row[j];
  }
  void somamult(const BYTE* row, int64_t m) {
    int64_t* s = S.data();
    for (int j = 0; j < a_.nc; j++) s[j] += m * row[j];
  }
  void troca(const BYTE* in, const BYTE* out) {
    int64_t* s = S.data();
    const int nc = a_.nc;
    for (int j = 0; j < nc; j++) s[j] += int(in[j]) - int(out[j]);
  }
};

// Sum along a row `v` of n values over the column window of position j, for
// j = 0 .. n-1 in turn: inside values ('e') or clamped ones ('x').
template <class S, class V, class OUT>
void somalinha(const V* v, int n, const JANELA& w, bool clamp, OUT out) {
  const int64_t lo = w.lo(0), hi = w.hi(0);
  S s = 0;
  int64_t cnt;
  const int64_t a0 = lo < 0 ? 0 : lo, a1 = hi >= n ? n - 1 : hi;
  for (int64_t c = a0; c <= a1; c++) s += v[c];
  if (clamp) {
    if (lo < 0) s += S(-lo) * v[0];
    if (hi >= n) s += S(hi - (n - 1)) * v[n - 1];
    cnt = w.len;
  } else {
    cnt = a1 - a0 + 1;
  }
  out(0, s, cnt);
  for (int j = 1; j < n; j++) {
    const int64_t cin = w.hi(j), cout = w.lo(j) - 1;
    if (clamp) {
      s += v[limita(cin, n)];
      s -= v[limita(cout, n)];
    } else {
      if (cin >= 0 && cin < n) {
        s += v[cin];
        cnt++;
      }
      if (cout >= 0 && cout < n) {
        s -= v[cout];
        cnt--;
      }
    }
    out(j, s, cnt);
  }
}

// Separable grey box mean in one sweep: the column pass makes one row of the
// work image from running column sums, the row pass turns it into an output
// row. Output rows wait in a ring until the running sums have dropped the
// argument's row that they replace (a row leaves the sums for good when the
// window start passes it), so every read sees the argument unchanged and the
// result is that of two full passes.
void boxsep(IMGGRY& a, int wl, int wc, bool clamp) {
  const int nl = a.nl, nc = a.nc;
  SOMACOL sc(a, wl, clamp);
  const MEDIA mv(wl, tabmax(a)), mh(wc, tabmax(a));
  const JANELA jan(wc);
  const int64_t t = JANELA(wl).t;
  const int P = int(1 - t < nl ? 1 - t : nl);
  std::vector<BYTE> w(static_cast<size_t>(nc)), pend(size_t(P) * size_t(nc));
  auto slot = [&](int64_t r) { return pend.data() + size_t(r % P) * size_t(nc); };
  for (int i = 0; i < nl; i++) {
    sc.carrega(i);
    const int64_t* S = sc.S.data();
    if (mv.tabela(sc.cnt)) {
      const BYTE* tab = mv.tab();
      for (int j = 0; j < nc; j++) w[j] = tab[S[j]];
    } else {
      for (int j = 0; j < nc; j++) w[j] = mv(S[j], sc.cnt);
    }
    const int64_t sai = i - 1 + t;  // no later window reads this row
    if (sai >= 0) std::copy(slot(sai), slot(sai) + nc, a.lin[sai]);
    BYTE* o = slot(i);
    somalinha<int64_t>(w.data(), nc, jan, clamp, [&](int j, int64_t s, int64_t cnt) { o[j] = mh(s, cnt); });
  }
  for (int64_t r = nl - 1 + t < 0 ? 0 : nl - 1 + t; r < nl; r++) std::copy(slot(r), slot(r) + nc, a.lin[r]);
}

// Direct grey box mean of the whole window into w.
template <class S>
void boxdireto(const IMGGRY& a, IMGGRY& w, int nl, int nc, bool clamp) {
  SOMACOL sc(a, nl, clamp);
  JANELA jan(nc);
  const int64_t tot = int64_t(nl) * nc;
  MEDIA med(clamp ? tot : int64_t(0), tabmax(a));
  for (int i = 0; i < a.nl; i++) {
    sc.carrega(i);
    BYTE* o = w.lin[i];
    const int64_t rcnt = sc.cnt;
    somalinha<S>(sc.S.data(), a.nc, jan, clamp, [&](int j, S s, int64_t ccnt) {
      o[j] = clamp ? med(s, tot) : med(s, rcnt * ccnt);
    });
  }
}

// FLT box mean, summed window by window: inside pixels in extended precision
// ('e'), clamped ones in double ('x').
void boxvertflt(const IMGFLT& a, IMGFLT& w, int side, bool clamp) {
  const JANELA jan(side);
  const int NL = a.nl, NC = a.nc;
  std::vector<long double> le(clamp ? 0 : size_t(NC));
  std::vector<double> dx(clamp ? size_t(NC) : 0);
  for (int i = 0; i < NL; i++) {
    const int64_t lo = jan.lo(i), hi = jan.hi(i);
    FLT* o = w.lin[i];
    if (clamp) {
      for (int j = 0; j < NC; j++) dx[j] = 0;
      for (int64_t r = lo; r <= hi; r++) {
        const FLT* row = a.lin[limita(r, NL)];
        for (int j = 0; j < NC; j++) dx[j] += row[j];
      }
      for (int j = 0; j < NC; j++) o[j] = FLT(dx[j] / double(side));
    } else {
      const int64_t a0 = lo < 0 ? 0 : lo, a1 = hi >= NL ? NL - 1 : hi;
      for (int j = 0; j < NC; j++) le[j] = 0;
      for (int64_t r = a0; r <= a1; r++) {
        const FLT* row = a.lin[r];
        for (int j = 0; j < NC; j++) le[j] += row[j];
      }
      const int64_t cnt = a1 - a0 + 1;
      for (int j = 0; j < NC; j++) o[j] = FLT(le[j] / cnt);
    }
  }
}

void boxhorizflt(const IMGFLT& w, IMGFLT& a, int side, bool clamp) {
  const JANELA jan(side);
  const int NC = w.nc;
  for (int i = 0; i < w.nl; i++) {
    const FLT* v = w.lin[i];
    FLT* o = a.lin[i];
    for (int j = 0; j < NC; j++) {
      const int64_t lo = jan.lo(j), hi = jan.hi(j);
      if (clamp) {
        double s = 0;
        for (int64_t c = lo; c <= hi; c++) s += v[limita(c, NC)];
        o[j] = FLT(s / double(side));
      } else {
        const int64_t a0 = lo < 0 ? 0 : lo, a1 = hi >= NC ? NC - 1 : hi;
        long double s = 0;
        for (int64_t c = a0; c <= a1; c++) s += v[c];
        o[j] = FLT(s / (a1 - a0 + 1));
      }
    }
  }
}

void boxdiretoflt(const IMGFLT& a, IMGFLT& w, int nl, int nc, bool clamp) {
  const JANELA jl(nl), jc(nc);
  const int NL = a.nl, NC = a.nc;
  const double tot = double(int64_t(nl) * nc);
  for (int i = 0; i < NL; i++) {
    const int64_t lo = jl.lo(i), hi = jl.hi(i);
    const int64_t a0 = lo < 0 ? 0 : lo, a1 = hi >= NL ? NL - 1 : hi;
    for (int j = 0; j < NC; j++) {
      const int64_t clo = jc.lo(j), chi = jc.hi(j);
      if (clamp) {
        double s = 0;
        for (int64_t r = lo; r <= hi; r++) {
          const FLT* row = a.lin[limita(r, NL)];
          for (int64_t c = clo; c <= chi; c++) s += row[limita(c, NC)];
        }
        w.lin[i][j] = FLT(s / tot);
      } else {
        const int64_t c0 = clo < 0 ? 0 : clo, c1 = chi >= NC ? NC - 1 : chi;
        long double s = 0;
        for (int64_t r = a0; r <= a1; r++) {
          const FLT* row = a.lin[r];
          for (int64_t c = c0; c <= c1; c++) s += row[c];
        }
        w.lin[i][j] = FLT(s / ((a1 - a0 + 1) * (c1 - c0 + 1)));
      }
    }
  }
}

bool boxletras(int nl, int nc, char metodo, char borda) {
  return (metodo == 's' || metodo == 'n') && (borda == 'e' || borda == 'x') && nl >= 1 && nc >= 1;
}

int64_t ladogauss(double sigma) {
  const double q = floor(4 * sigma);
  if (!(q < 1e9)) fatalError("Erro VETOR::aloca - Falta memoria", "");
  return int64_t(q);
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

IMGGRY boxmean(IMGGRY a, int nl, int nc, char metodo, char borda) {
  if (!boxletras(nl, nc, metodo, borda)) return IMGGRY(a.nl, a.nc, BYTE(0));
  const bool clamp = borda == 'x';
  if (metodo == 's') {
    if (a.buf) boxsep(a, nl, nc, clamp);
    return a;
  }
  IMGGRY w(a.nl, a.nc);
  if (a.buf) {
    // 255 nl nc must fit the 64-bit sums of clamped windows
    if (clamp && (long double)nl * nc * 255 >= 9.2e18L)
      boxdireto<__int128>(a, w, nl, nc, clamp);
    else
      boxdireto<int64_t>(a, w, nl, nc, clamp);
  }
  return w;
}

IMGFLT boxmean(IMGFLT a, int nl, int nc, char metodo, char borda) {
  IMGFLT w(a.nl, a.nc);
  if (!boxletras(nl, nc, metodo, borda)) {
    w.preenche(0);
    return w;
  }
  const bool clamp = borda == 'x';
  if (metodo == 's') {
    if (a.buf) {
      boxvertflt(a, w, nl, clamp);
      boxhorizflt(w, a, nc, clamp);
    }
    return a;
  }
  if (a.buf) boxdiretoflt(a, w, nl, nc, clamp);
  return w;
}

VETOR<double> gauss1d(double sigma) {
  if (!(sigma >= 0.25)) {
    VETOR<double> k(1);
    k(0) = 1.0;
    return k;
  }
  const int64_t b = ladogauss(sigma);
  const int n = int(2 * b + 1);
  VETOR<double> k(n);
  for (int i = 0; i < n; i++) {
    const int64_t d = i - b;
    k(i) = gaussiana1q(double(d * d), sigma);
  }
  normL1(k);
  return k;
}

namespace {
template <class IMG>
IMG gausskernel2dT(double sigma) {
  typedef typename IMG::PIXEL T;
  if (!(sigma >= 0.25)) return IMG(1, 1, T(1));
  const int64_t b = ladogauss(sigma);
  const int n = int(2 * b + 1);
  IMG k(n, n);
  long double s = 0;
  for (int i = 0; i < n; i++)
    for (int j = 0; j < n; j++) {
      const int64_t di = i - b, dj = j - b;
      k.lin[i][j] = T(gaussiana2q(double(di * di + dj * dj), sigma));
      s += fabsl((long double)k.lin[i][j]);
    }
  for (int i = 0; i < n; i++)
    for (int j = 0; j < n; j++) k.lin[i][j] = T(k.lin[i][j] / s);
  return k;
}
}  // namespace

template <>
IMGFLT gausskernel2d<IMGFLT>(double sigma) {
  return gausskernel2dT<IMGFLT>(sigma);
}
template <>
IMGDBL gausskernel2d<IMGDBL>(double sigma) {
  return gausskernel2dT<IMGDBL>(sigma);
}

IMGFLT gaussblur(IMGFLT a, double sigma, char borda) {
  if (!(sigma >= 0.25)) return a;
  a.fundo = 0.5f;
  return convsepT(std::move(a), gauss1d(sigma), borda);
}

IMGDBL gaussblur(IMGDBL a, double sigma, char borda) {
  if (!(sigma >= 0.25)) return a;
  a.fundo = 0.5;
  return convsepT(std::move(a), gauss1d(sigma), borda);
}

IMGCOR gaussblur(IMGCOR a, double sigma) {
  if (!(sigma >= 0.25)) return a;
  return convsep(std::move(a), gauss1d(sigma));
}

IMGFLT gaussblur2d(IMGFLT a, double sigma, char borda) {
  a.fundo = 0.5f;
  return convT(a, gausskernel2d<IMGFLT>(sigma), borda);
}

IMGDBL gaussblur2d(IMGDBL a, double sigma, char borda) {
  a.fundo = 0.5;
  return convT(a, gausskernel2d<IMGDBL>(sigma), borda);
}
