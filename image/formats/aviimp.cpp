// The AVI writers: one header template per frame format, filled in and
// written with one call, then the frame chunks row by row and the index.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/base.h"
#include "image/formats/arqutil.h"
#include "image/formats/avi.h"

int64_t mult4(int64_t x) { return (x + 3) / 4 * 4; }

namespace {

const int cabcinza = 1276;  // header bytes of the grey file (with its palette)
const int cabcor = 252;

void id4(unsigned char* p, const char* s) { memcpy(p, s, 4); }

// The fixed fields of a header template; `cinza` adds the 1024-byte palette.
void molde(unsigned char* h, bool cinza) {
  const int pal = cinza ? 1024 : 0;
  memset(h, 0, size_t(cabcor + pal));
  id4(h + 0, "RIFF");
  id4(h + 8, "AVI ");
  id4(h + 12, "LIST");
  arq::p32(h + 16, uint32_t(220 + pal));
  id4(h + 20, "hdrl");
  id4(h + 24, "avih");
  arq::p32(h + 28, 56);
  arq::p32(h + 44, 0x810);
  arq::p32(h + 56, 1);
  id4(h + 88, "LIST");
  arq::p32(h + 92, uint32_t(144 + pal));
  id4(h + 96, "strl");
  id4(h + 100, "strh");
  arq::p32(h + 104, 56);
  id4(h + 108, "vids");
  id4(h + 112, "DIB ");
  arq::p32(h + 128, 1000);
  arq::p32(h + 148, 900);
  id4(h + 164, "strf");
  arq::p32(h + 168, uint32_t(40 + pal));
  arq::p32(h + 172, 40);
  arq::p16(h + 184, 1);
  arq::p16(h + 186, cinza ? 8 : 24);
  if (cinza) {
    arq::p32(h + 204, 256);
    arq::p32(h + 208, 256);
    for (int i = 0; i < 256; i++) memset(h + 212 + 4 * i, i, 3);
  }
  unsigned char* t = h + 212 + pal;
  id4(t, "strn");
  arq::p32(t + 4, 20);
  memcpy(t + 8, "AVI Video Stream #1", 20);
  id4(t + 28, "LIST");
  id4(t + 36, "movi");
}

uint32_t satu32(double x) { return x >= 4294967295.0 ? 0xFFFFFFFFu : uint32_t(x); }

// Writes the sequence S, s bytes per pixel; `usframe`, `rate` and `bps` are
// the period, the stream rate and the bytes per second. `pixel` puts the
// bytes of one pixel at its destination.
template <class S, class P>
void impavi(const S& s, const std::string& nome, const char* classe, int bpp, P pixel, double fd) {
  const std::string pre = std::string("Erro ImpAvi(") + classe + ") - ";
  if (s.nl < 1 || s.nc < 1 || s.n < 1) fatalError(pre + "Imagem nula ", nome);
  const bool cinza = bpp == 1;
  if (!cinza && !(fd >= 1)) fatalError(pre + "fd invalido ", nome);
  const int cab = cinza ? cabcinza : cabcor;
  const int64_t r = mult4(int64_t(bpp) * s.nc);
  // The RIFF size, cab + n (c + 24), and every other size field fit 32 bits.
  const int64_t lim = 0xFFFFFFFFll;
  if (r > lim / s.nl || int64_t(s.n) > (lim - cab) / (r * s.nl + 24)) fatalError(pre + "Arquivo muito grande ", nome);
  const int64_t c = r * s.nl;
  const int n = s.n;

  Arquivo f(arq::abre(nome, "wb", (pre + "abertura de ").c_str(), (pre + "Faltou memoria setvbuf").c_str()));
  unsigned char h[cabcinza];
  molde(h, cinza);
  arq::p32(h + 4, uint32_t(cab + n * (c + 8) + 16 * int64_t(n)));
  arq::p32(h + 32, cinza ? 250000u : uint32_t(fd));
  arq::p32(h + 36, cinza ? satu32(2.0 * double(c)) : satu32(std::ceil(1000000.0 * double(c) / fd)));
  arq::p32(h + 48, uint32_t(n));
  arq::p32(h + 60, uint32_t(c));
  arq::p32(h + 64, uint32_t(s.nc));
  arq::p32(h + 68, uint32_t(s.nl));
  arq::p32(h + 132, cinza ? 2000u : uint32_t(1000000000 / int64_t(fd)));
  arq::p32(h + 140, uint32_t(n));
  arq::p32(h + 144, uint32_t(c));
  arq::p16(h + 160, uint32_t(s.nc));
  arq::p16(h + 162, uint32_t(s.nl));
  arq::p32(h + 176, uint32_t(s.nc));
  arq::p32(h + 180, uint32_t(s.nl));
  arq::p32(h + 192, uint32_t(c));
  arq::p32(h + cab - 8, uint32_t((c + 8) * n + 4));
  fwrite(h, 1, size_t(cab), f);

  std::vector<unsigned char> lin;
  try {
    lin.assign(size_t(r), 0);
  } catch (const std::bad_alloc&) {
    fatalError("Erro ImpAvi - Falta memoria", "");
  }
  unsigned char ch[8];
  id4(ch, "00db");
  arq::p32(ch + 4, uint32_t(c));
  for (int i = 0; i < n; i++) {
    fwrite(ch, 1, 8, f);
    const auto& q = s.frames[i];
    const bool inteiro = q.nl >= s.nl && q.nc >= s.nc;  // else the sequence's fundo fills in
    for (int l = s.nl - 1; l >= 0; l--) {
      unsigned char* d = lin.data();
      if (inteiro)
        for (int j = 0; j < s.nc; j++, d += bpp) pixel(d, q.lin[l][j]);
      else
        for (int j = 0; j < s.nc; j++, d += bpp) pixel(d, s(i, l, j));
      fwrite(lin.data(), 1, size_t(r), f);
    }
  }
  id4(ch, "idx1");
  arq::p32(ch + 4, uint32_t(16 * n));
  fwrite(ch, 1, 8, f);
  unsigned char e[16];
  id4(e, "00db");
  arq::p32(e + 4, 0x10);
  arq::p32(e + 12, uint32_t(c));
  for (int i = 0; i < n; i++) {
    arq::p32(e + 8, uint32_t(4 + i * (c + 8)));
    fwrite(e, 1, 16, f);
  }
  arq::fechaimp(f, (pre + "Escrita de ").c_str(), nome);
}

}  // namespace

void ImpAvi(const I3DGRY& s, std::string nome) {
  impavi(s, nome, "I3DGRY", 1, [](unsigned char* d, BYTE v) { d[0] = v; }, 250000);
}

void ImpAvi(const I3DCOR& s, std::string nome) {
  impavi(
      s, nome, "I3DCOR", 3,
      [](unsigned char* d, COR v) {
        d[0] = v.b;
        d[1] = v.g;
        d[2] = v.r;
      },
      double(s.fd));
}

void ImpAvi(const I3DFLT& s, std::string nome) {
  I3DGRY g(s.n, s.nl, s.nc);
  g.fundo = IMGGRY(IMGFLT(1, 1, s.fundo)).buf[0];
  for (int i = 0; i < s.n; i++) g.frames[i] = s.frames[i];
  ImpAvi(g, nome);
}
