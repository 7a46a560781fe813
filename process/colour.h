// Whole-image colour conversions: channel planes, 4:2:0 images, the Y/Cb/Cr
// and HSI models over whole images and the hue displays. Images come in by
// value; every result is a new image of the default centre and fundo unless
// noted.
#pragma once
#include "image/image.h"

// A colour image from three planes of one size: channel 0 from p0, 1 from p1,
// 2 from p2; lc and cc from p0. Planes of different sizes end the program
// with "Erro iprisma: Dimensoes diferentes".
IMGCOR iprisma(IMGGRY p0, IMGGRY p1, IMGGRY p2);
