// Box mean over a rectangular window.
//
// The window of (i, j) starts at row i - (nl-1)/2 and column j - (nc-1)/2, so
// an even side reaches one pixel further after the centre than before it.
// metodo 's': a column pass, then a row pass, each rounded (grey) into the
//   argument, which is returned;
// metodo 'n': the whole window at once into a new image.
// borda 'e': the mean of the window's pixels inside the image;
// borda 'x': indices clamped to the edge, divided by the full window length.
// Grey means round as floor(v + 0.5). Any other letter, or a window side below
// 1, returns an image of a's size filled with 0.
#pragma once
#include "image/image.h"

IMGGRY boxmean(IMGGRY a, int nl, int nc, char metodo, char borda);
IMGFLT boxmean(IMGFLT a, int nl, int nc, char metodo, char borda);
