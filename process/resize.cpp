/*
 * Resizes images with two one-dimensional passes, each filling a destination from a source along
 * its rows or its columns. The centred passes (centrado) work in each image's centred coordinates
 * and serve resamplex, resampley and the grey resize that writes into a given destination. The
 * anchored passes (ancorado) index from row and column 0 and serve stretchx, stretchy and, through
 * resizeanc, the resizes that return a new image. Both interpolate linearly for a factor of at
 * least 1 and average bins of source samples below 1. Colour images are split into three grey
 * planes, resized one by one and joined again.
 */
#include "process/resize.h"

#include <cstdint>
#include <vector>
#include "core/base.h"
#include "core/vetor.h"
#include "process/colour.h"
#include "process/rounding.h"

namespace {

// ---- Centred passes ----

inline void guarda(BYTE& d, double v) { d = arred255(v); }
inline void guarda(FLT& d, double v) { d = FLT(v); }

// Only the two border letters are accepted; any other ends the program before a pass reads the
// source.
void testaborda(char borda) {
  if (borda != 'C' && borda != 'X') fatalError("Erro: Borda deve ser C ou X (default)", "");
}

// One centred pass along x (horiz) or along y. Along the pass, u is the
// coordinate that scales; w runs across it and is shared by both images.
template <class IMG>
void centrado(const IMG& s, IMG& d, double f, char modo, bool horiz) {
  typedef typename IMG::PIXEL T;
  // Centred ranges along the pass: x from -cc, y from lc - nl + 1.
  const int64_t d0 = horiz ? -int64_t(d.cc) : int64_t(d.lc) - d.nl + 1;
  const int64_t dn = horiz ? d.nc : d.nl;
  const int64_t s0 = horiz ? -int64_t(s.cc) : int64_t(s.lc) - s.nl + 1;
  const int64_t sn = horiz ? s.nc : s.nl;
  // Both lambdas use the same w for source and destination, so each destination line reads the
  // source line at the same centred y (or x).
  const int64_t w0 = horiz ? int64_t(d.lc) - d.nl + 1 : -int64_t(d.cc);
  const int64_t wn = horiz ? d.nl : d.nc;
  auto le = [&](int64_t u, int64_t w) -> double {
    return horiz ? double(s(indice(u), indice(w), modo)) : double(s(indice(w), indice(u), modo));
  };
  // Maps centred (u, w) to buffer indices: along x to row lc - w, column cc + u; along y the two
  // roles swap.
  auto pix = [&](int64_t u, int64_t w) -> T& {
    return horiz ? d.lin[d.lc - w][d.cc + u] : d.lin[d.lc - u][d.cc + w];
  };
  // Example f = 2: u = 3 reads 1.5, half of samples 1 and 2; u = -3 reads -1.5, so k = -2 and t =
  // 0.5. Reads outside the source follow the access mode.
  if (f >= 1) {
    for (int64_t w = w0; w < w0 + wn; w++)
      for (int64_t u = d0; u < d0 + dn; u++) {
        const double us = u / f;
        const int64_t k = piso(us);
        const double t = us - double(k);
        guarda(pix(u, w), (1 - t) * le(k, w) + t * le(k + 1, w));
      }
    return;
  }
  // Each source sample u adds to destination bin floor(u f + 0.5), and bins outside the
  // destination are dropped. Example f = 0.5: samples -1 and 0 go to bin 0, 1 and 2 to bin 1, 3 to
  // bin 2.
  std::vector<int32_t> cnt(size_t(dn > 0 ? dn : 0));
  std::vector<double> sum(cnt.size());
  for (int64_t w = w0; w < w0 + wn; w++) {
    std::fill(cnt.begin(), cnt.end(), 0);
    std::fill(sum.begin(), sum.end(), 0.0);
    for (int64_t u = s0; u < s0 + sn; u++) {
      const int64_t ud = piso(u * f + 0.5);
      if (ud < d0 || ud >= d0 + dn) continue;
      sum[size_t(ud - d0)] += le(u, w);
      cnt[size_t(ud - d0)]++;
    }
    for (int64_t u = d0; u < d0 + dn; u++) {
      const size_t q = size_t(u - d0);
      // A bin that got no sample, where the destination reaches past the source, takes the nearest
      // source sample at floor(u / f + 0.5), stored as read.
      if (cnt[q] != 0)
        guarda(pix(u, w), sum[q] / cnt[q]);
      else
        pix(u, w) = horiz ? s(indice(piso(u / f + 0.5)), indice(w), modo)
                          : s(indice(w), indice(piso(u / f + 0.5)), modo);
    }
  }
}

// ---- Anchored passes ----

// Position j / f of each destination index: the first source index and the
// weight of the second.
struct AMOSTRA {
  int64_t k;
  double t;
};

// The anchored pass of the columns (vertical) or of the rows. Reads outside
// clamp to the edge; a source without pixels reads its fundo.
void ancorado(const IMGFLT& s, IMGFLT& d, double f, bool vert) {
  const int sn = vert ? s.nl : s.nc;  // along the pass
  const int dn = vert ? d.nl : d.nc;
  const int across = vert ? d.nc : d.nl;
  auto le = [&](int64_t u, int w) -> FLT {
    return vert ? s(indice(u), w, 'x') : s(w, indice(u), 'x');
  };
  auto pix = [&](int u, int w) -> FLT& { return vert ? d(u, w) : d(w, u); };
  // The fast paths index source rows directly, so they need both buffers and the same extent
  // across the pass; otherwise every sample goes through le.
  const bool rapido = s.buf && d.buf && (vert ? s.nc == d.nc : s.nl == d.nl);
  // Positions j / f are the same on every line, so they are tabulated once. Example f = 2.5: j = 3
  // gives 1.2, so 0.8 of sample 1 and 0.2 of sample 2.
  if (f >= 1) {
    std::vector<AMOSTRA> tab(size_t(dn > 0 ? dn : 0));
    for (int j = 0; j < dn; j++) {
      const double us = j / f;
      tab[j].k = piso(us);
      tab[j].t = us - double(tab[j].k);
    }
    if (!rapido) {
      for (int w = 0; w < across; w++)
        for (int j = 0; j < dn; j++) {
          const AMOSTRA a = tab[j];
          pix(j, w) = FLT((1 - a.t) * le(a.k, w) + a.t * le(a.k + 1, w));
        }
      return;
    }
    // Clamping to 0..sn - 1 reproduces the edge clamping of the slow path.
    auto limita = [&](int64_t k) { return int(k < 0 ? 0 : (k >= sn ? sn - 1 : k)); };
    if (vert) {
      for (int j = 0; j < dn; j++) {
        const double t = tab[j].t, t1 = 1 - t;
        const FLT* a = s.lin[limita(tab[j].k)];
        const FLT* b = s.lin[limita(tab[j].k + 1)];
        FLT* o = d.lin[j];
        for (int c = 0; c < across; c++) o[c] = FLT(t1 * a[c] + t * b[c]);
      }
    } else {
      // Along the rows, the clamped indices and both weights of each destination column are
      // computed once and reused on every row.
      std::vector<int> k0(static_cast<size_t>(dn)), k1(static_cast<size_t>(dn));
      std::vector<double> t0(static_cast<size_t>(dn)), t1(static_cast<size_t>(dn));
      for (int j = 0; j < dn; j++) {
        k0[j] = limita(tab[j].k);
        k1[j] = limita(tab[j].k + 1);
        t1[j] = tab[j].t;
        t0[j] = 1 - tab[j].t;
      }
      for (int r = 0; r < across; r++) {
        const FLT* a = s.lin[r];
        FLT* o = d.lin[r];
        for (int j = 0; j < dn; j++) o[j] = FLT(t0[j] * a[k0[j]] + t1[j] * a[k1[j]]);
      }
    }
    return;
  }
  // Shrinking: bins floor(f r + 0.5), the last bin taking what lies beyond.
  VETOR<int> cnt(dn > 0 ? dn : 0);
  // The sums accumulate in the destination itself, so it must start at zero.
  d.preenche(0);
  std::vector<int> bin(size_t(sn > 0 ? sn : 0));
  for (int r = 0; r < sn; r++) {
    // Example f = 0.4, sn = 5, dn = 2: rows 0 and 1 go to bin 0; rows 2 and 3 go to bin 1, and so
    // does row 4, whose bin 2 lies past the end.
    const int64_t jd = piso(f * r + 0.5);
    bin[r] = int(jd > dn - 1 ? dn - 1 : jd);
  }
  if (!rapido || dn < 1) {
    for (int w = 0; w < across; w++) {
      for (int j = 0; j < dn; j++) cnt(j) = 0;
      for (int r = 0; r < sn; r++) {
        pix(bin[r], w) += le(r, w);
        cnt(bin[r])++;
      }
      for (int j = 0; j < dn; j++) pix(j, w) /= cnt(j);
    }
    return;
  }
  for (int j = 0; j < dn; j++) cnt(j) = 0;
  for (int r = 0; r < sn; r++) cnt(bin[r])++;
  if (vert) {
    for (int r = 0; r < sn; r++) {
      const FLT* a = s.lin[r];
      FLT* o = d.lin[bin[r]];
      for (int c = 0; c < across; c++) o[c] += a[c];
    }
    for (int j = 0; j < dn; j++) {
      FLT* o = d.lin[j];
      const int q = cnt.v[j];
      for (int c = 0; c < across; c++) o[c] /= q;
    }
  } else {
    // The bins are runs of consecutive samples: each is summed from 0 in
    // sample order, as the additions into the zeroed destination would be.
    std::vector<int> ini(static_cast<size_t>(dn) + 1, sn);
    // Scanning backwards leaves in ini[j] the first sample of bin j; a bin with no sample keeps sn
    // and has count 0.
    for (int r = sn - 1; r >= 0; r--) ini[bin[r]] = r;
    for (int w = 0; w < across; w++) {
      const FLT* a = s.lin[w];
      FLT* o = d.lin[w];
      for (int j = 0; j < dn; j++) {
        FLT acc = 0;
        for (int r = ini[j]; r < ini[j] + cnt.v[j]; r++) acc += a[r];
        o[j] = acc / cnt.v[j];
      }
    }
  }
}

// floor(f n + 0.5) as a size; beyond int32 the allocation fails.
int novolado(double f, int n) {
  // Example f = 0.5, n = 5: floor(3.0) = 3. The negated test also rejects a NaN product.
  const double v = floor(f * n + 0.5);
  if (!(v <= double(maxint32))) fatalError(IMGFLT::msgaloca, "");
  return int(v);
}

// The two anchored passes into a re-dimensioned to r x c.
IMGFLT resizeanc(IMGFLT a, int r, int c, double fl, double fc) {
  if (fl == 1 && fc == 1) return a;
  // The pass with the larger factor reads a into m first; only then is a redimensioned to r x c to
  // receive the second pass from m.
  if (fl >= fc) {
    IMGFLT m(r, a.nc);
    stretchy(a, m, fl);
    a.redim(r, c);
    stretchx(m, a, fc);
  } else {
    IMGFLT m(a.nl, c);
    stretchx(a, m, fc);
    a.redim(r, c);
    stretchy(m, a, fl);
  }
  return a;
}

}  // namespace

