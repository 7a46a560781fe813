// The JPEG readers, grey and colour. The colour read is left out for images
// whose colour block would pass the fuzzer's malloc limit: the readers accept
// up to 2^28 pixels by design, whatever the length of the file.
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
  if (pixels <= (int64_t(1) << 27))
    guarded([&] { IMGCOR img; LeJpg(img, f.nome()); confere(img); });
  return 0;
}
