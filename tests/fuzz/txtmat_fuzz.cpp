// The text matrix readers of the seven image classes.
#include "image/formats/txtmat.h"
#include "tests/fuzz/fuzzutil.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::MemFile f(data, size);
  fuzz::cadaclasse<IMGBIN, IMGGRY, IMGCOR, IMGSHT, IMGFLT, IMGDBL, IMGCPX>(
      [&](auto& img) { LeTxt(img, f.nome()); });
  return 0;
}
