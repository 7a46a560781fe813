/*
 * Writes and reads bilevel images as 1-bit uncompressed BMP files. The writer puts out a 62-byte
 * header whose two-entry palette is black then white, then the rows bottom-up with each image word
 * stored most significant byte first. The reader accepts only that layout: data at offset 62, a
 * 40-byte info header, one plane, one bit, no compression, positive width and height. It reads
 * every pixel byte straight into the image buffer, then reverses the row order and fixes the byte
 * order in place, inverting bits when palette entry 0 is lighter.
 */
#include "image/formats/bmp.h"

#include <cstdint>
#include <cstdio>
#include <utility>
#include <vector>

#include "core/base.h"
#include "image/formats/arqutil.h"

namespace {

const char* const msgfim = "Erro IMGBIN::LeBmp - Fim inesperado";

// In the file a pixel row is the image row's words, each most significant
// byte first.
inline uint32_t be32(const unsigned char* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}
inline void pbe32(unsigned char* p, uint32_t w) {
  p[0] = (unsigned char)(w >> 24);
  p[1] = (unsigned char)(w >> 16);
  p[2] = (unsigned char)(w >> 8);
  p[3] = (unsigned char)w;
}

// Turns a row that was read as file bytes into image words in place.
inline void linhabe(uint32_t* w, int nwl, uint32_t inv) {
  unsigned char* p = reinterpret_cast<unsigned char*>(w);
  // Word k is read from bytes 4k to 4k+3 before w[k] is stored, so converting in place loses
  // nothing.
  for (int k = 0; k < nwl; k++) w[k] = be32(p + 4 * k) ^ inv;
}

}  // namespace

void ImpBmp(const IMGBIN& img, std::string nome) {
  if (img.nl <= 0 || img.nc <= 0) fatalError("Erro IMGBIN:ImpBmp - Imagem nula ", nome);
  Arquivo f(arq::abre(nome, "wb", "Erro IMGBIN::ImpBmp - abertura de ", "Erro IMGBIN::ImpBmp - Faltou memoria setvbuf"));
  unsigned char h[62] = {0};
  h[0] = 'B';
  h[1] = 'M';
  // Rows are nwl words, already a multiple of 4 bytes, so no padding follows them; 62 bytes of
  // header and palette come first.
  arq::p32(h + 2, uint32_t(62 + int64_t(4) * img.nwl * img.nl));
  arq::p32(h + 10, 62);
  arq::p32(h + 14, 40);
  arq::p32(h + 18, uint32_t(img.nc));
  arq::p32(h + 22, uint32_t(img.nl));
  arq::p16(h + 26, 1);
  arq::p16(h + 28, 1);
  arq::p32(h + 46, 2);
  arq::p32(h + 50, 2);
  h[58] = h[59] = h[60] = 255;  // entry 0 black, entry 1 white
  fwrite(h, 1, sizeof h, f);
  std::vector<unsigned char> linha(size_t(img.nwl) * 4);
  for (int l = img.nl - 1; l >= 0; l--) {
    const uint32_t* w = img.lin[l];
    for (int k = 0; k < img.nwl; k++) pbe32(&linha[4 * size_t(k)], w[k]);
    fwrite(linha.data(), 1, linha.size(), f);
  }
  arq::fechaimp(f, "Erro IMGBIN::ImpBmp - Escrita de ", nome);
}

void LeBmp(IMGBIN& img, std::string nome) {
  Arquivo f(arq::abre(nome, "rb", "Erro IMGBIN::LeBmp - Abertura de ", "Erro IMGBIN::LeBmp - Falta memoria setvbuf"));
  unsigned char h[54];
  size_t lidos = fread(h, 1, sizeof h, f);
  // Tested before the length check, so a non-BMP file is reported as invalid, not as truncated.
  if (lidos < 2 || arq::u16(h) != 0x4D42) fatalError("Erro IMGBIN::LeBmp - BMP invalido", "");
  if (lidos < sizeof h) fatalError(msgfim, "");
  if (arq::u32(h + 10) != 62) fatalError("Erro IMGBIN::LeBmp - ImageDataOffset", "");
  if (arq::u32(h + 14) != 40) fatalError("Erro IMGBIN::LeBmp - HeaderSize", "");
  if (arq::u16(h + 26) != 1) fatalError("Erro IMGBIN::LeBmp - NumberOfImagePlanes", "");
  if (arq::u16(h + 28) != 1) fatalError("Erro IMGBIN::LeBmp - BMP nao-binario", "");
  if (arq::u32(h + 30) != 0) fatalError("Erro IMGBIN::LeBmp - BMP compactado", "");
  const uint32_t cores = arq::u32(h + 46);
  if (cores != 0 && cores != 2) fatalError("Erro IMGBIN::LeBmp - BMP nao-binario", "");
  const uint32_t tamimg = arq::u32(h + 34);
  if (tamimg != 0 && uint64_t(arq::u32(h + 2)) != uint64_t(tamimg) + 62)
    fatalError("Erro IMGBIN::LeBmp - Numero de bytes", "");
  // A top-down BMP has a negative height; neither it nor an empty one is read.
  const int32_t largura = int32_t(arq::u32(h + 18)), altura = int32_t(arq::u32(h + 22));
  if (largura < 1 || altura < 1) fatalError("Erro IMGBIN::LeBmp - BMP invalido", "");

  unsigned char pal[8];
  if (!arq::le(f, pal, sizeof pal)) fatalError(msgfim, "");
  const int cinza0 = (pal[0] + pal[1] + pal[2] + 1) / 3, cinza1 = (pal[4] + pal[5] + pal[6] + 1) / 3;

  // Words per row, rounded up: width 33 needs 2.
  const int nwl = (largura - 1) / 32 + 1;
  const int64_t bytes = int64_t(4) * nwl * altura;
  // Checked before allocating; a stream of unknown size skips the check and relies on the read
  // below.
  if (arq::falta(arq::resta(f), bytes)) fatalError(msgfim, "");
  img.redim(0, 0);
  img.aloca(altura, largura);
  if (!arq::le(f, img.buf, size_t(bytes))) fatalError(msgfim, "");
  f.fecha();

  // Bottom row first in the file; a set bit is always the lighter colour.
  const uint32_t inv = cinza0 > cinza1 ? ~0u : 0u;
  // Converts rows i and j, then swaps them; with nl = 3, rows 0 and 2 swap, row 1 is converted
  // once and the loop stops.
  for (int i = 0, j = img.nl - 1; i <= j; i++, j--) {
    linhabe(img.lin[i], nwl, inv);
    if (i == j) break;
    linhabe(img.lin[j], nwl, inv);
    for (int k = 0; k < nwl; k++) std::swap(img.lin[i][k], img.lin[j][k]);
  }
}
