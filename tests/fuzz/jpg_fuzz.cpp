// The JPEG readers, grey and colour. The readers accept up to 2^28 pixels by
// design, whatever the length of the file (an arithmetic-coded scan of a few
// zero bytes decodes to a whole 45000 x 2000 page): the colour read, which
// takes the same decoder path, is left for images of up to 2^24 pixels, so
// that one input stays within the fuzzer's malloc limit and timeout.
#include "image/formats/jpg.h"
#include "tests/fuzz/fuzzutil.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace fuzz;
  MemFile f(data, size);
  int64_t pixels = 0;
  guarded([&] {
    IMGGRY img;
    LeJpg(img, f.nome());
    confere(img);
    pixels = img.n;
  });
  if (pixels <= (int64_t(1) << 24))
    guarded([&] { IMGCOR img; LeJpg(img, f.nome()); confere(img); });
  return 0;
}
