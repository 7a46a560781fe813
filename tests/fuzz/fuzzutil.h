// The fuzz harness: one target per reader, each run by libFuzzer and replayed
// by ctest.
//
// A target is one file tests/fuzz/<name>_fuzz.cpp that defines
//   extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
// tests/fuzz/CMakeLists.txt globs these files and builds each twice:
//   - fuzz_<name>: a libFuzzer binary, only when the compiler is clang
//     (-fsanitize=fuzzer,address,undefined; the library is instrumented too);
//   - fuzzreplay_<name>: with the project's compiler, linked with replay.cpp,
//     which feeds every file of tests/fuzz/corpus/<name>/ (the seeds) and of
//     tests/fuzz/findings/<name>/ (minimised reproducers) to the same entry.
//     ctest runs it as the test fuzz_<name> in every build.
// Adding a target is adding its file (and its seed folder).
// Running one, with the limits OSS-Fuzz sets (the ASAN_OPTIONS about double
// the speed on these small inputs), from the top of the repository:
//   export ASAN_OPTIONS=max_malloc_fill_size=0:quarantine_size_mb=8
//   build-fuzz/tests/fuzz/fuzz_tga -rss_limit_mb=2048 -malloc_limit_mb=512
//     -timeout=10 /tmp/tga-corpus tests/fuzz/corpus/tga
// A finding is minimised (-minimize_crash=1), mended, and kept in
// tests/fuzz/findings/<name>/.
//
// Inside a target:
//   MemFile f(data, size);   // the input as a memory file, named f.nome()
//   guarded([&] { IMGGRY img; LeTga(img, f.nome()); confere(img); });
//   cadaclasse<IMGGRY, IMGCOR>([&](auto& img) { LeTxt(img, f.nome()); });
// guarded() turns fatalError into an exception for the duration of the call
// and returns false when the reader ended with its message (which is a
// result). Anything else (a sanitizer report, a signal, another exception,
// a failed consistency check) is a finding.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <string>

#include "image/image.h"

namespace fuzz {

// What the throwing fatalError hook throws.
struct Fatal {
  std::string message;
  std::string detail;
};

// The input as an anonymous memory file (memfd_create), named
// /proc/self/fd/N, so that the file-name readers open it as they open a disk
// file but without the cost of the file system.
class MemFile {
 public:
  MemFile(const uint8_t* data, size_t size);
  ~MemFile();
  MemFile(const MemFile&) = delete;
  MemFile& operator=(const MemFile&) = delete;
  const std::string& nome() const { return nome_; }

 private:
  int fd_;
  std::string nome_;
};

void hook(const std::string& message, const std::string& detail);

// The JPEG readers' pixel limit in the targets that decode JPEG
// (setJpgPixelLimit): the programs' 2^28 lets a file of a few bytes decode
// for seconds, this keeps one input far within the timeout and the malloc
// limit.
const int64_t jpgpixels = int64_t(1) << 20;

// Runs f with fatalError throwing Fatal; true when f returned, false when it
// ended through fatalError.
template <class F>
bool guarded(F f) {
  FatalHook antes = setFatalHook(hook);
  bool ok = true;
  try {
    f();
  } catch (const Fatal& e) {
    if (e.message.empty()) abort();  // every failure names itself
    ok = false;
  } catch (...) {
    setFatalHook(antes);
    throw;
  }
  setFatalHook(antes);
  return ok;
}

// A failed consistency check: prints what and aborts, so that libFuzzer and
// the replay both report it.
[[noreturn]] void falha(const char* what);
inline void exige(bool cond, const char* what) {
  if (!cond) falha(what);
}

// Checks that an image read is consistent: sizes against the pixel block and
// the row table, an empty image as 0 x 0 with no block, and every pixel
// readable (ASan reports a row that points outside the block).
template <class I>
void confere(const I& img) {
  exige(img.nl >= 0 && img.nc >= 0, "negative size");
  exige(int64_t(img.n) == int64_t(img.nl) * img.nc, "n != nl * nc");
  if (img.n == 0) {
    exige(img.nl == 0 && img.nc == 0, "empty image that is not 0 x 0");
    exige(img.buf == nullptr && img.lin == nullptr, "empty image with a block");
    return;
  }
  exige(img.buf != nullptr && img.lin != nullptr, "image without a block");
  unsigned acc = 0;
  for (int l = 0; l < img.nl; l++) {
    exige(img.lin[l] == img.buf + int64_t(l) * img.nc, "row table out of step");
    const unsigned char* p = reinterpret_cast<const unsigned char*>(img.lin[l]);
    for (size_t k = 0; k < size_t(img.nc) * sizeof(typename I::PIXEL); k++) acc += p[k];
  }
  volatile unsigned sink = acc;
  (void)sink;
}
void confere(const IMGBIN& img);

// For each image class I...: reads into an image of that class, first
// allocated nl x nc, with `le` (a generic lambda taking the image) and checks
// what came back.
template <class I, class L>
void umaclasse(L& le, int nl, int nc) {
  guarded([&] {
    I img(nl, nc);
    le(img);
    confere(img);
  });
}
template <class... I, class L>
void cadaclasse(L le, int nl = 0, int nc = 0) {
  (umaclasse<I>(le, nl, nc), ...);
}

}  // namespace fuzz
