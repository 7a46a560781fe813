// Small helpers shared by the image file readers and writers.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

#include "core/base.h"
#include "core/token.h"

namespace arq {

// The library's buffered open (core/base.h), for the image readers and
// writers: Arquivo f(arq::abre(...)).
inline FILE* abre(const std::string& nome, const char* modo, const char* msgabre, const char* msgbuf) {
  return abrearq(nome, modo, msgabre, msgbuf);
}

// Bytes left behind the current position of a regular file; -1 when the
// stream is not a regular file (a pipe or a device), whose size is unknown.
inline int64_t resta(FILE* f) { return bytesleft(f); }

// True when a file with `resta` bytes left cannot hold `precisa` more bytes.
inline bool falta(int64_t resta, int64_t precisa) { return resta >= 0 && precisa > resta; }

// Closes a file that was written; a write error anywhere in it (a full disk,
// an I/O error) ends with `msg` and the name.
void fechaimp(Arquivo& f, const char* msg, const std::string& nome);
void fechaimp(FILE* f, const char* msg, const std::string& nome);

// fread that tells whether all `n` bytes came.
inline bool le(FILE* f, void* p, size_t n) { return n == 0 || fread(p, 1, n, f) == n; }

// Little-endian fields of a header held in memory.
inline uint32_t u16(const unsigned char* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }
inline uint32_t u32(const unsigned char* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline void p16(unsigned char* p, uint32_t v) {
  p[0] = (unsigned char)(v);
  p[1] = (unsigned char)(v >> 8);
}
inline void p32(unsigned char* p, uint32_t v) {
  p[0] = (unsigned char)(v);
  p[1] = (unsigned char)(v >> 8);
  p[2] = (unsigned char)(v >> 16);
  p[3] = (unsigned char)(v >> 24);
}

}  // namespace arq
