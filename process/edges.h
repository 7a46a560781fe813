// Edge and derivative kernels and the filters built on them.
//
// Kernels are convolved with conv (a true convolution). For a kernel of side
// 2w+1 the tap at row i and column j sits at x = j - w (right) and y = w - i
// (up): the 'x' kernels respond positively to values growing with the column
// index, the 'y' kernels to values growing upwards (towards row 0).
#pragma once
#include "core/matriz.h"
#include "core/vetor.h"
#include "image/image.h"

// Fixed kernels, origin at (1, 1) (Roberts: 2 x 2, origin (0, 0)). A direction
// other than 'x' or 'y' is fatal "Erro <name>: direcao invalido".
IMGFLT laplace8();
IMGFLT laplace4();
IMGFLT sobel(char direcao);
IMGFLT prewitt(char direcao);
IMGFLT sobeld(char direcao);
IMGFLT prewittd(char direcao);
IMGFLT roberts(char direcao);

// Laplacian of the 2-D Gaussian, side 2 floor(3 sigma) + 1, not normalised;
// 1 x 1 holding 0 for sigma <= 0.
IMGFLT lapgauss(double sigma);
// conv of a with lapgauss(sigma), border 'x'.
IMGFLT lapgaussfilter(IMGFLT a, double sigma);

// Derivative along x (y) of the 2-D Gaussian at the tap positions turned
// counter-clockwise by `angle` radians (rotpt); side 2 floor(5 sigma) + 1.
// Scaled so that the taps with x < 0 (y < 0) of the unturned kernel sum to
// 0.39894228, so turning by pi negates the kernel. IMG is IMGDBL or IMGFLT;
// sigma <= 0 is fatal.
template <class IMG>
IMG grnormalx(double sigma, double angle);
template <>
IMGDBL grnormalx<IMGDBL>(double sigma, double angle);
template <>
IMGFLT grnormalx<IMGFLT>(double sigma, double angle);
template <class IMG>
IMG grnormaly(double sigma, double angle);
template <>
IMGDBL grnormaly<IMGDBL>(double sigma, double angle);
template <>
IMGFLT grnormaly<IMGFLT>(double sigma, double angle);

// conv of a with the matching kernel, border 'x'; new image.
IMGDBL grnormalxfilter(IMGDBL a, double sigma, double angle);
IMGFLT grnormalxfilter(IMGFLT a, double sigma, double angle);
IMGDBL grnormalyfilter(IMGDBL a, double sigma, double angle);
IMGFLT grnormalyfilter(IMGFLT a, double sigma, double angle);
// sqrt(gx^2 + gy^2) of the two filters.
IMGDBL gradient(IMGDBL a, double sigma, double angle);
IMGFLT gradient(IMGFLT a, double sigma, double angle);
// Percentile p of the gradient magnitude (angle 0): the b-th smallest with
// b = floor(p n / 100 + 0.5), or n - floor(0.5 - p) for p < 0; 0 below the
// first, 1 beyond the last.
double gradthresh(IMGDBL a, double p, double sigma);

// 1-D derivative of the Gaussian, 2 floor(5 sigma) + 1 taps, its first half
// summing to 0.39894228; sigma must exceed 0.3334.
VETOR<double> normal1(double sigma);
// Divergence of (entx, enty) with y upwards: convx(entx) - convy(enty) with
// normal1(sigma), border 'x'.
IMGDBL Divergente(IMGDBL entx, IMGDBL enty, double sigma);
IMGFLT Divergente(IMGFLT entx, IMGFLT enty, double sigma);

// (x, y) := (x, y) m for a 2 x 2 matrix m; any other size ends with "Inesperado".
void rotpt(double& x, double& y, const MATRIZ<double>& m);
