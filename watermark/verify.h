// Verify: reads the payload back from a grey scan of a printed marked page.
// Four stages, each announced on standard output: isolated dots to canonical
// points, registration by auto-correlation, synchronisation with the key's
// pattern by cross-correlation, bit extraction. The build profile chooses the
// detector settings, the closing side, the overlay base and mincorr.
#pragma once
#include "core/vetorbit.h"
#include "image/image.h"

// The payload bits read from scan with the key semente. Every failure is fatal.
VETORBIT verify(IMGGRY scan, int semente);

// The stages, in order.
// Point stage: the detected dots of scan at canonical size, kept inside the
// dense-region mask M (returned too): 0.0 at a point, 1.0 elsewhere.
IMGFLT verifypoints(const IMGGRY& scan, IMGBIN& M);
// Registration: the points of F (inside the mask M) resampled into canonical
// coordinates through the tile period found by auto-correlation. The result
// is N x N (N = canonsize + canonsize/16) with origin (canonsize/32,
// canonsize/32): 0.0 at a registered point, 1.0 elsewhere and outside.
IMGFLT verifyregister(IMGFLT F, const IMGBIN& M);
// Synchronisation and bit extraction on the registered image G.
VETORBIT verifybits(IMGFLT G, int semente);
