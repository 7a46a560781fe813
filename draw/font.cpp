#include "draw/font.h"

#include "draw/drawpix.h"
#include "draw/pens.h"
#include "image/bitrows.h"
#include "image/formats/dispatch.h"

using namespace drawpix;

IMGBIN fontimg;
int fontmargin;

namespace {

constexpr int sheetrows = 251, sheetcols = 381;

void loadfont() {
  fontimg.redim(sheetrows, sheetcols);
  fontimg.carregabits(fontbits);
  fontimg.fundo |= 1u;
  fontmargin = 5;
}

// Drawing-unit start-up: the Cartesian pen and the built-in sheet.
struct FontStart {
  FontStart() {
    movetoxy(0, 0);
    loadfont();
  }
} fontstart;

typedef __int128 I128;

// Sheet pixel (r, c) is ink (mode n: outside reads the background bit).
inline bool sheetink(I64 r, I64 c) {
  if (r >= 0 && r < fontimg.nl && c >= 0 && c < fontimg.nc) return !bitat(fontimg, int(r), int(c));
  return (fontimg.fundo & 1u) == 0;
}

// Whether the sheet rectangle rows r1..r2, columns c1..c2 holds ink.
bool anyink(I64 r1, I64 r2, I64 c1, I64 c2) {
  if (r1 > r2 || c1 > c2) return false;
  const I64 nl = fontimg.nl, nc = fontimg.nc;
  if ((r1 < 0 || c1 < 0 || r2 >= nl || c2 >= nc) && (fontimg.fundo & 1u) == 0) return true;
  for (I64 r = r1 < 0 ? 0 : r1; r <= r2 && r < nl; r++)
    for (I64 c = c1 < 0 ? 0 : c1; c <= c2 && c < nc; c++)
      if (!bitat(fontimg, int(r), int(c))) return true;
  return false;
}

// One character: output rows j (0..hs-1) and columns k (0..ws-1) at (l0, c0)
// show sheet pixel (r0 + j/s, k0 + k/s). Returns whether some pixel outside
// the image was written, with the value of the last one in `last`.
template <class I>
bool drawchar(I& a, I128 l0, I128 c0, I64 r0, I64 k0, I128 hs, I128 ws, I64 s,
              typename Ops<I>::V ink, bool transparent, typename Ops<I>::V paper, typename Ops<I>::V& last) {
  const I128 nl = Ops<I>::rows(a), nc = Ops<I>::cols(a);
  auto clip = [](I128 lo, I128 hi, I128 x) { return x < lo ? lo : (x > hi ? hi : x); };
  auto sr = [&](I128 j) { return r0 + I64(j / s); };
  auto sc = [&](I128 k) { return k0 + I64(k / s); };
  // Rows and columns of the block inside the image: [ja, jb) and [ka, kb).
  const I128 ja = clip(0, hs, -l0), jb = clip(ja, hs, nl - l0);
  const I128 ka = clip(0, ws, -c0), kb = clip(ka, ws, nc - c0);
  if (ka < kb)
    for (I128 j = ja; j < jb; j++) {
      const I64 r = sr(j), l = I64(l0 + j);
      // Column k = ka + x; its sheet column advances every s pixels.
      I64 kk = sc(ka), left = s - I64(ka % s);
      for (I64 x = 0, n = I64(kb - ka), c = I64(c0 + ka); x < n; x++, c++) {
        if (sheetink(r, kk))
          Ops<I>::set(a, l, c, ink);
        else if (!transparent)
          Ops<I>::set(a, l, c, paper);
        if (--left == 0) {
          kk++;
          left = s;
        }
      }
    }
  const bool rowsout = ja > 0 || jb < hs, colsout = ka > 0 || kb < ws;
  if (!rowsout && !colsout) return false;
  if (!transparent) {
    // The last outside pixel in row-major order.
    I128 j = hs - 1, k = ws - 1;
    if (!colsout && jb == hs) j = ja - 1;  // only rows above the image lie outside
    if (j >= ja && j < jb && kb == ws) k = ka - 1;  // an inside row: its left part
    last = sheetink(sr(j), sc(k)) ? ink : paper;
    return true;
  }
  // Transparent: only ink is written outside; is there any?
  const I64 rlast = sr(hs - 1), klast = sc(ws - 1);
  bool found = (ja > 0 && anyink(r0, sr(ja - 1), k0, klast)) || (jb < hs && anyink(sr(jb), rlast, k0, klast));
  if (!found && ja < jb) {
    const I64 ra = sr(ja), rb = sr(jb - 1);
    found = (ka > 0 && anyink(ra, rb, k0, sc(ka - 1))) || (kb < ws && anyink(ra, rb, sc(kb), klast));
  }
  if (found) last = ink;
  return found;
}

template <class I>
void text_(I& a, int l, int c, const std::string& str, typename Ops<I>::V ink, int scale, bool transparent,
           typename Ops<I>::V paper) {
  const I64 m = fontmargin, s = scale;
  const I64 h = 24 - 2 * m, w = 18 - 2 * m;
  if (s <= 0 || h <= 0 || w <= 0) return;
  const I128 hs = I128(h) * s, ws = I128(w) * s;
  bool out = false;
  typename Ops<I>::V last = ink;
  for (size_t i = 0; i < str.size() && str[i] != '\0'; i++) {
    int row, col;
    glyphcell((unsigned char)str[i], row, col);
    const I128 c0 = I128(c) + I128(i) * ws;
    out |= drawchar(a, I128(l), c0, row + m, col + m, hs, ws, s, ink, transparent, paper, last);
  }
  if (out) Ops<I>::outside(a, last);
}

}  // namespace

void resetfont() { loadfont(); }

void setfont(const std::string& nome, int margin) {
  LeArq(fontimg, nome);
  fontimg.fundo |= 1u;
  fontmargin = margin;
}

void glyphcell(int code, int& row, int& column) {
  if (code == 32) code = 160;
  if (code < 32) code = 183;
  row = 25 * ((code - 33) / 20) + 1;
  column = 19 * ((code - 33) % 20) + 1;
}

void text(IMGBIN& a, int l, int c, const std::string& s, bool ink, int scale, bool transparent, bool paper) {
  text_(a, l, c, s, ink, scale, transparent, paper);
}
void text(IMGGRY& a, int l, int c, const std::string& s, BYTE ink, int scale, bool transparent, BYTE paper) {
  text_(a, l, c, s, ink, scale, transparent, paper);
}
void text(IMGCOR& a, int l, int c, const std::string& s, COR ink, int scale, bool transparent, COR paper) {
  text_(a, l, c, s, ink, scale, transparent, paper);
}
void text(IMGYUV& a, int l, int c, const std::string& s, COR ink, int scale, bool transparent, COR paper) {
  text_(a, l, c, s, ink, scale, transparent, paper);
}
