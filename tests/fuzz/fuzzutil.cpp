/*
 * Backs the fuzz harness: MemFile copies an input into an anonymous memory file that readers open
 * by name, hook makes fatalError throw Fatal for guarded, and falha and the IMGBIN confere abort
 * on an inconsistent result so libFuzzer and the replay both report it.
 */
#include "tests/fuzz/fuzzutil.h"

#include <sys/mman.h>
#include <unistd.h>

namespace fuzz {

MemFile::MemFile(const uint8_t* data, size_t size) {
  fd_ = memfd_create("fuzz", MFD_CLOEXEC);
  if (fd_ < 0) falha("memfd_create");
  size_t feito = 0;
  // write may take only part of the buffer, so it loops until every byte is in; zero or negative
  // is a failure.
  while (feito < size) {
    ssize_t k = write(fd_, data + feito, size - feito);
    if (k <= 0) falha("write to the memory file");
    feito += size_t(k);
  }
  nome_ = "/proc/self/fd/" + std::to_string(fd_);
}

MemFile::~MemFile() { close(fd_); }

void hook(const std::string& message, const std::string& detail) { throw Fatal{message, detail}; }

void falha(const char* what) {
  fprintf(stderr, "fuzz check failed: %s\n", what);
  abort();
}

void confere(const IMGBIN& img) {
  exige(img.nl >= 0 && img.nc >= 0, "negative size");
  exige(int64_t(img.n) == int64_t(img.nl) * img.nc, "n != nl * nc");
  if (img.n == 0) {
    exige(img.nl == 0 && img.nc == 0, "empty image that is not 0 x 0");
    exige(img.buf == nullptr && img.lin == nullptr && img.nw == 0, "empty image with a block");
    return;
  }
  exige(img.buf != nullptr && img.lin != nullptr, "image without a block");
  // Rows pack 32 pixels per word: nc 33 gives (33-1)/32+1 = 2 words per row.
  exige(img.nwl == (img.nc - 1) / 32 + 1 && int64_t(img.nw) == int64_t(img.nwl) * img.nl, "word counts");
  uint32_t acc = 0;
  for (int l = 0; l < img.nl; l++) {
    exige(img.lin[l] == img.buf + int64_t(l) * img.nwl, "row table out of step");
    for (int k = 0; k < img.nwl; k++) acc ^= img.lin[l][k];
  }
  volatile uint32_t sink = acc;
  (void)sink;
}

}  // namespace fuzz
