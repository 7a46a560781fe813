/*
 * Holds the process-wide size settings, initialised for preset "4".
 */
#include "watermark/settings.h"

int canonsize = 1024;
int holespacing = 9;
int npositions = 6144;
int nsync = 150;
int tilesize = canonsize / 2;
// These derived initialisers depend on the order of definitions within this file.
int nslots = npositions / 4;
int ndataslots = nslots - nsync;
int nfreebits = ndataslots - 16;
bool debugmode = false;

// Any pics other than '4' selects the smaller preset; all eight size settings are written
// together.
void setpreset(char pics) {
  if (pics == '4') {
    canonsize = 1024; tilesize = 512; holespacing = 9; npositions = 6144;
    nslots = 1536; nsync = 150; ndataslots = 1386; nfreebits = 1370;
  } else {
    canonsize = 512; tilesize = 256; holespacing = 9; npositions = 1536;
    nslots = 384; nsync = 100; ndataslots = 284; nfreebits = 268;
  }
}
