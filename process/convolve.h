// Spatial convolution: same-size 2-D, separable, along rows or columns, and
// full-size convolution and correlation.
//
// A 1-D kernel of n taps K[0..n-1] is applied as a true convolution:
// out(r) = sum over k of K[k] * in(r + (n - 1 - n/2) - k), so an odd kernel
// 2b+1 is centred on tap b and an even one on tap n/2 - 1. Sums run from 0 in
// tap order in double precision and are rounded to the pixel type on storing.
//
// `borda` is the access mode of every read of the filtered image ('x' clamps,
// 'n' reads fundo outside, 'r' wraps, 'e' makes a read outside fatal, ...).
#pragma once
#include "core/vetor.h"
#include "image/image.h"

// Same-size 2-D convolution; the kernel's (lc, cc) tap weighs a(r, c):
// out(r, c) = sum k(i, j) * a(r + k.lc - i, c + k.cc - j). New image.
IMGFLT conv(IMGFLT a, IMGFLT k, char borda);
IMGDBL conv(IMGDBL a, IMGDBL k, char borda);

// Rows, then columns with the same kernel, in place; fundo and centre kept.
// The work image between the passes has fundo 0.
IMGFLT convsep(IMGFLT a, VETOR<double> k, char borda);
IMGDBL convsep(IMGDBL a, VETOR<double> k, char borda);
// Colour: indices clamped to the edge, each channel rounded to 0..255.
IMGCOR convsep(IMGCOR a, VETOR<double> k);

// Along each row (convx) or each column (convy); new image.
IMGFLT convx(IMGFLT a, VETOR<double> k, char borda);
IMGDBL convx(IMGDBL a, VETOR<double> k, char borda);
IMGFLT convy(IMGFLT a, VETOR<double> k, char borda);
IMGDBL convy(IMGDBL a, VETOR<double> k, char borda);

// Full-size results of (a.nl + k.nl - 1) x (a.nc + k.nc - 1); reads outside
// either image count as 0. corrfull(IMGCPX) conjugates the kernel; its
// out(k.nl - 1, k.nc - 1) is the correlation at zero shift.
IMGFLT convfull(IMGFLT a, IMGFLT k);
IMGCPX convfull(IMGCPX a, IMGCPX k);
IMGFLT corrfull(IMGFLT a, IMGFLT k);
IMGCPX corrfull(IMGCPX a, IMGCPX k);
