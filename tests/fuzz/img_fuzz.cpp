// The raw IMG readers of the four classes that have the format, each into an
// empty image and into one of another size.
#include "image/formats/imgraw.h"
#include "tests/fuzz/fuzzutil.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::MemFile f(data, size);
  auto le = [&](auto& img) { LeImg(img, f.nome()); };
  fuzz::cadaclasse<IMGSHT, IMGFLT, IMGDBL, IMGCPX>(le);
  fuzz::cadaclasse<IMGSHT, IMGFLT, IMGDBL, IMGCPX>(le, 2, 3);
  return 0;
}
