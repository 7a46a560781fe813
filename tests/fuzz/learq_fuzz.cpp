// Format detection and dispatch: LeArq into each of the seven image classes.
#include "image/formats/dispatch.h"
#include "tests/fuzz/fuzzutil.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::MemFile f(data, size);
  fuzz::guarded([&] { TipoImg(f.nome()); });
  fuzz::cadaclasse<IMGBIN, IMGGRY, IMGCOR, IMGSHT, IMGFLT, IMGDBL, IMGCPX>(
      [&](auto& img) { LeArq(img, f.nome()); });
  return 0;
}
