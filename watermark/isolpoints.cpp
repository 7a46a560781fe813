#include "watermark/isolpoints.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include <immintrin.h>

#include "core/base.h"
#include "watermark/profile.h"

int dist = 0;
int Thresh = 0;
int Claro = 0;
int Escuro = 0;

namespace {

// The ring test of one pixel value r against the centre value v.
inline void testa(int v, int r, int& pos, int& neg) {
  const int diff = v - r;
  if (diff > Thresh && r <= Escuro)
    pos += 1;
  else if (diff < -Thresh && r >= Claro)
    neg += 1;
}

// Pixel (l, c) with the indices clamped into a non-empty image.
inline int clamped(const IMGGRY& a, int l, int c) {
  l = l < 0 ? 0 : (l >= a.nl ? a.nl - 1 : l);
  c = c < 0 ? 0 : (c >= a.nc ? a.nc - 1 : c);
  return a.lin[l][c];
}

// floor(s / n + 0.5), the rounding of the grey box mean.
inline int arred(int s, int n) { return int(floor(double(s) / double(n) + 0.5)); }

// The 3 x 3 mean at (l, c) of a non-empty image as the separable box mean
// with border 'e' gives it: each column's mean over the rows inside, rounded,
// then the mean of the columns inside, rounded.
int media3x3(const IMGGRY& a, int l, int c) {
  const int l0 = l > 0 ? l - 1 : 0, l1 = l + 1 < a.nl ? l + 1 : a.nl - 1;
  const int c0 = c > 0 ? c - 1 : 0, c1 = c + 1 < a.nc ? c + 1 : a.nc - 1;
  int soma = 0;
  for (int j = c0; j <= c1; j++) {
    int s = 0;
    for (int i = l0; i <= l1; i++) s += a.lin[i][j];
    soma += arred(s, l1 - l0 + 1);
  }
  return arred(soma, c1 - c0 + 1);
}

typedef unsigned char v32u __attribute__((vector_size(32)));

// Bytes of the newest row fetched ahead of the screening.
constexpr int ADIANTE = 2048;

// triagemlinha's vector loop 64 pixels at a time with 512-bit byte
// instructions, from column c on; returns the first column it left.
__attribute__((target("avx512bw"))) int triagem64(const BYTE* v, const BYTE* up, const BYTE* dn, BYTE* cand,
                                                   int c, int R, int nc, int th, int esc, int cla) {
  const __m512i TH = _mm512_set1_epi8(char(th)), ESC = _mm512_set1_epi8(char(esc));
  const __m512i CLA = _mm512_set1_epi8(char(cla)), um = _mm512_set1_epi8(1);
#define CARREGA(p) _mm512_loadu_si512(static_cast<const void*>(p))
  for (; c + 64 <= nc - R; c += 64) {
    // Row dn is read here first: fetch it ahead, across its pages too.
    _mm_prefetch(reinterpret_cast<const char*>(dn + c + ADIANTE), _MM_HINT_T0);
    const __m512i a = CARREGA(v + c);
    const __m512i r0 = CARREGA(up + c - R), r1 = CARREGA(up + c + R), r2 = CARREGA(dn + c - R);
    const __m512i r3 = CARREGA(dn + c + R), r4 = CARREGA(up + c), r5 = CARREGA(dn + c);
    const __m512i r6 = CARREGA(v + c - R), r7 = CARREGA(v + c + R);
    const __m512i mx = _mm512_max_epu8(_mm512_max_epu8(_mm512_max_epu8(r0, r1), _mm512_max_epu8(r2, r3)),
                                       _mm512_max_epu8(_mm512_max_epu8(r4, r5), _mm512_max_epu8(r6, r7)));
    const __m512i mn = _mm512_min_epu8(_mm512_min_epu8(_mm512_min_epu8(r0, r1), _mm512_min_epu8(r2, r3)),
                                       _mm512_min_epu8(_mm512_min_epu8(r4, r5), _mm512_min_epu8(r6, r7)));
    const __m512i dp = _mm512_subs_epu8(a, mx), dq = _mm512_subs_epu8(mn, a);
    const __m512i z = _mm512_setzero_si512();
    const __mmask64 p = _mm512_cmpneq_epu8_mask(_mm512_subs_epu8(dp, TH), z) &
                        _mm512_cmpeq_epu8_mask(_mm512_subs_epu8(mx, ESC), z);
    const __mmask64 q = _mm512_cmpneq_epu8_mask(_mm512_subs_epu8(dq, TH), z) &
                        _mm512_cmpeq_epu8_mask(_mm512_subs_epu8(CLA, mn), z);
    _mm512_storeu_si512(static_cast<void*>(cand + c), _mm512_maskz_mov_epi8(p | q, um));
  }
#undef CARREGA
  return c;
}

bool temavx512bw() {
  static const bool tem = (__builtin_cpu_init(), __builtin_cpu_supports("avx512bw"));
  return tem;
}

// cand[c] = 1 when the four corner pixels of the ring around (l, c) all pass
// the light dot test or all pass the dark dot test (see testa), else 0, for
// R <= c < nc - R; up and dn are rows l - R and l + R. All four pass the light
// test when the brightest of them does, the dark test when the darkest does;
// 32 pixels at a time in byte lanes.
__attribute__((target_clones("avx2", "default")))
void triagemlinha(const BYTE* v, const BYTE* up, const BYTE* dn, BYTE* cand, int R, int nc, int th, int esc,
                  int cla) {
  auto um = [=](int a, int r0, int r1, int r2, int r3) {
    int p = 1, q = 1;
    for (int r : {r0, r1, r2, r3}) {
      p &= (a - r > th) & (r <= esc);
      q &= (r - a > th) & (r >= cla);
    }
    return BYTE(p | q);
  };
  // Byte-lane helpers, written out so that no vector crosses a call.
#define CARREGA(x, p) memcpy(&(x), (p), sizeof(x))
#define MENOR(a, b) ((a) < (b) ? (a) : (b))
#define MAIOR(a, b) ((a) > (b) ? (a) : (b))
#define SUBSAT(a, b) ((a) - MENOR(a, b))  // a - b, or 0 where b > a
  const v32u zero = v32u{}, TH = zero + BYTE(th), ESC = zero + BYTE(esc), CLA = zero + BYTE(cla);
  int c = R;
  if (temavx512bw()) c = triagem64(v, up, dn, cand, c, R, nc, th, esc, cla);
  for (; c + 32 <= nc - R; c += 32) {
    v32u a, r0, r1, r2, r3, r4, r5, r6, r7;
    CARREGA(a, v + c);
    CARREGA(r0, up + c - R);
    CARREGA(r1, up + c + R);
    CARREGA(r2, dn + c - R);
    CARREGA(r3, dn + c + R);
    CARREGA(r4, up + c);
    CARREGA(r5, dn + c);
    CARREGA(r6, v + c - R);
    CARREGA(r7, v + c + R);
    const v32u mx01 = MAIOR(r0, r1), mx23 = MAIOR(r2, r3), mn01 = MENOR(r0, r1), mn23 = MENOR(r2, r3);
    const v32u mx45 = MAIOR(r4, r5), mx67 = MAIOR(r6, r7), mn45 = MENOR(r4, r5), mn67 = MENOR(r6, r7);
    const v32u mx0123 = MAIOR(mx01, mx23), mx4567 = MAIOR(mx45, mx67);
    const v32u mn0123 = MENOR(mn01, mn23), mn4567 = MENOR(mn45, mn67);
    const v32u mx = MAIOR(mx0123, mx4567), mn = MENOR(mn0123, mn4567);
    // a - mx > th and mx <= esc; mn - a > th and mn >= cla.
    const v32u dp = SUBSAT(a, mx), dn_ = SUBSAT(mn, a);
    const auto p = (SUBSAT(dp, TH) != zero) & (SUBSAT(mx, ESC) == zero);
    const auto q = (SUBSAT(dn_, TH) != zero) & (SUBSAT(CLA, mn) == zero);
    const v32u m = v32u(p | q) & 1;
    memcpy(cand + c, &m, sizeof m);
  }
  for (; c < nc - R; c++) cand[c] = um(v[c], up[c - R], up[c + R], dn[c - R], dn[c + R]);
#undef CARREGA
#undef MENOR
#undef MAIOR
#undef SUBSAT
}

// Ring offsets in ringcount's order.
void ringoffsets(int R, std::vector<int>& dl, std::vector<int>& dc) {
  dl.clear();
  dc.clear();
  for (int i = -R; i <= R; i++) {
    dl.push_back(i), dc.push_back(R);
    dl.push_back(i), dc.push_back(-R);
  }
  for (int j = -R + 1; j <= R - 1; j++) {
    dl.push_back(R), dc.push_back(j);
    dl.push_back(-R), dc.push_back(j);
  }
}

}  // namespace

