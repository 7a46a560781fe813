// Multi-frame IMG files of I3DFLT, I3DSHT and I3DCPX: the sequence tag
// ("I3DFLT*" and the byte 0x1A), n, then n raw IMG records of the frames
// (frame tag, element size, nl, nc, lc, cc, pixels); all int32 little-endian.
// Numbered TGA sequences: frame i of the base name nome goes to "%s%03d.tga".
#pragma once
#include <string>
#include "image/seq.h"

void ImpImg(const I3DFLT& s, std::string nome);
void ImpImg(const I3DSHT& s, std::string nome);
void ImpImg(const I3DCPX& s, std::string nome);

// A file of n < 1 frames leaves the sequence as it was; otherwise it takes
// the file's n, nl and nc (a sequence of those sizes keeps its frames) and
// every frame the file's lc, cc and pixels.
void LeImg(I3DFLT& s, std::string nome);
void LeImg(I3DSHT& s, std::string nome);
void LeImg(I3DCPX& s, std::string nome);

// 24-bit colour frames; 8-bit grey frames (I3DFLT by the BYTE rule of the
// conversions, I3DSHT clamped to 0..255). A name that does not fit 255
// characters is fatal before any file is written.
void ImpSeqTga(const I3DCOR& s, std::string nome);
void ImpSeqTga(const I3DGRY& s, std::string nome);
void ImpSeqTga(const I3DFLT& s, std::string nome);
void ImpSeqTga(const I3DSHT& s, std::string nome);
