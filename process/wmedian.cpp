/*
 * Computes weighted medians of grey, double, colour and binary images over a window whose taps and
 * weights are read once from a grey weight image into JANELA. amostras walks the taps that fall
 * inside the image for one output pixel. The grey version picks a path from the window's shape:
 * nine or twenty-five ones go to exchange networks (16 pixels at a time under SSE2) with
 * histograms at the borders, other rectangles of ones to a running row histogram, heavier weighted
 * windows to a two-level histogram, and light ones to a small partial sort. Colour images take the
 * histogram channel by channel, doubles are expanded and selected, and binary images take a
 * weighted vote.
 */
#include "process/wmedian.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>
#include "core/base.h"
#include "core/selection.h"
#include "core/vetor.h"
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

// A weighted window element: offsets from the output pixel and the weight.
struct TAP {
  // dl and dc may be negative; w is never 0 because zero weights are skipped when the window is
  // built.
  int dl, dc, w;
};

// A window with no positive weight keeps taps empty, soma 0 and the ranges 0..-1, so loops over
// its rows and columns run no times.
struct JANELA {
  std::vector<TAP> taps;  // window row by window row
  int64_t soma = 0;       // all weights
  int l0 = 0, l1 = -1, c0 = 0, c1 = -1;  // offset ranges of the taps

  explicit JANELA(const IMGGRY& w) {
    for (int k = 0; k < w.nl; k++)
      for (int l = 0; l < w.nc; l++) {
        const int p = w.lin[k][l];
        if (p == 0) continue;
        const TAP t = {int(int64_t(k) - w.lc), int(int64_t(l) - w.cc), p};
        // The first tap seeds all four ranges, so the starting values 0..-1 never leak into the
        // bounds.
        if (taps.empty()) {
          l0 = l1 = t.dl;
          c0 = c1 = t.dc;
        }
        l0 = std::min(l0, t.dl);
        l1 = std::max(l1, t.dl);
        c0 = std::min(c0, t.dc);
        c1 = std::max(c1, t.dc);
        taps.push_back(t);
        soma += p;
      }
  }
  // A rectangle of ones with no zero inside it.
  bool uns() const {
    // Taps are distinct cells, so they fill their bounding box exactly when its area equals their
    // count; e.g. ranges -1..1 by -1..1 need 9 taps. An empty window gives area 0 and 0 taps and
    // so passes.
    if (int64_t(l1 - l0 + 1) * (c1 - c0 + 1) != int64_t(taps.size())) return false;
    for (const TAP& t : taps)
      if (t.w != 1) return false;
    return true;
  }
};

// visita(sample, weight) for every weighted sample of pixel (i, j) inside the
// image, in window order.
template <class F>
inline void amostras(const JANELA& jan, int nl, int nc, int i, int j, F visita) {
  for (const TAP& t : jan.taps) {
    // Image coordinates are formed in 64 bits so that adding an offset cannot overflow before the
    // bounds test.
    const int64_t l = int64_t(i) + t.dl, c = int64_t(j) + t.dc;
    if (l >= 0 && l < nl && c >= 0 && c < nc) visita(int(l), int(c), t.w);
  }
}

// Weighted median of byte samples through a 256-bin histogram with coarse
// bins of 16 levels; both are cleared again after use. Returns false when no
// sample is inside.
struct HISTOGRAMA {
  // fino holds weight per grey level and grosso per block of 16 levels (v >> 4); both must be all
  // zero at the start of every call.
  int64_t fino[256] = {0}, grosso[16] = {0};

  template <class LE>
  bool mediana(const JANELA& jan, int nl, int nc, int i, int j, LE le, BYTE& out) {
    int64_t c = 0;
    amostras(jan, nl, nc, i, j, [&](int l, int cc, int w) {
      const BYTE v = le(l, cc);
      fino[v] += w;
      grosso[v >> 4] += w;
      c += w;
    });
    if (c == 0) return false;
    // pos is the 0-based rank of the lower median; e.g. samples 3, 7, 7, 9 of weight 1 give c = 4
    // and pos = 1, all fall in block 0, the fine walk passes level 3 (acum 1) and stops at 7,
    // where 1 + 2 > 1.
    const int64_t pos = (c - 1) / 2;
    int64_t acum = 0;
    int b = 0;
    while (acum + grosso[b] <= pos) acum += grosso[b++];
    int v = b << 4;
    while (acum + fino[v] <= pos) acum += fino[v++];
    out = BYTE(v);
    // Only the touched bins are reset, one pass over the taps instead of clearing all 272 bins.
    limpa(jan, nl, nc, i, j, le);
    return true;
  }

