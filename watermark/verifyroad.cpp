#include <malloc.h>

#include <cstdio>
#include <utility>

#include "core/base.h"
#include "core/textfiles.h"
#include "core/vetorbit.h"
#include "image/formats/formats.h"
#include "image/image.h"
#include "watermark/readbit.h"
#include "watermark/roads.h"
#include "watermark/verify.h"

void verifyroad(const char* nomeimg, const char* nomevet, int semente) {
  // Verify allocates and frees work images of up to 64 MB many times over
  // (the FFT planes alone are 32 MB each). Served from the heap and kept
  // there, their pages are faulted in once instead of on every allocation.
  // A scan that is read rather than mapped comes from the heap too, so that
  // the work images after it reuse its pages.
  mallopt(M_MMAP_THRESHOLD, 512 << 20);
  mallopt(M_TRIM_THRESHOLD, 256 << 20);

  // A PGM scan is mapped from its file: verify only reads it, and its pages
  // are then the file's cached ones instead of fresh memory.
  IMGGRY scan;
  readmapped(scan, nomeimg);
  // An empty scan (no rows or no columns) has nothing to verify.
  if (scan.nl < 1 || scan.nc < 1) fatalError("Erro: Imagem vazia", "");
  // The scan is not needed after verify: hand it over rather than copy it.
  VETORBIT bits = verify(std::move(scan), semente);
  imp(bits, nomevet);
  printf("Menor coef-corr=%f  Menor tau=%f\n", mincoef, mintau);
  printf("Media coef-corr=%f  Media tau=%f\n", sumcoef / ncoef, sumtau / ntau);
}
