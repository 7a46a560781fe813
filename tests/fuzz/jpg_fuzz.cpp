// The JPEG readers, grey and colour. The programs accept up to 2^28 pixels
// whatever the length of the file (an arithmetic-coded scan of a few zero
// bytes decodes to a whole 45000 x 2000 page), which takes seconds under the
// sanitizers: the targets that decode JPEG lower the limit to jpgpixels.
#include "image/formats/jpg.h"
#include "tests/fuzz/fuzzutil.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace fuzz;
  static const int64_t programas = setJpgPixelLimit(jpgpixels);
  (void)programas;
  MemFile f(data, size);
  guarded([&] { IMGGRY img; LeJpg(img, f.nome()); confere(img); });
  guarded([&] { IMGCOR img; LeJpg(img, f.nome()); confere(img); });
  return 0;
}
