// JPEG files through libjpeg.
#pragma once
#include <cstdint>
#include <string>
#include "image/image.h"

void ImpJpg(const IMGGRY& img, std::string nome, int qualidade);
void ImpJpg(const IMGCOR& img, std::string nome, int qualidade);
void LeJpg(IMGGRY& img, std::string nome);
void LeJpg(IMGCOR& img, std::string nome);

// Test code only: the largest image the readers accept, in pixels; a larger
// one ends with the image class's allocation message. The start value, 2^28,
// is more than a letter page scanned at 1200 dpi. Returns the previous limit.
int64_t setJpgPixelLimit(int64_t pixels);
