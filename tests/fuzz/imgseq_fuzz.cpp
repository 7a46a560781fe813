// The multi-frame IMG readers of the three classes.
#include <cstring>

#include "image/formats/imgseq.h"
#include "tests/fuzz/seqfuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace fuzz;
  MemFile f(data, size);
  int32_t n = 0;  // a file of n < 1 frames leaves the sequence as it was
  if (size >= 12) memcpy(&n, data + 8, 4);
  guarded([&] { I3DFLT s; LeImg(s, f.nome()); confereseq(s); });
  guarded([&] {
    I3DSHT s(2, 1, 2);
    s.frames[0].redim(3, 3);
    LeImg(s, f.nome());
    confereseq(s, n >= 1);
  });
  guarded([&] { I3DCPX s; LeImg(s, f.nome()); confereseq(s); });
  return 0;
}
