// Rotation by an angle in degrees about the index origins, with x to the right
// and y upwards: pixel (x, y) of the result reads the source at
// X = u cos t + v sin t, Y = -u sin t + v cos t, (u, v) = (x, y) / f, so a
// positive angle turns the picture counter-clockwise and f > 1 enlarges it.
// Nearest ('n') reads source pixel (floor(X + 0.5), floor(Y + 0.5)); bilinear
// ('b') sums (1-p)(1-q) S(kx, ky) + (1-p) q S(kx, ky+1) + p (1-q) S(kx+1, ky)
// + p q S(kx+1, ky+1) in that order with double weights. Grey values are
// stored as 0 below 0, 255 above 255, else floor(v + 0.5).
#pragma once
#include "image/image.h"

// tamanho 'm': the source's size, origin and fundo; 'a': large enough for the
// whole turned picture (corners mapped forward and rounded); any other letter
// returns a 0 x 0 image. An interpolation letter other than 'n' or 'b' ends
// with "Erro inesperado" at the first pixel. The grey source is read with the
// access mode `modo` (X first, Y second: 'C' and 'X' give the centred
// reading); the others read fundo outside. IMGFLT turns a/180 pi.
IMGGRY rotate(const IMGGRY& a, double angle, char interp, char tamanho, char modo);
IMGFLT rotate(const IMGFLT& a, double angle, char interp, char tamanho);
// Computed in the single-precision complex arithmetic of CPX.
IMGCPX rotate(const IMGCPX& a, double angle, char interp, char tamanho);

// Turns and scales a into d (size and origin kept, every pixel rewritten),
// bilinear. A factor below 1 first shrinks the source by the centred area
// passes and the turn then runs at factor 1: IMGFLT to floor(f n + 0.5) with
// access 'X' (its fundo is lost when the size changes), IMGGRY to ceil(f n)
// with `borda` (fundo kept). The FLT source is then read with `modo`, the grey
// one with `borda` ('C' or 'X'); colour turns each plane as grey (black outside
// with 'C') and d's fundo becomes black. f <= 0 ends with "Erro: Fator<=0.0".
void rotscale(IMGFLT a, IMGFLT& d, double angle, double f, char modo);
void rotscale(IMGGRY a, IMGGRY& d, double angle, double f, char borda);
void rotscale(const IMGCOR& a, IMGCOR& d, double angle, double f, char borda);