void resamplex(const IMGGRY& s, IMGGRY& d, double f, char borda) {
  testaborda(borda);
  centrado(s, d, f, borda, true);
}
void resampley(const IMGGRY& s, IMGGRY& d, double f, char borda) {
  testaborda(borda);
  centrado(s, d, f, borda, false);
}
void resamplex(const IMGFLT& s, IMGFLT& d, double f, char modo) { centrado(s, d, f, modo, true); }
void resampley(const IMGFLT& s, IMGFLT& d, double f, char modo) { centrado(s, d, f, modo, false); }

void stretchy(const IMGFLT& s, IMGFLT& d, double f) { ancorado(s, d, f, true); }
void stretchx(const IMGFLT& s, IMGFLT& d, double f) { ancorado(s, d, f, false); }

void resize(const IMGGRY& s, IMGGRY& d, double fatx, double faty, char borda) {
  testaborda(borda);
  if (!(fatx > 0)) fatalError("Erro: fatx<=0", "");
  if (!(faty > 0)) fatalError("Erro: faty<=0", "");
  // The intermediate takes the destination's extent and origin along the first scaled direction
  // and the source's along the other, so the second pass reads it in the same centred coordinates.
  // Its fundo is the source's, which 'C' reads outside it.
  if (fatx >= faty) {
    IMGGRY m(s.nl, d.nc);
    m.lc = s.lc;
    m.cc = d.cc;
    m.fundo = s.fundo;
    resamplex(s, m, fatx, borda);
    resampley(m, d, faty, borda);
  } else {
    IMGGRY m(d.nl, s.nc);
    m.lc = d.lc;
    m.cc = s.cc;
    m.fundo = s.fundo;
    resampley(s, m, faty, borda);
    resamplex(m, d, fatx, borda);
  }
}

