// Helpers of the image file tests: sample images, comparisons, a small
// independent reader of the raw PNM files that netpbm writes, and running
// the external tools.
#pragma once
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "image/formats/formats.h"
#include "tests/testutil.h"

namespace fmtt {

// A fresh scratch folder, removed when the test program ends. Unlike
// scratchdir(), a death-test child that exits does not remove it.
inline std::string pasta() {
  struct Pastas {
    pid_t dono = getpid();
    std::vector<std::string> v;
    ~Pastas() {
      if (getpid() == dono)
        for (const auto& p : v) runshell("rm -rf '" + p + "'");
    }
  };
  static Pastas pastas;
  const char* t = getenv("TMPDIR");
  std::string tmpl = std::string(t && *t ? t : "/tmp") + "/quillmar-fmt-XXXXXX";
  std::vector<char> b(tmpl.begin(), tmpl.end());
  b.push_back(0);
  if (!mkdtemp(b.data())) abort();
  pastas.v.push_back(b.data());
  return b.data();
}

// Patterned images whose every pixel differs from its neighbours.
inline IMGGRY cinza(int nl, int nc, int sem = 0) {
  IMGGRY g(nl, nc);
  for (int l = 0; l < nl; l++)
    for (int c = 0; c < nc; c++) g.lin[l][c] = BYTE((l * 37 + c * 11 + sem + (l * c) % 7) & 255);
  return g;
}
inline IMGCOR cor(int nl, int nc, int sem = 0) {
  IMGCOR g(nl, nc);
  for (int l = 0; l < nl; l++)
    for (int c = 0; c < nc; c++)
      g.lin[l][c] = COR(BYTE(l * 13 + c + sem), BYTE(c * 29 + 3 * l), BYTE((l ^ c) * 7 + sem));
  return g;
}
inline IMGBIN bin(int nl, int nc, int sem = 0) {
  IMGBIN b(nl, nc);
  for (int l = 0; l < nl; l++)
    for (int c = 0; c < nc; c++) b(l, c) = ((l * 5 + c * 3 + sem) % 7) < 3;
  return b;
}

template <class I>
::testing::AssertionResult iguais(const I& a, const I& b) {
  if (a.nl != b.nl || a.nc != b.nc)
    return ::testing::AssertionFailure() << "size " << a.nl << "x" << a.nc << " vs " << b.nl << "x" << b.nc;
  for (int l = 0; l < a.nl; l++)
    for (int c = 0; c < a.nc; c++)
      if (!(a(l, c) == b(l, c))) return ::testing::AssertionFailure() << "pixel (" << l << "," << c << ")";
  return ::testing::AssertionSuccess();
}

// The image that a raw PGM (P5), PPM (P6) or PBM (P4) file holds, as netpbm
// writes them (maxval 255); independent of the library.
struct Pnm {
  char tipo = 0;
  int nl = 0, nc = 0;
  std::vector<BYTE> px;  // one byte per sample; PBM: 1 for black
};
inline Pnm lepnm(const std::string& dados) {
  Pnm p;
  size_t pos = 0;
  auto numero = [&]() {
    for (;;) {
      while (pos < dados.size() && isspace((unsigned char)dados[pos])) pos++;
      if (pos >= dados.size() || dados[pos] != '#') break;
      while (pos < dados.size() && dados[pos] != '\n') pos++;
    }
    int v = 0;
    while (pos < dados.size() && isdigit((unsigned char)dados[pos])) v = v * 10 + (dados[pos++] - '0');
    return v;
  };
  if (dados.size() < 2 || dados[0] != 'P') return p;
  p.tipo = dados[1];
  pos = 2;
  p.nc = numero();
  p.nl = numero();
  if (p.tipo != '4') numero();
  pos++;
  if (p.tipo == '4') {
    size_t nb = (size_t(p.nc) + 7) / 8;
    for (int l = 0; l < p.nl; l++)
      for (int c = 0; c < p.nc; c++)
        p.px.push_back(BYTE((BYTE(dados[pos + l * nb + c / 8]) >> (7 - c % 8)) & 1));
  } else {
    p.px.assign(dados.begin() + pos, dados.end());
  }
  return p;
}
inline ::testing::AssertionResult igual(const Pnm& p, const IMGGRY& g) {
  if (p.tipo != '5' || p.nl != g.nl || p.nc != g.nc || p.px.size() != size_t(g.n))
    return ::testing::AssertionFailure() << "P" << p.tipo << " " << p.nl << "x" << p.nc;
  for (int i = 0; i < g.n; i++)
    if (p.px[size_t(i)] != g.buf[i]) return ::testing::AssertionFailure() << "pixel " << i;
  return ::testing::AssertionSuccess();
}
inline ::testing::AssertionResult igual(const Pnm& p, const IMGCOR& g) {
  if (p.tipo != '6' || p.nl != g.nl || p.nc != g.nc || p.px.size() != 3 * size_t(g.n))
    return ::testing::AssertionFailure() << "P" << p.tipo << " " << p.nl << "x" << p.nc;
  for (int i = 0; i < g.n; i++)
    if (p.px[3 * size_t(i)] != g.buf[i].r || p.px[3 * size_t(i) + 1] != g.buf[i].g ||
        p.px[3 * size_t(i) + 2] != g.buf[i].b)
      return ::testing::AssertionFailure() << "pixel " << i;
  return ::testing::AssertionSuccess();
}
inline ::testing::AssertionResult igual(const Pnm& p, const IMGBIN& b) {
  if (p.tipo != '4' || p.nl != b.nl || p.nc != b.nc)
    return ::testing::AssertionFailure() << "P" << p.tipo << " " << p.nl << "x" << p.nc;
  for (int l = 0; l < b.nl; l++)
    for (int c = 0; c < b.nc; c++)
      if ((p.px[size_t(l) * b.nc + c] == 1) == b(l, c)) return ::testing::AssertionFailure() << l << "," << c;
  return ::testing::AssertionSuccess();
}

// Runs a shell command line; fails the test when it does not succeed.
inline void sh(const std::string& cmd) { ASSERT_EQ(runshell(cmd), 0) << cmd; }

// Caps the address space of a death-test child so that a reader which
// allocates from a header it has not checked fails instead of succeeding
// lazily. Left out under AddressSanitizer, which reserves far more.
inline void limitamem() {
#if !defined(__SANITIZE_ADDRESS__)
  struct rlimit r = {size_t(1) << 30, size_t(1) << 30};
  setrlimit(RLIMIT_AS, &r);
#endif
}

}  // namespace fmtt
