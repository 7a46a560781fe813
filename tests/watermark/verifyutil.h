// Helpers shared by the verify tests of both programs.
#pragma once
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/textfiles.h"
#include "core/vetorbit.h"
#include "image/formats/formats.h"
#include "image/image.h"
#include "process/filters.h"
#include "process/flips.h"
#include "tests/testutil.h"
#include "watermark/isolpoints.h"
#include "watermark/plan.h"
#include "watermark/readbit.h"
#include "watermark/profile.h"
#include "watermark/settings.h"
#include "watermark/sign.h"
#include "watermark/verify.h"

// The dot detector written the plain way: the whole ring counted with
// ringcount, then the count and 3 x 3 mean tests of the linked build.
inline IMGBIN isolref(IMGGRY img, int d, int th, int submaxpos, int submaxneg, int claro, int escuro) {
  dist = d;
  Thresh = th;
  Claro = claro;
  Escuro = escuro;
  IMGBIN r(img.nl, img.nc, true);
  const IMGGRY m = boxmean(img, 3, 3, 's', 'e');
  for (int l = 0; l < img.nl; l++)
    for (int c = 0; c < img.nc; c++) {
      int pos = 0, neg = 0;
      ringcount(img, pos, neg, l, c);
      const int mean = m.lin[l][c];
      if (pos >= 8 * d - submaxpos && (!profile.posmeantest || mean > 60)) r(l, c) = false;
      if (neg >= 8 * d - submaxneg && mean <= profile.negmeanmax) r(l, c) = false;
    }
  return r;
}

// A small deterministic generator for test images.
struct LCG {
  uint64_t s;
  explicit LCG(uint64_t seed) : s(seed) {}
  uint32_t next() {
    s = s * 6364136223846793005ull + 1442695040888963407ull;
    return uint32_t(s >> 33);
  }
  int below(int n) { return int(next() % uint32_t(n)); }
};

// A grey page with paper, ink blocks and dots of both polarities and
// sizes 1..3, plus noise: a mix that exercises every branch of the detector.
inline IMGGRY dotpage(int nl, int nc, uint64_t seed) {
  LCG g(seed);
  IMGGRY a(nl, nc, BYTE(230));
  for (int k = 0; k < nl * nc / 150; k++) {  // ink blocks
    const int l0 = g.below(nl), c0 = g.below(nc), h = 3 + g.below(12), w = 3 + g.below(12);
    for (int l = l0; l < l0 + h && l < nl; l++)
      for (int c = c0; c < c0 + w && c < nc; c++) a.lin[l][c] = BYTE(20 + g.below(20));
  }
  for (int k = 0; k < nl * nc / 40; k++) {  // dots
    const int l0 = g.below(nl), c0 = g.below(nc), s = 1 + g.below(3);
    const bool light = a.lin[l0][c0] < 128;
    for (int l = l0; l < l0 + s && l < nl; l++)
      for (int c = c0; c < c0 + s && c < nc; c++) a.lin[l][c] = BYTE(light ? 200 + g.below(55) : g.below(60));
  }
  for (int i = 0; i < a.n; i++) {  // noise
    const int v = a.buf[i] + g.below(21) - 10;
    a.buf[i] = BYTE(v < 0 ? 0 : (v > 255 ? 255 : v));
  }
  return a;
}

// The 16-bit length header (least significant bit first) followed by payload.
inline VETORBIT withheader(int count, const VETORBIT& payload) {
  VETORBIT b(16 + payload.n);
  for (int i = 0; i < 16; i++) b(i) = ((count >> i) & 1) != 0;
  for (int k = 0; k < payload.n; k++) b(16 + k) = payload(k);
  return b;
}

// A payload of n bits drawn from seed.
inline VETORBIT randombits(int n, uint64_t seed) {
  LCG g(seed);
  VETORBIT b(n);
  for (int i = 0; i < n; i++) b(i) = (g.next() & 1) != 0;
  return b;
}

