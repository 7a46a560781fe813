// The token readers: each scanner over the whole input, then the typed
// readers in turn until one ends with its message. A scanner must make
// progress on every call and return lower-case tokens of its classes.
#include <cstring>

#include "core/token.h"
#include "tests/fuzz/fuzzutil.h"

namespace {

using Scanner = std::string (*)(FILE*);

void varre(const fuzz::MemFile& f, Scanner le, bool (*classe)(int), size_t size, bool umchar) {
  FILE* a = fopen(f.nome().c_str(), "rb");
  fuzz::exige(a != nullptr, "open");
  for (size_t k = 0;; k++) {
    fuzz::exige(k <= size + 1, "scanner makes no progress");
    const std::string t = le(a);
    if (t == "eof") break;
    if (t == "erro") continue;
    fuzz::exige(!t.empty() && (!umchar || t.size() == 1), "token length");
    for (char ch : t) fuzz::exige(classe((unsigned char)ch) && !(ch >= 'A' && ch <= 'Z'), "token character");
  }
  fclose(a);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace fuzz;
  MemFile f(data, size);
  varre(f, LeToken, ehtoken, size, false);
  varre(f, LeChar, ehtoken, size, true);
  varre(f, LeNome, ehnome, size, false);

  FILE* a = fopen(f.nome().c_str(), "rb");
  exige(a != nullptr, "open");
  guarded([&] {
    for (size_t k = 0; k <= size + 1; k++) {
      switch (k % 8) {
        case 0: { bool b; LeBool(a, b); break; }
        case 1: { bool b; LeNum(a, b); break; }
        case 2: { double x; LeNum(a, x); break; }
        case 3: { FLT x; LeNum(a, x); break; }
        case 4: { SHT x; LeNum(a, x); break; }
        case 5: { int x; LeNum(a, x); break; }
        case 6: { BYTE x; LeNum(a, x); break; }
        case 7: {
          int x;
          LeNumEof(a, x);
          if (x == minint32) return;
          break;
        }
      }
    }
    falha("typed readers make no progress");
  });
  fclose(a);
  return 0;
}
