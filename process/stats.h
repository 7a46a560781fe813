// Whole-image statistics, norms, normalisations, integral images, image
// comparisons and the grey-level line fit `ordsim`.
//
// Sums of FLT and double pixels are kept in double. Empty images and zero sums
// give NaN or infinities; nothing is reported.
#pragma once
#include "core/matriz.h"
#include "core/ponto.h"
#include "core/vetor.h"
#include "image/image.h"

// Sum of the pixels over nl x nc (NaN for an empty image).
double mean(const IMGFLT& a);
double mean(const IMGDBL& a);
// Extremes in row-major order: 1e30 / -1e30 (minsht for IMGSHT) when empty.
double min(const IMGFLT& a);
double max(const IMGFLT& a);
SHT max(const IMGSHT& a);
// Sample standard deviation (divided by n - 1).
double stddev(const IMGFLT& a);
double stddev(const IMGDBL& a);
// p = 2: Euclidean; p = infinito: largest |x|; p > 1: (sum |x|^p)^(1/p);
// p = 1: sum |x|; anything else is fatal "Erro: p<1.0".
double pnorm(const IMGFLT& a, double p);

// In place: every pixel divided by the sum of the absolute values.
void normL1(IMGFLT& a);
void normL1(IMGDBL& a);
// In place: scaled by 0.39894228 / s, s the sum of the columns 0 .. nc/2 - 1
// (halfnormx) or of the rows nl/2 + 1 .. nl - 1 (halfnormy).
void halfnormx(IMGFLT& a);
void halfnormx(IMGDBL& a);
void halfnormy(IMGFLT& a);
void halfnormy(IMGDBL& a);
// In place: scaled by 0.39894228 / (sum of the elements 0 .. n/2 - 1).
void halfnorm(VETOR<double>& a);

// Running 2-D sums of the pixels (of their squares), summed modulo 2^32 and
// stored as int, so that box sums taken by differences stay exact. An empty
// image gives a 0 x 0 matrix.
MATRIZ<int> integral(const IMGGRY& a);
MATRIZ<int> integralsq(const IMGGRY& a);

// Pixels only (fundo not compared). Different sizes: == and < false, != true.
// a < b: every pixel of a strictly less than b's.
bool operator==(const IMGGRY& a, const IMGGRY& b);
bool operator!=(const IMGGRY& a, const IMGGRY& b);
bool operator<(const IMGGRY& a, const IMGGRY& b);
// Single-precision comparison: a NaN pixel is never equal.
bool operator==(const IMGFLT& a, const IMGFLT& b);
bool operator!=(const IMGFLT& a, const IMGFLT& b);

// One pixel pair of ordsim with the line it gives.
struct PARPIX {
  PONTOI2 p1, p2;
  double slope = 0, intercept = 0, error = 0;
};

// Best line b = slope a + intercept of the grey levels (scaled to 0..1),
// judged on copies of a and b resized to nl x nc: each of npairs random pixel
// pairs (a local generator seeded with seed) gives a line, whose error is the
// square root of the mean of its K = floor(nl fraction nc + 0.5) smallest
// absolute residuals; the first smallest error wins. A pair of equal grey
// levels in a gives slope 0, intercept 0 and error 1e30.
void ordsim(const IMGGRY& a, const IMGGRY& b, double& slope, double& intercept, double& error, double fraction,
            int nl, int nc, int npairs, int seed);
