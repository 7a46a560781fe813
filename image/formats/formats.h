// Every image file reader and writer of the 2-D and sequence classes and the
// dispatch.
#pragma once
#include "image/formats/avi.h"
#include "image/formats/bmp.h"
#include "image/formats/dispatch.h"
#include "image/formats/hexdump.h"
#include "image/formats/imgraw.h"
#include "image/formats/imgseq.h"
#include "image/formats/jpg.h"
#include "image/formats/pnm.h"
#include "image/formats/tga.h"
#include "image/formats/txtmat.h"