// What registration gives for a perfect scan of the plan of bits: the
// N x N image with origin (m, m), 0.0 at every planned hole, 1.0 elsewhere.
inline IMGFLT planimage(const VETORBIT& bits, int semente) {
  const IMGBIN P = makeplan(bits, semente);
  const int cs = canonsize, m = cs / 32, N = cs + cs / 16;
  IMGFLT G(N, N, 1.0f);
  G.lc = G.cc = m;
  G.fundo = 1.0f;
  for (int i = 0; i < cs; i++)
    for (int j = 0; j < cs; j++)
      if (!P(i, j)) G.lin[i + m][j + m] = 0.0f;
  return G;
}

// Sets the pixel of tile position p, in all four tile copies of planimage's
// layout, to v.
inline void setcopies(IMGFLT& G, PONTOI2 p, float v) {
  const int m = canonsize / 32, T = tilesize;
  for (int q = 0; q < 4; q++) G.lin[p.l + m + (q & 2 ? T : 0)][p.c + m + (q & 1 ? T : 0)] = v;
}

// Calls f(l, c) for the sixteen sample places of slot s in planimage's layout.
template <class F>
void slotplaces(const VETOR<PONTOI2>& perm, int s, F f) {
  const int m = canonsize / 32, T = tilesize;
  for (int k = 0; k < 4; k++)
    for (int q = 0; q < 4; q++) f(perm(4 * s + k).l + m + (q & 2 ? T : 0), perm(4 * s + k).c + m + (q & 1 ? T : 0));
}

// Whether no dot of G other than slot s's own lies within 6 cells of its
// sample places: after the blur its samples then depend only on what is put
// at its own places.
inline bool isolatedslot(const IMGFLT& G, const VETOR<PONTOI2>& perm, int s) {
  bool livre = true;
  slotplaces(perm, s, [&](int l0, int c0) {
    for (int l = l0 - 6; l <= l0 + 6; l++)
      for (int c = c0 - 6; c <= c0 + 6; c++) {
        bool propria = false;
        slotplaces(perm, s, [&](int l1, int c1) { propria |= l == l1 && c == c1; });
        if (!propria && G(l, c) < 1.0f) livre = false;
      }
  });
  return livre;
}

// The registered image of a page whose header holds count and whose other
// data slots hold the key's filler, except that the filler holes within 6
// cells of header slot s's sample places are left out.
inline IMGFLT quietplan(int count, int semente, VETOR<PONTOI2>& perm, int s) {
  IMGFLT G = planimage(withheader(count, VETORBIT(0)), semente);
  makeperm(perm, semente);
  const int m = canonsize / 32, T = tilesize;
  for (int i = 4 * 16; i < 4 * ndataslots; i++)
    for (int q = 0; q < 4; q++) {
      const int l = perm(i).l + m + (q & 2 ? T : 0), c = perm(i).c + m + (q & 1 ? T : 0);
      bool perto = false;
      slotplaces(perm, s, [&](int l0, int c0) { perto |= std::abs(l - l0) <= 6 && std::abs(c - c0) <= 6; });
      if (perto) G.lin[l][c] = 1.0f;
    }
  return G;
}

// The first key from 1 up with a header slot s whose bit in count is 0 and
// which is isolated in its quiet plan: sets semente, perm, G and s.
inline void quietwithisolated(int count, int& semente, VETOR<PONTOI2>& perm, IMGFLT& G, int& s) {
  for (semente = 1; semente < 100; semente++)
    for (s = 0; s < 16; s++) {
      if ((count >> s) & 1) continue;
      G = quietplan(count, semente, perm, s);
      if (isolatedslot(G, perm, s)) return;
    }
  s = -1;
}

// Puts at the sixteen places of header slot s (bit 0) dots whose depths
// correlate with the template by exactly coef: the template's part plus a
// part that alternates between the tile copies, which the template cannot see.
inline void slotwithcoef(IMGFLT& G, const VETOR<PONTOI2>& perm, int s, double coef) {
  const int m = canonsize / 32, T = tilesize;
  const double g = sqrt((1 / (coef * coef) - 1) / 4);
  const double d = 1 / (1 + 2 * g);
  for (int k = 0; k < 4; k++)
    for (int q = 0; q < 4; q++) {
      const double t = (k % 2 == 0) ? 1 : -1, u = (q % 2 == 0) ? 1 : -1;
      const double depth = d * ((1 + t) / 2 + g * (1 + u));
      G.lin[perm(4 * s + k).l + m + (q & 2 ? T : 0)][perm(4 * s + k).c + m + (q & 1 ? T : 0)] =
          float(1 - depth);
    }
}

