// Whole-image colour conversions: channel planes, 4:2:0 images, the Y/Cb/Cr
// and HSI models over whole images and the hue displays. Images come in by
// value; every result is a new image of the default centre and fundo unless
// noted. The pixel rules are those of image/colourmodel.h, bit for bit.
#pragma once
#include "image/image.h"

// A colour image from three planes of one size: channel 0 from p0, 1 from p1,
// 2 from p2; lc and cc from p0. Planes of different sizes end the program
// with "Erro iprisma: Dimensoes diferentes".
IMGCOR iprisma(IMGGRY p0, IMGGRY p1, IMGGRY p2);
// r, g and b re-dimensioned to c's size (redim) and given its channels; their
// fundo is not set.
void splitcor(IMGCOR c, IMGGRY& r, IMGGRY& g, IMGGRY& b);
// One channel of every pixel and of fundo.
IMGGRY rchannel(IMGCOR c);
IMGGRY gchannel(IMGCOR c);
IMGGRY bchannel(IMGCOR c);

// 4:2:0 images. Chroma is read and written through img's pixel block,
// bounded: an element outside it is img's fundo. Odd sizes end the program
// in the IMGYUV constructor.
IMGGRY luma(IMGYUV a);
// y gets nl x nc, u and v (nl/2) x (nc/2), each by redim.
void splityuv(IMGYUV a, IMGGRY& y, IMGGRY& u, IMGGRY& v);
// Luma from y, chroma from a; y must have a's size, else "Erro yprisma:
// Dimensoes diferentes".
IMGYUV yprisma(IMGGRY y, IMGYUV a);
// From planes with y.nl = 2 u.nl = 2 v.nl and y.nc = 2 u.nc = 2 v.nc, else the
// same message.
IMGYUV yprisma(IMGGRY y, IMGGRY u, IMGGRY v);
// Luma g, chroma 128.
IMGYUV gry2yuv(IMGGRY g);
// Luma per pixel; chroma of each 2 x 2 block's mean colour (floor(sum/4)).
IMGYUV cor2yuv(IMGCOR c);
// Each chroma sample serves its 2 x 2 block.
IMGCOR yuv2cor(IMGYUV a);

// Every pixel and fundo through the pixel rule of the same name; k is the hue
// shift in thirds of a turn.
IMGCOR rgb2ycbcr(IMGCOR c);
IMGCOR ycbcr2rgb(IMGCOR c);
IMGCOR rgb2hsi(IMGCOR c, int k);
IMGCOR hsi2rgb(IMGCOR c, int k);

// Hue displays of value's (z's) size: hue from the value, full saturation,
// intensity from `intensity` (its fundo outside it). falsecolour maps 0 to
// blue (hue 170) and 1 to red (hue 0), limited to 0..255; phasecolour maps
// the phase over [0, 2 pi) to hue 0..255. A zero value or one that is not a
// number gives black.
IMGCOR falsecolour(IMGGRY intensity, IMGFLT value);
IMGCOR phasecolour(IMGGRY intensity, IMGCPX z);
