// Uncompressed AVI files with one video stream: 8-bit frames with a grey
// palette and 24-bit colour frames. Rows are stored bottom-up, each padded
// with zero bytes to r = mult4(s nc) bytes (s = 1 grey, 3 colour: blue,
// green, red); a frame takes c = r nl bytes in a "00db" chunk; an "idx1"
// index follows the frames. No pad byte follows a chunk of odd size.
#pragma once
#include <cstdint>
#include <string>
#include "image/seq.h"

// x rounded up to a multiple of 4.
int64_t mult4(int64_t x);

// The grey writer's header gives 250000 microseconds per frame and a stream
// rate of 2 frames per second; the colour writer takes both from fd, which
// must be at least 1. A sequence without pixels, or one whose file would
// pass 4 GiB, is refused before the file is created.
void ImpAvi(const I3DGRY& s, std::string nome);
void ImpAvi(const I3DCOR& s, std::string nome);
// Frames converted to grey by the BYTE rule of the conversions.
void ImpAvi(const I3DFLT& s, std::string nome);

// Reads an 8-bit palette file of the grey writer's layout (JUNK chunks
// skipped between the headers, JUNK and strn before the movi list).
void LeAvi(I3DGRY& s, std::string nome);
// Reads a 24-bit file by walking its chunk lists; sets fd from the main
// header, which must agree with the video stream's rate within 1000 us.
void LeAvi(I3DCOR& s, std::string nome);
// LeAvi(I3DGRY) into a temporary, each value divided by 255.
void LeAvi(I3DFLT& s, std::string nome);
