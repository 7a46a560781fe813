// Pixel-wise operators: binary operators between images of one size, scalar
// operators, unary operations, normalisations and bilevel comparisons.
//
// Binary operators fail with "Erro <class>::<operator> - As imagens nao tem o
// mesmo tamanho" when nl or nc differ. Unless noted, the result is a new image
// (centre at the default) whose fundo is the same rule applied to the fundo
// values; "in place" operations change their by-value copy and return it.
#pragma once
#include "image/image.h"

// IMGFLT: a + b, a - b, a * b, a / b; && minimum, || maximum (the right pixel
// unless the left one is strictly smaller / greater).
IMGFLT operator+(const IMGFLT& a, const IMGFLT& b);
IMGFLT operator-(const IMGFLT& a, const IMGFLT& b);
IMGFLT operator*(const IMGFLT& a, const IMGFLT& b);
IMGFLT operator/(const IMGFLT& a, const IMGFLT& b);
IMGFLT operator&&(const IMGFLT& a, const IMGFLT& b);
IMGFLT operator||(const IMGFLT& a, const IMGFLT& b);

IMGDBL operator+(const IMGDBL& a, const IMGDBL& b);
IMGDBL operator-(const IMGDBL& a, const IMGDBL& b);
IMGDBL operator*(const IMGDBL& a, const IMGDBL& b);
IMGDBL operator/(const IMGDBL& a, const IMGDBL& b);

// Complex sum, difference, product and quotient of single-precision complex
// numbers.
IMGCPX operator+(const IMGCPX& a, const IMGCPX& b);
IMGCPX operator-(const IMGCPX& a, const IMGCPX& b);
IMGCPX operator*(const IMGCPX& a, const IMGCPX& b);
IMGCPX operator/(const IMGCPX& a, const IMGCPX& b);

// IMGGRY: add saturates at 255, sub at 0; && minimum, || maximum.
IMGGRY add(const IMGGRY& a, const IMGGRY& b);
IMGGRY sub(const IMGGRY& a, const IMGGRY& b);
IMGGRY operator&&(const IMGGRY& a, const IMGGRY& b);
IMGGRY operator||(const IMGGRY& a, const IMGGRY& b);

// IMGCOR: channel-wise minimum and maximum.
IMGCOR operator&&(const IMGCOR& a, const IMGCOR& b);
IMGCOR operator||(const IMGCOR& a, const IMGCOR& b);

// IMGBIN, a word at a time: exclusive or; and (white where both are white);
// or (white where either is white). fundo words combine the same way. The
// result's fill bits are clear.
IMGBIN operator^(const IMGBIN& a, const IMGBIN& b);
IMGBIN operator&&(const IMGBIN& a, const IMGBIN& b);
IMGBIN operator||(const IMGBIN& a, const IMGBIN& b);

// Bilevel comparisons of the pixels only (fundo and centres ignored); a size
// mismatch is false for == and <, true for !=. a < b: every pixel of a black
// and every pixel of b white.
bool operator==(const IMGBIN& a, const IMGBIN& b);
bool operator!=(const IMGBIN& a, const IMGBIN& b);
bool operator<(const IMGBIN& a, const IMGBIN& b);

// Scalar first. The IMGGRY forms saturate to 0..255 (the product rounds half
// up); the IMGCPX forms work in place.
IMGFLT operator+(double s, const IMGFLT& a);
IMGFLT operator*(double s, const IMGFLT& a);
// The same, formed in a temporary's own block.
IMGFLT operator+(double s, IMGFLT&& a);
IMGFLT operator*(double s, IMGFLT&& a);
IMGDBL operator+(double s, const IMGDBL& a);
IMGDBL operator*(double s, const IMGDBL& a);
IMGGRY operator+(int s, const IMGGRY& a);
IMGGRY operator*(double s, const IMGGRY& a);
IMGCPX operator+(FLT s, IMGCPX a);  // s added to the real part
IMGCPX operator*(FLT s, IMGCPX a);  // both parts times s
IMGCPX operator*(CPX s, IMGCPX a);  // complex product x * s
// In place: g x + o, saturated to 0..255 and rounded half up; fundo kept.
IMGGRY linmap(IMGGRY a, double g, double o);

// Unary operations.
IMGFLT operator-(const IMGFLT& a);
IMGDBL operator-(const IMGDBL& a);
IMGFLT operator~(const IMGFLT& a);  // 1 - x
IMGDBL operator~(const IMGDBL& a);  // 1 - x
IMGGRY operator~(const IMGGRY& a);  // 255 - x
IMGCOR operator~(const IMGCOR& a);  // 255 - c per channel
IMGBIN operator~(const IMGBIN& a);  // bits and fundo inverted; lc, cc kept
IMGFLT sqr(const IMGFLT& a);
IMGFLT sqrt(IMGFLT a);     // in place, fundo kept
IMGFLT abs(IMGFLT a);      // in place, fundo kept
IMGDBL abs(IMGDBL a);      // in place, fundo kept
IMGFLT clipneg(IMGFLT a);  // in place: negative pixels become 0; fundo kept
IMGFLT real(const IMGCPX& a);
IMGFLT imag(const IMGCPX& a);
IMGFLT abs(const IMGCPX& a);   // modulus, scaled by the larger part
IMGFLT arg(const IMGCPX& a);   // atan2(imaginary, real)
IMGCPX conj(const IMGCPX& a);  // fundo (0, 0), not conjugated
IMGCPX polar(IMGCPX a);        // in place: (modulus, angle); fundo kept

// Normalisations.
// In place: the mean (accumulated in double) subtracted from every pixel.
IMGFLT submean(IMGFLT a);
// (x - min) / (max - min) into a new image with fundo 0; a range below
// epsilon returns the argument unchanged. A temporary is normalised in its
// own block.
IMGFLT minmaxnorm(const IMGFLT& a);
IMGFLT minmaxnorm(IMGFLT&& a);
IMGDBL minmaxnorm(const IMGDBL& a);
// 0..255, truncated; a zero range returns the argument unchanged.
IMGGRY minmaxnorm(const IMGGRY& a);
// In place: (x - m + eps) / (2 k s + eps) + 0.5 clipped to [0, 1], with m the
// mean and s the sample standard deviation.
IMGFLT contrastnorm(IMGFLT a, double k);
IMGDBL contrastnorm(IMGDBL a, double k);
// Both parts divided by the largest modulus; below epsilon the argument
// unchanged.
IMGCPX maxabsnorm(const IMGCPX& a);
