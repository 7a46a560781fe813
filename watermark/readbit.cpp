/*
 * Reads one slot bit by correlating sixteen local means against a fixed template and accumulates
 * run-wide statistics of how clearly each bit read. peekbit gives the same answer without touching
 * those statistics.
 */
#include "watermark/readbit.h"

#include <cmath>

#include "core/vetarit.h"
#include "core/vetor.h"
#include "watermark/settings.h"

double mincoef = infinito;
double mintau = infinito;
double sumcoef = 0;
int ncoef = 0;
double sumtau = 0;
int ntau = 0;

double localmean(const IMGFLT& img, int l, int c) {
  // With holespacing 9, r is 2 and the square is 5 x 5, 25 pixels.
  const int r = (holespacing + 1) / 4;
  const int lado = 2 * r + 1;
  double s = 0;
  for (int i = l - r; i <= l + r; i++)
    for (int j = c - r; j <= c + r; j++) s += img(i, j);
  return s / (lado * lado);
}

namespace {

// The sixteen samples of the slot (each position in the four tiles), centred.
VETOR<double> samples(const IMGFLT& img, int l0, int c0, int l1, int c1, int l2, int c2, int l3, int c3) {
  const int T = tilesize;
  const int pl[4] = {l0, l1, l2, l3};
  const int pc[4] = {c0, c1, c2, c3};
  VETOR<double> s(16);
  for (int k = 0; k < 4; k++) {
    s(4 * k) = localmean(img, pl[k], pc[k]);
    s(4 * k + 1) = localmean(img, pl[k], pc[k] + T);
    s(4 * k + 2) = localmean(img, pl[k] + T, pc[k]);
    s(4 * k + 3) = localmean(img, pl[k] + T, pc[k] + T);
  }
  return centra(s);
}

VETOR<double> slottemplate() {
  return VETOR<double>(16, 1.0, 1.0, 1.0, 1.0, -1.0, -1.0, -1.0, -1.0, 1.0, 1.0, 1.0, 1.0, -1.0, -1.0, -1.0,
                       -1.0);
}

// A NaN dot, from unreadable samples, reads as 1.
inline bool bitof(double dot) { return dot > 0 || std::isnan(dot); }

}  // namespace

bool readbit(IMGFLT& img, int l0, int c0, int l1, int c1, int l2, int c2, int l3, int c3) {
  const VETOR<double> t = slottemplate();
  const VETOR<double> s = samples(img, l0, c0, l1, c1, l2, c2, l3, c3);
  const double dot = s * t;
  const double tt = t * t;
  const double nt = norma(t, 2);
  // coef is the absolute cosine between the samples and the template, in 0..1.
  double coef = fabs(dot / (nt * norma(s, 2)));
  double tau = fabs((nt * dot * sqrt(double(t.n() - 1))) / norma(tt * s - dot * t, 2));
  // Sixteen equal samples (no dot near the slot) give 0/0: such a read is
  // unreadable, not perfect, and must drag the minimum down.
  if (std::isnan(coef)) {
    coef = 0;
    tau = 0;
  }
  if (coef < mincoef) mincoef = coef;
  if (tau < mintau) mintau = tau;
  sumcoef += coef;
  ncoef += 1;
  // When the samples are exactly proportional to the template, the denominator of tau is 0 and tau
  // is infinite; the limit keeps such reads out of the sum.
  if (tau < 1000) {
    sumtau += tau;
    ntau += 1;
  }
  return bitof(dot);
}

int peekbit(const IMGFLT& img, int l0, int c0, int l1, int c1, int l2, int c2, int l3, int c3) {
  const VETOR<double> s = samples(img, l0, c0, l1, c1, l2, c2, l3, c3);
  // Zero norm means all sixteen samples were equal after centring.
  if (norma(s, 2) == 0) return -1;
  return bitof(s * slottemplate()) ? 1 : 0;
}
