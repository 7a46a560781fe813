// Weighted medians.
//
// Window element (k, l) of the IMGGRY weight window w covers image pixel
// (i + k - w.lc, j + l - w.cc) for output pixel (i, j) (no flip). Every window
// element inside the image with weight > 0 counts its sample that many times;
// the output is the lower median, the sample at floor((c - 1)/2) in ascending
// order for a total weight c. A pixel with no weighted sample inside keeps
// its value. Results are new images of the argument's size.
#pragma once
#include "image/image.h"

IMGDBL wmedian(const IMGDBL& a, const IMGGRY& w);
IMGGRY wmedian(const IMGGRY& a, const IMGGRY& w);
// Each channel on its own.
IMGCOR wmedian(const IMGCOR& a, const IMGGRY& w);
// White when the white samples weigh more than the black ones (a tie is black).
IMGBIN wmedian(const IMGBIN& a, const IMGGRY& w);
