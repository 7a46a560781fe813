// Connected components of the black pixels of bilevel images.
#pragma once
#include "image/image.h"

// The black 8-connected components of a with at least n pixels, black on
// white (a new image).
IMGBIN areafilter(const IMGBIN& a, int n);

// One black pixel per black 4-connected component of a, at the centre of the
// component's bounding box (halves rounded down), on white. The result is
// a's block, its fundo white, its centre the default one.
IMGBIN compcentres(IMGBIN a);

// Helpers of the two above, on a grey working copy g (255 white, 0 black not
// yet visited, 64 counted, 128 painted; reads outside give g's fundo).
// floodcount marks the 8-connected black component of (l, c) with 64 and
// returns its size; floodpaint marks the 64-component of (l, c) with 128 and
// sets its pixels to 0 in out.
int floodcount(int l, int c, IMGGRY& g);
void floodpaint(int l, int c, IMGGRY& g, IMGBIN& out);
// Turns the black 4-connected component of (l, c) white in a and returns the
// centre of its bounding box.
void floodcentre(IMGBIN& a, int l, int c, int& lcentre, int& ccentre);
