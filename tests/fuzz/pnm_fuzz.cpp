// The six PNM readers, plain and raw PBM, PGM and PPM; each one refuses the
// magic of the others at once.
#include "image/formats/pnm.h"
#include "tests/fuzz/fuzzutil.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace fuzz;
  MemFile f(data, size);
  guarded([&] { IMGBIN img; lepbmt(img, f.nome()); confere(img); });
  guarded([&] { IMGBIN img(2, 40); lepbmb(img, f.nome()); confere(img); });
  guarded([&] { IMGGRY img; lepgmt(img, f.nome()); confere(img); });
  guarded([&] { IMGGRY img(3, 3); lepgmb(img, f.nome()); confere(img); });
  guarded([&] { IMGCOR img; leppmt(img, f.nome()); confere(img); });
  guarded([&] { IMGCOR img; leppmb(img, f.nome()); confere(img); });
  return 0;
}
