// Curves, angles and B-splines: pseudo-angles, angles and spherical
// coordinates, differences along closed contours, the uniform B-spline basis
// of degrees 1 to 3 and B-spline curves with their derivatives.
//
// Pseudo-angles grow counter-clockwise from the positive x axis (y upward):
// pseudoang4 in [0, 4) from the L1-normalised vector, pseudoang8 in [0, 8)
// from y/x or x/y; the eight compass directions give the multiples of 0.5 and
// of 1. Closed contours read their neighbours periodically.
//
// Curves on n control points c(0..n-1) at t: modo 'n' clamps t to [0, 1],
// 'r' takes t modulo 1. Cubic: u = t (n-3) + 1, k = floor(u), the sum of
// w(u - j) c(j) for j = k-1 .. k+2, terms outside 0..n-1 left out.
#pragma once
#include "core/ponto.h"
#include "core/vetor.h"

double pseudoang4(PONTO2 p);  // NaN when a coordinate is infinite
double pseudoang8(PONTO2 p);  // fatal "Erro: Vetor nulo" for a null vector
double angle2pi(PONTO2 p);
// (r, azimuth in [pi, 3pi), polar angle); zeros for a null vector.
PONTO3 cart2sph3(PONTO3 p);
// (r, azimuth of (p0, p1) in [pi, 3pi), acos(p2/r), acos(p3/r)).
PONTO4 cart2sph4(PONTO4 p);
// (S = L1 norm, pseudoang4 of (p0, p1), 1 - p2/S, 1 - p3/S).
PONTO4 pseudoang4d(PONTO4 p);

// shape := the points (i, v(i)).
void vet2shape(const VETOR<double>& v, VETOR<PONTO2>& shape);
// (p(i+1) - p(i-1)) / 2 and p(i+1) - 2 p(i) + p(i-1) on a closed contour.
VETOR<PONTO2> diff1(const VETOR<PONTO2>& p);
VETOR<PONTO2> diff2(const VETOR<PONTO2>& p);

// Cubic B-spline kernel and its first and second derivatives.
double bs3(double x);
double dbs3(double x);
double d2bs3(double x);
// Kernel of degree 1, 2 or 3; any other degree is fatal.
double bs(double x, int grau);

PONTO2 bspoint(const VETOR<PONTO2>& c, double t, char modo);
// First and second derivatives with respect to t.
PONTO2 bsdiff1(const VETOR<PONTO2>& c, double t, char modo);
PONTO2 bsdiff2(const VETOR<PONTO2>& c, double t, char modo);
// Degree 1, 2 or 3: h = grau/2, u = t (n - 2h - 1) + h, j = k-h .. k+h+1.
PONTO2 bspointg(const VETOR<PONTO2>& c, double t, int grau, char modo);