// A weakest bit below the program's weakcoef brings "Cuidado: Alguns bits
// podem estar errados" after a read that passes every check, once and
// without the mincorr line; one above it brings nothing. The weak bit is a
// header slot, set to each coefficient, of a page whose count is 0.
inline void expectweakwarning() {
  VETOR<PONTOI2> perm;
  IMGFLT G;
  int semente, s;
  quietwithisolated(0, semente, perm, G, s);
  ASSERT_GE(s, 0);
  const std::string fim = "  Numero de bits escondidos=0\n", aviso = "Cuidado: Alguns bits podem estar errados\n";
  ASSERT_GT(profile.weakcoef, profile.mincorr + 0.01);
  for (double coef : {profile.mincorr + 0.005, profile.weakcoef - 0.005, profile.weakcoef + 0.005, 0.9}) {
    G = quietplan(0, semente, perm, s);
    slotwithcoef(G, perm, s, coef);
    mincoef = infinito;
    testing::internal::CaptureStdout();
    EXPECT_EQ(verifybits(G, semente).n, 0);
    const std::string o = testing::internal::GetCapturedStdout();
    EXPECT_NEAR(mincoef, coef, 1e-5);
    const std::string tail = coef < profile.weakcoef ? fim + aviso : fim;
    ASSERT_GE(o.size(), tail.size()) << o;
    EXPECT_EQ(o.substr(o.size() - tail.size()), tail) << coef << "\n" << o;
    EXPECT_EQ(o.find("Coeficiente"), std::string::npos) << o;
  }
}

// Runs f in a death test's child with standard output going to the file out.
#define EXPECT_FATAL_WITH_STDOUT(f, out, msg)                        \
  EXPECT_EXIT(                                                       \
      {                                                              \
        if (!freopen((out).c_str(), "w", stdout)) abort();           \
        f;                                                           \
      },                                                             \
      testing::ExitedWithCode(1), msg)

// One end-to-end condition: sign the sample page of the preset, print and
// scan it with the simulator, optionally through the library's JPEG writer
// (quality 90), verify, and compare every bit with the payload.
// Preset "2", silent, fresh read statistics; `out` names a scratch file.
class VerifyTest : public testing::Test {
 protected:
  void SetUp() override {
    setpreset('2');
    debugmode = false;
    mincoef = mintau = infinito;
    sumcoef = sumtau = 0;
    ncoef = ntau = 0;
  }
  std::string out = scratchdir() + "/out";
};

struct E2ECASE {
  const char* name;
  char preset;                     // '2' (300-dpi page) or '4' (600-dpi page)
  std::vector<std::string> flags;  // simulator geometry and noise flags
  bool jpeg;
  const char* erro = "";  // the error line verify ends with, when the method fails here
  int semente = 0;        // the key given to both roads; 0: the default
};

inline void PrintTo(const E2ECASE& k, std::ostream* os) { *os << k.name; }

inline std::string e2ename(const testing::TestParamInfo<E2ECASE>& i) { return i.param.name; }