  // The same for a window wholly inside the image: samples at the offsets
  // `desl` from `centro`, weights `peso`, total weight c.
  BYTE dentro(const BYTE* centro, const std::vector<std::ptrdiff_t>& desl, const JANELA& jan) {
    // desl[k] is paired with jan.taps[k], so desl must list the same taps in the same order; every
    // tap is inside here, so the total weight is jan.soma.
    const size_t n = desl.size();
    for (size_t k = 0; k < n; k++) {
      const BYTE v = centro[desl[k]];
      fino[v] += jan.taps[k].w;
      grosso[v >> 4] += jan.taps[k].w;
    }
    const int64_t pos = (jan.soma - 1) / 2;
    int64_t acum = 0;
    int b = 0;
    while (acum + grosso[b] <= pos) acum += grosso[b++];
    int v = b << 4;
    while (acum + fino[v] <= pos) acum += fino[v++];
    // Rereads the samples to zero exactly the bins they touched, leaving the histogram ready for
    // the next pixel.
    for (size_t k = 0; k < n; k++) {
      const BYTE x = centro[desl[k]];
      fino[x] = 0;
      grosso[x >> 4] = 0;
    }
    return BYTE(v);
  }

 private:
  template <class LE>
  void limpa(const JANELA& jan, int nl, int nc, int i, int j, LE le) {
    amostras(jan, nl, nc, i, j, [&](int l, int cc, int) {
      const BYTE x = le(l, cc);
      fino[x] = 0;
      grosso[x >> 4] = 0;
    });
  }
};

// ---- Grey windows of ones ----

// Running histogram of a rectangle of ones along each row; the median is
// followed from the previous pixel's by counting the samples below it.
void uniforme(const IMGGRY& a, IMGGRY& r, const JANELA& jan, int i0, int i1) {
  const int nl = a.nl, nc = a.nc;
  for (int i = i0; i < i1; i++) {
    // r0..r1 are the window rows clipped to the image; they are fixed for row i, so each column
    // strip adds or removes r1 - r0 + 1 samples.
    const int r0 = int(std::max<int64_t>(0, int64_t(i) + jan.l0));
    const int r1 = int(std::min<int64_t>(nl - 1, int64_t(i) + jan.l1));
    // The histogram, count and running median start afresh on each row.
    int32_t hist[256] = {0};
    int64_t c = 0, abaixo = 0;  // samples, samples below m
    int m = 0;
    // Adds (s = 1) or removes (s = -1) one clipped column strip; samples below the current m also
    // move abaixo, which therefore stays the weight below m. Columns outside the image are
    // ignored.
    auto coluna = [&](int64_t col, int s) {
      if (col < 0 || col >= nc || r0 > r1) return;
      for (int l = r0; l <= r1; l++) {
        const BYTE v = a.lin[l][col];
        hist[v] += s;
        abaixo += v < m ? s : 0;
      }
      c += s * (r1 - r0 + 1);
    };
    // Fills the window of column 0; e.g. c0 = -1 skips column -1, so the first pixel of a 3-wide
    // window sees only two columns.
    for (int64_t col = jan.c0; col <= jan.c1; col++) coluna(col, 1);
    for (int j = 0; j < nc; j++) {
      if (j > 0) {
        // Slides one column right: the strip at j - 1 + c0 leaves and the one at j + c1 enters.
        coluna(int64_t(j) - 1 + jan.c0, -1);
        coluna(int64_t(j) + jan.c1, 1);
      }
      // Only when the clipped window holds no pixel for this position, as when every tap lies off
      // the image; the pixel keeps its value.
      if (c == 0) {
        r.lin[i][j] = a.lin[i][j];
        continue;
      }
      // m is the median when abaixo <= pos < abaixo + hist[m].
      const int64_t pos = (c - 1) / 2;
      while (abaixo > pos) abaixo -= hist[--m];
      while (abaixo + hist[m] <= pos) abaixo += hist[m++];
      r.lin[i][j] = BYTE(m);
    }
  }
}

