// 1-bit uncompressed BMP files of bilevel images.
#pragma once
#include <string>
#include "image/image.h"

void ImpBmp(const IMGBIN& img, std::string nome);
void LeBmp(IMGBIN& img, std::string nome);
