// The values in which VornJet (inkjet prints) and VornBeam (laser prints)
// differ. Each program links exactly one definition of `profile`.
#pragma once

struct BuildProfile {
  const char* name;     // program name in the usage text
  const char* printer;  // printer word in the usage text
  int dist;             // ring radius passed by verify to isolpoints
  int thresh;           // Thresh passed by verify to isolpoints
  bool posmeantest;     // 3 x 3 mean test of a positive dot (mean > 60)
  int negmeanmax;       // a negative dot needs a 3 x 3 mean <= this
  int closing;          // side of the closing square in verify
  bool overlaybimg;     // "_v16.tga" over minmaxnorm of the bit image
  double mincorr;       // minimum accepted correlation
  // A weakest bit (mincoef after the payload) below this brings "Cuidado:
  // Alguns bits podem estar errados". Set from the sweep bench's calibration
  // and the scanning measurements (bench/scanrules.py) just above the weakest
  // bit of every misread that the mincorr test let through, so that it does
  // not lean on the filler check, which a payload filling the preset leaves
  // without slots.
  double weakcoef;
};

extern const BuildProfile profile;
