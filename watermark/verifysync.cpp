// Stages 3 and 4 of verify: synchronisation by cross-correlation with the
// key's pattern over the four quarter turns, then the bits.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "core/base.h"
#include "core/ponto.h"
#include "core/vetor.h"
#include "image/formats/formats.h"
#include "process/fftcorr.h"
#include "process/filters.h"
#include "process/flips.h"
#include "process/peaks.h"
#include "process/pixelwise.h"
#include "watermark/plan.h"
#include "watermark/profile.h"
#include "watermark/readbit.h"
#include "watermark/settings.h"
#include "watermark/verify.h"
#include "watermark/verifysync.h"

namespace {

// read(B, l0, c0, .., l3, c3) at the four positions of slot s moved by (dl, dc).
template <class I, class R>
auto atslot(R read, I& B, const VETOR<PONTOI2>& perm, int s, int dl, int dc) {
  const PONTOI2 p0 = perm(4 * s), p1 = perm(4 * s + 1), p2 = perm(4 * s + 2), p3 = perm(4 * s + 3);
  return read(B, p0.l + dl, p0.c + dc, p1.l + dl, p1.c + dc, p2.l + dl, p2.c + dc, p3.l + dl, p3.c + dc);
}

// The bit of slot s, counted in the read statistics.
bool slotbit(IMGFLT& B, const VETOR<PONTOI2>& perm, int s, int dl, int dc) {
  return atslot(readbit, B, perm, s, dl, dc);
}

// The same bit without touching the read statistics, or -1 when no dot lies
// near the slot.
int peekslot(const IMGFLT& B, const VETOR<PONTOI2>& perm, int s, int dl, int dc) {
  return atslot(peekbit, B, perm, s, dl, dc);
}

}  // namespace

SlotAgreement slotagreement(const IMGFLT& B, const VETOR<PONTOI2>& perm, const VETORBIT& drawn, int s0, int s1,
                            int dl, int dc) {
  SlotAgreement a;
  for (int s = s0; s < s1; s++) {
    const int b = peekslot(B, perm, s, dl, dc);
    a.seen += b >= 0;
    a.off += b >= 0 && (b == 1) != drawn(s);
  }
  return a;
}

// -0.5 + minmaxnorm(B) centres B only when its extremes are opposite;
// otherwise it would shift the whole pattern off zero and the correlation
// would follow the page's ink density.
IMGFLT centredsync(const IMGFLT& B) {
  FLT mn = B.n > 0 ? B.buf[0] : FLT(0), mx = mn;
  for (int i = 0; i < B.n; i++) {
    mn = std::min(mn, B.buf[i]);
    mx = std::max(mx, B.buf[i]);
  }
  if (mx == -mn) return -0.5 + minmaxnorm(B);
  const double m = std::max(double(mx), -double(mn));
  IMGFLT S(B);
  for (int i = 0; i < S.n; i++) S.buf[i] = FLT(0.5 * double(B.buf[i]) / m);
  return S;
}

IMGFLT bitimage(const IMGFLT& H) { return -1.0 + 2.0 * gaussblur(H, holespacing / 9.0, 'x'); }

bool synctry(const IMGFLT& H, const IMGFLT& S, double coef[4], int& linic, int& cinic) {
  const int cs = canonsize, T = tilesize;
  IMGFLT C = submean(minmaxnorm(gaussblur(H, holespacing * 0.125, 'x')));
  C = xcorrfft(std::move(C), S);  // S's spectrum is kept between the tries
  if (debugmode) ImpArq(minmaxnorm(C), "_v13.tga");

  const VETOR<PONTOI2> p = kminlmax(C, 0, 4, (C.nc + C.nl) / 12.0);
  for (int i = 0; i < 4; i++) coef[i] = C(p(i).l, p(i).c) / (4.0 * nsync * 0.5);
  for (int i = 0; i < 4; i++)
    if (coef[i] < profile.mincorr) return false;

  // One peak per quadrant of C; the last one found wins.
  PONTOI2 v[4];
  const int h = C.nl / 2, w = C.nc / 2;
  for (int i = 0; i < 4; i++) {
    const PONTOI2 q = p(i);
    v[(q.l < h ? 0 : 2) + (q.c < w ? 0 : 1)] = q;
  }
  const int tol = cs / 8;
  auto lado = [](const PONTOI2& a, const PONTOI2& b) {
    const int32_t dl = a.l - b.l, dc = a.c - b.c;
    return sqrt(double(dl * dl + dc * dc));
  };
  const double lados[4] = {lado(v[0], v[1]), lado(v[2], v[3]), lado(v[0], v[2]), lado(v[1], v[3])};
  for (int i = 0; i < 4; i++)
    if (fabs(lados[i] - T) > tol) return false;

  for (int i = 0; i < 4; i++) {
    v[i].l -= T - 1;
    v[i].c -= T - 1;
  }
  linic = int(floor((v[0].l + v[1].l + v[2].l + v[3].l - T - T) * 0.25 + 0.5));
  cinic = int(floor((v[0].c + v[1].c + v[2].c + v[3].c - T - T) * 0.25 + 0.5));
  return true;
}

