// Sign: realises the hole plan of the payload in a bilevel document.
#pragma once
#include "core/vetorbit.h"
#include "image/image.h"

// Places the holes that makeplan plans for bits (header and payload) at the
// nearest pixels that the protection mask allows and stamps them into a copy
// of a: white tamfuropos squares in ink, black tamfuroneg squares on paper.
// Prints the cell size, the failure figure and the hole counts; ends the
// program when 30% or more of the holes found no place.
IMGBIN sign(IMGBIN a, VETORBIT bits, int tamegpos, int tamegneg, int tamfuropos, int tamfuroneg,
            int semente);
