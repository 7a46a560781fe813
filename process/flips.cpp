/*
 * Builds rearranged copies of images: quarter and half turns, the vertical flip, half-size cyclic
 * shifts, cuts and padded canvases. Dense pixel types share templates that walk rows through lin.
 * The IMGBIN versions instead give each output bit through bitfill, reading its source with bitat
 * under the inverse map. Each turn moves lc and cc to where the origin pixel lands and copies
 * fundo.
 */
#include "process/flips.h"

#include <algorithm>
#include <cstdint>
#include "core/base.h"
#include "image/bitrows.h"

namespace {

// Side of the square tiles of the turns (keeps both images' lines in cache).
const int TILE = 64;

// Gives n - 1 - x, worked out in 64 bits so that extreme arguments cannot overflow before the
// result is narrowed back to int.
int menos1(int n, int x) { return int(int64_t(n) - 1 - x); }

// Pixel (i, j) lands at (nc - 1 - j, i), so each source row becomes an output column written
// bottom up. TILE x TILE blocks keep these strided writes within a few cache lines.
template <class IMG>
IMG rot90T(const IMG& a) {
  const int nl = a.nl, nc = a.nc;
  IMG r(nc, nl);
  r.fundo = a.fundo;
  r.lc = menos1(nc, a.cc);
  r.cc = a.lc;
  if (a.buf)
    for (int i0 = 0; i0 < nl; i0 += TILE)
      for (int j0 = 0; j0 < nc; j0 += TILE) {
        const int i1 = std::min(nl, i0 + TILE), j1 = std::min(nc, j0 + TILE);
        for (int i = i0; i < i1; i++) {
          const auto* s = a.lin[i];
          for (int j = j0; j < j1; j++) r.lin[nc - 1 - j][i] = s[j];
        }
      }
  return r;
}

// Pixel (i, j) lands at (j, nl - 1 - i), tiled as in rot90T.
template <class IMG>
IMG rot270T(const IMG& a) {
  const int nl = a.nl, nc = a.nc;
  IMG r(nc, nl);
  r.fundo = a.fundo;
  r.lc = a.cc;
  r.cc = menos1(nl, a.lc);
  if (a.buf)
    for (int i0 = 0; i0 < nl; i0 += TILE)
      for (int j0 = 0; j0 < nc; j0 += TILE) {
        const int i1 = std::min(nl, i0 + TILE), j1 = std::min(nc, j0 + TILE);
        for (int i = i0; i < i1; i++) {
          const auto* s = a.lin[i];
          for (int j = j0; j < j1; j++) r.lin[j][nl - 1 - i] = s[j];
        }
      }
  return r;
}

template <class IMG>
IMG rot180T(const IMG& a) {
  IMG r(a.nl, a.nc);
  r.fundo = a.fundo;
  r.lc = menos1(a.nl, a.lc);
  r.cc = menos1(a.nc, a.cc);
  // Reversing the whole buffer maps (i, j) to (nl - 1 - i, nc - 1 - j) only because buf holds the
  // a.n pixels row after row with no gap. In a 2 x 3 image, offset 1, (0, 1), goes to offset 4,
  // (1, 1).
  if (a.buf) std::reverse_copy(a.buf, a.buf + a.n, r.buf);
  return r;
}

template <class IMG>
IMG flipvT(const IMG& a) {
  IMG r(a.nl, a.nc);
  r.fundo = a.fundo;
  r.lc = a.lc;
  r.cc = a.cc;
  if (a.buf)
    for (int i = 0; i < a.nl; i++) std::copy(a.lin[i], a.lin[i] + a.nc, r.lin[a.nl - 1 - i]);
  return r;
}

// out(i, j) = in((i + dl) mod nl, (j + dc) mod nc), 0 <= dl < nl, 0 <= dc < nc.
template <class IMG>
void desloca(const IMG& a, IMG& r, int dl, int dc) {
  if (!a.buf) return;
  const int nl = a.nl, nc = a.nc;
  for (int i = 0; i < nl; i++) {
    const int si = i + dl < nl ? i + dl : i + dl - nl;
    const auto* s = a.lin[si];
    auto* d = r.lin[i];
    // Rotates the row left by dc in two copies, for example s2 s3 s4 s0 s1 when nc = 5 and dc = 2.
    // The single subtraction for si is enough because dl < nl.
    std::copy(s + dc, s + nc, d);
    std::copy(s, s + dc, d + (nc - dc));
  }
}

template <class IMG>
IMG centre2originT(const IMG& a) {
  IMG r(a.nl, a.nc);
  desloca(a, r, a.nl / 2, a.nc / 2);
  r.lc = 0;
  r.cc = 0;
  return r;
}

template <class IMG>
IMG origin2centreT(const IMG& a) {
  IMG r(a.nl, a.nc);
  // A shift of nl - nl/2 completes the cycle begun by centre2origin's nl/2. For nl = 5 that is 3 +
  // 2 = 5, so in(0) returns to row 2 and odd sizes round-trip exactly.
  if (a.buf) desloca(a, r, a.nl - a.nl / 2, a.nc - a.nc / 2);
  r.lc = a.nl / 2;
  r.cc = a.nc / 2;
  return r;
}

// A new nl x nc IMGBIN holding the word `fundo`.
IMGBIN binnova(int nl, int nc, uint32_t fundo) {
  IMGBIN r(nl, nc);
  r.fundo = fundo;
  return r;
}

}  // namespace

IMGBIN rot90(IMGBIN a) {
  IMGBIN r = binnova(a.nc, a.nl, a.fundo);
  r.lc = menos1(a.nc, a.cc);
  r.cc = a.lc;
  const int nc = a.nc;
  // Output bit (l, c) reads in(c, nc - 1 - l), the inverse of the header's map.
  bitfill(r, [&](int l, int c) { return bitat(a, c, nc - 1 - l); });
  return r;
}

