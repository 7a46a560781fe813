// NumPy/SciPy references run through Debian's python3.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>
#include "tests/testutil.h"

namespace pyref {

inline bool disponivel() {
  static const int st = runshell("/usr/bin/python3 -c 'import numpy, scipy.ndimage, scipy.fft, scipy.linalg' 2>/dev/null");
  return st == 0;
}

// Runs `script` with `x`, a float64 array of the numbers `in`, in scope
// (numpy as np, scipy.ndimage as nd); the script leaves its result in `r`,
// returned as float64 numbers in C order.
inline std::vector<double> roda(const std::string& script, const std::vector<double>& in) {
  const std::string dir = scratchdir();
  const std::string pin = dir + "/in", pout = dir + "/out", py = dir + "/ref.py";
  FILE* f = fopen(pin.c_str(), "wb");
  if (!in.empty()) fwrite(in.data(), sizeof(double), in.size(), f);
  fclose(f);
  writefile(py,
            "import sys\nimport numpy as np\nimport scipy.ndimage as nd\n"
            "x = np.fromfile(sys.argv[1])\n" +
                script + "\nnp.asarray(r, dtype=np.float64).ravel().tofile(sys.argv[2])\n");
  EXPECT_EQ(runshell("/usr/bin/python3 " + py + " " + pin + " " + pout), 0) << script;
  const std::string data = readfile(pout);
  std::vector<double> r(data.size() / sizeof(double));
  if (!r.empty()) std::memcpy(r.data(), data.data(), r.size() * sizeof(double));
  return r;
}

// The pixels of an image in row-major order.
template <class IMG>
std::vector<double> pixels(const IMG& a) {
  std::vector<double> v(size_t(a.n > 0 ? a.n : 0));
  for (int i = 0; i < a.n; i++) v[i] = double(a.buf[i]);
  return v;
}

}  // namespace pyref

#define PRECISA_SCIPY() \
  if (!pyref::disponivel()) GTEST_SKIP() << "python3-scipy is not installed"
