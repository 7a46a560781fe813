// Non-linear (anisotropic) diffusion of double images by explicit steps.
//
// A step writes u + delta into the destination and returns the mean |delta|.
// The flux between neighbours is d g(d, K, modo) with d the neighbour minus
// the pixel. |K| < epsilon copies the source and returns 0, whatever modo.
// The destination may be the source itself.
#pragma once
#include "image/image.h"

// Edge-stopping function: '1' 1/(1 + x^2/K^2), '2' exp(-x^2/(2K^2)),
// 't' (1 - x^2/(5K^2))^2 up to x^2 = 5K^2, 'i' 1, 'd' 1 for |x| < K,
// 'l' 1 - |x|/K for |x| < K, 'f' 1 - 1.2y + 0.2y^2 for y = (0.5507604246 x)^2 / K^2
// up to 1; 0 beyond each range. Another letter ends with "Erro g: modo inexistente".
double g(double x, double K, char modo);

// Four neighbours clamped to the image (a difference across the border is 0),
// delta = dt/4 times the sum of the fluxes.
double diffstepx(const IMGDBL& u, IMGDBL& d, double K, char modo, double dt);
// Only the m neighbours inside the image, delta = dt/m times the sum; a
// pixel with no neighbour keeps its value.
double diffstep(const IMGDBL& u, IMGDBL& d, double K, char modo, double dt);
// Regularised: the derivative-of-Gaussian gradient (sigma) scaled by g of its
// magnitude, delta = dt Divergente of it.
double diffstepreg(const IMGDBL& u, IMGDBL& d, double K, char modo, double dt, double sigma);

// niter steps, each from the previous result. diffuse keeps the image's
// origin and fundo; the others return a new image. niter <= 0 gives a copy.
IMGDBL diffuse(IMGDBL a, int niter, double K, char modo, double dt);
IMGDBL diffusex(IMGDBL a, int niter, double K, char modo, double dt);
// K re-estimated before every step by diffthresh (diffthreshx) with p.
IMGDBL diffuseauto(IMGDBL a, int niter, double p, char modo, double dt);
IMGDBL diffuseautox(IMGDBL a, int niter, double p, char modo, double dt);

// Percentile p of the absolute neighbour differences (rounded to FLT): the
// k-th smallest with k = floor(p n / 100 + 0.5), or n - floor(0.5 - p) for
// p < 0; 0 below the first, 1 beyond the last. diffthresh takes the pairs
// inside the image, diffthreshx both differences of every pixel, clamped.
double diffthresh(const IMGDBL& a, double p);
double diffthreshx(const IMGDBL& a, double p);
