/*
 * Converts single pixels between RGB and other colour models, each by a closed formula with no
 * shared state. The Y/Cb/Cr functions are affine maps of the bytes. The sRGB, XYZ and Lab
 * functions form a chain, and rgb2lab, lab2rgb and distlab compose its steps. The HSI pair works
 * on FLT-rounded unit values: rgb2hsi takes the hue from an arccos angle, and hsi2rgb rebuilds the
 * channels sector by sector through hsichroma.
 */
#include "image/colourmodel.h"

#include <cmath>

namespace {

const double pi2 = 6.283185307179586;
const double pi3 = 1.0471975511965976;

inline double pmin(double a, double b) { return b < a ? b : a; }

}  // namespace

BYTE roundclamp(double v) { return arred255(v); }

// Example: white gives 16 + 219.859 * 255 / 256 = 235.0002, so 235; black gives 16.
BYTE rgb2y(COR c) { return roundclamp(16 + (65.738 * c.r + 129.057 * c.g + 25.064 * c.b) / 256); }

BYTE rgb2cb(COR c) { return roundclamp(128 + (-37.945 * c.r - 74.494 * c.g + 112.439 * c.b) / 256); }

BYTE rgb2cr(COR c) { return roundclamp(128 + (112.439 * c.r - 94.154 * c.g - 18.285 * c.b) / 256); }

COR rgb2ycbcr(COR c) { return COR(rgb2y(c), rgb2cb(c), rgb2cr(c)); }

COR ycbcr2rgb(COR c) {
  // The offsets are removed and the values scaled by 256 as ints, and the coefficients fold the
  // 1/256 back in. Example: (235, 128, 128) gives y = 56064 and red 0.00454837 * 56064 = 254.9998,
  // so 255.
  const int y = (c.r - 16) * 256, u = (c.g - 128) * 256, v = (c.b - 128) * 256;
  return COR(roundclamp(0.00454837 * y - 2.61173e-8 * u + 0.00623448 * v),
             roundclamp(0.00454837 * y - 0.00153032 * u - 0.00317567 * v),
             roundclamp(0.00454837 * y + 0.00787982 * u - 7.12097e-9 * v));
}

COR rgb2hsi(COR c, int k) {
  const double R = unitflt(c.r), G = unitflt(c.g), B = unitflt(c.b);
  const double s = R + G + B;
  const double I = s / 3;
  double H = 0, S = 0;
  if (!(I < 1e-5)) {
    S = 1 - 3 * pmin(pmin(R / s, G / s), B / s);
    const double D = (R - G) * (R - G) + (R - B) * (G - B);
    // D equals R² + G² + B² - RG - RB - GB, which is never negative and is zero only for greys, so
    // greys keep hue 0.
    if (!(D < 1e-5)) {
      double a = ((2 * R - G - B) / 2) / std::sqrt(D);
      a = a < -1 ? -1 : (a > 1 ? 1 : a);  // never past +-1 after rounding
      const double theta = std::acos(a);
      // acos gives 0..pi, and when blue exceeds green the angle is mirrored to complete the turn.
      // Example: pure blue gives a = -0.5, theta 2pi/3, H 4pi/3.
      H = B / s <= G / s ? theta : pi2 - theta;
    }
  }
  const double h = H - pi2 * k / 3;
  // A single wrap: with k 1, pure red's 0 becomes -2pi/3, plus a turn, so the hue is 2/3.
  const double hue = h >= 0 ? h / pi2 : (h + pi2) / pi2;
  return COR(tobyte(double(FLT(hue))), tobyte(double(FLT(S))), tobyte(double(FLT(I))));
}

