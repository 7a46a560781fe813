// Arithmetic and statistics on VETOR<double> and VETOR<CPXD>.
#pragma once
#include "core/matriz.h"
#include "core/types.h"
#include "core/vetor.h"

VETOR<double> operator+(const VETOR<double>& a, const VETOR<double>& b);
VETOR<double> operator-(const VETOR<double>& a, const VETOR<double>& b);
VETOR<double> operator+(double s, const VETOR<double>& a);
VETOR<double> operator*(double s, const VETOR<double>& a);
// Dot product.
double operator*(const VETOR<double>& a, const VETOR<double>& b);
// Lp norm; p = infinito gives the largest absolute value.
double norma(const VETOR<double>& a, double p);
// Divides every element by the sum of the absolute values.
void normL1(VETOR<double>& a);
// Subtracts the mean from every element and returns it.
double tiramedia(VETOR<double>& a);
VETOR<double> centra(VETOR<double> a);
// (a - mean) / (k * stddev), clipped to [-1, 1].
VETOR<double> padroniza(VETOR<double> a, double k);
double traco(const MATRIZ<double>& m);

// For centred x and y with sxx = x.x and syy = y.y.
void regrlinc(const VETOR<double>& x, double sxx, const VETOR<double>& y, double syy, double t, double& rho,
              double& slope);
// Fits x = slope y + intercept.
void regrlin(VETOR<double> x, VETOR<double> y, double t, double& rho, double& slope, double& intercept);
double ssimmv(const VETOR<double>& x, double vx, double mx, const VETOR<double>& y, double vy, double my,
              double alpha, double beta, double gamma);
double ssim(VETOR<double> x, VETOR<double> y, double alpha, double beta, double gamma);

VETOR<double> real(const VETOR<CPXD>& a);
VETOR<double> imag(const VETOR<CPXD>& a);
VETOR<double> abs(const VETOR<CPXD>& a);
VETOR<double> arg(const VETOR<CPXD>& a);
VETOR<CPXD> conj(const VETOR<CPXD>& a);
VETOR<CPXD> operator*(const VETOR<CPXD>& a, const VETOR<CPXD>& b);
// Every (re, im) becomes (modulus, argument), and back.
VETOR<CPXD> cpx2polar(VETOR<CPXD> a);
VETOR<CPXD> polar2cpx(VETOR<CPXD> a);