// Median of nine by exchanges; ox(a, b) puts the smaller in a, the larger
// in b. Works on bytes and on 16 bytes at once.
template <class V, class OX>
inline V mediana9(V p0, V p1, V p2, V p3, V p4, V p5, V p6, V p7, V p8, OX ox) {
  // These 19 exchanges leave the median of the nine inputs in p4; the other wires end only partly
  // ordered.
  ox(p1, p2); ox(p4, p5); ox(p7, p8); ox(p0, p1); ox(p3, p4); ox(p6, p7); ox(p1, p2); ox(p4, p5); ox(p7, p8);
  ox(p0, p3); ox(p5, p8); ox(p4, p7); ox(p3, p6); ox(p1, p4); ox(p2, p5); ox(p4, p7); ox(p4, p2); ox(p6, p4);
  ox(p4, p2);
  return p4;
}

// 3 x 3 window of ones centred on the pixel: the inner pixels by the
// exchange network, the border by the histogram.
void mediana3x3(const IMGGRY& a, IMGGRY& r, const JANELA& jan) {
  const int nl = a.nl, nc = a.nc;
  HISTOGRAMA h;
  auto le = [&](int l, int c) { return a.lin[l][c]; };
  auto geral = [&](int i, int j) {
    BYTE v;
    r.lin[i][j] = h.mediana(jan, nl, nc, i, j, le, v) ? v : a.lin[i][j];
  };
  for (int i = 0; i < nl; i++) {
    // The first and last rows, and images narrower than three columns, lack a full neighbourhood
    // there and take the clipped histogram.
    if (i == 0 || i == nl - 1 || nc < 3) {
      for (int j = 0; j < nc; j++) geral(i, j);
      continue;
    }
    geral(i, 0);
    // s holds the rows above, at and below i; the network reads columns j - 1 .. j + 1 of each.
    const BYTE* s[3] = {a.lin[i - 1], a.lin[i], a.lin[i + 1]};
    BYTE* o = r.lin[i];
    int j = 1;
#ifdef __SSE2__
    // _mm_min_epu8 and _mm_max_epu8 compare unsigned bytes lane by lane, so one exchange orders 16
    // pixel pairs.
    auto ox = [](__m128i& x, __m128i& y) {
      const __m128i t = _mm_min_epu8(x, y);
      y = _mm_max_epu8(x, y);
      x = t;
    };
    auto ld = [](const BYTE* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); };
    // A block writes columns j .. j + 15 and reads up to j + 16, so it runs while j + 16 <= nc -
    // 1; e.g. nc = 20 gives one block at j = 1 and the byte loop for j = 17 and 18.
    for (; j + 16 <= nc - 1; j += 16) {
      const BYTE *a0 = s[0] + j - 1, *a1 = s[1] + j - 1, *a2 = s[2] + j - 1;
      const __m128i m = mediana9(ld(a0), ld(a0 + 1), ld(a0 + 2), ld(a1), ld(a1 + 1), ld(a1 + 2), ld(a2), ld(a2 + 1),
                                 ld(a2 + 2), ox);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(o + j), m);
    }
#endif
    auto oxb = [](BYTE& x, BYTE& y) {
      const BYTE t = std::min(x, y);
      y = std::max(x, y);
      x = t;
    };
    // Finishes the columns left over from the SSE2 blocks, or all of 1 .. nc - 2 without SSE2.
    for (; j < nc - 1; j++) {
      const BYTE *a0 = s[0] + j - 1, *a1 = s[1] + j - 1, *a2 = s[2] + j - 1;
      o[j] = mediana9(a0[0], a0[1], a0[2], a1[0], a1[1], a1[2], a2[0], a2[1], a2[2], oxb);
    }
    geral(i, nc - 1);
  }
}

