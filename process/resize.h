// Resizing by separable resampling: two 1-D passes through an intermediate
// image, the direction with the larger factor first. Enlarging interpolates
// linearly between the two nearest source samples; shrinking averages the
// source samples that fall on each destination sample (bins of
// floor(f r + 0.5), not a box filter).
//
// Centred passes work about each image's origin with x to the right and y
// upwards: (x, y) is pixel (lc - y, cc + x), and destination x reads source
// x / f. They fill every pixel of the destination, which keeps its size,
// origin and fundo. `borda` of the grey forms is 'C' (source fundo outside) or
// 'X' (clamped); the FLT forms pass any access mode to the source unchecked.
// Grey values are stored as 0 below 0, 255 above 255, else floor(v + 0.5).
//
// Anchored passes are corner-aligned: destination row j reads source row j / f,
// the source clamped at its edges. Enlarging interpolates in double and stores
// FLT; shrinking sums in the FLT destination and divides by the bin's count.
#pragma once
#include "image/image.h"

// Along the rows (destination row y from the source row of the same centred y).
void resamplex(const IMGGRY& s, IMGGRY& d, double f, char borda);
void resamplex(const IMGFLT& s, IMGFLT& d, double f, char modo);
// Along the columns.
void resampley(const IMGGRY& s, IMGGRY& d, double f, char borda);
void resampley(const IMGFLT& s, IMGFLT& d, double f, char modo);

// Anchored: along the columns (d keeps s's column count), along the rows.
void stretchy(const IMGFLT& s, IMGFLT& d, double f);
void stretchx(const IMGFLT& s, IMGFLT& d, double f);

// s resampled into d (size, origin and fundo kept), columns scaled by fatx
// and rows by faty about the two origins.
void resize(const IMGGRY& s, IMGGRY& d, double fatx, double faty, char borda);
// floor(fatl nl + 0.5) x floor(fatc nc + 0.5).
IMGFLT resize(IMGFLT a, double fatl, double fatc);
// nl x nc; the same size returns a unchanged.
IMGFLT resize(IMGFLT a, int nl, int nc);
// Through IMGFLT (x / 255); values back truncated (x 255).
IMGGRY resize(IMGGRY a, int nl, int nc);
// Each channel as IMGGRY; fundo black, default origin.
IMGCOR resize(IMGCOR a, int nl, int nc);
