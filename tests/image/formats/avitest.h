// Building AVI files by hand for the reader tests: chunks, lists and the two
// layouts of the library's writers, laid out field by field from the format's
// tables (independent of the library's writers).
#pragma once
#include <cstdint>
#include <string>

#include "image/seq.h"

namespace avit {

inline std::string u32(uint32_t v) {
  std::string s(4, '\0');
  for (int i = 0; i < 4; i++) s[size_t(i)] = char((v >> (8 * i)) & 255);
  return s;
}
inline std::string u16(uint32_t v) { return u32(v).substr(0, 2); }
inline std::string ck(const std::string& id, const std::string& dados) { return id + u32(uint32_t(dados.size())) + dados; }
inline std::string lista(const std::string& tipo, const std::string& dados) { return ck("LIST", tipo + dados); }
inline std::string riff(const std::string& dados) { return ck("RIFF", "AVI " + dados); }

inline int64_t quatro(int64_t x) { return (x + 3) / 4 * 4; }

// The pieces of a file; each test changes one and joins them.
struct Avi {
  int n = 1, nl = 2, nc = 2, bpp = 24;
  uint32_t usframe = 250000, scale = 1000, rate = 4000;
  std::string antes;   // chunks before the hdrl list
  std::string strl2;   // chunks at the end of the stream list
  std::string hdrl2;   // chunks at the end of hdrl
  std::string entre;   // chunks between hdrl and movi
  std::string movi;    // the frame chunks (frames() when empty)
  std::string depois;  // chunks after movi
  std::string strh;    // the stream header's data (built when empty)
  std::string strf;    // the format's data (built when empty)
  int kpal = 256;      // palette entries of an 8-bit format

  int64_t r() const { return quatro(nc * bpp / 8); }
  int64_t c() const { return r() * nl; }
  std::string avih() const {
    return u32(usframe) + u32(uint32_t(2 * c())) + u32(0) + u32(0x810) + u32(uint32_t(n)) + u32(0) + u32(1) +
           u32(uint32_t(c())) + u32(uint32_t(nc)) + u32(uint32_t(nl)) + std::string(16, '\0');
  }
  std::string fstrh() const {
    if (!strh.empty()) return strh;
    return "vidsDIB " + u32(0) + u16(0) + u16(0) + u32(0) + u32(scale) + u32(rate) + u32(0) + u32(uint32_t(n)) +
           u32(uint32_t(c())) + u32(900) + u32(0) + u16(0) + u16(0) + u16(uint32_t(nc)) + u16(uint32_t(nl));
  }
  std::string fstrf() const {
    if (!strf.empty()) return strf;
    std::string s = u32(40) + u32(uint32_t(nc)) + u32(uint32_t(nl)) + u16(1) + u16(uint32_t(bpp)) + u32(0) +
                    u32(uint32_t(c())) + u32(0) + u32(0);
    if (bpp == 8) {
      s += u32(uint32_t(kpal)) + u32(uint32_t(kpal));
      for (int i = 0; i < kpal; i++) s += std::string(3, char(i)) + '\0';
    } else {
      s += u32(0) + u32(0);
    }
    return s;
  }
  // Frame f: every byte of row k (bottom-up) is (f * 16 + k * 3 + byte) & 255
  // within the pixels, zero in the padding.
  std::string quadro(int f) const {
    std::string q;
    for (int k = 0; k < nl; k++) {
      std::string lin(size_t(r()), '\0');
      for (int b = 0; b < nc * bpp / 8; b++) lin[size_t(b)] = char((f * 16 + k * 3 + b) & (bpp == 8 ? 15 : 255));
      q += lin;
    }
    return q;
  }
  std::string frames() const {
    std::string m;
    for (int f = 0; f < n; f++) m += ck("00db", quadro(f));
    return m;
  }
  std::string arquivo() const {
    std::string hdrl = lista("hdrl", ck("avih", avih()) +
                                         lista("strl", ck("strh", fstrh()) + ck("strf", fstrf()) +
                                                           ck("strn", std::string("AVI Video Stream #1", 20)) + strl2) +
                                         hdrl2);
    std::string idx = ck("idx1", "");
    return riff(antes + hdrl + entre + lista("movi", movi.empty() ? frames() : movi) + idx + depois);
  }
};

}  // namespace avit