VETORBIT verifybits(IMGFLT G, int semente) {
  const int T = tilesize;
  IMGFLT H(std::move(G));
  VETOR<PONTOI2> perm;
  VETORBIT drawn(0);

  printf("<<Fazendo correlacao-cruzada e corrigindo translacao e rotacao>45graus...>>\n");
  IMGFLT S = makesync(perm, semente, &drawn);
  if (debugmode) ImpArq(minmaxnorm(S), "_v12.tga");
  S = centredsync(gaussblur(std::move(S), holespacing * 0.125, 'x'));
  if (debugmode) ImpArq(minmaxnorm(S), "_v12b.tga");

  static const char* const graus[4] = {"  0", " 90", "180", "270"};
  int linic = 0, cinic = 0;
  int longcount = -1;  // the count of the last try refused for its header
  bool sincronizou = false;
  IMGFLT Bimg;
  for (int k = 0; k < 4 && !sincronizou; k++) {
    printf("  Testando rotacao %s graus...\n", graus[k]);
    if (k >= 1) H = rot90(std::move(H));
    double coef[4];
    int l0 = 0, c0 = 0;
    const bool passa = synctry(H, S, coef, l0, c0);
    printf("  Coefs de correlacao-cruzada=%f %f %f %f\n", coef[0], coef[1], coef[2], coef[3]);
    if (!passa) continue;

    // The gates also pass on noise: the synchronisation slots must read the
    // key's values, and the header a count that a page can carry.
    IMGFLT B = bitimage(H);
    // A slot without dots counts against the try.
    const SlotAgreement sync = slotagreement(B, perm, drawn, ndataslots, nslots, l0, c0);
    if (nsync - sync.seen + sync.off > (1 - minsyncagree) * nsync) continue;
    int count = 0;
    for (int s = 0; s < 16; s++)
      if (peekslot(B, perm, s, l0, c0) == 1) count += 1 << s;
    if (count > nfreebits) {
      longcount = count;
      continue;
    }
    linic = l0;
    cinic = c0;
    Bimg = std::move(B);
    printf("  Sincronizei em linic=%d cinic=%d\n", linic, cinic);
    sincronizou = true;
  }
  if (!sincronizou && longcount >= 0) {
    printf("  Numero de bits escondidos=%d\n", longcount);
    fatalError("Erro: O numero de bits pode ter sido lido com erro.", "");
  }
  if (!sincronizou) fatalError("Erro: Sincronizacao de translacao", "");
  S.redim(0, 0);

  VETORBIT res(0);
  printf("<<Extraindo bits...>>\n");
  if (debugmode) ImpArq(minmaxnorm(Bimg), "_v14.tga");

  int count = 0;
  for (int s = 0; s < 16; s++)
    if (slotbit(Bimg, perm, s, linic, cinic)) count += 1 << s;
  printf("  Numero de bits escondidos=%d\n", count);
  if (mincoef < profile.mincorr) {
    printf("Coeficiente de correlacao minima=%f muito pequena\n", mincoef);
    fatalError("Erro: O numero de bits pode ter sido lido com erro.", "");
  }
  // A length that no page can carry means a misread header.
  if (count > nfreebits) fatalError("Erro: O numero de bits pode ter sido lido com erro.", "");
  // The filler slots after the payload hold the key's values: many of them
  // off means the count is wrong, a few that some bits may be. Slots without
  // dots (holes the page had no room for) tell nothing.
  SlotAgreement filler = slotagreement(Bimg, perm, drawn, 16 + count, ndataslots, linic, cinic);
  if (filler.seen < 16) filler = SlotAgreement();
  if (filler.off > maxfillerdisagree * filler.seen)
    fatalError("Erro: O numero de bits pode ter sido lido com erro.", "");

  res.redim(count);
  for (int j = 0; j < count; j++) res(j) = slotbit(Bimg, perm, 16 + j, linic, cinic);
  // Misreads reported as success come with a weak weakest bit: below
  // weakcoef (calibrated per program on simulated scans) the bits are
  // flagged too, as they are when filler slots disagree.
  if (mincoef < profile.mincorr) printf("Coeficiente de correlacao minima=%f muito pequena\n", mincoef);
  if (mincoef < profile.mincorr || mincoef < profile.weakcoef || filler.off > 0)
    printf("Cuidado: Alguns bits podem estar errados\n");

  if (debugmode) {
    ImpArq(H, "_v15.tga");
    IMGCOR ov = profile.overlaybimg ? IMGCOR(minmaxnorm(Bimg)) : IMGCOR(H);
    const int dl[4] = {0, T, 0, T}, dc[4] = {0, 0, T, T};
    for (int i = 0; i < perm.n(); i++) {
      const int r = perm(i).l + linic, c = perm(i).c + cinic;
      for (int k = 0; k < 4; k++) ov(r + dl[k], c + dc[k]).r = 255;
      for (int k = 0; k < 4; k++) ov(r + dl[k], c + dc[k]).g = 0;
    }
    ImpArq(ov, "_v16.tga");
  }
  return res;
}
