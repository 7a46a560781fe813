// The rigid reader of 8-bit AVI files, directly and through LeAvi(I3DFLT).
#include "image/formats/avi.h"
#include "tests/fuzz/seqfuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace fuzz;
  MemFile f(data, size);
  guarded([&] { I3DGRY s(1, 2, 3); s.frames[0].redim(5, 1); LeAvi(s, f.nome()); confereseq(s); });
  guarded([&] { I3DFLT s; LeAvi(s, f.nome()); confereseq(s); });
  return 0;
}
