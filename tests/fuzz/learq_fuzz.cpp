// Format detection and dispatch: LeArq into each of the seven image classes,
// under the JPEG targets' pixel limit.
#include "image/formats/dispatch.h"
#include "image/formats/jpg.h"
#include "tests/fuzz/fuzzutil.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const int64_t programas = setJpgPixelLimit(fuzz::jpgpixels);
  (void)programas;
  fuzz::MemFile f(data, size);
  fuzz::guarded([&] { TipoImg(f.nome()); });
  fuzz::cadaclasse<IMGBIN, IMGGRY, IMGCOR, IMGSHT, IMGFLT, IMGDBL, IMGCPX>(
      [&](auto& img) { LeArq(img, f.nome()); });
  return 0;
}
