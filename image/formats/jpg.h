// JPEG files through libjpeg.
#pragma once
#include <string>
#include "image/image.h"

void ImpJpg(const IMGGRY& img, std::string nome, int qualidade);
void ImpJpg(const IMGCOR& img, std::string nome, int qualidade);
void LeJpg(IMGGRY& img, std::string nome);
void LeJpg(IMGCOR& img, std::string nome);
