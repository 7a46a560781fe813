/*
 * Checks I3D sequence files: a 12-byte header (class tag, 0x1A, frame count) followed by one
 * 28-byte record plus pixels per frame. Files are round-tripped through ImpImg and LeImg and
 * compared byte for byte with those a NumPy script writes and reads. Malformed, truncated and
 * hostile files must end a death-test child with a numbered message. Writer failures are checked
 * too, as is the TGA export of sequences, which is compared against ImageMagick and ffmpeg.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "tests/image/formats/fmtutil.h"

using namespace fmtt;

namespace {

// Frame f, pixel (l, c): f 100 + l 10 + c + 0.25 (I3DSHT: the integer part
// minus 50; I3DCPX: that value and its negative); lc 1, cc f - 1.
template <class S>
S amostra(int n, int nl, int nc) {
  S s(n, nl, nc);
  for (int f = 0; f < n; f++) {
    s.frames[f].lc = 1;
    s.frames[f].cc = f - 1;
    for (int l = 0; l < nl; l++)
      for (int c = 0; c < nc; c++) {
        // The 0.25 leaves every value exact in a float, and the SHT case truncates it just as the
        // script's astype does: frame 1, pixel (1, 2) is 112.25, stored as 62.
        const double v = f * 100 + l * 10 + c + 0.25;
        if constexpr (std::is_same<S, I3DSHT>::value)
          s.frames[f].lin[l][c] = SHT(int(v) - 50);
        else if constexpr (std::is_same<S, I3DCPX>::value)
          s.frames[f].lin[l][c] = CPX(FLT(v), FLT(-v));
        else
          s.frames[f].lin[l][c] = FLT(v);
      }
  }
  return s;
}

template <class S>
::testing::AssertionResult seqiguais(const S& a, const S& b) {
  if (a.n != b.n || a.nl != b.nl || a.nc != b.nc) return ::testing::AssertionFailure() << "sizes";
  for (int i = 0; i < a.n; i++) {
    // Origins are compared here because iguais looks only at sizes and pixels.
    if (a.frames[i].lc != b.frames[i].lc || a.frames[i].cc != b.frames[i].cc)
      return ::testing::AssertionFailure() << "origin of frame " << i;
    auto r = iguais(a.frames[i], b.frames[i]);
    if (!r) return r << " frame " << i;
  }
  return ::testing::AssertionSuccess();
}

template <class S>
void le(const std::string& p) {
  // Reading into a local sequence lets a death test run the whole read as one expression.
  S s;
  LeImg(s, p);
}

std::string i32(int32_t v) {
  std::string s(4, '\0');
  for (int i = 0; i < 4; i++) s[size_t(i)] = char((uint32_t(v) >> (8 * i)) & 255);
  return s;
}
std::string registro(const char* tag, int s, int nl, int nc, const std::string& px) {
  // One frame record with a zero origin, with px appended as given, so tests can follow the
  // 28-byte record header with too few or too many bytes.
  return std::string(tag, 7) + '\x1A' + i32(s) + i32(nl) + i32(nc) + i32(0) + i32(0) + px;
}

// The NumPy side: writes the amostra() files of the three classes from the
// format's table, and checks a file against them.
const char* const numpy = R"(
import sys, numpy as np
modo, cls, path = sys.argv[1], sys.argv[2], sys.argv[3]
n, nl, nc = 2, 2, 3
dt = {'FLT': np.dtype('<f4'), 'SHT': np.dtype('<i2'), 'CPX': np.dtype('<c8')}[cls]
def frame(f):
    v = f * 100 + np.arange(nl)[:, None] * 10 + np.arange(nc)[None, :] + 0.25
    if cls == 'SHT': return (v.astype(np.int32) - 50).astype(dt)
    if cls == 'CPX': return (v - 1j * v).astype(dt)
    return v.astype(dt)
def i32(*v): return np.array(v, dtype='<i4').tobytes()
if modo == 'w':
    b = b'I3D' + cls.encode() + b'*\x1a' + i32(n)
    for f in range(n):
        b += b'IMG' + cls.encode() + b'*\x1a' + i32(dt.itemsize, nl, nc, 1, f - 1) + frame(f).tobytes()
    open(path, 'wb').write(b)
else:
    b = open(path, 'rb').read()
    assert b[:7] == b'I3D' + cls.encode() + b'*'
    assert np.frombuffer(b, '<i4', 1, 8)[0] == n
    o = 12
    for f in range(n):
        assert b[o:o + 7] == b'IMG' + cls.encode() + b'*'
        s, l, c, lc, cc = np.frombuffer(b, '<i4', 5, o + 8)
        assert (s, l, c, lc, cc) == (dt.itemsize, nl, nc, 1, f - 1)
        px = np.frombuffer(b, dt, l * c, o + 28).reshape(l, c)
        assert np.array_equal(px, frame(f))
        o += 28 + l * c * s
    assert o == len(b)
)";

template <class S>
void numpyambos(const std::string& d, const char* cls) {
  // The check runs both ways. The script's file must read back as amostra. The file written here
  // must equal the script's byte for byte and pass its read mode, which also requires that nothing
  // follows the last frame.
  const std::string py = d + "/img.py", a = d + "/np" + cls + ".img", b = d + "/nos" + cls + ".img";
  writefile(py, numpy);
  sh(std::string("/usr/bin/python3 ") + py + " w " + cls + " " + a);
  S s;
  LeImg(s, a);
  EXPECT_TRUE(seqiguais(s, amostra<S>(2, 2, 3))) << cls;
  ImpImg(amostra<S>(2, 2, 3), b);
  EXPECT_EQ(readfile(b), readfile(a)) << cls;
  sh(std::string("/usr/bin/python3 ") + py + " r " + cls + " " + b);
}

}  // namespace

TEST(ImgSeq, RoundTripsAndNumPy) {
  std::string d = pasta();
  I3DFLT f = amostra<I3DFLT>(2, 2, 3), g;
  ImpImg(f, d + "/f.img");
  // 116 = 12 for the sequence header + 2 × (28 for each record header + 6 pixels × 4 bytes).
  EXPECT_EQ(readfile(d + "/f.img").size(), 116u);
  LeImg(g, d + "/f.img");
  EXPECT_TRUE(seqiguais(g, f));
  numpyambos<I3DFLT>(d, "FLT");
  numpyambos<I3DSHT>(d, "SHT");
  numpyambos<I3DCPX>(d, "CPX");

  // A sequence of the file's sizes keeps its frames; n = 0 leaves it as it was.
  IMGFLT* antes = g.frames;
  // g already has the file's 2 frames of 2x3, read above.
  LeImg(g, d + "/f.img");
  EXPECT_EQ(g.frames, antes);
  // Only the 12-byte header, with count 0.
  writefile(d + "/zero.img", std::string("I3DFLT*\x1A", 8) + i32(0));
  LeImg(g, d + "/zero.img");
  EXPECT_TRUE(seqiguais(g, f));
}

TEST(ImgSeq, ReaderRefuses) {
  std::string d = pasta();
  std::string px6(24, '\0');
  // The suffixes in the expected messages are 1 for the sequence tag, 2 for a record's tag,
  // element size or sizes, and 3 when the data end early.
  const std::string fim = "^Erro I3DFLT::LeImg - Fim inesperado 3 \n$";
  struct { const char* nome; std::string f; std::string msg; } casos[] = {
      {"dims", std::string("I3DFLT*\x1A", 8) + i32(2) + registro("IMGFLT*", 4, 2, 3, px6) +
                   registro("IMGFLT*", 4, 3, 2, px6),
       "^Erro: Dimensoes de imagens diferentes \n$"},
      {"tag1", std::string("I3DSHT*\x1A", 8) + i32(1), "^Erro I3DFLT::LeImg - Formato incorreta 1 \n$"},
      {"tag2", std::string("I3DFLT*\x1A", 8) + i32(1) + registro("IMGSHT*", 2, 1, 1, "xx"),
       "^Erro I3DFLT::LeImg - Formato incorreta 2 \n$"},
      {"tam2", std::string("I3DFLT*\x1A", 8) + i32(1) + registro("IMGFLT*", 2, 1, 1, "xxxx"),
       "^Erro I3DFLT::LeImg - Formato incorreta 2 \n$"},
      {"curto", std::string("I3DFLT*\x1A", 8) + i32(1) + registro("IMGFLT*", 4, 2, 3, px6.substr(1)), fim},
      // Files that end inside a tag or a field.
      {"tagcurta", "I3DF", "^Erro I3DFLT::LeImg - Formato incorreta 1 \n$"},
      {"ncurto", std::string("I3DFLT*\x1A\x01", 9), fim},
      {"regcurto", std::string("I3DFLT*\x1A", 8) + i32(1) + std::string("IMGFLT*\x1A\x04\0\0\0\x01", 13), fim},
      // A negative size is not a frame.
      {"neg", std::string("I3DFLT*\x1A", 8) + i32(1) + registro("IMGFLT*", 4, -1, 3, ""),
       "^Erro I3DFLT::LeImg - Formato incorreta 2 \n$"},
  };
  // Only the dims case expects a message without the class and LeImg prefix.
  for (auto& k : casos) {
    writefile(d + "/" + k.nome, k.f);
    EXPECT_EXIT(le<I3DFLT>(d + "/" + k.nome), testing::ExitedWithCode(1), k.msg) << k.nome;
  }
  // The expected text has two spaces before the path.
  EXPECT_EXIT(le<I3DCPX>(d + "/nao"), testing::ExitedWithCode(1), "^Erro I3DCPX::LeImg - Abertura de  " + d + "/nao\n$");
}

// The file must hold the n records that its header announces before the
// sequence is allocated.
TEST(ImgSeq, HostileCountsFailBeforeAllocating) {
  std::string d = pasta();
  struct { const char* nome; std::string f; } casos[] = {
      {"n", std::string("I3DFLT*\x1A", 8) + i32(0x7FFFFFFF) + registro("IMGFLT*", 4, 1, 1, "abcd")},
      {"nvazio", std::string("I3DFLT*\x1A", 8) + i32(0x7FFFFFFF) + registro("IMGFLT*", 4, 0, 0, "")},
      {"pix", std::string("I3DFLT*\x1A", 8) + i32(1) + registro("IMGFLT*", 4, 0x7FFFFFFF, 0x7FFFFFFF, "abcd")},
      {"segundo", std::string("I3DFLT*\x1A", 8) + i32(2) + registro("IMGFLT*", 4, 100, 100, std::string(40000, 'a'))},
  };
  for (auto& k : casos) {
    writefile(d + "/" + k.nome, k.f);
    // Under the 1 GiB cap, an allocation sized from these counts would fail, so only the
    // end-of-data message passes.
    EXPECT_EXIT((limitamem(), le<I3DFLT>(d + "/" + k.nome)), testing::ExitedWithCode(1),
                "^Erro I3DFLT::LeImg - Fim inesperado 3 \n$")
        << k.nome;
  }
}

// A frame resized by its user takes the file's size again: no overrun.
TEST(ImgSeq, ReaderRedimensionsAResizedFrame) {
  std::string d = pasta();
  I3DSHT s = amostra<I3DSHT>(2, 4, 5), t(2, 4, 5);
  ImpImg(s, d + "/s.img");
  // Frame 1 is now 1x1 while the file holds 4x5, so the read must resize it before copying its 20
  // pixels.
  t.frames[1].redim(1, 1);
  LeImg(t, d + "/s.img");
  EXPECT_TRUE(seqiguais(t, s));
}

TEST(ImgSeq, WriterFailures) {
  std::string d = pasta();
  // The link gives the writer a plain .img path whose writes land on the full device.
  ASSERT_EQ(symlink("/dev/full", (d + "/full.img").c_str()), 0);
  EXPECT_EXIT(ImpImg(I3DCPX(3, 100, 100), d + "/full.img"), testing::ExitedWithCode(1),
              "^Erro I3DCPX::ImpImg - Escrita de ");
  EXPECT_EXIT(ImpImg(I3DSHT(1, 1, 1), d + "/nao/x.img"), testing::ExitedWithCode(1),
              "^Erro I3DSHT::ImpImg - Abertura de  ");
}

TEST(ImgSeq, TgaSequences) {
  std::string d = pasta();
  I3DGRY g(3, 4, 5);
  // A different seed for each frame means a file written under the wrong index would not match.
  for (int i = 0; i < 3; i++) g.frames[i] = cinza(4, 5, i);
  ImpSeqTga(g, d + "/seq");
  for (int i = 0; i < 3; i++) {
    IMGGRY t;
    // Frame i goes to the base name plus a three-digit index and ".tga".
    LeTga(t, d + "/seq00" + std::to_string(i) + ".tga");
    EXPECT_TRUE(iguais(t, g.frames[i])) << i;
  }
  I3DFLT f(1, 1, 3);
  f.frames[0] = IMGFLT(1, 3, 0.5, -1, 2);
  ImpSeqTga(f, d + "/f");
  I3DSHT s(1, 1, 3);
  s.frames[0] = IMGSHT(1, 3, -3, 100, 300);
  ImpSeqTga(s, d + "/s");
  IMGGRY t;
  LeTga(t, d + "/f000.tga");
  // The expectations fit stretching the float frame's range −1..2 onto 0..255, where 0.5 gives 1.5
  // / 3 × 255 = 127.5, kept as 127. They also fit clipping the short frame, so −3 and 300 become 0
  // and 255 while 100 stays 100.
  EXPECT_TRUE(iguais(t, IMGGRY(1, 3, 127, 0, 255)));
  LeTga(t, d + "/s000.tga");
  EXPECT_TRUE(iguais(t, IMGGRY(1, 3, 0, 100, 255)));

  // ImageMagick and ffmpeg read the frames' exact pixels.
  I3DCOR c(2, 9, 7);
  for (int i = 0; i < 2; i++) c.frames[i] = cor(9, 7, 3 * i);
  ImpSeqTga(c, d + "/c");
  for (int i = 0; i < 2; i++) {
    const std::string n = d + "/c00" + std::to_string(i);
    // ImageMagick turns each TGA into an 8-bit binary PPM, which lepnm reads without the library.
    sh("convert-im6.q16 " + n + ".tga -depth 8 ppm:" + n + ".ppm");
    EXPECT_TRUE(igual(lepnm(readfile(n + ".ppm")), c.frames[i])) << i;
  }
  sh("ffmpeg -v error -i " + d + "/c%03d.tga -f rawvideo -pix_fmt rgb24 -y " + d + "/c.rgb");
  std::string nosso;
  // The expected rgb24 stream is the frames' buffers in order, each 9 × 7 = 63 pixels of 3 bytes.
  for (int i = 0; i < 2; i++) nosso += std::string(reinterpret_cast<char*>(c.frames[i].buf), size_t(3 * 63));
  EXPECT_EQ(readfile(d + "/c.rgb"), nosso);
  sh("convert-im6.q16 " + d + "/f000.tga -depth 8 pgm:" + d + "/f.pgm");
  EXPECT_TRUE(igual(lepnm(readfile(d + "/f.pgm")), IMGGRY(1, 3, 127, 0, 255)));

  // Frame 1000 takes four digits; an empty sequence writes nothing.
  I3DGRY muitos(1001, 1, 1);
  muitos.preenche(9);
  ImpSeqTga(muitos, d + "/m");
  // 19 bytes are the 18-byte TGA header and one grey pixel.
  EXPECT_EQ(readfile(d + "/m1000.tga").size(), 19u);
  ImpSeqTga(I3DGRY(0, 1, 1), d + "/vazio");
  EXPECT_FALSE(std::ifstream(d + "/vazio000.tga").good());
}

// A base name too long for the 256-character frame name is refused before
// anything is written; it never overruns the name.
TEST(ImgSeq, TgaNameBeyond256NeverOverruns) {
  std::string d = pasta();
  // The base is 301 characters whatever the folder's length, and 308 with "000.tga".
  const std::string base = d + "/" + std::string(300 - d.size(), 'a');
  EXPECT_EXIT(ImpSeqTga(I3DGRY(2, 1, 1), base), testing::ExitedWithCode(1), "^Erro ImpSeqTga - Nome muito longo  ");
  const std::string limite = d + "/" + std::string(247 - d.size(), 'b');  // 248 characters, 255 with "000.tga"
  ImpSeqTga(I3DGRY(1, 1, 1), limite);
  EXPECT_TRUE(std::ifstream(limite + "000.tga").good());
}
