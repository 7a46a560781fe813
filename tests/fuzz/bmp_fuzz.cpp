// The 1-bit BMP reader.
#include "image/formats/bmp.h"
#include "tests/fuzz/fuzzutil.h"

// Reads into an empty image; ending through fatalError is a result, not a finding.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace fuzz;
  MemFile f(data, size);
  guarded([&] { IMGBIN img; LeBmp(img, f.nome()); confere(img); });
  return 0;
}
