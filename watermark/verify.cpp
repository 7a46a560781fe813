// Stages 1 and 2 of verify: point stage and registration.
#include "watermark/verify.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <utility>

#include "core/base.h"
#include "core/ponto.h"
#include "core/vetor.h"
#include "image/formats/formats.h"
#include "process/components.h"
#include "process/fftcorr.h"
#include "process/filters.h"
#include "process/morph.h"
#include "process/peaks.h"
#include "process/pixelwise.h"
#include "watermark/isolpoints.h"
#include "watermark/profile.h"
#include "watermark/settings.h"

namespace {

// int(floor(x)) for x within the int range, without a library call.
inline int chao(double x) {
  const int i = int(x);
  return x < i ? i - 1 : i;
}

}  // namespace

IMGFLT verifypoints(const IMGGRY& scan, IMGBIN& M) {
  const int cs = canonsize;
  printf("<<Extraindo pontos isolados e redimensionando para tamanho canonico...>>\n");
  IMGBIN D = isolpoints(scan, profile.dist, profile.thresh, 0, 0, 192, 128);
  D = compcentres(std::move(D));
  if (debugmode) ImpArq(D, "_v01.bmp");

  // Polarity: a dark dot on light paper reads darker than two columns on.
  int neg = 0, pos = 0;
  for (int i = 0; i < D.nl; i++) {
    const BYTE* g = scan.lin[i];
    eachblack(D, i, [&](int j) {
      if ((j + 2 < scan.nc ? g[j + 2] : scan(i, j + 2)) > g[j])
        neg++;
      else
        pos++;
    });
  }
  printf("  #furos recuperados: neg (pt/br)=%d   pos (br/pt)=%d\n", neg, pos);

  IMGBIN P = pointresize(D, cs, cs);
  D.redim(0, 0);
  if (debugmode) ImpArq(P, "_v02.bmp");

  // Closing of the black points, then only regions of at least two pixels.
  const int k = profile.closing;
  M = dilate(erode(P, k, k), k, k);
  M = areafilter(M, 2);
  if (debugmode) ImpArq(M, "_v04.bmp");

  IMGFLT F(P || M);
  if (debugmode) ImpArq(F, "_v05.tga");
  return F;
}