IMGBIN rot270(IMGBIN a) {
  IMGBIN r = binnova(a.nc, a.nl, a.fundo);
  r.lc = a.cc;
  r.cc = menos1(a.nl, a.lc);
  const int nl = a.nl;
  bitfill(r, [&](int l, int c) { return bitat(a, nl - 1 - c, l); });
  return r;
}

IMGBIN rot180(IMGBIN a) {
  IMGBIN r = binnova(a.nl, a.nc, a.fundo);
  r.lc = menos1(a.nl, a.lc);
  r.cc = menos1(a.nc, a.cc);
  const int nl = a.nl, nc = a.nc;
  bitfill(r, [&](int l, int c) { return bitat(a, nl - 1 - l, nc - 1 - c); });
  return r;
}

IMGBIN flipv(IMGBIN a) {
  IMGBIN r = binnova(a.nl, a.nc, a.fundo);
  r.lc = a.lc;
  r.cc = a.cc;
  const int nl = a.nl;
  bitfill(r, [&](int l, int c) { return bitat(a, nl - 1 - l, c); });
  return r;
}

IMGGRY rot90(IMGGRY a) { return rot90T(a); }
IMGSHT rot90(IMGSHT a) { return rot90T(a); }
IMGFLT rot90(IMGFLT a) { return rot90T(a); }
IMGCPX rot90(IMGCPX a) { return rot90T(a); }

IMGGRY rot180(IMGGRY a) { return rot180T(a); }
IMGFLT rot180(IMGFLT a) { return rot180T(a); }
IMGCPX rot180(IMGCPX a) { return rot180T(a); }

IMGGRY rot270(IMGGRY a) { return rot270T(a); }
IMGFLT rot270(IMGFLT a) { return rot270T(a); }
IMGCPX rot270(IMGCPX a) { return rot270T(a); }

IMGGRY flipv(IMGGRY a) { return flipvT(a); }
IMGSHT flipv(IMGSHT a) { return flipvT(a); }

IMGFLT centre2origin(IMGFLT a) { return centre2originT(a); }
IMGCPX centre2origin(IMGCPX a) { return centre2originT(a); }
IMGFLT origin2centre(IMGFLT a) { return origin2centreT(a); }
IMGCPX origin2centre(IMGCPX a) { return origin2centreT(a); }

IMGFLT subimg(IMGFLT a, int l, int c, int p, int q, char mode) {
  int64_t r0, c0, nr, nk;
  // Every mode reduces to a top-left corner (r0, c0) and a size nr x nk, kept in 64 bits. For 'l'
  // with l = 9 and p = 4, the cut holds rows 6..9.
  switch (mode) {
    case 'i':
      r0 = l;
      c0 = c;
      nr = int64_t(p) - l + 1;
      nk = int64_t(q) - c + 1;
      break;
    case 'u':
      r0 = l;
      c0 = c;
      nr = p;
      nk = q;
      break;
    case 'l':
      r0 = int64_t(l) - p + 1;
      c0 = int64_t(c) - q + 1;
      nr = p;
      nk = q;
      break;
    default:
      return IMGFLT(0, 0);
  }
  // Empty or inverted sizes are fatal. A size past maxint32 is reported as an allocation failure.
  if (nr <= 0 || nk <= 0) fatalError("Erro: nl ou nc nao-positivo", "");
  if (nr > maxint32 || nk > maxint32) fatalError(IMGFLT::msgaloca, "");
  IMGFLT r(static_cast<int>(nr), static_cast<int>(nk));
  // columns of the cut that fall inside a: [j0, j1)
  const int64_t j0 = std::min(nk, std::max<int64_t>(0, -c0));
  const int64_t j1 = std::max(j0, std::min(nk, int64_t(a.nc) - c0));
  for (int i = 0; i < r.nl; i++) {
    FLT* d = r.lin[i];
    const int64_t si = r0 + i;
    if (si < 0 || si >= a.nl || !a.buf) {
      std::fill(d, d + r.nc, a.fundo);
      continue;
    }
    const FLT* s = a.lin[si];
    std::fill(d, d + j0, a.fundo);
    for (int64_t j = j0; j < j1; j++) d[j] = s[c0 + j];
    std::fill(d + j1, d + r.nc, a.fundo);
  }
  return r;
}

IMGBIN padcentre(IMGBIN a, int nl, int nc, bool v) {
  if (nl < a.nl || nc < a.nc) fatalError("Erro: Saida menor que entrada", "");
  IMGBIN r(nl, nc);
  // Floor division puts the smaller margin first. With nl = 7 and a.nl = 4, ol = 1, so a fills
  // rows 1..4.
  const int64_t ol = (int64_t(nl) - a.nl) / 2, oc = (int64_t(nc) - a.nc) / 2;
  bitfill(r, [&](int l, int c) {
    const int64_t sl = l - ol, sc = c - oc;
    return (sl >= 0 && sl < a.nl && sc >= 0 && sc < a.nc) ? bitat(a, int(sl), int(sc)) : v;
  });
  return r;
}

IMGCPX zeropad(IMGCPX a, int nl, int nc) {
  IMGCPX r(nl, nc);
  if (r.buf && a.buf) {
    // Only the overlap of the two sizes is copied. The rest of r stays as its constructor left it.
    const int ml = std::min(a.nl, nl), mc = std::min(a.nc, nc);
    for (int i = 0; i < ml; i++) std::copy(a.lin[i], a.lin[i] + mc, r.lin[i]);
  }
  return r;
}
