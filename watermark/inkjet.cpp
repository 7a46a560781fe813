/*
 * Defines this build's profile constant, which the detector and verify tests read.
 */
#include "watermark/profile.h"

const BuildProfile profile = {"VornJet", "InkJet", 4, 30, true, 214, 35, false, 0.07, 0.36};
