// Reading one bit from the registered, smoothed point image, and the read
// statistics kept over every bit read in the run.
#pragma once
#include "image/image.h"

// Read statistics, updated by every readbit call and never reset.
extern double mincoef;  // smallest correlation coefficient (infinito at start)
extern double mintau;   // smallest tau (infinito at start)
extern double sumcoef;  // sum of every coefficient
extern int ncoef;       // number of readbit calls
extern double sumtau;   // sum of the tau values below 1000
extern int ntau;        // number of tau values below 1000

// Mean of the 5 x 5 square (side 2r+1, r = (holespacing+1)/4) centred on
// (l, c); pixels outside the image read its fundo.
double localmean(const IMGFLT& img, int l, int c);

// The bit of the slot whose four positions are (l0, c0) .. (l3, c3): sixteen
// local means (each position in the four tiles) correlated with the template
// (1,1,1,1,-1,-1,-1,-1,1,1,1,1,-1,-1,-1,-1). True when positions 0 and 2 read
// brighter than positions 1 and 3. Updates the read statistics; a slot with
// sixteen equal samples counts with coefficient and tau 0.
bool readbit(IMGFLT& img, int l0, int c0, int l1, int c1, int l2, int c2, int l3, int c3);

// The bit that readbit would return (1 or 0), leaving the read statistics
// alone, or -1 when the sixteen samples are equal (no dot near the slot):
// for checking slots whose values are known.
int peekbit(const IMGFLT& img, int l0, int c0, int l1, int c1, int l2, int c2, int l3, int c3);
