// PBM, PGM and PPM files, plain (P1, P2, P3) and raw (P4, P5, P6).
#pragma once
#include <cstdio>
#include <string>
#include "image/image.h"

void lepbmt(IMGBIN& img, std::string nome);
void lepbmb(IMGBIN& img, std::string nome);
void lepgmt(IMGGRY& img, std::string nome);
void lepgmb(IMGGRY& img, std::string nome);
void leppmt(IMGCOR& img, std::string nome);
// As lepgmb for a raw PGM of maximum value 255 in a regular file, with the
// pixels mapped from the file (copy on write) instead of read into fresh
// memory; false, with the image untouched, for any other file, which lepgmb
// then reads. A header that lepgmb refuses ends the same way here.
bool mappgmb(IMGGRY& img, const std::string& nome);
void leppmb(IMGCOR& img, std::string nome);

void imppbmt(const IMGBIN& img, std::string nome);
void imppbmb(const IMGBIN& img, std::string nome);
void imppgmt(const IMGGRY& img, std::string nome);
void imppgmb(const IMGGRY& img, std::string nome);
void impppmt(const IMGCOR& img, std::string nome);
void impppmb(const IMGCOR& img, std::string nome);

// Bit helpers of the raw PBM format, most significant bit first: one bit into
// a byte accumulator that is written when full, and the next bit of a file
// (EOF when no byte is left).
void imppbmbit(bool bit, FILE* f);
int lepbmbit(FILE* f);
