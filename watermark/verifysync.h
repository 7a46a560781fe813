// The pieces of verify's synchronisation stage: the centred pattern, one
// rotation try's correlation gates, and the check of slots whose values the
// key draws (synchronisation and filler slots).
#pragma once
#include "core/ponto.h"
#include "core/vetor.h"
#include "core/vetorbit.h"
#include "image/image.h"

// A try synchronises only when at least this share of its synchronisation
// slots read the key's values: right tries read all of them on mild scans,
// wrong quarter turns 40 to 75 %.
constexpr double minsyncagree = 0.875;
// More than this share of the filler slots that read a value reading
// another than the key's means the header count was misread: none are off
// on mild scans, about half when the count reads short and payload bits
// fill the filler's place.
constexpr double maxfillerdisagree = 0.25;

// The blurred synchronisation pattern B centred on zero in -0.5 .. 0.5:
// -0.5 + minmaxnorm(B) when B's extremes are opposite (max B = -min B),
// otherwise 0.5 B / max |B|.
IMGFLT centredsync(const IMGFLT& B);

// One rotation try on H against the centred pattern S: the four coefficients
// of the cross-correlation peaks, and whether they and the sides between the
// peaks pass; when they do, (linic, cinic) is the origin of the first tile.
bool synctry(const IMGFLT& H, const IMGFLT& S, double coef[4], int& linic, int& cinic);

// The image the bits are read from: -1 + 2 gaussblur(H), background 0.
IMGFLT bitimage(const IMGFLT& H);

// Of slots s0 .. s1 - 1 of B read at (dl, dc) without touching the read
// statistics: those that read a value (seen; a slot with no dot near it reads
// none) and those that read another value than drawn holds for them (off).
struct SlotAgreement {
  int seen = 0, off = 0;
};
SlotAgreement slotagreement(const IMGFLT& B, const VETOR<PONTOI2>& perm, const VETORBIT& drawn, int s0, int s1,
                            int dl, int dc);
