// Process-wide watermark settings. main writes the size settings once, before
// either road starts; nothing else writes them.
#pragma once

extern int canonsize;    // side of the canonical grid, in cells
extern int tilesize;     // canonsize/2: the grid is 2 x 2 identical tiles
extern int holespacing;  // side of the exclusion square around a hole position
extern int npositions;   // hole positions drawn in one tile
extern int nslots;       // npositions/4: four positions carry one bit
extern int nsync;        // the last nsync slots are synchronisation slots
extern int ndataslots;   // nslots - nsync
extern int nfreebits;    // ndataslots - 16: the largest payload
extern bool debugmode;

// Built-in key shared by sign and verify.
constexpr int sementedefault = 20241;

// Writes the eight size settings of preset "2" or "4".
void setpreset(char pics);
