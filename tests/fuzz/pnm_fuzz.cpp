// The six PNM readers, plain and raw PBM, PGM and PPM; each one refuses the
// magic of the others at once. A raw PGM that maps must read as it does
// through lepgmb.
#include <cstring>

#include "image/formats/pnm.h"
#include "tests/fuzz/fuzzutil.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace fuzz;
  MemFile f(data, size);
  guarded([&] { IMGBIN img; lepbmt(img, f.nome()); confere(img); });
  guarded([&] { IMGBIN img(2, 40); lepbmb(img, f.nome()); confere(img); });
  guarded([&] { IMGGRY img; lepgmt(img, f.nome()); confere(img); });
  guarded([&] { IMGGRY img(3, 3); lepgmb(img, f.nome()); confere(img); });
  guarded([&] { IMGCOR img; leppmt(img, f.nome()); confere(img); });
  guarded([&] {
    IMGGRY m;
    if (!mappgmb(m, f.nome())) return;
    confere(m);
    IMGGRY r;
    lepgmb(r, f.nome());
    if (r.nl != m.nl || r.nc != m.nc || memcmp(r.buf, m.buf, size_t(m.n)) != 0) abort();
  });
  guarded([&] { IMGCOR img; leppmb(img, f.nome()); confere(img); });
  return 0;
}
