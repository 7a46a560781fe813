// Consistency of a frame sequence that a reader filled: the frame array
// against n, and every frame of the sequence's size (fuzz::confere; a frame
// of nl x 0 or 0 x nc holds no block).
#pragma once
#include "image/seq.h"
#include "tests/fuzz/fuzzutil.h"

namespace fuzz {

// `iguais`: every frame must have the sequence's size (false where a reader
// may leave a sequence as it was, frames resized by their user included).
template <class S>
void confereseq(const S& s, bool iguais = true) {
  exige(s.n >= 0 || s.frames == nullptr, "negative n with frames");
  exige((s.frames == nullptr) == (s.n < 1), "frame array out of step with n");
  for (int i = 0; i < s.n; i++) {
    exige(!iguais || (s.frames[i].nl == s.nl && s.frames[i].nc == s.nc), "frame of another size");
    const auto& q = s.frames[i];
    if (q.n == 0)  // frames of nl x 0 or 0 x nc exist without pixels
      exige(q.nl >= 0 && q.nc >= 0 && int64_t(q.nl) * q.nc == 0 && q.buf == nullptr && q.lin == nullptr,
            "frame without pixels");
    else
      confere(q);
  }
}

}  // namespace fuzz
