/*
 * Reads and writes uncompressed TGA images: 24-bit true colour, 8-bit grey, and 8-bit
 * colour-mapped with a 24-bit palette. Each reader opens the file and lets lecab check the 18-byte
 * header against the expected type and the file's length. It then reads the palette if there is
 * one, fits the image and reads the raster. Last, it flips the rows when the file stores the
 * bottom row first. Writers always emit a top-first header, so rows go out in memory order, with
 * channels swapped between the file's blue, green, red and COR's order.
 */
#include "image/formats/tga.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "core/base.h"
#include "image/formats/arqutil.h"

namespace {

// Reported when a pixel index is at or beyond the palette's entry count.
const char* const msgvetor = "Erro VETOR::operator() - Indice invalido";
const char* const msggrande = "Erro: Imagem muito grande para TGA";

enum class Tipo { cinza, cor, paleta };

struct Msg {
  const char* abre;
  const char* buf;
  const char* formato;
  const char* fim;
};

struct Cab {
  int largura, altura, ncmap;
  bool topo;  // top row first in the file
};

// Reads and checks the 18-byte header, then skips past a palette that is not
// wanted. With `resta` the bytes that the palette and the pixels need are
// compared with what the file holds, so that nothing is allocated for a file
// that is too short. An image without rows or without columns is empty and
// reads as 0 x 0.
Cab lecab(FILE* f, Tipo tipo, int bpp, const Msg& m) {
  unsigned char h[18];
  if (!arq::le(f, h, sizeof h)) fatalError(m.fim, "");
  // Every accepted type needs no image id, a palette start index of 0 and an origin of 0,0.
  const bool comum = h[0] == 0 && arq::u16(h + 3) == 0 && arq::u16(h + 8) == 0 && arq::u16(h + 10) == 0;
  bool ok;
  // Colour-mapped needs map type 1, image type 1, 24-bit entries and 8-bit pixels. The others need
  // no map, type 2 (colour) or 3 (grey), and 24- or 8-bit pixels.
  if (tipo == Tipo::paleta)
    ok = comum && h[1] == 1 && h[2] == 1 && h[7] == 24 && h[16] == 8;
  else
    ok = comum && h[1] == 0 && h[2] == (tipo == Tipo::cor ? 2 : 3) && arq::u16(h + 5) == 0 && h[7] == 0 &&
         h[16] == (tipo == Tipo::cor ? 24 : 8);
  if (!ok) fatalError(m.formato, "");
  Cab c;
  c.largura = int(arq::u16(h + 12));
  c.altura = int(arq::u16(h + 14));
  c.ncmap = tipo == Tipo::paleta ? int(arq::u16(h + 5)) : 0;
  // Either of the bits 0x30 in the descriptor counts as top row first.
  c.topo = (h[17] & 0x30) != 0;
  if (c.largura == 0 || c.altura == 0) c.largura = c.altura = 0;  // empty: read as 0 x 0
  // Example: a 256-entry palette with a 100 x 50 image of 1-byte pixels needs 768 + 5000 = 5768
  // bytes.
  const int64_t precisa = int64_t(3) * c.ncmap + int64_t(c.largura) * c.altura * bpp;
  if (arq::falta(arq::resta(f), precisa)) fatalError(m.fim, "");
  return c;
}

// The palette, red, green, blue per entry (the file holds blue, green, red).
std::vector<COR> lepaleta(FILE* f, int ncmap, const Msg& m) {
  std::vector<BYTE> b(size_t(ncmap) * 3);
  if (!arq::le(f, b.data(), b.size())) fatalError(m.fim, "");
  std::vector<COR> p(static_cast<size_t>(ncmap));
  // Entry i's bytes are blue, green, red, so they are reversed into COR's red, green, blue.
  for (int i = 0; i < ncmap; i++) p[size_t(i)] = COR(b[3 * size_t(i) + 2], b[3 * size_t(i) + 1], b[3 * size_t(i)]);
  return p;
}

// Frees the image and allocates it anew, so that fundo, lc and cc take their
// allocation values.
template <class I>
void realoca(I& img, int nl, int nc) {
  img.redim(0, 0);
  img.aloca(nl, nc);
}

template <class I>
void redimtga(I& img, const Cab& c) {
  // An image of the same size keeps its buffer, fundo, lc and cc; any other size is reallocated.
  if (c.altura != img.nl || c.largura != img.nc) realoca(img, c.altura, c.largura);
}

// A file stored bottom row first is turned upright.
template <class I>
void endireita(I& img, const Cab& c) {
  if (c.topo || img.buf == nullptr) return;
  // Row i swaps with row nl-1-i; with an odd row count the middle row stays where it is.
  for (int i = 0; i < img.nl / 2; i++)
    std::swap_ranges(img.lin[i], img.lin[i] + img.nc, img.lin[img.nl - 1 - i]);
}

void trocarb(IMGCOR& img) {
  // The raw read puts the file's blue into r and its red into b, and this swap restores them.
  for (int i = 0; i < img.n && img.buf; i++) std::swap(img.buf[i].r, img.buf[i].b);
}

void lecinza(IMGGRY& img, const std::string& nome, Tipo tipo, bool pinta, const Msg& m) {
  Arquivo f(arq::abre(nome, "rb", m.abre, m.buf));
  Cab c = lecab(f, tipo, 1, m);
  std::vector<COR> pal;
  if (tipo == Tipo::paleta) pal = lepaleta(f, c.ncmap, m);
  redimtga(img, c);
  // The raster is read straight into img.buf, so the rows must lie contiguous there.
  if (!arq::le(f, img.buf, size_t(c.largura) * size_t(c.altura))) fatalError(m.fim, "");
  f.fecha();
  if (pinta) {
    BYTE cinza[256];
    // Each entry's grey is the rounded mean of its channels: (r,g,b) = (31,20,10) gives
    // (10+20+31+1)/3 = 20. Entries beyond 256 cannot be indexed by a byte, so they are skipped.
    for (int i = 0; i < std::min(c.ncmap, 256); i++) {
      const COR& p = pal[size_t(i)];
      cinza[i] = BYTE((p.b + p.g + p.r + 1) / 3);
    }
    for (int i = 0; i < img.n && img.buf; i++) {
      // An index at or past ncmap stops here before cinza is read, so only filled entries are ever
      // used.
      if (img.buf[i] >= c.ncmap) fatalError(msgvetor, "");
      img.buf[i] = cinza[img.buf[i]];
    }
  }
  endireita(img, c);
}

void cabtga(unsigned char* h, int tipo, int nl, int nc, int bpp) {
  std::fill(h, h + 18, 0);
  h[2] = (unsigned char)tipo;
  arq::p16(h + 12, uint32_t(nc));
  arq::p16(h + 14, uint32_t(nl));
  h[16] = (unsigned char)bpp;
  // 0x20 marks the top row first, which is why the writers send rows in memory order with no flip.
  h[17] = 0x20;
}

}  // namespace