// Selection of the lower median (wire 12) of 25 values: Batcher's sorting
// network of 32 wires with the 7 extra inputs fixed at the maximum, pruned to
// the exchanges that wire 12 depends on; MENOR or MAIOR keeps one side only.
enum { AMBOS, MENOR, MAIOR };
// lado tells which outputs of an exchange are kept: MENOR writes only the smaller to a, MAIOR only
// the larger to b.
struct TROCA {
  unsigned char a, b, lado;
};
constexpr TROCA rede25[] = {
    {0, 1, AMBOS}, {2, 3, AMBOS}, {4, 5, AMBOS}, {6, 7, AMBOS}, {8, 9, AMBOS}, {10, 11, AMBOS}, {12, 13, AMBOS},
    {14, 15, AMBOS}, {16, 17, AMBOS}, {18, 19, AMBOS}, {20, 21, AMBOS}, {22, 23, AMBOS}, {0, 2, AMBOS},
    {1, 3, AMBOS}, {4, 6, AMBOS}, {5, 7, AMBOS}, {8, 10, AMBOS}, {9, 11, AMBOS}, {12, 14, AMBOS}, {13, 15, AMBOS},
    {16, 18, AMBOS}, {17, 19, AMBOS}, {20, 22, AMBOS}, {21, 23, AMBOS}, {1, 2, AMBOS}, {5, 6, AMBOS}, {9, 10, AMBOS},
    {13, 14, AMBOS}, {17, 18, AMBOS}, {21, 22, AMBOS}, {0, 4, AMBOS}, {1, 5, AMBOS}, {2, 6, AMBOS}, {3, 7, AMBOS},
    {8, 12, AMBOS}, {9, 13, AMBOS}, {10, 14, AMBOS}, {11, 15, AMBOS}, {16, 20, AMBOS}, {17, 21, AMBOS},
    {18, 22, AMBOS}, {19, 23, AMBOS}, {2, 4, AMBOS}, {3, 5, AMBOS}, {10, 12, AMBOS}, {11, 13, AMBOS},
    {18, 20, AMBOS}, {19, 21, AMBOS}, {1, 2, AMBOS}, {3, 4, AMBOS}, {5, 6, AMBOS}, {9, 10, AMBOS}, {11, 12, AMBOS},
    {13, 14, AMBOS}, {17, 18, AMBOS}, {19, 20, AMBOS}, {21, 22, AMBOS}, {0, 8, AMBOS}, {1, 9, AMBOS}, {2, 10, AMBOS},
    {3, 11, AMBOS}, {4, 12, AMBOS}, {5, 13, AMBOS}, {6, 14, AMBOS}, {7, 15, MENOR}, {16, 24, AMBOS}, {4, 8, AMBOS},
    {5, 9, AMBOS}, {6, 10, AMBOS}, {7, 11, AMBOS}, {20, 24, AMBOS}, {2, 4, AMBOS}, {3, 5, AMBOS}, {6, 8, AMBOS},
    {7, 9, AMBOS}, {10, 12, AMBOS}, {11, 13, AMBOS}, {18, 20, AMBOS}, {19, 21, AMBOS}, {22, 24, AMBOS},
    {1, 2, AMBOS}, {3, 4, AMBOS}, {5, 6, AMBOS}, {7, 8, AMBOS}, {9, 10, AMBOS}, {11, 12, AMBOS}, {13, 14, MENOR},
    {17, 18, AMBOS}, {19, 20, AMBOS}, {21, 22, AMBOS}, {23, 24, AMBOS}, {0, 16, MAIOR}, {1, 17, MAIOR}, {2, 18, MAIOR},
    {3, 19, MAIOR}, {4, 20, MAIOR}, {5, 21, MAIOR}, {6, 22, MENOR}, {7, 23, MENOR}, {8, 24, MENOR}, {8, 16, MAIOR}, {9, 17, MAIOR},
    {10, 18, MENOR}, {11, 19, MENOR}, {12, 20, MENOR}, {13, 21, MENOR}, {6, 10, MAIOR}, {7, 11, MAIOR}, {12, 16, MENOR},
    {13, 17, MENOR}, {10, 12, MAIOR}, {11, 13, MENOR}, {11, 12, MAIOR}};

// The fold over the index pack expands into one inline exchange per table entry at compile time.
template <class V, class MN, class MX, size_t... I>
inline void seleciona25(V* p, MN mn, MX mx, std::index_sequence<I...>) {
  auto troca = [&](const TROCA t) {
    // Both inputs are read before either write, so a one-sided exchange leaves the other wire as
    // it was.
    const V x = p[t.a], y = p[t.b];
    if (t.lado != MAIOR) p[t.a] = mn(x, y);
    if (t.lado != MENOR) p[t.b] = mx(x, y);
  };
  (troca(rede25[I]), ...);
}