// Runs the case with program prog and simulator model; returns what verify
// printed, and sets ok when it ended well with every bit back. The run's
// folder (scan, "out.vet") goes to *folder when given.
inline RunResult e2erun(const std::string& prog, const std::string& model, const E2ECASE& k, bool& ok,
                        std::string* folder = nullptr) {
  ok = false;
  const std::string dir = scratchdir();
  if (folder) *folder = dir;
  const std::string page = k.preset == '4' ? "samples/page600.pbm.gz" : "samples/page300.pbm.gz";
  const std::string p(1, k.preset);
  EXPECT_EQ(runshell("zcat '" + srcpath(page) + "' > '" + dir + "/page.pbm'"), 0);
  std::vector<std::string> sargs = {"s" + p + "s", "page.pbm", srcpath("samples/payload.vet"), "m.pbm"};
  std::vector<std::string> vargs = {"v" + p + "s", "scan.pgm", "out.vet"};
  if (k.semente) {
    for (const char* n : {"9", "12", "3", "2"}) sargs.push_back(n);
    sargs.push_back(std::to_string(k.semente));
    vargs.push_back(std::to_string(k.semente));
  }
  RunResult r = runprog(prog, sargs, dir);
  EXPECT_EQ(r.status, 0) << r.err;
  std::string cmd = "/usr/bin/python3 '" + srcpath("tests/tools/printscan.py") + "' '" + dir + "/m.pbm' '" + dir +
                    "/scan.pgm' --model " + model;
  for (const std::string& f : k.flags) cmd += " " + f;
  EXPECT_EQ(runshell(cmd), 0) << cmd;
  if (k.jpeg) {
    IMGGRY g;
    LeArq(g, dir + "/scan.pgm");
    ImpArq(g, dir + "/scan.jpg");
    vargs[1] = "scan.jpg";
  }
  r = runprog(prog, vargs, dir);
  if (r.status != 0) return r;
  VETORBIT want, got;
  le(want, srcpath("samples/payload.vet"));
  le(got, dir + "/out.vet");
  ok = got == want;
  return r;
}

// The case's expected outcome: every bit back with no warning, or, for a case
// that documents a limit of the method, exit status 1 with its message.
inline void expecte2e(const std::string& prog, const std::string& model, const E2ECASE& k) {
  bool ok;
  const RunResult r = e2erun(prog, model, k, ok);
  if (*k.erro) {
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, k.erro) << r.out;
    return;
  }
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(ok) << r.out;
  EXPECT_EQ(r.out.find("Cuidado"), std::string::npos) << r.out;
}

// A scan that verify reads wrong although every check passes (exit 0, some
// payload bit wrong, the weakest bit above mincorr): the weak-read warning
// must come, once, right before the statistics.
inline void expectmisreadwarns(const std::string& prog, const std::string& model, const E2ECASE& k) {
  bool ok;
  const RunResult r = e2erun(prog, model, k, ok);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_FALSE(ok) << "this scan is now read right and shows nothing; take one that is not\n" << r.out;
  const size_t m = r.out.find("\nMenor coef-corr=");
  ASSERT_NE(m, std::string::npos) << r.out;
  const double fraco = atof(r.out.c_str() + m + 17);
  EXPECT_GE(fraco, profile.mincorr);
  EXPECT_LT(fraco, profile.weakcoef);
  const std::string aviso = "\nCuidado: Alguns bits podem estar errados\n";
  EXPECT_EQ(r.out.find(aviso), m - aviso.size() + 1) << r.out;
  EXPECT_EQ(r.out.find("Cuidado"), r.out.rfind("Cuidado")) << r.out;
  EXPECT_EQ(r.out.find("Coeficiente"), std::string::npos) << r.out;
}

// Signs the 300-dpi sample with prog, verifies the clean marked page in debug
// mode in a scratch folder, and checks the payload and every debug image.
// Returns the folder; r holds what verify printed.
inline std::string debugverify(const std::string& prog, RunResult& r) {
  const std::string dir = scratchdir();
  runshell("zcat '" + srcpath("samples/page300.pbm.gz") + "' > '" + dir + "/page.pbm'");
  r = runprog(prog, {"s2s", "page.pbm", srcpath("samples/payload.vet"), "m.pbm"}, dir);
  EXPECT_EQ(r.status, 0) << r.err;
  r = runprog(prog, {"v2d", "m.pbm", "out.vet"}, dir);
  EXPECT_EQ(r.status, 0) << r.err;
  VETORBIT want, got;
  le(want, srcpath("samples/payload.vet"));
  le(got, dir + "/out.vet");
  EXPECT_TRUE(got == want);
  for (const char* f : {"_v01.bmp", "_v02.bmp", "_v04.bmp", "_v05.tga", "_v07.tga", "_v08.tga", "_v11.tga",
                        "_v12.tga", "_v12b.tga", "_v13.tga", "_v14.tga", "_v15.tga", "_v16.tga"})
    EXPECT_EQ(runshell("test -s '" + dir + "/" + f + "'"), 0) << f;
  return dir;
}