void ringtest(IMGGRY& img, int& pos, int& neg, int l, int c, int dl, int dc) {
  testa(img.clampx(l, c), img.clampx(l + dl, c + dc), pos, neg);
}

void ringcount(IMGGRY& img, int& pos, int& neg, int l, int c) {
  const int R = dist;
  for (int i = -R; i <= R; i++) {
    ringtest(img, pos, neg, l, c, i, R);
    ringtest(img, pos, neg, l, c, i, -R);
  }
  for (int j = -R + 1; j <= R - 1; j++) {
    ringtest(img, pos, neg, l, c, R, j);
    ringtest(img, pos, neg, l, c, -R, j);
  }
}

IMGBIN isolpoints(const IMGGRY& img, int dist_, int Thresh_, int SubMaxPos, int SubMaxNeg, int Claro_,
                  int Escuro_) {
  if (dist_ < 1) fatalError("Erro: dist tem que ser positivo", "");
  if (uint32_t(Thresh_) > 255u) fatalError("Erro: Thresh fora do intervalo", "");
  if (uint32_t(SubMaxPos) > 255u) fatalError("Erro: SubMaxPos fora do intervalo", "");
  if (uint32_t(SubMaxNeg) > 255u) fatalError("Erro: SubMaxNeg fora do intervalo", "");
  if (uint32_t(Claro_) > 255u) fatalError("Erro: Claro fora do intervalo", "");
  if (uint32_t(Escuro_) > 255u) fatalError("Erro: Escuro fora do intervalo", "");
  dist = dist_;
  Thresh = Thresh_;
  Claro = Claro_;
  Escuro = Escuro_;

  const int nl = img.nl, nc = img.nc;
  IMGBIN res(nl, nc, true);
  if (!img.buf) return res;

  // Each count needs `need` of the 8R ring pixels, so it fails once more than
  // 8R - need of them failed (a need of 0 or less passes on any ring). Most
  // pixels are decided after one or two ring reads; the 3 x 3 mean is taken
  // only for the few whose ring passes.
  const int R = dist;
  const int nring = 8 * R;
  const int needpos = nring - SubMaxPos, needneg = nring - SubMaxNeg;
  const int maxfailpos = nring - needpos, maxfailneg = nring - needneg;
  const bool posmeantest = profile.posmeantest;
  const int negmeanmax = profile.negmeanmax;
  std::vector<int> dl, dc;
  ringoffsets(R, dl, dc);
  std::vector<int64_t> off(static_cast<size_t>(nring));
  for (int k = 0; k < nring; k++) off[size_t(k)] = int64_t(dl[size_t(k)]) * nc + dc[size_t(k)];
  const int th = Thresh, esc = Escuro, cla = Claro;

  // When every ring pixel must pass, the ring's four corners rule out nearly
  // every pixel; a row's worth of that test runs first.
  const bool triagem = maxfailpos == 0 && maxfailneg == 0;
  std::vector<BYTE> cand(static_cast<size_t>(nc), BYTE(1));

  for (int l = 0; l < nl; l++) {
    const BYTE* row = img.lin[l];
    uint32_t* out = res.lin[l];
    const bool rowinside = l - R >= 0 && l + R < nl;
    if (triagem && rowinside) {
      // Columns whose ring leaves the image are not screened.
      for (int c = 0; c < nc && c < R; c++) cand[size_t(c)] = 1;
      for (int c = nc - R < R ? R : nc - R; c < nc; c++) cand[size_t(c)] = 1;
      triagemlinha(row, img.lin[l - R], img.lin[l + R], cand.data(), R, nc, th, esc, cla);
    }
    const bool pula = triagem && rowinside;
    for (int c = 0; c < nc; c++) {
      if (pula) {
        const void* q = memchr(cand.data() + c, 1, size_t(nc - c));
        if (!q) break;
        c = int(static_cast<const BYTE*>(q) - cand.data());
      }
      const int v = row[c];
      // Light dot: ring pixels below v - Thresh; dark dot: above v + Thresh.
      bool posok = needpos <= 0, negok = needneg <= 0;
      bool posvivo = !posok && v - th > 0, negvivo = !negok && v + th < 255;
      if (posvivo || negvivo) {
        int pos = 0, neg = 0, pfail = 0, nfail = 0;
        const bool inside = rowinside && c - R >= 0 && c + R < nc;
        const BYTE* p = row + c;
        for (int k = 0; k < nring && (posvivo || negvivo); k++) {
          const int r = inside ? p[off[size_t(k)]] : clamped(img, l + dl[size_t(k)], c + dc[size_t(k)]);
          const int diff = v - r;
          if (diff > th && r <= esc) {
            pos++;
            nfail++;
          } else if (diff < -th && r >= cla) {
            neg++;
            pfail++;
          } else {
            pfail++;
            nfail++;
          }
          if (posvivo && pos >= needpos) posok = true, posvivo = false;
          if (posvivo && pfail > maxfailpos) posvivo = false;
          if (negvivo && neg >= needneg) negok = true, negvivo = false;
          if (negvivo && nfail > maxfailneg) negvivo = false;
        }
      }
      if (!posok && !negok) continue;
      const int m = media3x3(img, l, c);
      if ((posok && (!posmeantest || m > 60)) || (negok && m <= negmeanmax))
        out[c >> 5] &= ~(0x80000000u >> (c & 31));
    }
  }
  return res;
}

IMGBIN pointresize(const IMGBIN& pts, int nl, int nc) {
  IMGBIN res(nl, nc, true);
  const double sl = double(nl) / pts.nl;
  const double sc = double(nc) / pts.nc;
  for (int i = 0; i < pts.nl; i++) {
    const int r = int(floor(i * sl + 0.5));
    eachblack(pts, i, [&](int j) { res(r, int(floor(j * sc + 0.5))) = false; });
  }
  return res;
}

IMGBIN threshbin(const IMGFLT& img, double x) {
  IMGBIN res(img.nl, img.nc);
  for (int i = 0; i < img.nl; i++)
    for (int j = 0; j < img.nc; j++) res(i, j) = !(img.lin[i][j] < x);
  return res;
}