template <class V, class MN, class MX>
inline V mediana25(V* p, MN mn, MX mx) {
  seleciona25(p, mn, mx, std::make_index_sequence<sizeof(rede25) / sizeof(rede25[0])>());
  // Wire 12 holds the 13th smallest of 25, the lower median at rank (25 - 1)/2; the rest of p is
  // overwritten.
  return p[12];
}

// 5 x 5 window of ones centred on the pixel: the inner pixels by the
// selection network, the two rows and columns of each border by the
// histograms.
void mediana5x5(const IMGGRY& a, IMGGRY& r, const JANELA& jan) {
  const int nl = a.nl, nc = a.nc;
  // Below 5 x 5 there is no inner block, so every row takes the running histogram.
  if (nl < 5 || nc < 5) {
    uniforme(a, r, jan, 0, nl);
    return;
  }
  // Rows 0, 1, nl - 2 and nl - 1 are the ones where the window crosses the top or bottom edge.
  uniforme(a, r, jan, 0, 2);
  uniforme(a, r, jan, nl - 2, nl);
  HISTOGRAMA h;
  auto le = [&](int l, int c) { return a.lin[l][c]; };
  auto geral = [&](int i, int j) {
    BYTE v;
    r.lin[i][j] = h.mediana(jan, nl, nc, i, j, le, v) ? v : a.lin[i][j];
  };
  for (int i = 2; i < nl - 2; i++) {
    geral(i, 0);
    geral(i, 1);
    BYTE* o = r.lin[i];
    int j = 2;
#ifdef __SSE2__
    // Loads reach column j + 17, so a block runs while j + 16 <= nc - 2; p is rebuilt per block
    // because the network overwrites it.
    for (; j + 16 <= nc - 2; j += 16) {
      __m128i p[25];
      for (int k = 0; k < 5; k++)
        for (int d = 0; d < 5; d++) p[5 * k + d] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a.lin[i - 2 + k] + j - 2 + d));
      const __m128i m = mediana25(p, [](__m128i x, __m128i y) { return _mm_min_epu8(x, y); },
                                  [](__m128i x, __m128i y) { return _mm_max_epu8(x, y); });
      _mm_storeu_si128(reinterpret_cast<__m128i*>(o + j), m);
    }
#endif
    for (; j < nc - 2; j++) {
      BYTE p[25];
      for (int k = 0; k < 5; k++)
        for (int d = 0; d < 5; d++) p[5 * k + d] = a.lin[i - 2 + k][j - 2 + d];
      o[j] = mediana25(p, [](BYTE x, BYTE y) { return std::min(x, y); }, [](BYTE x, BYTE y) { return std::max(x, y); });
    }
    geral(i, nc - 2);
    geral(i, nc - 1);
  }
}

}  // namespace

IMGDBL wmedian(const IMGDBL& a, const IMGGRY& w) {
  const JANELA jan(w);
  // The vector of samples repeated by weight is sized by the total weight, which has to fit in an
  // int.
  if (jan.soma > maxint32) fatalError("Erro VETOR::aloca - Falta memoria", "");
  IMGDBL r(a.nl, a.nc);
  VETOR<double> v(int(jan.soma));
  for (int i = 0; i < a.nl; i++)
    for (int j = 0; j < a.nc; j++) {
      int c = 0;
      amostras(jan, a.nl, a.nc, i, j, [&](int l, int cc, int p) {
        // Each inside sample is copied w times, so c never exceeds soma; e.g. values 5 and 9 with
        // weights 2 and 1 give 5, 5, 9, c = 3 and rank 1, which is 5.
        for (int k = 0; k < p; k++) v.v[c++] = a.lin[l][cc];
      });
      // kmenor reorders v, which is harmless because v is refilled for every pixel.
      r.lin[i][j] = c ? kmenor(v, 0, (c - 1) / 2, c - 1) : a.lin[i][j];
    }
  return r;
}