IMGFLT resize(IMGFLT a, double fatl, double fatc) {
  if (!(fatl > 0)) fatalError("Erro: fatl<=0", "");
  if (!(fatc > 0)) fatalError("Erro: fatc<=0", "");
  const int r = novolado(fatl, a.nl), c = novolado(fatc, a.nc);
  return resizeanc(std::move(a), r, c, fatl, fatc);
}

IMGFLT resize(IMGFLT a, int nl, int nc) {
  if (nl < 1) fatalError("Erro: b.nl<=0", "");
  if (nc < 1) fatalError("Erro: b.nc<=0", "");
  // Example 100 rows to 150 gives fl = 1.5; the same size gives factors of 1, which resizeanc
  // returns untouched.
  const double fl = nl / double(a.nl), fc = nc / double(a.nc);
  return resizeanc(std::move(a), nl, nc, fl, fc);
}

IMGGRY resize(IMGGRY a, int nl, int nc) { return IMGGRY(resize(IMGFLT(a), nl, nc)); }

IMGCOR resize(IMGCOR a, int nl, int nc) {
  IMGGRY p[3];
  // Member pointers let one loop extract each channel as a grey plane with a's origin.
  static BYTE COR::*const canal[3] = {&COR::r, &COR::g, &COR::b};
  for (int ch = 0; ch < 3; ch++) {
    IMGGRY q(a.nl, a.nc);
    q.lc = a.lc;
    q.cc = a.cc;
    for (int i = 0; i < a.n; i++) q.buf[i] = a.buf[i].*canal[ch];
    p[ch] = resize(std::move(q), nl, nc);
  }
  return iprisma(std::move(p[0]), std::move(p[1]), std::move(p[2]));
}
