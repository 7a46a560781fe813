// Font sheet and text.
//
// The sheet `fontimg` is a bilevel image of 10 x 20 glyph cells, 25 rows by
// 19 columns apart, with ink grid lines on rows 0, 25, ..., 250 and columns
// 0, 19, ..., 380. Code k (33..232) has its cell interior (24 x 18) at row
// 25 ((k-33)/20) + 1, column 19 ((k-33) % 20) + 1; the space draws the blank
// cell of code 160 and every code below 32 the dot of code 183. Start-up
// loads the built-in sheet `fontbits` (251 x 381 bits, 1 = paper) and sets
// `fontmargin` to 5.
//
// text draws each character as the (24 - 2m) x (18 - 2m) window that starts m
// rows and columns inside its cell (m = fontmargin), every sheet pixel an
// s x s block: ink pixels write the ink value, paper pixels the paper value
// unless transparent. Characters follow one another to the right with no line
// breaks. Sheet pixels outside the sheet read its background (paper); image
// pixels outside the image put their value into the image's background.
#pragma once
#include <cstdint>
#include <string>
#include "image/image.h"

extern const uint32_t fontbits[2989];
extern IMGBIN fontimg;
extern int fontmargin;

// Restores the built-in sheet and the margin 5.
void resetfont();
// Reads the sheet from an image file (any format LeArq reads, as bilevel),
// sets its background to paper and the margin; the size is not checked.
void setfont(const std::string& nome, int margin);
// Top-left interior pixel of the cell that draws `code`.
void glyphcell(int code, int& row, int& column);

void text(IMGBIN& a, int l, int c, const std::string& s, bool ink, int scale, bool transparent, bool paper);
void text(IMGGRY& a, int l, int c, const std::string& s, BYTE ink, int scale, bool transparent, BYTE paper);
void text(IMGCOR& a, int l, int c, const std::string& s, COR ink, int scale, bool transparent, COR paper);
void text(IMGYUV& a, int l, int c, const std::string& s, COR ink, int scale, bool transparent, COR paper);
