// Uncompressed TGA files: 8-bit grey and 24-bit true colour (read and write),
// 8-bit colour-mapped with a 24-bit palette (read).
#pragma once
#include <string>
#include "image/image.h"

void ImpTga(const IMGCOR& img, std::string nome);  // 24-bit true colour
void imp(const IMGGRY& img, std::string nome);     // 8-bit grey
// 8-bit grey through IMGGRY (IMGSHT clamped to 0..255, IMGFLT and IMGDBL by
// the BYTE rule of the conversions).
void ImpTga(const IMGSHT& img, std::string nome);
void ImpTga(const IMGFLT& img, std::string nome);
void ImpTga(const IMGDBL& img, std::string nome);

void LeTga(IMGCOR& img, std::string nome);   // 24-bit true colour
void LeTga(IMGGRY& img, std::string nome);   // 8-bit grey
void LeTgaI(IMGGRY& img, std::string nome);  // colour-mapped: the indices as grey levels
void LeTgaP(IMGGRY& img, std::string nome);  // colour-mapped: the grey of each palette entry
void LeTgaP(IMGCOR& img, std::string nome);  // colour-mapped: the palette colours
