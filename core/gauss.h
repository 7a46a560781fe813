// Gaussian densities and their derivatives (s: standard deviation; q: a
// squared distance given directly).
#pragma once

double gaussiana1(double x, double s);
double gaussiana1q(double q, double s);
double dgaussiana1(double x, double s);
double gaussiana2(double r, double s);
double gaussiana2q(double q, double s);
double dgaussiana2x(double x, double y, double s);
double dgaussiana2y(double x, double y, double s);
// Laplacian of the 2-D density.
double lapgaussiana(double r, double s);
double lapgaussianaq(double q, double s);
