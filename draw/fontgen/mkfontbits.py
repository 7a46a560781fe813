#!/usr/bin/env python3
"""Writes draw/fontbits.cpp, the built-in font sheet of the drawing code.

The glyphs come from the public-domain 5x7 fixed font of the X11 misc fonts
(Debian package xfonts-base, file 5x7.pcf.gz, Unicode encoding). Each cell
takes the font's own bitmap for its code, read by Pillow's PCF reader with no
text shaping, so a glyph such as the soft hyphen (code 173) is kept. The codes
are read as Windows-1252, which equals ISO 8859-1 outside 128..159 and puts
the single quotation marks U+2018 and U+2019 at 145 and 146. Each glyph keeps
the 4 ink columns and 7 rows of its 5x7 box; each pixel becomes a 2x2 block,
so a glyph fills the 8 x 14 window that begins 5 rows and 5 columns inside its
cell. The nine glyphs that use the box's fifth column are redrawn by hand
below in 4 columns.

Sheet: 251 rows x 381 columns, cells of 25 rows x 19 columns with ink grid
lines, the cell of code k (33..232) at cell row (k-33)/20, cell column
(k-33)%20. Codes 127..159 hold a solid 6 x 9 block, except 145 and 146 (the
single quotation marks); 160 is blank. 1 bits are paper.

Usage: mkfontbits.py [--font FILE] [--out FILE] [--check]
  --check compares the output with the existing file and exits 1 on a difference.
"""
import argparse
import os
import sys

ROWS, COLS = 251, 381
PITCH_R, PITCH_C = 25, 19
MARGIN = 5
FIRST, LAST = 33, 232
FONT = "/usr/share/fonts/X11/misc/5x7.pcf.gz"

# Glyphs with ink in the fifth column, redrawn in four.
HAND = {
    0x23: ["....", ".#.#", "####", ".#.#", "####", ".#.#", "...."],  # number sign
    0x24: ["....", ".###", "#.#.", ".###", "..##", "###.", "...."],  # dollar sign
    0x2B: ["....", ".#..", ".#..", "###.", ".#..", ".#..", "...."],  # plus sign
    0xA4: ["....", "#..#", ".##.", ".##.", "#..#", "....", "...."],  # currency sign
    0xA9: [".##.", "#..#", "##.#", "##.#", "##.#", "#..#", ".##."],  # copyright sign
    0xAB: ["....", "....", ".#.#", "#.#.", ".#.#", "....", "...."],  # left guillemet
    0xAE: [".##.", "#..#", "###.", "##.#", "##.#", "#..#", ".##."],  # registered sign
    0xB1: [".#..", ".#..", "###.", ".#..", ".#..", "###.", "...."],  # plus-minus sign
    0xBB: ["....", "....", "#.#.", ".#.#", "#.#.", "....", "...."],  # right guillemet
}


BOX_W, BOX_H, ASCENT = 5, 7, 6  # the font's character box and baseline


def load_font(path):
    """The font's glyph table, indexed by Windows-1252 code."""
    import gzip
    from PIL import PcfFontFile
    opener = gzip.open if path.endswith(".gz") else open
    with opener(path, "rb") as f:
        font = PcfFontFile.PcfFontFile(f, charset_encoding="cp1252")
    # The reader looks a decoded character up by its code point, which is
    # right for a Unicode font whose table starts at U+0000.
    if font.info.get(b"CHARSET_REGISTRY") != b"ISO10646":
        sys.exit("mkfontbits: %s is not a Unicode-encoded font" % path)
    return font.glyph


def has_glyph(code):
    """Whether the cell of code shows a font glyph."""
    return not (127 <= code <= 160) or code in (145, 146)


def bitmap(glyphs, code):
    """The 5x7 box of the font's glyph for code as 7 rows of 5 bools (True = ink)."""
    g = glyphs[code]
    if g is None:
        sys.exit("mkfontbits: the font has no glyph for code %d" % code)
    _, (left, top, right, bottom), _, im = g
    if left < 0 or right > BOX_W or top < -ASCENT or bottom > BOX_H - ASCENT:
        sys.exit("mkfontbits: glyph %d leaves the 5x7 box" % code)
    box = [[False] * BOX_W for _ in range(BOX_H)]
    w, h = im.size
    for y in range(h):
        for x in range(w):
            if im.getpixel((x, y)):
                box[ASCENT + top + y][left + x] = True
    return box


def glyph(glyphs, code):
    """7 rows of 4 bools, or None for a cell without a font glyph."""
    if not has_glyph(code):
        return None
    box = bitmap(glyphs, code)
    wide = any(row[4] for row in box)
    if code in HAND:
        if not wide:
            sys.exit("mkfontbits: glyph %d no longer needs its hand fix" % code)
        return [[c == "#" for c in row] for row in HAND[code]]
    if wide:
        sys.exit("mkfontbits: glyph %d uses the fifth column and has no hand fix" % code)
    if not any(any(r) for r in box):
        sys.exit("mkfontbits: the glyph for code %d is blank" % code)
    return [row[:4] for row in box]


def sheet(glyphs):
    ink = [[False] * COLS for _ in range(ROWS)]
    for r in range(0, ROWS, PITCH_R):
        ink[r] = [True] * COLS
    for c in range(0, COLS, PITCH_C):
        for r in range(ROWS):
            ink[r][c] = True
    for code in range(FIRST, LAST + 1):
        r0 = PITCH_R * ((code - FIRST) // 20) + 1 + MARGIN
        c0 = PITCH_C * ((code - FIRST) % 20) + 1 + MARGIN
        if code == 160:
            continue
        g = glyph(glyphs, code)
        if g is None:  # solid 6 x 9 block, centred in the 8 x 14 window
            for r in range(r0 + 2, r0 + 11):
                for c in range(c0 + 1, c0 + 7):
                    ink[r][c] = True
            continue
        for y in range(7):
            for x in range(4):
                if g[y][x]:
                    for dy in (0, 1):
                        for dx in (0, 1):
                            ink[r0 + 2 * y + dy][c0 + 2 * x + dx] = True
    return ink


def words(ink):
    bits = [0 if ink[r][c] else 1 for r in range(ROWS) for c in range(COLS)]
    bits += [0] * (-len(bits) % 32)
    out = []
    for i in range(0, len(bits), 32):
        w = 0
        for b in bits[i:i + 32]:
            w = (w << 1) | b
        out.append(w)
    return out


def source(ws):
    lines = [
        "// Generated by draw/fontgen/mkfontbits.py from the public-domain 5x7 font",
        "// of the X11 misc fonts (see draw/fontgen/COPYING). Do not edit.",
        '#include "draw/font.h"',
        "",
        "const uint32_t fontbits[%d] = {" % len(ws),
    ]
    for i in range(0, len(ws), 6):
        lines.append("    " + " ".join("0x%08X," % w for w in ws[i:i + 6]))
    lines.append("};")
    return "\n".join(lines) + "\n"


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser()
    ap.add_argument("--font", default=FONT)
    ap.add_argument("--out", default=os.path.join(here, "..", "fontbits.cpp"))
    ap.add_argument("--check", action="store_true")
    a = ap.parse_args()
    text = source(words(sheet(load_font(a.font))))
    if a.check:
        with open(a.out) as f:
            if f.read() != text:
                print("mkfontbits: %s differs from the generated table" % a.out)
                return 1
        return 0
    with open(a.out, "w") as f:
        f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
