// Colour models of single pixels: BT.601 studio-range Y/Cb/Cr, HSI with a hue
// shift in thirds of a turn, the sRGB transfer functions, CIE XYZ with the
// sRGB (D65) primaries, L*a*b* (no division by a reference white) and the
// L*a*b* distance. Results in a COR use channels 0, 1, 2 in the order named.
// Bytes come from round-and-clamp (0..255 scale, to nearest) or from tobyte
// (0..1 scale, truncated).
#pragma once
#include "core/ponto.h"
#include "image/pixel.h"

// v < 0 gives 0, v > 255 gives 255, otherwise floor(v + 0.5).
BYTE roundclamp(double v);

BYTE rgb2y(COR c);
BYTE rgb2cb(COR c);
BYTE rgb2cr(COR c);
COR rgb2ycbcr(COR c);
// The six-digit inverse of the forward matrix: a round trip may move a level.
COR ycbcr2rgb(COR c);

// (H, S, I) of c, the hue turned back by k thirds of a turn.
COR rgb2hsi(COR c, int k);
// r, g, b from (H, S, I), the hue turned forward by k thirds of a turn.
COR hsi2rgb(COR c, int k);
// The red, green and blue chromaticities (summing to 1) that hsi2rgb
// multiplies by 3 I, for hue byte h, saturation byte s and shift k.
void hsichroma(BYTE h, BYTE s, int k, double rgb[3]);
// A byte / 255 rounded to FLT, widened again: the HSI channel values.
inline double unitflt(int x) { return double(FLT(x / 255.0)); }

double srgb2lin(double x);
double lin2srgb(double x);
double labf(double t);

PONTO3 rgb2xyz(COR c);
COR xyz2rgb(PONTO3 xyz);
PONTO3 xyz2lab(PONTO3 xyz);
PONTO3 lab2xyz(PONTO3 lab);
PONTO3 rgb2lab(COR c);
COR lab2rgb(PONTO3 lab);
// Euclidean distance of the two colours in L*a*b*.
double distlab(COR a, COR b);
