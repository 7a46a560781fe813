#include "watermark/sign.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>
#include "core/base.h"
#include "image/bitrows.h"
#include "image/formats/formats.h"
#include "process/morph.h"
#include "process/pixelwise.h"
#include "watermark/plan.h"
#include "watermark/settings.h"

namespace {

// Sets the square of side s whose first row and column are (r0, c0) to v,
// clipped at the image edges.
void setsquare(IMGBIN& img, int64_t r0, int64_t c0, int64_t s, bool v) {
  const int l0 = int(std::max<int64_t>(r0, 0)), l1 = int(std::min<int64_t>(r0 + s - 1, img.nl - 1));
  const int j0 = int(std::max<int64_t>(c0, 0)), j1 = int(std::min<int64_t>(c0 + s - 1, img.nc - 1));
  for (int l = l0; l <= l1; l++) {
    uint32_t* w = img.lin[l];
    for (int j = j0; j <= j1; j++) {
      const uint32_t m = 0x80000000u >> (j & 31);
      if (v)
        w[j >> 5] |= m;
      else
        w[j >> 5] &= ~m;
    }
  }
}

// The squared cell distances qr^2 + qc^2 of the search window, increasing.
constexpr int ndist = 6;
constexpr int dists[ndist] = {0, 1, 2, 4, 5, 8};

// The nearest pixel of the window around (rowc, colc) whose mask bit is 0:
// smallest quantised distance, and among equals the first in row-major
// order. Pixels outside the image are protected. Returns false when none.
bool nearestfree(const IMGBIN& mask, int rowc, int colc, int tbl, int tbc, int& rr, int& cc) {
  const int r0 = std::max(rowc - 2 * tbl, 0), r1 = std::min(rowc + 2 * tbl, mask.nl - 1);
  const int c0 = std::max(colc - 2 * tbc, 0), c1 = std::min(colc + 2 * tbc, mask.nc - 1);
  // Column range of each qc in -2..2 (bounds included, clipped).
  int qlo[5], qhi[5];
  for (int qc = -2; qc <= 2; qc++) {
    int lo, hi;
    if (qc == 0) {
      lo = colc - (tbc - 1);
      hi = colc + (tbc - 1);
    } else if (qc > 0) {
      lo = colc + qc * tbc;
      hi = qc == 2 ? colc + 2 * tbc : colc + 2 * tbc - 1;
    } else {
      lo = qc == -2 ? colc - 2 * tbc : colc - 2 * tbc + 1;
      hi = colc + qc * tbc;
    }
    qlo[qc + 2] = std::max(lo, c0);
    qhi[qc + 2] = std::min(hi, c1);
  }
  for (int k = 0; k < ndist; k++) {
    const int d = dists[k];
    for (int r = r0; r <= r1; r++) {
      const int qr = (r - rowc) / tbl;
      const int rest = d - qr * qr;
      if (rest < 0) continue;
      const uint32_t* w = mask.lin[r];
      for (int qc = -2; qc <= 2; qc++) {
        if (qc * qc != rest) continue;
        for (int c = qlo[qc + 2]; c <= qhi[qc + 2]; c++)
          if (!(w[c >> 5] & (0x80000000u >> (c & 31)))) {
            rr = r;
            cc = c;
            return true;
          }
      }
    }
  }
  return false;
}

}  // namespace

IMGBIN sign(IMGBIN a, VETORBIT bits, int tamegpos, int tamegneg, int tamfuropos, int tamfuroneg,
            int semente) {
  // Fewer pixels than cells would give cells of size 0.
  if (a.nl < canonsize || a.nc < canonsize) fatalError("Erro: Imagem menor que o tamanho canonico", "");

  IMGBIN plan = makeplan(bits, semente);
  if (debugmode) ImpArq(plan, "_s01.bmp");

  const int tambkl = a.nl / canonsize, tambkc = a.nc / canonsize;
  printf("Um pixel de perm tem dimensao tambkl=%d tambkc=%d\n", tambkl, tambkc);
  const int offl = (a.nl - canonsize * tambkl) / 2, offc = (a.nc - canonsize * tambkc) / 2;

  // 1 where no hole may be centred: black pixels near white (band1) and white
  // pixels near black (band2). One image per statement, so that each
  // temporary is released before the next one is made.
  IMGBIN protmask;
  {
    IMGBIN band1 = dilate(a, tamegpos, tamegpos) ^ a;
    IMGBIN band2 = erode(a, tamegneg, tamegneg) ^ a;
    protmask = band2 || band1;
  }

  IMGBIN holecentres(a.nl, a.nc, true);
  int failures = 0;
  const int s = tamegneg / 2, o = s / 2;
  for (int i = 0; i < canonsize; i++) {
    const uint32_t* pw = plan.lin[i];
    for (int j = 0; j < canonsize; j++) {
      if (pw[j >> 5] & (0x80000000u >> (j & 31))) continue;
      const int rowc = offl + i * tambkl + tambkl / 2, colc = offc + j * tambkc + tambkc / 2;
      int r, c;
      if (!nearestfree(protmask, rowc, colc, tambkl, tambkc, r, c)) {
        failures++;
        continue;
      }
      holecentres.lin[r][c >> 5] &= ~(0x80000000u >> (c & 31));
      setsquare(protmask, int64_t(r) - o, int64_t(c) - o, s, true);
    }
  }

  const double rate = 100.0 * failures / npositions;
  if (rate < 10) {
    printf("Aviso: Nao consegui colocar %f%% dos furos.\n", rate);
  } else if (rate < 30) {
    printf("Cuidado: Nao consegui colocar %f%% dos furos.\n", rate);
  } else {
    printf("Nao consegui colocar %f%% dos furos.\n", rate);
    fatalError("Erro: Taxa de falha muito alta. Redimensione o sistema", "");
  }

  // The centres in row-major order with the input's colour there (white: a
  // negative hole); the stamps then go into a itself, later squares winning.
  struct Centre {
    int r, c;
    bool white;
  };
  std::vector<Centre> centres;
  centres.reserve(size_t(2) * npositions);
  int nneg = 0, npos = 0;
  for (int r = 0; r < a.nl; r++) {
    const uint32_t* hw = holecentres.lin[r];
    for (int k = 0; k < a.nwl; k++) {
      uint32_t holes = ~hw[k];
      if (k == a.nwl - 1 && (a.nc & 31)) holes &= ~0u << (32 - (a.nc & 31));
      while (holes) {
        const int b = __builtin_clz(holes);
        holes &= ~(0x80000000u >> b);
        const int c = 32 * k + b;
        const bool white = bitat(a, r, c);
        (white ? nneg : npos)++;
        centres.push_back({r, c, white});
      }
    }
  }
  printf("#Furos marcados: neg (pt/br)=%d   pos (br/pt)=%d\n", nneg, npos);

  for (const Centre& h : centres) {
    const int t = h.white ? tamfuroneg : tamfuropos;
    setsquare(a, int64_t(h.r) - t / 2, int64_t(h.c) - t / 2, t, !h.white);
  }

  if (debugmode) ImpArq(holecentres, "_s02.bmp");
  return a;
}
