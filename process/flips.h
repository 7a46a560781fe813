// Exact rearrangements of pixels: quarter and half turns, the upside-down
// flip, the quadrant swaps, cuts and canvases. Every operation returns a new
// image.
#pragma once
#include "image/image.h"

// Quarter turn counter-clockwise (as seen with row 0 at the top): nc x nl,
// out(nc-1-j, i) = in(i, j); the origin moves with its pixel, fundo is copied.
IMGBIN rot90(IMGBIN a);
IMGGRY rot90(IMGGRY a);
IMGSHT rot90(IMGSHT a);
IMGFLT rot90(IMGFLT a);
IMGCPX rot90(IMGCPX a);

// Half turn: out(nl-1-i, nc-1-j) = in(i, j).
IMGBIN rot180(IMGBIN a);
IMGGRY rot180(IMGGRY a);
IMGFLT rot180(IMGFLT a);
IMGCPX rot180(IMGCPX a);

// Quarter turn clockwise: out(j, nl-1-i) = in(i, j).
IMGBIN rot270(IMGBIN a);
IMGGRY rot270(IMGGRY a);
IMGFLT rot270(IMGFLT a);
IMGCPX rot270(IMGCPX a);

// Upside down: out(nl-1-i, j) = in(i, j); lc and cc stay as they were.
IMGBIN flipv(IMGBIN a);
IMGGRY flipv(IMGGRY a);
IMGSHT flipv(IMGSHT a);

// Cyclic shifts by half the size: centre2origin moves (nl/2, nc/2) to (0, 0)
// and sets the origin to (0, 0); origin2centre undoes it and sets the origin
// to (nl/2, nc/2). fundo is the class default.
IMGFLT centre2origin(IMGFLT a);
IMGCPX centre2origin(IMGCPX a);
IMGFLT origin2centre(IMGFLT a);
IMGCPX origin2centre(IMGCPX a);

// A cut of a, reading fundo outside it. mode 'i': corners (l, c) and (p, q),
// both inside the cut; 'u': upper-left corner (l, c) and p x q; 'l':
// lower-right corner (l, c) and p x q. Any other mode gives a 0 x 0 image.
IMGFLT subimg(IMGFLT a, int l, int c, int p, int q, char mode);

// An nl x nc canvas of v with a centred in it (an odd margin leaves its extra
// row or column at the bottom or right).
IMGBIN padcentre(IMGBIN a, int nl, int nc, bool v);

// An nl x nc image of zeros holding the top-left part of a that fits.
IMGCPX zeropad(IMGCPX a, int nl, int nc);
