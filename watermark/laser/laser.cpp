/*
 * Profile of the laser-print build: ring radius 2, threshold 18, closing 27, minimum correlation
 * 0.08.
 */
#include "watermark/profile.h"

const BuildProfile profile = {"VornBeam", "Laser", 2, 18, false, 244, 27, true, 0.08, 0.29};
