// Gaussian kernels and blurs.
#pragma once
#include "core/vetor.h"
#include "image/image.h"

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
