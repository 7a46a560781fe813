/*
 * Reads the document and the payload bits, puts a 16-bit length header in front of them, signs the
 * image and writes the result.
 */
#include <utility>

#include "core/base.h"
#include "core/textfiles.h"
#include "core/vetorbit.h"
#include "image/formats/formats.h"
#include "image/image.h"
#include "watermark/roads.h"
#include "watermark/sign.h"

void signroad(const char* nomeimg, const char* nomevet, const char* nomeout, int tamegpos,
              int tamegneg, int tamfuropos, int tamfuroneg, int semente) {
  IMGBIN img;
  LeArq(img, nomeimg);
  VETORBIT payload(0);
  le(payload, nomevet);
  const int count = payload.n;
  // 65535 is the largest count that the 16-bit header can hold.
  if (count > 65535) fatalError("Erro: Numero de bits muito grande", "");

  // 16-bit length, least significant bit first, then the payload.
  VETORBIT bits(count + 16);
  // For example, a count of 5 gives header bits 1,0,1,0,0, and then zeros for the remaining bits.
  for (int i = 0; i < 16; i++) bits(i) = ((count >> i) & 1) != 0;
  for (int k = 0; k < count; k++) bits(16 + k) = payload(k);

  IMGBIN marked = sign(std::move(img), std::move(bits), tamegpos, tamegneg, tamfuropos, tamfuroneg, semente);
  ImpArq(marked, nomeout);
}
