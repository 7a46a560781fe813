// The chunk parser of 24-bit AVI files, into an empty sequence and into one
// whose frames it may keep.
#include "image/formats/avi.h"
#include "tests/fuzz/seqfuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace fuzz;
  MemFile f(data, size);
  guarded([&] { I3DCOR s; LeAvi(s, f.nome()); confereseq(s); });
  guarded([&] { I3DCOR s(2, 2, 3); s.frames[1].redim(1, 1); LeAvi(s, f.nome()); confereseq(s); });
  return 0;
}
