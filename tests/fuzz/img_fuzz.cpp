// The raw IMG readers of the four classes that have the format, each into an
// empty image and into one of another size.
#include "image/formats/imgraw.h"
#include "tests/fuzz/fuzzutil.h"

namespace {
template <class I>
void le(const fuzz::MemFile& f) {
  fuzz::guarded([&] { I img; LeImg(img, f.nome()); fuzz::confere(img); });
  fuzz::guarded([&] { I img(2, 3); LeImg(img, f.nome()); fuzz::confere(img); });
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::MemFile f(data, size);
  le<IMGSHT>(f);
  le<IMGFLT>(f);
  le<IMGDBL>(f);
  le<IMGCPX>(f);
  return 0;
}
