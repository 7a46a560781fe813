/*
 * Writes a bilevel image as "nl, nc," then its pixels row by row, first pixel in the highest bit,
 * packed into 32-bit hexadecimal words, eight words per line. The file-scope accumulator that
 * hexbit fills carries bits from one call to the next.
 */
#include "image/formats/hexdump.h"

#include <cstdint>
#include <cstdio>

#include "core/base.h"
#include "image/formats/arqutil.h"

namespace {
// The word being gathered, its bit count and the words on the current line.
uint32_t palavra = 0;
int nbits = 0;
int nlinha = 0;
}  // namespace

void hexbit(FILE* f, bool bit) {
  palavra = (palavra << 1) | (bit ? 1u : 0u);
  if (++nbits == 32) {
    fprintf(f, "0x%08lx, ", (unsigned long)palavra);
    palavra = 0;
    nbits = 0;
    if (++nlinha == 8) {
      fputc('\n', f);
      nlinha = 0;
    }
  }
}

void ImpHex(const IMGBIN& img, std::string nome) {
  Arquivo f(arq::abre(nome, "wt", "Erro ImpHex - abertura de ", "Erro ImpHex - Faltou memoria setvbuf"));
  nlinha = 0;
  fprintf(f, "%d, %d,\n", img.nl, img.nc);
  int64_t n = 0;
  for (int l = 0; l < img.nl && img.buf; l++)
    for (int c = 0; c < img.nc; c++, n++) hexbit(f, img(l, c));
  // Pads with zero bits to a whole word, so the last word is printed and the accumulator ends
  // empty; for example, 70 pixels take 26 padding bits.
  for (int64_t k = (32 - n % 32) % 32; k > 0; k--) hexbit(f, false);
  arq::fechaimp(f, "Erro ImpHex - Escrita de ", nome);
}
