/*
 * Tests the AVI writers and readers for I3DCOR and I3DGRY sequences on hand-built files. The Avi
 * builder from avitest.h assembles a file from settable pieces (chunks before, between and after
 * the headers, replaced strh and strf bodies, the movi contents), so each case changes one part
 * and checks either the frames read or the exact message with exit code 1. The helpers make test
 * sequences, compare them frame by frame, read little-endian words and decode a 24-bit frame from
 * the builder's bytes. The last test checks the files against ffprobe and ffmpeg and feeds
 * ffmpeg's own files to the readers.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "tests/image/formats/avitest.h"
#include "tests/image/formats/fmtutil.h"

using namespace fmtt;
using namespace avit;

namespace {

// Frame i is cor(nl, nc, 7 * i), so no two frames match; fd is written into the header, where the
// colour file check below finds 250000 at offset 32.
I3DCOR seqcor(int n, int nl, int nc, int fd = 250000) {
  I3DCOR s(n, nl, nc);
  for (int i = 0; i < n; i++) s.frames[i] = cor(nl, nc, 7 * i);
  s.fd = fd;
  return s;
}
I3DGRY seqgry(int n, int nl, int nc) {
  I3DGRY s(n, nl, nc);
  for (int i = 0; i < n; i++) s.frames[i] = cinza(nl, nc, 5 * i);
  return s;
}
template <class S>
::testing::AssertionResult seqiguais(const S& a, const S& b) {
  if (a.n != b.n || a.nl != b.nl || a.nc != b.nc)
    return ::testing::AssertionFailure() << "sizes " << a.n << " " << a.nl << " " << a.nc;
  for (int i = 0; i < a.n; i++) {
    auto r = iguais(a.frames[i], b.frames[i]);
    if (!r) return r << " frame " << i;
  }
  return ::testing::AssertionSuccess();
}
// Little-endian 32-bit read at byte offset o; the caller keeps o + 4 within s.
uint32_t le32(const std::string& s, size_t o) {
  return uint32_t(BYTE(s[o])) | uint32_t(BYTE(s[o + 1])) << 8 | uint32_t(BYTE(s[o + 2])) << 16 |
         uint32_t(BYTE(s[o + 3])) << 24;
}
// The frame that Avi::quadro(f) holds, as the reader must give it.
IMGCOR esperado(const Avi& a, int f) {
  IMGCOR q(a.nl, a.nc);
  const std::string b = a.quadro(f);
  for (int l = 0; l < a.nl; l++)
    for (int j = 0; j < a.nc; j++) {
      // Rows are stored bottom-up at a stride of r() bytes, so image row l comes from stored row
      // nl - 1 - l, and each pixel's bytes run blue, green, red.
      const size_t o = size_t((a.nl - 1 - l) * a.r() + 3 * j);
      q.lin[l][j] = COR(BYTE(b[o + 2]), BYTE(b[o + 1]), BYTE(b[o]));
    }
  return q;
}
void lecor(const std::string& p) {
  I3DCOR s;
  LeAvi(s, p);
}
void legry(const std::string& p) {
  I3DGRY s;
  LeAvi(s, p);
}

}  // namespace

// The two writers' files, field by field against the format's tables.
TEST(Avi, WritersLayOutTheTables) {
  std::string d = pasta();
  ImpAvi(seqgry(2, 3, 5), d + "/g.avi");
  const std::string g = readfile(d + "/g.avi");
  // 1380 bytes: 1276 of headers, two frame chunks of 8 + 24 bytes, and an index of 8 + 2 * 16.
  ASSERT_EQ(g.size(), 1380u);
  Avi ga;
  ga.n = 2, ga.nl = 3, ga.nc = 5, ga.bpp = 8;
  std::string pal;
  // The grey palette is a 256-step ramp, each entry three equal bytes and a zero.
  for (int i = 0; i < 256; i++) pal += std::string(3, char(i)) + '\0';
  // After the builder's first avih field come the bytes per second (2 frames a second times 24
  // bytes a frame), the flags, 2 frames, one stream, a buffer of 24 bytes, width 5 and height 3.
  std::string hg =
      riff("") + lista("hdrl", "").substr(0, 12) + ck("avih", ga.avih()).substr(0, 12) + u32(2 * 24) + u32(0) +
      u32(0x810) + u32(2) + u32(0) + u32(1) + u32(24) + u32(5) + u32(3) + std::string(16, '\0') + "LIST" + u32(1168) +
      "strl" + ck("strh", "vidsDIB " + u32(0) + u32(0) + u32(0) + u32(1000) + u32(2000) + u32(0) + u32(2) + u32(24) +
                              u32(900) + u32(0) + u16(0) + u16(0) + u16(5) + u16(3)) +
      ck("strf", u32(40) + u32(5) + u32(3) + u16(1) + u16(8) + u32(0) + u32(24) + u32(0) + u32(0) + u32(256) +
                     u32(256) + pal) +
      ck("strn", std::string("AVI Video Stream #1", 20)) + "LIST" + u32(68) + "movi";
  // The size fields are set afterwards: 1372 is the file less the 8-byte RIFF header, and 1244 is
  // the hdrl list less its own 8.
  hg.replace(4, 4, u32(1372));
  hg.replace(16, 4, u32(1244));
  EXPECT_EQ(g.substr(0, 1276), hg);
  // Frames bottom-up, rows padded with three zeros, then the index.
  I3DGRY s = seqgry(2, 3, 5);
  for (int i = 0; i < 2; i++) {
    std::string q = "00db" + u32(24);
    for (int l = 2; l >= 0; l--) q += std::string(reinterpret_cast<char*>(s.frames[i].lin[l]), 5) + std::string(3, '\0');
    // Each frame chunk starts 32 bytes after the one before: 8 of header and 24 of data.
    EXPECT_EQ(g.substr(1276 + 32 * size_t(i), 32), q) << i;
  }
  // The index offsets count from the 'movi' identifier: 4 and 36, each with flag 0x10 and size 24.
  EXPECT_EQ(g.substr(1340), "idx1" + u32(32) + "00db" + u32(0x10) + u32(4) + u32(24) + "00db" + u32(0x10) + u32(36) +
                                u32(24));

  ImpAvi(seqcor(1, 2, 2), d + "/c.avi");
  const std::string c = readfile(d + "/c.avi");
  // A 2 by 2 colour frame has 6-byte rows padded to 8, 16 bytes in all.
  ASSERT_EQ(c.size(), 300u);
  EXPECT_EQ(le32(c, 4), 292u);
  EXPECT_EQ(le32(c, 16), 220u);
  // Offset 32 holds fd and 36 the bytes per second, 1000000/250000 = 4 frames of 16 bytes = 64;
  // offsets 128 and 132 give the scale and rate, 1000 and 4000 for 4 frames a second.
  EXPECT_EQ(le32(c, 32), 250000u);
  EXPECT_EQ(le32(c, 36), 64u);
  EXPECT_EQ(le32(c, 92), 144u);
  EXPECT_EQ(le32(c, 128), 1000u);
  EXPECT_EQ(le32(c, 132), 4000u);
  EXPECT_EQ(le32(c, 168), 40u);
  EXPECT_EQ(c.substr(184, 4), u16(1) + u16(24));
  EXPECT_EQ(le32(c, 204), 0u);
  EXPECT_EQ(c.substr(212, 28), ck("strn", std::string("AVI Video Stream #1", 20)));
  EXPECT_EQ(c.substr(240, 12), "LIST" + u32(28) + "movi");
  IMGCOR q = seqcor(1, 2, 2).frames[0];
  // The bottom row comes first and is stored blue first: byte 260 is row 1's blue and byte 262 its
  // red.
  EXPECT_EQ(BYTE(c[260]), q.lin[1][0].b);
  EXPECT_EQ(BYTE(c[262]), q.lin[1][0].r);
  // Two zero bytes pad the 6-byte row to 8.
  EXPECT_EQ(c.substr(266, 2), std::string(2, '\0'));
  EXPECT_EQ(c.substr(276), "idx1" + u32(16) + "00db" + u32(0x10) + u32(4) + u32(16));

  // Bytes per second saturate at 2^32 - 1 instead of wrapping.
  ImpAvi(seqcor(1, 40, 40, 1), d + "/sat.avi");
  const std::string sat = readfile(d + "/sat.avi");
  // 40 by 40 at fd 1 is a million frames a second of 4800 bytes each, more than 2^32 - 1.
  EXPECT_EQ(le32(sat, 36), 0xFFFFFFFFu);
  // Rate 1e9 over scale 1000 still gives the million frames a second.
  EXPECT_EQ(le32(sat, 132), 1000000000u);

  // mult4 rounds up to a multiple of four, the row padding used above.
  EXPECT_EQ(::mult4(0), 0);
  EXPECT_EQ(::mult4(3), 4);
  EXPECT_EQ(::mult4(4), 4);
  EXPECT_EQ(::mult4(5), 8);
}

TEST(Avi, RoundTrips) {
  std::string d = pasta();
  // Every fd from 1 up to a whole second per frame must come back exactly.
  for (int fd : {1, 7, 999, 33333, 250000, 1000000}) {
    I3DCOR s = seqcor(3, 5, 7, fd), t;
    ImpAvi(s, d + "/c.avi");
    LeAvi(t, d + "/c.avi");
    EXPECT_TRUE(seqiguais(t, s)) << fd;
    EXPECT_EQ(t.fd, fd);
  }
  I3DGRY g = seqgry(4, 3, 9), h(4, 3, 9);
  IMGGRY* antes = h.frames;
  ImpAvi(g, d + "/g.avi");
  LeAvi(h, d + "/g.avi");
  EXPECT_TRUE(seqiguais(h, g));
  EXPECT_EQ(h.frames, antes);  // a sequence of the file's sizes keeps its frames

  I3DFLT f(1, 1, 3);
  // Out-of-range floats are clamped when written: 1.5 to 255, -0.2 to 0 and 0.5 to 127.
  f.frames[0] = IMGFLT(1, 3, 1.5, -0.2, 0.5);
  ImpAvi(f, d + "/f.avi");
  LeAvi(g, d + "/f.avi");
  EXPECT_TRUE(iguais(g.frames[0], IMGGRY(1, 3, 255, 0, 127)));
  I3DFLT e;
  LeAvi(e, d + "/g.avi");
  ASSERT_EQ(e.n, 4);
  // A float sequence reads a grey file as each byte over 255.
  EXPECT_FLOAT_EQ(e.frames[3].lin[2][8], FLT(h.frames[3].lin[2][8]) / 255);

  // Each reader refuses the other writer's file.
  EXPECT_EXIT(lecor(d + "/g.avi"), testing::ExitedWithCode(1), "^Erro LeAvi\\(I3DCOR\\): rate e fd nao concordam \n$");
  EXPECT_EXIT(legry(d + "/c.avi"), testing::ExitedWithCode(1), "^Erro: Tipo AVI \n$");
}

// What the parser skips, and the files it refuses.
TEST(Avi, ParserSkipsAndRefuses) {
  std::string d = pasta();
  Avi a;
  a.n = 2, a.nl = 3, a.nc = 5;
  a.antes = ck("JUNK", "xyz");
  a.strl2 = ck("JUNK", std::string(10, 'j'));
  a.hdrl2 = lista("odml", ck("dmlh", u32(2)));
  // JUNK, an audio '01wb' chunk and an empty 'rec ' list inside movi are passed over; only the
  // frame chunks count.
  a.movi = ck("JUNK", "12") + ck("01wb", "audio") + a.frames() + lista("rec ", "");
  a.depois = ck("zzzz", "tail");
  writefile(d + "/ok.avi", a.arquivo());
  I3DCOR s;
  LeAvi(s, d + "/ok.avi");
  ASSERT_EQ(s.n, 2);
  EXPECT_TRUE(iguais(s.frames[1], esperado(a, 1)));

  struct { std::string nome; Avi a; std::string msg; } casos[] = {
      {"fd+1000", a, ""}, {"fd+1001", a, "^Erro LeAvi\\(I3DCOR\\): rate e fd nao concordam \n$"},
      {"frac", a, ""},    {"nan", a, "^Erro LeAvi\\(I3DCOR\\): rate e fd nao concordam \n$"},
      {"movi", a, "^Erro: Nao-movi \n$"}, {"abcd", a, "^Erro: Nao-LIST 3 \n$"},
      {"handler", a, "^Erro: Cod nao-DIB \n$"}, {"bits", a, "^Erro: bitspix!=24 \n$"},
  };
  // 251000 is accepted and 251001 refused, so the tolerance between fd and scale over rate ends
  // between the two.
  casos[0].a.usframe = 251000;
  casos[1].a.usframe = 251001;
  casos[2].a.scale = 1, casos[2].a.rate = 3, casos[2].a.usframe = 334333;  // 333333.33 is within 1000, unrounded
  // Scale and rate of 0 give no frame rate at all, and the file is refused.
  casos[3].a.scale = 0, casos[3].a.rate = 0;
  casos[6].a.strh.clear();
  casos[7].a.bpp = 8;
  for (auto& k : casos) {
    std::string f = k.a.arquivo();
    if (k.nome == "movi") f.replace(f.find("movi"), 4, "mavi");
    // Renames the list tag 8 bytes before 'movi', so the reader finds 'abcd' where 'LIST' belongs
    // and prints it before failing.
    if (k.nome == "abcd") f.replace(f.find("movi") - 8, 4, "abcd");
    if (k.nome == "handler") f.replace(f.find("DIB "), 4, std::string(4, '\0'));
    std::string p = d + "/" + k.nome + ".avi";
    writefile(p, f);
    if (k.msg.empty()) {
      I3DCOR t;
      LeAvi(t, p);
      EXPECT_EQ(t.fd, int(k.a.usframe)) << k.nome;
    } else {
      // The identifier found at the movi place goes to standard output first.
      const std::string out = d + "/" + k.nome + ".out";
      // Standard output goes to a file inside the child, so the identifier printed before the
      // error can be read back.
      EXPECT_EXIT((freopen(out.c_str(), "w", stdout), lecor(p)), testing::ExitedWithCode(1), k.msg) << k.nome;
      if (k.nome == "abcd") {
        EXPECT_EQ(readfile(out), "abcd");
      }
    }
  }

  // RIFF sizes that disagree with the content.
  std::string f = a.arquivo();
  std::string m = f;
  // A RIFF size 8 too small leaves bytes over when parsing ends; 8 too large runs the reader off
  // the end of the file.
  m.replace(4, 4, u32(le32(f, 4) - 8));
  writefile(d + "/menor.avi", m);
  EXPECT_EXIT(lecor(d + "/menor.avi"), testing::ExitedWithCode(1), "^Erro anariff: s!=0 \n$");
  m.replace(4, 4, u32(le32(f, 4) + 8));
  writefile(d + "/maior.avi", m);
  EXPECT_EXIT(lecor(d + "/maior.avi"), testing::ExitedWithCode(1), "^Erro: Fim de arquivo inesperado \n$");
}

TEST(Avi, RigidReaderRefuses) {
  std::string d = pasta();
  Avi a;
  a.bpp = 8, a.n = 2, a.nl = 2, a.nc = 3;
  a.antes = ck("JUNK", "j");
  a.entre = ck("JUNK", "j") + ck("strn", "n");
  writefile(d + "/ok.avi", a.arquivo());
  I3DGRY s;
  LeAvi(s, d + "/ok.avi");
  ASSERT_EQ(s.n, 2);
  EXPECT_EQ(s.frames[1].lin[1][2], (16 + 2) & 15);

  Avi p16 = a;
  // A 16-entry palette with a pixel byte of 0x10 indexes past the palette, and the vector's index
  // check stops the reader.
  p16.kpal = 16;
  p16.movi = ck("00db", std::string("\x01\x01\x10\x00\x00\x00\x00\x00", 8)) + ck("00db", std::string(8, '\0'));
  Avi junk = a;
  // Unlike the colour reader, the grey reader takes no JUNK chunk inside movi.
  junk.movi = ck("JUNK", "") + a.frames();
  Avi palmal = a;
  // Four extra bytes make the strf size disagree with the palette it declares.
  palmal.strf = a.fstrf() + "xxxx";
  struct { const char* nome; std::string f; const char* msg; } casos[] = {
      {"p16", p16.arquivo(), "^Erro VETOR::operator\\(\\) - Indice invalido \n$"},
      {"junk", junk.arquivo(), "^Erro LeAvi\\(I3DGRY\\): Nao-00db \n$"},
      {"palmal", palmal.arquivo(), "^Erro: Tamanho palette invalido \n$"},
  };
  for (auto& k : casos) {
    writefile(d + "/" + k.nome, k.f);
    EXPECT_EXIT(legry(d + "/" + k.nome), testing::ExitedWithCode(1), k.msg) << k.nome;
  }
}

// Hostile and damaged files end with a message, never a read past a buffer,
// a loop or a success on stale bytes.
TEST(Avi, DamagedFilesFailCleanly) {
  std::string d = pasta();
  Avi g;
  g.bpp = 8, g.n = 1, g.nl = 2, g.nc = 3;
  Avi c;
  c.n = 1, c.nl = 2, c.nc = 3;
  const std::string fim = "^Erro: Fim de arquivo inesperado \n$";
  struct { const char* nome; int leitor; std::string f; std::string msg; } casos[] = {
      // Palette test in 64 bits: k = 2^30 with a 40-byte strf.
      {"pal2^30", 0, "", "^Erro: Tamanho palette invalido \n$"},
      // The file ends inside the JUNK/strn loop, or inside a frame.
      {"fimjunk", 0, "", fim},
      {"fimquadro", 0, "", fim},
      {"fimquadrocor", 1, "", fim},
      // Headers too short for their fields.
      {"avihcurto", 0, "", "^Erro LeAvi\\(I3DGRY\\): Nao-avih \n$"},
      {"avihcurtocor", 1, "", "^Erro: Nao-avih \n$"},
      {"strhcurto", 1, "", "^Erro: Cod nao-DIB \n$"},
      {"strfcurto", 1, "", "^Erro: nplanes!=1 \n$"},
      // A skip past the end or of 2^31 bytes and more.
      {"pulagrande", 1, "", "^Erro anariff: s!=0 \n$"},
      {"pulafim", 1, "", fim},
      // No video stream; fewer frame chunks than frames.
      {"audio", 1, "", "^Erro: Nao-vids \n$"},
      {"faltaquadro", 1, "", "^Erro: Nao-00db \n$"},
      // More frames than the file can hold: refused before allocating.
      {"nenorme", 1, "", fim},
      {"nenormegry", 0, "", fim},
      {"cenorme", 1, "", fim},
  };
  for (auto& k : casos) {
    const std::string n = k.nome;
    Avi a = k.leitor == 0 ? g : c;
    std::string f;
    if (n == "pal2^30") {
      a.strf = a.fstrf().substr(0, 32) + u32(1u << 30) + u32(0);
    } else if (n == "fimjunk") {
      a.entre = ck("JUNK", "") + ck("strn", "");
      f = a.arquivo();
      // Cuts the file just after the header of an empty strn chunk, inside the header loop.
      f = f.substr(0, f.find("strn" + u32(0)) + 8);
    } else if (n == "fimquadro" || n == "fimquadrocor") {
      f = a.arquivo();
      // Keeps only 3 bytes of the first frame's data.
      f = f.substr(0, f.find("00db") + 8 + 3);
    } else if (n == "avihcurto" || n == "avihcurtocor") {
      f = a.arquivo();
      const size_t o = f.find("avih");
      // Shrinks avih to 8 bytes of content by dropping 48, then lowers the hdrl and RIFF sizes to
      // match, so only the short header is wrong.
      f = f.substr(0, o + 4) + u32(8) + f.substr(o + 8, 8) + f.substr(o + 8 + 56);
      f.replace(16, 4, u32(le32(f, 16) - 48));
      f.replace(4, 4, u32(le32(f, 4) - 48));
    } else if (n == "strhcurto") {
      a.strh = "vidsDIB " + u32(0);
    } else if (n == "strfcurto") {
      a.strf = u32(40) + u32(3) + u32(2);
    } else if (n == "pulagrande") {
      // A JUNK chunk claiming 0x80000000 bytes, too large for a signed 32-bit int.
      a.depois = "JUNK" + u32(0x80000000u);
    } else if (n == "pulafim") {
      a.depois = "JUNK" + u32(100);
      f = a.arquivo();
      f.replace(4, 4, u32(le32(f, 4) + 100));
    } else if (n == "audio") {
      a.strh = "auds" + std::string(52, '\0');
    } else if (n == "faltaquadro") {
      a.n = 2;
      // Two frames declared, but movi keeps only the first chunk, 8 bytes of header plus c() bytes
      // of data.
      a.movi = a.frames().substr(0, size_t(8 + a.c()));
    } else if (n == "nenorme" || n == "nenormegry") {
      // 2^31 - 1 frames declared with a single chunk present.
      a.n = 0x7FFFFFFF;
      a.movi = ck("00db", a.quadro(0));
    } else if (n == "cenorme") {
      // 2e9 rows by 1000 columns with no frames.
      a.nl = 2000000000, a.nc = 1000;
      a.n = 0;
      a.movi = ck("JUNK", "");
    }
    if (f.empty()) f = a.arquivo();
    std::string p = d + "/" + n + ".avi";
    writefile(p, f);
    EXPECT_EXIT((limitamem(), k.leitor == 0 ? legry(p) : lecor(p)), testing::ExitedWithCode(1), k.msg) << n;
  }
}

TEST(Avi, FramesPastTheLastEndInFundoAtNoCost) {
  std::string d = pasta();
  Avi a;
  a.n = 1, a.nl = 300, a.nc = 300;
  a.movi = a.frames();
  const std::string vazio = ck("00db", "");
  std::string extra;
  // (1 << 20) / 8 = 131072 empty chunks of 8 bytes each, a megabyte of chunks after the only
  // frame.
  for (int i = 0; i < (1 << 20) / 8; i++) extra += vazio;
  a.movi += extra;
  writefile(d + "/extra.avi", a.arquivo());
  I3DCOR s;
  LeAvi(s, d + "/extra.avi");
  ASSERT_EQ(s.n, 1);
  EXPECT_TRUE(iguais(s.frames[0], esperado(a, 0)));
  // The empty chunks leave the buffer as the frame left it: fundo holds its
  // last pixel, row nl - 1, column nc - 1.
  EXPECT_TRUE(s.fundo == s.frames[0].lin[299][299]);

  // A frame of 0 columns and 2e9 rows holds no bytes: no row loops.
  Avi z;
  z.n = 3, z.nl = 2000000000, z.nc = 0;
  z.movi = ck("00db", "") + ck("00db", "") + ck("00db", "");
  writefile(d + "/zero.avi", z.arquivo());
  LeAvi(s, d + "/zero.avi");
  EXPECT_EQ(s.n, 3);
  EXPECT_EQ(s.nl, 2000000000);
}

// Each read starts from a zeroed buffer: a short frame chunk is decoded over
// the bytes of this file's earlier chunks (at most 56 here) and zeros, never
// over another file's bytes.
TEST(Avi, BufferStartsEachReadZeroed) {
  std::string d = pasta();
  ImpAvi(seqcor(1, 30, 30), d + "/grande.avi");
  Avi a;
  a.n = 1, a.nl = 2, a.nc = 20;
  // Three bytes of a 2 by 20 frame land at the start of the bottom stored row, which is image row
  // 1, blue first, so pixel (1, 0) reads 3, 2, 1.
  a.movi = ck("00db", "\x01\x02\x03");
  writefile(d + "/curto.avi", a.arquivo());
  I3DCOR s;
  LeAvi(s, d + "/grande.avi");
  LeAvi(s, d + "/curto.avi");
  EXPECT_TRUE(s.frames[0].lin[1][0] == COR(3, 2, 1));
  // Row 0 must be all zeros, though the earlier 30 by 30 read filled a larger buffer.
  for (int j = 0; j < 20; j++) EXPECT_TRUE(s.frames[0].lin[0][j] == COR(0, 0, 0)) << j;
}

TEST(Avi, WritersRefuse) {
  std::string d = pasta();
  EXPECT_EXIT(ImpAvi(I3DGRY(1, 0, 3), d + "/a.avi"), testing::ExitedWithCode(1),
              "^Erro ImpAvi\\(I3DGRY\\) - Imagem nula  " + d + "/a.avi\n$");
  EXPECT_EXIT(ImpAvi(I3DCOR(0, 3, 3), d + "/a.avi"), testing::ExitedWithCode(1),
              "^Erro ImpAvi\\(I3DCOR\\) - Imagem nula  " + d + "/a.avi\n$");
  // fd below 1 would divide by zero: refused before the file exists.
  for (int fd : {0, -5}) {
    I3DCOR s = seqcor(1, 2, 2, fd);
    EXPECT_EXIT(ImpAvi(s, d + "/fd.avi"), testing::ExitedWithCode(1), "^Erro ImpAvi\\(I3DCOR\\) - fd invalido  ") << fd;
  }
  // A file past 4 GiB would wrap its size fields: refused.
  I3DCOR big = seqcor(1, 1, 1);
  // 40000 by 40000 colour is 4.8e9 bytes of frame, past 2^32.
  big.nl = big.nc = 40000;
  EXPECT_EXIT(ImpAvi(big, d + "/big.avi"), testing::ExitedWithCode(1), "^Erro ImpAvi\\(I3DCOR\\) - Arquivo muito grande ");
  // Neither refused file may exist afterwards.
  EXPECT_FALSE(std::ifstream(d + "/fd.avi").good() || std::ifstream(d + "/big.avi").good());
  // A full disk.
  ASSERT_EQ(symlink("/dev/full", (d + "/full.avi").c_str()), 0);
  EXPECT_EXIT(ImpAvi(seqcor(3, 100, 100), d + "/full.avi"), testing::ExitedWithCode(1),
              "^Erro ImpAvi\\(I3DCOR\\) - Escrita de ");
  EXPECT_EXIT(ImpAvi(seqgry(3, 100, 100), d + "/full.avi"), testing::ExitedWithCode(1),
              "^Erro ImpAvi\\(I3DGRY\\) - Escrita de ");
  // A frame resized by its user: the sequence's fundo stands in, no overrun.
  I3DCOR s = seqcor(2, 3, 4);
  s.frames[1].redim(1, 1);
  s.frames[1].lin[0][0] = COR(1, 2, 3);
  s.fundo = COR(9, 8, 7);
  ImpAvi(s, d + "/r.avi");
  I3DCOR t;
  LeAvi(t, d + "/r.avi");
  // Pixels outside the resized frame are written as the sequence's fundo.
  EXPECT_TRUE(t.frames[1].lin[2][3] == COR(9, 8, 7));
  EXPECT_TRUE(t.frames[1].lin[0][0] == COR(1, 2, 3));
}

// ffprobe and ffmpeg read our files; ffmpeg's own files are refused.
TEST(Avi, FfmpegCrossChecks) {
  std::string d = pasta();
  I3DCOR s = seqcor(3, 7, 5, 40000);
  I3DGRY g = seqgry(4, 5, 7);
  ImpAvi(s, d + "/c.avi");
  ImpAvi(g, d + "/g.avi");
  auto probe = [&](const std::string& f) {
    sh("ffprobe -v error -select_streams v:0 -count_frames -show_entries "
       "stream=codec_name,pix_fmt,width,height,r_frame_rate,nb_read_frames -of csv=p=0 " +
       d + "/" + f + " > " + d + "/probe.txt");
    return readfile(d + "/probe.txt");
  };
  // ffprobe gives width before height, and 40000 microseconds a frame gives 25/1.
  EXPECT_EQ(probe("c.avi"), "rawvideo,5,7,bgr24,25/1,3\n");
  EXPECT_EQ(probe("g.avi"), "rawvideo,7,5,pal8,2/1,4\n");
  for (const char* f : {"c.avi", "g.avi"}) {
    sh("ffmpeg -v warning -i " + d + "/" + f + " -f null - 2> " + d + "/warn.txt");
    EXPECT_EQ(readfile(d + "/warn.txt"), "") << f;
  }
  sh("ffmpeg -v error -i " + d + "/c.avi -f rawvideo -pix_fmt rgb24 -y " + d + "/c.rgb");
  sh("ffmpeg -v error -i " + d + "/g.avi -f rawvideo -pix_fmt pal8 -y " + d + "/g.pal");
  std::string rgb = readfile(d + "/c.rgb"), pal = readfile(d + "/g.pal");
  std::string nosso, nossog;
  for (int i = 0; i < s.n; i++)
    nosso += std::string(reinterpret_cast<char*>(s.frames[i].buf), size_t(3 * s.frames[i].n));
  for (int i = 0; i < g.n; i++) {
    nossog += std::string(reinterpret_cast<char*>(g.frames[i].buf), size_t(g.frames[i].n));
    nossog += std::string(1024, '\0');  // ffmpeg's rawvideo pal8 appends the palette to each frame
    // Each palette entry is an opaque grey, 0xFF000000 plus k in each of the three colour bytes.
    for (int k = 0; k < 256; k++) nossog.replace(nossog.size() - 1024 + size_t(4 * k), 4, u32(0xFF000000u | k * 0x10101u));
  }
  EXPECT_EQ(rgb, nosso);
  EXPECT_EQ(pal, nossog);

  sh("ffmpeg -v error -f lavfi -i testsrc=size=33x17:rate=5 -frames:v 3 -c:v rawvideo -pix_fmt bgr24 -y " + d +
     "/ff24.avi");
  sh("ffmpeg -v error -f lavfi -i testsrc=size=33x17:rate=5 -frames:v 3 -c:v rawvideo -pix_fmt pal8 -y " + d +
     "/ff8.avi");
  sh("ffmpeg -v error -f lavfi -i testsrc=size=32x16:rate=5 -f lavfi -i sine=d=0.6 -frames:v 3 -c:v rawvideo "
     "-pix_fmt bgr24 -c:a pcm_s16le -shortest -y " + d + "/ffau.avi");
  // ffmpeg's rawvideo files lack the 'DIB ' handler, so the colour reader refuses them with or
  // without an audio stream.
  EXPECT_EXIT(lecor(d + "/ff24.avi"), testing::ExitedWithCode(1), "^Erro: Cod nao-DIB \n$");
  EXPECT_EXIT(lecor(d + "/ffau.avi"), testing::ExitedWithCode(1), "^Erro: Cod nao-DIB \n$");
  EXPECT_EXIT(legry(d + "/ff8.avi"), testing::ExitedWithCode(1), "^Erro LeAvi\\(I3DGRY\\): Nao-vidsDIB_ \n$");
}
