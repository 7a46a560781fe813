// TGA readers: grey, true colour and the three colour-mapped readers.
#include "image/formats/tga.h"
#include "tests/fuzz/fuzzutil.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace fuzz;
  MemFile f(data, size);
  guarded([&] { IMGGRY img; LeTga(img, f.nome()); confere(img); });
  guarded([&] { IMGCOR img; LeTga(img, f.nome()); confere(img); });
  guarded([&] { IMGGRY img; LeTgaI(img, f.nome()); confere(img); });
  guarded([&] { IMGGRY img; LeTgaP(img, f.nome()); confere(img); });
  // This colour image starts at 3 by 5, unlike the default-built images in the other calls, so
  // LeTgaP also runs over a destination that already has a size.
  guarded([&] { IMGCOR img(3, 5); LeTgaP(img, f.nome()); confere(img); });
  return 0;
}
