// Linear filters: convolution, the box mean and the Gaussian blur.
#pragma once
#include "process/boxmean.h"
#include "process/convolve.h"
#include "process/gaussblur.h"