IMGGRY wmedian(const IMGGRY& a, const IMGGRY& w) {
  const JANELA jan(w);
  IMGGRY r(a.nl, a.nc);
  // An image with no buffer comes back as the new r of the same size, with no pixel read.
  if (!a.buf) return r;
  // Nine ones whose ranges start at (-1, -1), or twenty-five starting at (-2, -2), take the
  // network paths; other rectangles of ones, and the empty window, take the running histogram.
  if (jan.uns() && jan.taps.size() == 9 && jan.l0 == -1 && jan.c0 == -1) {
    mediana3x3(a, r, jan);
    return r;
  }
  if (jan.uns() && jan.taps.size() == 25 && jan.l0 == -2 && jan.c0 == -2) {
    mediana5x5(a, r, jan);
    return r;
  }
  if (jan.uns()) {
    uniforme(a, r, jan, 0, a.nl);
    return r;
  }
  auto le = [&](int l, int c) { return a.lin[l][c]; };
  // Above 19 units of weight the histogram is used; at or below, every repeated sample fits in
  // buf.
  if (jan.soma > 19) {
    HISTOGRAMA h;
    std::vector<std::ptrdiff_t> desl;
    // Flat offsets dl * nc + dc from the output pixel, in tap order; they treat the rows as lying
    // nc bytes apart in one buffer.
    for (const TAP& t : jan.taps) desl.push_back(std::ptrdiff_t(t.dl) * a.nc + t.dc);
    for (int i = 0; i < a.nl; i++) {
      // linhas means every window row is inside the image for this i; the column test then decides
      // whether no tap can fall outside.
      const bool linhas = int64_t(i) + jan.l0 >= 0 && int64_t(i) + jan.l1 < a.nl;
      for (int j = 0; j < a.nc; j++) {
        if (linhas && int64_t(j) + jan.c0 >= 0 && int64_t(j) + jan.c1 < a.nc) {
          r.lin[i][j] = h.dentro(a.lin[i] + j, desl, jan);
          continue;
        }
        BYTE v;
        r.lin[i][j] = h.mediana(jan, a.nl, a.nc, i, j, le, v) ? v : a.lin[i][j];
      }
    }
    return r;
  }
  BYTE buf[19];
  for (int i = 0; i < a.nl; i++)
    for (int j = 0; j < a.nc; j++) {
      int c = 0;
      amostras(jan, a.nl, a.nc, i, j, [&](int l, int cc, int p) {
        for (int k = 0; k < p; k++) buf[c++] = a.lin[l][cc];
      });
      if (c == 0) {
        r.lin[i][j] = a.lin[i][j];
        continue;
      }
      // Puts the sample of rank (c - 1)/2 in place, the lower median of the c samples.
      std::nth_element(buf, buf + (c - 1) / 2, buf + c);
      r.lin[i][j] = buf[(c - 1) / 2];
    }
  return r;
}

IMGCOR wmedian(const IMGCOR& a, const IMGGRY& w) {
  const JANELA jan(w);
  IMGCOR r(a.nl, a.nc);
  // Pointers to the three channel members let one loop run the histogram median on each channel in
  // turn; h is back to zero after each pixel.
  static BYTE COR::*const canal[3] = {&COR::r, &COR::g, &COR::b};
  HISTOGRAMA h;
  for (int ch = 0; ch < 3; ch++) {
    BYTE COR::*m = canal[ch];
    auto le = [&](int l, int c) { return a.lin[l][c].*m; };
    for (int i = 0; i < a.nl; i++)
      for (int j = 0; j < a.nc; j++) {
        BYTE v;
        r.lin[i][j].*m = h.mediana(jan, a.nl, a.nc, i, j, le, v) ? v : a.lin[i][j].*m;
      }
  }
  return r;
}

IMGBIN wmedian(const IMGBIN& a, const IMGGRY& w) {
  const JANELA jan(w);
  IMGBIN r(a.nl, a.nc);
  for (int i = 0; i < a.nl; i++)
    for (int j = 0; j < a.nc; j++) {
      int64_t branco = 0, preto = 0;
      // Each inside tap adds its weight to the side of its pixel's value.
      amostras(jan, a.nl, a.nc, i, j, [&](int l, int c, int p) { (a(l, c) ? branco : preto) += p; });
      // With no sample inside the pixel keeps its value; otherwise white needs strictly more
      // weight, so 2 white against 2 black gives black.
      r(i, j) = branco + preto == 0 ? a(i, j) : branco > preto;
    }
  return r;
}
