// Discrete Fourier transform: the process-wide twiddle table and the mixed-radix
// transform with its forward/inverse, unscaled/unitary wrappers over arrays,
// vectors and complex images.
#pragma once
#include <cstdint>
#include <functional>

#include "core/types.h"
#include "core/vetor.h"
#include "image/image.h"

// Twiddle table: W[k] = exp(2 pi i k / W_n); W_n is 0 exactly when there is no table.
extern CPXD* W;
extern int W_n;

// Makes W the table for length n (0 releases it); does nothing when n == W_n.
void W_init(int n);

// Calls W_init(0) on construction and on destruction; one file-scope instance
// releases the table at exit.
class INITW {
 public:
  INITW();
  ~INITW();
};

// Smallest factor taken first by the transform: 1 for n < 2, 2 for even n,
// else the smallest odd divisor (n itself when n is prime).
int fftfactor(int n);
// The j-th decimated subsequence of x into the j-th block of y:
// y[j m + k] = x[j + k p], j < p, k < m.
void fftsplit(CPXD* x, int p, int m, CPXD* y);
// Combines the n/m transforms of length m held in x into the length-n transform y.
void fftcombine(const CPXD* x, int m, int n, CPXD* y);
// y[k] = sum_j x[j] exp(+2 pi i jk/n), unnormalised. x is overwritten; x and y
// must not overlap; W_n must be a multiple of n.
void fftcore(CPXD* x, int n, CPXD* y);

// Array forms: the result goes to y, x is overwritten.
void fft(CPXD* x, int n, CPXD* y);    // kernel exp(-2 pi i jk/n)
void fftu(CPXD* x, int n, CPXD* y);   // exp(-...), divided by sqrt(n)
void ifft(CPXD* x, int n, CPXD* y);   // exp(+...), divided by n
void ifftu(CPXD* x, int n, CPXD* y);  // exp(+...), divided by sqrt(n)

// Vector forms. fft first pads with zeros or cuts to length m (m < 1: own length).
VETOR<CPXD> fft(VETOR<CPXD> a, int m = 0);
VETOR<CPXD> fftu(VETOR<CPXD> a);
VETOR<CPXD> ifft(VETOR<CPXD> a);
VETOR<CPXD> ifftu(VETOR<CPXD> a);

// Image forms: rows first, then columns; each pass stores single precision.
// fft first re-dimensions to nl x nc keeping the top-left block (nl < 1 or
// nc < 1: own size).
IMGCPX fft(IMGCPX a, int nl = 0, int nc = 0);
IMGCPX fftu(IMGCPX a);
IMGCPX ifft(IMGCPX a);
IMGCPX ifftu(IMGCPX a);

// A plane of complex pixels: nl rows of nc pixels, row l at lin[l]. Its rows
// may lie farther apart than nc pixels: a column then does not fall into the
// same few cache sets on every row.
struct PLANOCPX {
  CPX* const* lin;
  int nl, nc;
};

// fft (unscaled, forward) or ifft of a plane, in place, with hooks for the
// FFT correlations, which fuse their padding, spectrum product and
// extraction into the passes:
//  - zeros0: the rows from zeros0 on hold +0 and are neither read nor need
//    to be set (their results are written or handed over);
//  - colunas(c0, cnt): whether the column pass transforms the batch of
//    columns c0 .. c0 + cnt - 1 (cnt <= FFTLOTE); a skipped batch keeps the
//    row pass's values;
//  - saida(a, s, c0, cnt): when set, the column pass leaves the plane's
//    batch c0 .. c0 + cnt - 1 unwritten and hands its results over instead,
//    row k's at s[k FFTLOTE .. k FFTLOTE + cnt - 1] (the rest of the row
//    holds no result);
//  - destino(c0): when set, the batch's results are written there (nl
//    FFTLOTE pixels, laid out as saida gets them) instead of the plane, and
//    then handed to saida if it is set;
//  - reais, largura: when reais is set, the row pass reads each row l below
//    zeros0 (and nl) as the real values reais[l][0 .. largura - 1] followed
//    by +0, with +0 imaginary parts; the plane need not hold those rows.
// Every transformed value is the one that fft or ifft gives.
constexpr int FFTLOTE = 8;
struct FFTGANCHOS {
  int zeros0 = INT32_MAX;
  std::function<bool(int, int)> colunas;
  std::function<void(const PLANOCPX&, const CPX*, int, int)> saida;
  std::function<CPX*(int)> destino;
  const FLT* const* reais = nullptr;
  int largura = 0;
};
void fftplano(const PLANOCPX& a, bool inversa, const FFTGANCHOS& g);

// Half swaps: centre2origin moves index n/2 to 0, origin2centre moves 0 to n/2.
VETOR<CPXD> centre2origin(VETOR<CPXD> a);
VETOR<CPXD> origin2centre(VETOR<CPXD> a);