void ImpTga(const IMGCOR& img, std::string nome) {
  Arquivo f(arq::abre(nome, "wb", "Erro IMGCOR::ImpTga - Abertura ", "Erro IMGCOR::ImpTga - Faltou memoria setvbuf"));
  // The header's size fields are 16 bits wide, so larger sides are refused.
  if (img.nc > 65535 || img.nl > 65535) fatalError(msggrande, "");
  unsigned char h[18];
  cabtga(h, 2, img.nl, img.nc, 24);
  fwrite(h, 1, sizeof h, f);
  if (img.buf) {
    std::vector<COR> linha(size_t(img.nc));
    for (int l = 0; l < img.nl; l++) {
      const COR* s = img.lin[l];
      // Each pixel goes out as blue, green, red.
      for (int c = 0; c < img.nc; c++) linha[size_t(c)] = COR(s[c].b, s[c].g, s[c].r);
      fwrite(linha.data(), 3, size_t(img.nc), f);
    }
  }
  arq::fechaimp(f, "Erro IMGCOR::ImpTga - Escrita de ", nome);
}

void imp(const IMGGRY& img, std::string nome) {
  Arquivo f(arq::abre(nome, "wb", "Erro IMGGRY::imp - Abertura de ", "Erro IMGGRY::imp - Faltou memoria setvbuf"));
  if (img.nc > 65535 || img.nl > 65535) fatalError(msggrande, "");
  unsigned char h[18];
  cabtga(h, 3, img.nl, img.nc, 8);
  fwrite(h, 1, sizeof h, f);
  if (img.buf) fwrite(img.buf, 1, size_t(img.n), f);
  arq::fechaimp(f, "Erro IMGGRY::imp - Escrita de ", nome);
}