// Signs the 300-dpi sample page under preset "2" in process, with the header
// count `count` in front of the sample payload (a count other than its
// length stands for a header read wrong), prints and scans it with the
// simulator's model and flags, and returns the scan.
inline IMGGRY markedscan(int count, int semente, const std::string& model, const std::string& flags) {
  const std::string dir = scratchdir();
  setpreset('2');
  EXPECT_EQ(runshell("zcat '" + srcpath("samples/page300.pbm.gz") + "' > '" + dir + "/page.pbm'"), 0);
  IMGBIN page;
  LeArq(page, dir + "/page.pbm");
  VETORBIT payload;
  le(payload, srcpath("samples/payload.vet"));
  testing::internal::CaptureStdout();
  ImpArq(sign(page, withheader(count, payload), 9, 12, 3, 2, semente), dir + "/m.pbm");
  testing::internal::GetCapturedStdout();
  const std::string cmd = "/usr/bin/python3 '" + srcpath("tests/tools/printscan.py") + "' '" + dir + "/m.pbm' '" +
                          dir + "/scan.pgm' --model " + model + " " + flags;
  EXPECT_EQ(runshell(cmd), 0) << cmd;
  IMGGRY g;
  LeArq(g, dir + "/scan.pgm");
  return g;
}

// Verifies the scan with prog, preset "2" and the key, through the
// library's JPEG writer when jpeg is set; sets got to the bits read.
inline RunResult verifyscan(const std::string& prog, const IMGGRY& scan, int semente, bool jpeg, VETORBIT& got) {
  const std::string dir = scratchdir(), name = jpeg ? "scan.jpg" : "scan.pgm";
  ImpArq(scan, dir + "/" + name);
  const RunResult r = runprog(prog, {"v2s", name, "out.vet", std::to_string(semente)}, dir);
  got = VETORBIT(0);
  if (r.status == 0) le(got, dir + "/out.vet");
  return r;
}

// Every quarter turn of one scan, for two keys (the default and 33, whose
// synchronisation pattern is off-centre): each turn is found in its own try
// (rot90 turned q times is upright after 4 - q more) and every bit comes
// back. The distortion once let a wrong quarter turn through.
inline void expectturns(const std::string& prog, const std::string& model) {
  VETORBIT want;
  le(want, srcpath("samples/payload.vet"));
  for (int semente : {sementedefault, 33}) {
    IMGGRY g = markedscan(want.n, semente, model, "--rotate 0.5 --scale 1.03");
    for (int q = 0; q < 4; q++, g = rot90(g)) {
      VETORBIT got;
      const RunResult r = verifyscan(prog, g, semente, true, got);
      EXPECT_EQ(r.status, 0) << semente << " " << q << " " << r.err;
      EXPECT_TRUE(got == want) << semente << " " << q;
      EXPECT_EQ(r.out.find("Cuidado"), std::string::npos) << r.out;
      const char* graus[4] = {"  0", " 90", "180", "270"};
      const size_t t = r.out.find(std::string("  Testando rotacao ") + graus[(4 - q) % 4]);
      ASSERT_NE(t, std::string::npos) << r.out;
      EXPECT_EQ(r.out.find("Testando", t + 3), std::string::npos) << r.out;
      EXPECT_NE(r.out.find("Sincronizei", t), std::string::npos) << r.out;
    }
  }
}

// A page whose header holes are flipped: with bit 8 of the length flipped
// the count reads 8, and the slots taken for filler hold payload bits; with
// all of them flipped it reads 65271, more than any page carries, in the
// one try that synchronises. Both end with the header message.
inline void expectflippedheader(const std::string& prog, const std::string& model) {
  VETORBIT want;
  le(want, srcpath("samples/payload.vet"));
  for (int count : {want.n ^ 0x100, want.n ^ 0xFFFF}) {
    VETORBIT got;
    const RunResult r = verifyscan(prog, markedscan(count, sementedefault, model, "--rotate 0.5"), sementedefault,
                                   false, got);
    EXPECT_EQ(r.status, 1) << count << r.out;
    EXPECT_EQ(r.err, "Erro: O numero de bits pode ter sido lido com erro. \n") << count;
    EXPECT_NE(r.out.find("  Numero de bits escondidos=" + std::to_string(count) + "\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("Coeficiente"), std::string::npos) << r.out;
  }
}
