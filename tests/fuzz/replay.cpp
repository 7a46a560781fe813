// Replays inputs through a target's LLVMFuzzerTestOneInput: each argument is a
// file or a folder whose files are all replayed (a missing folder is
// skipped). Prints the number of inputs and fails when there was none; a
// finding aborts as it does in the fuzzer.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace fs = std::filesystem;

static void roda(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::vector<char> d((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  fprintf(stderr, "replay %s (%zu bytes)\n", p.c_str(), d.size());
  LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(d.data()), d.size());
}

int main(int argc, char** argv) {
  int n = 0;
  for (int i = 1; i < argc; i++) {
    fs::path p(argv[i]);
    if (fs::is_directory(p)) {
      std::vector<fs::path> arqs;
      for (const auto& e : fs::directory_iterator(p))
        if (e.is_regular_file()) arqs.push_back(e.path());
      std::sort(arqs.begin(), arqs.end());
      for (const auto& a : arqs) roda(a), n++;
    } else if (fs::exists(p)) {
      roda(p);
      n++;
    }
  }
  printf("%d inputs replayed\n", n);
  return n > 0 ? 0 : 1;  // a target without inputs is a broken path
}