void ImpTga(const IMGSHT& img, std::string nome) { imp(IMGGRY(img), nome); }
void ImpTga(const IMGFLT& img, std::string nome) { imp(IMGGRY(img), nome); }
void ImpTga(const IMGDBL& img, std::string nome) { imp(IMGGRY(img), nome); }

void LeTga(IMGCOR& img, std::string nome) {
  const Msg m = {"Erro IMGCOR::LeTga - Abertura ", "Erro IMGCOR::LeTga - Faltou memoria setvbuf",
                 "Erro IMGCOR::LeTga - Formato TGA deve ser 24bits sem-palette nao-compactado",
                 "Erro IMGCOR::LeTga - Fim inesperado"};
  Arquivo f(arq::abre(nome, "rb", m.abre, m.buf));
  Cab c = lecab(f, Tipo::cor, 3, m);
  // The image is always reallocated, unlike in the grey readers, so fundo, lc and cc take their
  // allocation values even at the same size.
  realoca(img, c.altura, c.largura);
  if (!arq::le(f, img.buf, size_t(c.largura) * size_t(c.altura) * 3)) fatalError(m.fim, "");
  f.fecha();
  trocarb(img);
  endireita(img, c);
}

void LeTga(IMGGRY& img, std::string nome) {
  const Msg m = {"Erro IMGGRY::LeTga - Abertura de ", "Erro IMGGRY::LeTga - Faltou memoria setvbuf",
                 "Erro IMGGRY::LeTga - Formato TGA deve ser 8bits grayscale sem-palette nao-compactado",
                 "Erro IMGGRY::LeTga - Fim inesperado"};
  lecinza(img, nome, Tipo::cinza, false, m);
}

void LeTgaI(IMGGRY& img, std::string nome) {
  const Msg m = {"Erro IMGGRY::LeTgaI - Abertura de ", "Erro IMGGRY::LeTgaI - Faltou memoria setvbuf",
                 "Erro IMGGRY::LeTgaI - Formato TGA deve ser 8bits com-palette nao-compactado",
                 "Erro IMGGRY::LeTgaI - Fim inesperado"};
  lecinza(img, nome, Tipo::paleta, false, m);
}

void LeTgaP(IMGGRY& img, std::string nome) {
  const Msg m = {"Erro IMGGRY::LeTgaP - Abertura de ", "Erro IMGGRY::LeTgaP - Faltou memoria setvbuf",
                 "Erro IMGGRY::LeTgaP - Formato TGA deve ser 8bits com-palette nao-compactado",
                 "Erro IMGGRY::LeTgaP - Fim inesperado"};
  lecinza(img, nome, Tipo::paleta, true, m);
}

void LeTgaP(IMGCOR& img, std::string nome) {
  const Msg m = {"Erro IMGCOR::LeTgaP - Abertura ", "Erro IMGCOR::LeTgaP - Faltou memoria setvbuf",
                 "Erro IMGCOR::LeTgaP - Formato TGA deve ser 8bits com-palette nao-compactado",
                 "Erro IMGCOR::LeTgaP - Fim inesperado"};
  Arquivo f(arq::abre(nome, "rb", m.abre, m.buf));
  Cab c = lecab(f, Tipo::paleta, 1, m);
  std::vector<COR> pal = lepaleta(f, c.ncmap, m);
  // The indices are read into their own buffer before redimtga, so a file that ends early fails
  // before img is touched.
  std::vector<BYTE> ind(size_t(c.largura) * size_t(c.altura));
  if (!arq::le(f, ind.data(), ind.size())) fatalError(m.fim, "");
  f.fecha();
  redimtga(img, c);
  for (int i = 0; i < img.n && img.buf; i++) {
    if (ind[size_t(i)] >= c.ncmap) fatalError(msgvetor, "");
    // Each index picks its palette colour; an index at or past ncmap stops with msgvetor.
    img.buf[i] = pal[ind[size_t(i)]];
  }
  endireita(img, c);
}
