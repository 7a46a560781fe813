// The ".vet" payload reader.
#include "core/textfiles.h"
#include "tests/fuzz/fuzzutil.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace fuzz;
  MemFile f(data, size);
  guarded([&] {
    VETORBIT v(0);
    le(v, f.nome());
    // A vector of n bits needs (n - 1)/32 + 1 words, so n = 33 gives 2; an n of 0 or less must
    // leave no words and no buffer.
    exige(v.n <= 0 ? v.nw == 0 && v.v == nullptr : v.nw == (v.n - 1) / 32 + 1 && v.v != nullptr,
          "VETORBIT words out of step with n");
    exige(int64_t(v.n) <= int64_t(size), "more bits than characters");
    unsigned acc = 0;
    for (int i = 0; i < v.nw; i++) acc ^= v.v[i];
    volatile unsigned sink = acc;
    (void)sink;
  });
  return 0;
}
