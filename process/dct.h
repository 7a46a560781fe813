// Block transforms: the orthonormal DCT-II and its inverse through the FFT,
// the 2-D Walsh-Hadamard transform of square power-of-two images and the
// zig-zag scanning order.
#pragma once
#include "core/ponto.h"
#include "core/vetor.h"
#include "image/image.h"

// X[k] = c_k sum x[n] cos(pi k (2n + 1) / 2N), c_0 = sqrt(1/N), c_k = sqrt(2/N):
// an N-point FFT for even N, 2N points for odd N. An empty vector ends with
// the vector's index message.
VETOR<double> dct(VETOR<double> x);
// The inverse (orthonormal DCT-III).
VETOR<double> idct(VETOR<double> x);
// Every row, then every column, each pass stored in single precision; the
// result keeps a's size, origin and fundo.
IMGFLT dct(IMGFLT a);
IMGFLT idct(IMGFLT a);

// Normalised 2-D Walsh-Hadamard transform of an N x N image, N = 2^M, by
// direct summation; its own inverse. Rows of the kernel follow the bit rule:
// row u has sign (-1)^(sum over b of p_b(u) x_b), p_b(u) the parity of bits
// M-1-b .. M-1 of u (sign changes 0, 1, 2, 3, 5, 4, 7, 6 at N = 8).
IMGFLT walsh(IMGFLT a);

// The nl x nc positions in zig-zag order (JPEG's order generalised), as
// row-major indices or as (row, column). v is re-allocated when its length
// differs; nl < 1 or nc < 1 leaves it empty.
void zigzag(int nl, int nc, VETOR<int>& v);
void zigzag(int nl, int nc, VETOR<PONTOI2>& v);
