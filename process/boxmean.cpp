#include "process/boxmean.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>
#include "process/rounding.h"

namespace {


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

}  // namespace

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
