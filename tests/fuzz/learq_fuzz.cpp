// Format detection and dispatch: LeArq into each of the seven image classes.
#include "image/formats/dispatch.h"
#include "tests/fuzz/fuzzutil.h"

namespace {
template <class I>
void le(const fuzz::MemFile& f) {
  fuzz::guarded([&] { I img; LeArq(img, f.nome()); fuzz::confere(img); });
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::MemFile f(data, size);
  fuzz::guarded([&] { TipoImg(f.nome()); });
  le<IMGBIN>(f);
  le<IMGGRY>(f);
  le<IMGCOR>(f);
  le<IMGSHT>(f);
  le<IMGFLT>(f);
  le<IMGDBL>(f);
  le<IMGCPX>(f);
  return 0;
}
