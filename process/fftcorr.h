// Full-size linear correlation and convolution through the FFT at power-of-two
// transform sizes, and the direct sums of vectors.
//
// For sizes n1 and n2 along a dimension the result has n1 + n2 - 1 elements.
// Correlation: element i holds lag s = i - (n2 - 1), the sum over j of
// a[j + s] conj(b[j]) (a is 0 outside); lag 0 sits at n2 - 1. Convolution:
// element i is the sum over j of a[i - j] b[j]. With an empty argument the
// FFT forms return an empty result.
#pragma once
#include "core/types.h"
#include "core/vetor.h"
#include "image/image.h"

IMGFLT xcorrfft(IMGFLT a, IMGFLT b);  // real part of the full correlation
IMGCPX xcorrfft(IMGCPX a, IMGCPX b);
VETOR<CPXD> xcorrfft(VETOR<CPXD> a, VETOR<CPXD> b);

IMGFLT convfft(IMGFLT a, IMGFLT b);  // real part of the full convolution
IMGCPX convfft(IMGCPX a, IMGCPX b);
VETOR<CPXD> convfft(VETOR<CPXD> a, VETOR<CPXD> b);

// Modulus of the inverse transform of the unit-magnitude spectrum whose phase
// is the sum of the phases of a's and b's spectra, over the window that modo
// selects: 'f' full size, 's' a's size, 'v' the fully overlapping part.
IMGFLT phasecorr(IMGFLT a, IMGFLT b, char modo);

// Reorders a circular correlation c so that lag -(n2 - 1) comes first, keeping
// n1 + n2 - 1 elements per dimension.
IMGCPX xcorrshift(IMGCPX c, int nl1, int nc1, int nl2, int nc2);
VETOR<CPXD> xcorrshift(VETOR<CPXD> c, int n1, int n2);

// Direct sums, accumulated in double in the order of b's elements.
VETOR<CPXD> corrfull(VETOR<CPXD> a, VETOR<CPXD> b);  // b conjugated
VETOR<double> corrfull(VETOR<double> a, VETOR<double> b);
VETOR<CPXD> convfull(VETOR<CPXD> a, VETOR<CPXD> b);
VETOR<double> convfull(VETOR<double> a, VETOR<double> b);