void hsichroma(BYTE hb, BYTE sb, int k, double rgb[3]) {
  double h = unitflt(hb) + k / 3.0;
  if (h > 1) h -= 1;
  const double S = unitflt(sb);
  const double m = (1 - S) / 3;
  // A hue exactly on a boundary stays in the lower sector. Example: h0 0 and S 1 give X = (1 + 1 /
  // 0.5) / 3 = 1 and m = 0, so pure red.
  const int sector = h <= 1.0 / 3 ? 0 : (h <= 2.0 / 3 ? 1 : 2);
  const double h0 = sector == 0 ? h : (sector == 1 ? h - 1.0 / 3 : h - 2.0 / 3);
  const double A = pi2 * h0;
  const double X = (1 + S * std::cos(A) / std::cos(pi3 - A)) / 3;
  // Sector 0: red X, blue m; 1: green X, red m; 2: blue X, green m.
  rgb[sector] = X;
  rgb[(sector + 2) % 3] = m;
  rgb[(sector + 1) % 3] = 1 - X - m;
}

COR hsi2rgb(COR c, int k) {
  double p[3];
  hsichroma(c.r, c.g, k, p);
  const double i3 = 3 * unitflt(c.b);
  return COR(tobyte(double(FLT(i3 * p[0]))), tobyte(double(FLT(i3 * p[1]))), tobyte(double(FLT(i3 * p[2]))));
}

double srgb2lin(double x) { return x > 0.04045 ? std::pow((x + 0.055) / 1.055, 2.4) : x / 12.92; }

double lin2srgb(double x) { return x <= 0.0031308 ? 12.92 * x : 1.055 * std::pow(x, 0.4166666666666667) - 0.055; }

double labf(double t) { return t > 0.008856 ? std::pow(t, 0.3333333333333333) : 7.787 * t + 0.13793103448275862; }

namespace {

// r = M p, p as a column.
PONTO3 produto(const double (&M)[3][3], const PONTO3& p) {
  PONTO3 r;
  for (int i = 0; i < 3; i++) r.v[i] = M[i][0] * p.v[0] + M[i][1] * p.v[1] + M[i][2] * p.v[2];
  return r;
}

// For white the rows sum to about (0.9505, 1.0, 1.0890). With no reference white, xyz2lab then
// gives L 100, but a about -8.4 and b about -5.8.
const double rgbxyz[3][3] = {{0.412424, 0.357579, 0.180464},
                             {0.212656, 0.715158, 0.072186},
                             {0.019332, 0.119193, 0.950444}};
// A four-digit inverse of rgbxyz, so a round trip through XYZ may move a level.
const double xyzrgb[3][3] = {{3.2406, -1.5372, -0.4986}, {-0.9689, 1.8758, 0.0415}, {0.0557, -0.204, 1.057}};

double labinv(double t) {
  // The linear branch undoes labf's, since 3 * 0.0428... equals 1 / 7.787 to the digits shown.
  return t > 0.20689655172413793 ? t * t * t : 3 * 0.04280618311533888 * (t - 0.13793103448275862);
}

}  // namespace

PONTO3 rgb2xyz(COR c) {
  const PONTO3 lin(srgb2lin(c.r / 255.0), srgb2lin(c.g / 255.0), srgb2lin(c.b / 255.0));
  return produto(rgbxyz, lin);
}

COR xyz2rgb(PONTO3 xyz) {
  const PONTO3 p = produto(xyzrgb, xyz);
  return COR(tobyte(lin2srgb(p.v[0])), tobyte(lin2srgb(p.v[1])), tobyte(lin2srgb(p.v[2])));
}

PONTO3 xyz2lab(PONTO3 xyz) {
  const double fx = labf(xyz.v[0]), fy = labf(xyz.v[1]), fz = labf(xyz.v[2]);
  return PONTO3(116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz));
}

PONTO3 lab2xyz(PONTO3 lab) {
  const double fy = (lab.v[0] + 16) / 116;
  const double fx = fy + lab.v[1] / 500;
  const double fz = lab.v[2] / (-200) + fy;
  return PONTO3(labinv(fx), labinv(fy), labinv(fz));
}

PONTO3 rgb2lab(COR c) { return xyz2lab(rgb2xyz(c)); }

COR lab2rgb(PONTO3 lab) { return xyz2rgb(lab2xyz(lab)); }

double distlab(COR a, COR b) {
  const PONTO3 p = rgb2lab(a), q = rgb2lab(b);
  const double dl = p.v[0] - q.v[0], da = p.v[1] - q.v[1], db = p.v[2] - q.v[2];
  return std::sqrt(dl * dl + da * da + db * db);
}
