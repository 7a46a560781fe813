// Helpers of the benchmarks that run the programs: where the source tree and
// the build folder are, and running a shell command.
#pragma once
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

// The source tree, as the build configured it (a compiler launcher may make
// __FILE__ relative).
inline std::string fonte() { return BENCH_SRC_DIR; }

// The build folder, from the bench executable's path (<build>/bench/<name>).
inline std::string build() {
  char buf[4096];
  const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  std::string e(buf, n > 0 ? size_t(n) : 0);
  e = e.substr(0, e.rfind('/'));
  return e.substr(0, e.rfind('/'));
}

// Runs a shell command line; its exit status, or -1.
inline int roda(const std::string& cmd) {
  const int st = system(cmd.c_str());
  return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}
