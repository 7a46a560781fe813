// The text readers of the vectors and matrices.
#include "core/textfiles.h"
#include "tests/fuzz/fuzzutil.h"

namespace {

template <class T>
void confvet(const VETOR<T>& v, size_t size) {
  // A non-positive count must come with no buffer, a positive one with a buffer.
  fuzz::exige(v.n() <= 0 ? v.v == nullptr : v.v != nullptr, "VETOR buffer out of step with n");
  // The count may not exceed the input's length in characters.
  fuzz::exige(int64_t(v.n()) <= int64_t(size), "more values than characters");
  const unsigned char* p = reinterpret_cast<const unsigned char*>(v.v);
  unsigned acc = 0;
  // Every byte of the n values is read so ASan reports a buffer shorter than n; the volatile sink
  // keeps the reads from being dropped.
  for (size_t k = 0; k < size_t(v.n() > 0 ? v.n() : 0) * sizeof(T); k++) acc += p[k];
  volatile unsigned sink = acc;
  (void)sink;
}

template <class T>
void confmat(const MATRIZ<T>& m, size_t size) {
  fuzz::exige(int64_t(m.n) == int64_t(m.nl) * m.nc, "MATRIZ n != nl * nc");
  fuzz::exige(m.n == 0 ? m.v == nullptr : m.v != nullptr, "MATRIZ buffer out of step with n");
  fuzz::exige(int64_t(m.n) <= int64_t(size), "more values than characters");
  double acc = 0;
  for (int i = 0; i < m.n; i++) acc += double(m.v[i]);
  volatile double sink = acc;
  (void)sink;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace fuzz;
  MemFile f(data, size);
  guarded([&] { VETOR<double> v; le(v, f.nome()); confvet(v, size); });
  // Some cases start presized, VETOR<int> of 3 here and MATRIZ<int> of 2 x 2 below, so reading
  // into a container that already holds values is covered too.
  guarded([&] { VETOR<int> v(3); le(v, f.nome()); confvet(v, size); });
  guarded([&] { VETOR<PONTO2> v; le(v, f.nome()); confvet(v, size); });
  guarded([&] { VETOR<PONTOI2> v; le(v, f.nome()); confvet(v, size); });
  guarded([&] { MATRIZ<double> m; le(m, f.nome()); confmat(m, size); });
  guarded([&] { MATRIZ<int> m(2, 2); le(m, f.nome()); confmat(m, size); });
  return 0;
}
