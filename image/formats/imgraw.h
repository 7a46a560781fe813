// The library's raw IMG files: a class tag, the element size, nl, nc, lc, cc
// and the pixels as they lie in memory.
#pragma once
#include <string>
#include "image/image.h"

void ImpImg(const IMGSHT& img, std::string nome);
void ImpImg(const IMGFLT& img, std::string nome);
void ImpImg(const IMGDBL& img, std::string nome);
void ImpImg(const IMGCPX& img, std::string nome);

void LeImg(IMGSHT& img, std::string nome);
void LeImg(IMGFLT& img, std::string nome);
void LeImg(IMGDBL& img, std::string nome);
void LeImg(IMGCPX& img, std::string nome);