IMGFLT verifyregister(IMGFLT F, const IMGBIN& M) {
  const int cs = canonsize, T = tilesize;
  const int m = cs / 32, N = cs + cs / 16;
  IMGFLT R(F);

  printf("<<Fazendo auto-correlacao e corrigindo rotacao pequena e escala...>>\n");
  F = minmaxnorm(gaussblur(std::move(F), holespacing / 3.0, 'x'));

  // Mean removal inside the mask; 0 outside it. The mask is read a word at a
  // time where it covers the row.
  auto branco = [&](int i, int j, const uint32_t* w) {
    return w ? (w[j >> 5] & (0x80000000u >> (j & 31))) != 0 : M(i, j);
  };
  auto palavras = [&](int i) { return i < M.nl && F.nc <= M.nc ? M.lin[i] : nullptr; };
  double soma = 0;
  int64_t cont = 0;
  for (int i = 0; i < F.nl; i++) {
    const uint32_t* w = palavras(i);
    for (int j = 0; j < F.nc; j++)
      if (!branco(i, j, w)) {
        soma += F.lin[i][j];
        cont++;
      }
  }
  const double mu = cont > 0 ? soma / double(cont) : 0.0;
  for (int i = 0; i < F.nl; i++) {
    const uint32_t* w = palavras(i);
    for (int j = 0; j < F.nc; j++) F.lin[i][j] = branco(i, j, w) ? FLT(0) : FLT(F.lin[i][j] - mu);
  }
  if (debugmode) ImpArq(minmaxnorm(F), "_v07.tga");

  IMGFLT A;
  {
    IMGFLT Fb(F);
    A = xcorrfft(std::move(F), std::move(Fb));
  }
  if (debugmode) ImpArq(minmaxnorm(A), "_v08.tga");

  // The nine lattice peaks; the four farthest from their centroid are the
  // diagonal ones.
  VETOR<PONTOI2> peaks = kminlmax(A, 0, 9, (A.nc + A.nl) / 30.0);
  PONTO2 soma9(0.0, 0.0);
  for (int k = 0; k < 9; k++) {
    const PONTO2 p(peaks(k));
    soma9.x += p.x;
    soma9.y += p.y;
  }
  const double nono = 0.1111111111111111;
  const double cl = nono * soma9.x, cc = nono * soma9.y;
  VETOR<double> d(9);
  for (int k = 0; k < 9; k++) {
    const double dl = peaks(k).l - cl, dc = peaks(k).c - cc;
    d(k) = sqrt(dl * dl + dc * dc);
  }
  VETOR<PONTOI2> corners(4);
  for (int q = 0; q < 4; q++) {
    double best = -infinito;
    int kb = 0;
    for (int k = 0; k < 9; k++)
      if (d(k) > best) {
        best = d(k);
        kb = k;
      }
    corners(q) = peaks(kb);
    d(kb) = -infinito;
  }

  double coef[4];
  for (int q = 0; q < 4; q++) coef[q] = A(corners(q).l, corners(q).c) / (2 * npositions * 0.5);
  printf("  Coefs de auto-correlacao=%f %f %f %f\n", coef[0], coef[1], coef[2], coef[3]);
  for (int q = 0; q < 4; q++)
    if (coef[q] < profile.mincorr) fatalError("Erro: Ha coeficiente auto-corr < mincorr", "");
  A.redim(0, 0);

  // Order: upper-left (smallest l + c), lower-right (largest), then the
  // upper-right one by orientation.
  double s[4];
  for (int q = 0; q < 4; q++) s[q] = double(corners(q).l) + double(corners(q).c);
  {
    double best = infinito;
    int kb = 0;
    for (int q = 0; q < 4; q++)
      if (s[q] < best) {
        best = s[q];
        kb = q;
      }
    std::swap(corners(0), corners(kb));
    std::swap(s[0], s[kb]);
  }
  {
    double best = -infinito;
    int kb = 1;
    for (int q = 1; q < 4; q++)
      if (s[q] > best) {
        best = s[q];
        kb = q;
      }
    std::swap(corners(3), corners(kb));
    std::swap(s[3], s[kb]);
  }
  if (orient(corners(0), corners(3), corners(1)) == -1) std::swap(corners(1), corners(2));
  if (debugmode) {
    std::ostringstream os;
    os << corners;
    printf("  v de autocorr (ul,ur,dl,dr)=%s", os.str().c_str());
  }

  const PONTOI2 ul = corners(0), ur = corners(1), dl = corners(2), dr = corners(3);
  const PONTO2 q0(ul.l - T, ul.c - T);
  const PONTO2 q1(ur.l - T, ur.c - 1 - T);
  const PONTO2 q2(dl.l - 1 - T, dl.c - T);
  const PONTO2 q3(dr.l - 1 - T, dr.c - 1 - T);

  // Bilinear map of the canonical square onto the quadrilateral q0 q1 q2 q3,
  // sampled bilinearly in R (1.0 outside), and thresholded at 0.9 at once:
  // black where the sample, as a FLT, is below 0.9. Where all four samples
  // are 1.0 the weights sum to 1 within rounding, which is white.
  R.fundo = 1.0f;
  IMGBIN B(N, N, true);
  const double r = 1.0 / (cs - 1);
  const PONTO2 dL((q2.x - q0.x) * r, (q2.y - q0.y) * r);
  const PONTO2 dR((q3.x - q1.x) * r, (q3.y - q1.y) * r);
  for (int L = -m; L <= N - m - 1; L++) {
    const PONTO2 a(q0.x + L * dL.x, q0.y + L * dL.y);
    const PONTO2 b(q1.x + L * dR.x, q1.y + L * dR.y);
    uint32_t* g = B.lin[L + m];
    for (int C = -m; C <= N - m - 1; C++) {
      const double px = a.x + (b.x - a.x) * C * r;
      const double py = a.y + (b.y - a.y) * C * r;
      const int il = chao(px), ic = chao(py);
      FLT r00, r01, r10, r11;
      if (il >= 0 && il + 1 < R.nl && ic >= 0 && ic + 1 < R.nc) {
        const FLT* a0 = R.lin[il] + ic;
        const FLT* a1 = R.lin[il + 1] + ic;
        r00 = a0[0], r01 = a0[1], r10 = a1[0], r11 = a1[1];
      } else {
        r00 = R(il, ic), r01 = R(il, ic + 1), r10 = R(il + 1, ic), r11 = R(il + 1, ic + 1);
      }
      if (r00 == 1.0f && r01 == 1.0f && r10 == 1.0f && r11 == 1.0f) continue;
      const double fl = px - il, fc = py - ic;
      const FLT v = FLT((1 - fl) * (1 - fc) * r00 + (1 - fl) * fc * r01 + fl * (1 - fc) * r10 + fl * fc * r11);
      if (v < 0.9) g[(C + m) >> 5] &= ~(0x80000000u >> ((C + m) & 31));
    }
  }
  R.redim(0, 0);

  // Back to one black pixel per registered point.
  IMGFLT G(compcentres(std::move(B)));
  G.lc = m;
  G.cc = m;
  G.fundo = 1.0f;
  if (debugmode) ImpArq(G, "_v11.tga");
  return G;
}

VETORBIT verify(IMGGRY scan, int semente) {
  IMGBIN M;
  IMGFLT F = verifypoints(scan, M);
  scan.redim(0, 0);
  IMGFLT G = verifyregister(std::move(F), M);
  M.redim(0, 0);
  return verifybits(std::move(G), semente);
}
