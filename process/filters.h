// Spatial convolution, the box mean and the Gaussian blur.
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

// Mean over an nl x nc window; the window of (i, j) starts at row
// i - (nl-1)/2 and column j - (nc-1)/2, so an even side reaches one pixel
// further after the centre than before it.
// metodo 's': a column pass, then a row pass, each rounded (grey) into the
//   argument, which is returned;
// metodo 'n': the whole window at once into a new image.
// borda 'e': the mean of the window's pixels inside the image;
// borda 'x': indices clamped to the edge, divided by the full window length.
// Grey means round as floor(v + 0.5). Any other letter, or a window side below
// 1, returns an image of a's size filled with 0.
IMGGRY boxmean(IMGGRY a, int nl, int nc, char metodo, char borda);
IMGFLT boxmean(IMGFLT a, int nl, int nc, char metodo, char borda);

// Normalised Gaussian of 2 floor(4 sigma) + 1 taps; [1.0] for sigma < 0.25.
VETOR<double> gauss1d(double sigma);
// Square 2-D Gaussian kernel of side 2 floor(4 sigma) + 1 (1 x 1 holding 1 for
// sigma < 0.25), normalised to a unit sum of absolute values; IMG is IMGFLT
// or IMGDBL.
template <class IMG>
IMG gausskernel2d(double sigma);
template <>
IMGFLT gausskernel2d<IMGFLT>(double sigma);
template <>
IMGDBL gausskernel2d<IMGDBL>(double sigma);

// Separable Gaussian blur; for sigma >= 0.25 the result's fundo is 0.5 and the
// row pass reads it outside with 'n'. Smaller sigma returns a unchanged.
IMGFLT gaussblur(IMGFLT a, double sigma, char borda);
IMGDBL gaussblur(IMGDBL a, double sigma, char borda);
// Colour blur with clamped edges; fundo unchanged.
IMGCOR gaussblur(IMGCOR a, double sigma);
// Blur with the 2-D kernel through conv (fundo 0.5 while reading); new image.
IMGFLT gaussblur2d(IMGFLT a, double sigma, char borda);
IMGDBL gaussblur2d(IMGDBL a, double sigma, char borda);
