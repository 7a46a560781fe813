// Verify of the inkjet build: the stages on built inputs, the messages, the
// debug images and the mended faults.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include <unistd.h>

#include "core/textfiles.h"
#include "image/formats/formats.h"
#include "process/fftcorr.h"
#include "process/flips.h"
#include "process/pixelwise.h"
#include "tests/testutil.h"
#include "tests/watermark/verifyutil.h"
#include "watermark/readbit.h"
#include "watermark/verify.h"
#include "watermark/verifysync.h"

namespace {

class Verify : public VerifyTest {};

// A registered page turned k quarter turns is found in try (4 - k) mod 4,
// after the earlier tries fail, and every bit comes back.
TEST_F(Verify, QuarterTurnsOfARegisteredPage) {
  const VETORBIT payload = randombits(nfreebits, 3);
  IMGFLT G = planimage(withheader(nfreebits, payload), 20241);
  const char* tries[4] = {"  Testando rotacao   0 graus...\n", "  Testando rotacao  90 graus...\n",
                          "  Testando rotacao 180 graus...\n", "  Testando rotacao 270 graus...\n"};
  for (int k = 0; k < 4; k++) {
    testing::internal::CaptureStdout();
    const VETORBIT got = verifybits(G, 20241);
    const std::string s = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(got == payload) << k;
    const int want = (4 - k) % 4;
    for (int i = 0; i < 4; i++) EXPECT_EQ(s.find(tries[i]) != std::string::npos, i <= want) << k << " " << i;
    const size_t t = s.find(tries[want]);
    ASSERT_NE(t, std::string::npos);
    const size_t c = s.find('\n', t) + 1, d = s.find('\n', c) + 1;
    EXPECT_EQ(s.substr(c, 30), "  Coefs de correlacao-cruzada=");
    EXPECT_EQ(s.substr(d, 35), "  Sincronizei em linic=16 cinic=16\n");
    EXPECT_NE(s.find("<<Extraindo bits...>>\n  Numero de bits escondidos=268\n"), std::string::npos);
    EXPECT_EQ(s.find("Cuidado"), std::string::npos);
    G = rot90(G);
  }
  EXPECT_EQ(ncoef, 4 * (16 + 268));
}

// The blurred pattern of a balanced key (opposite extremes) is centred as
// -0.5 + minmaxnorm, bit for bit; that of key 33 (a pattern cell on a tile
// edge, counted twice by the blur) is scaled instead, so that the cells
// without a synchronisation hole nearby stay 0 rather than shifting the
// whole pattern off zero.
TEST_F(Verify, SyncPatternCentredOnZero) {
  for (int semente : {20241, 33}) {
    VETOR<PONTOI2> perm;
    const IMGFLT B = gaussblur(makesync(perm, semente), holespacing * 0.125, 'x');
    FLT mn = 0, mx = 0;
    for (int i = 0; i < B.n; i++) mn = std::min(mn, B.buf[i]), mx = std::max(mx, B.buf[i]);
    const IMGFLT S = centredsync(B);
    ASSERT_EQ(S.n, B.n);
    if (semente == 20241) {
      ASSERT_EQ(mx, -mn);
      const IMGFLT want = -0.5 + minmaxnorm(B);
      EXPECT_EQ(memcmp(S.buf, want.buf, sizeof(FLT) * S.n), 0);
      continue;
    }
    ASSERT_NE(mx, -mn);
    FLT smax = 0;
    int zeros = 0;
    for (int i = 0; i < S.n; i++) {
      smax = std::max(smax, std::fabs(S.buf[i]));
      EXPECT_GE(S.buf[i] * B.buf[i], 0.0f) << i;
      zeros += B.buf[i] == 0 && S.buf[i] == 0;
    }
    EXPECT_EQ(smax, 0.5f);
    EXPECT_GT(zeros, S.n / 2);
  }
}

// The bit image is -1 + 2 gaussblur(H) as the image operators form it, to the
// bit, background and centre included.
TEST_F(Verify, BitImageAsTheOperatorsFormIt) {
  IMGFLT H(40, 37);
  for (int i = 0; i < H.n; i++) H.buf[i] = FLT((i * 7919) % 101) / 100;
  H.fundo = 1;
  H.lc = 3;
  const IMGFLT want = -1.0 + 2.0 * gaussblur(H, holespacing / 9.0, 'x');
  const IMGFLT got = bitimage(H);
  ASSERT_EQ(got.n, want.n);
  EXPECT_EQ(memcmp(got.buf, want.buf, sizeof(FLT) * size_t(got.n)), 0);
  EXPECT_EQ(got.fundo, want.fundo);
  EXPECT_EQ(got.lc, want.lc);
  EXPECT_EQ(got.cc, want.cc);
}

TEST_F(Verify, ReadsTheWholeHeaderRange) {
  // 0 gives an empty result; nfreebits (268) reads filler beyond the payload.
  IMGFLT G = planimage(withheader(0, VETORBIT(0)), 20241);
  testing::internal::CaptureStdout();
  EXPECT_EQ(verifybits(G, 20241).n, 0);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("  Numero de bits escondidos=0\n"), std::string::npos);
  G = planimage(withheader(268, randombits(10, 5)), 20241);
  testing::internal::CaptureStdout();
  const VETORBIT got = verifybits(G, 20241);
  testing::internal::GetCapturedStdout();
  ASSERT_EQ(got.n, 268);
  for (int i = 0; i < 10; i++) EXPECT_EQ(got(i), randombits(10, 5)(i));
}

// A header that reads more bits than a page can carry is a misread header:
// it must not read synchronisation slots as payload, nor run off the
// permutation.
TEST_F(Verify, HeaderAboveTheFreeBitsIsFatal) {
  for (int count : {269, 1000, 65535}) {
    IMGFLT G = planimage(withheader(count, VETORBIT(0)), 20241);
    EXPECT_FATAL_WITH_STDOUT(verifybits(G, 20241), out, "^Erro: O numero de bits pode ter sido lido com erro\\. \n$");
    const std::string s = readfile(out);
    EXPECT_NE(s.find("  Numero de bits escondidos=" + std::to_string(count) + "\n"), std::string::npos);
    EXPECT_EQ(s.find("Coeficiente"), std::string::npos);
  }
}

// A header slot with no dot near any of its sixteen sample places cannot be
// read; it must fail the header check rather than read as a silent 0.
// The filler slots after the payload hold the key's values: a few of them
// off bring the warning, more than a quarter the header message.
TEST_F(Verify, FillerSlotsCheckTheCount) {
  const VETORBIT payload = randombits(40, 9);
  VETOR<PONTOI2> perm;
  VETORBIT drawn;
  makesync(perm, 20241, &drawn);
  for (int off : {3, 58}) {  // of 228 filler slots
    VETORBIT bits(ndataslots);
    const VETORBIT h = withheader(40, payload);
    for (int s = 0; s < ndataslots; s++) bits(s) = s < h.n ? h(s) : drawn(s) != (s - h.n < off);
    const IMGFLT G = planimage(bits, 20241);
    if (off > 228 / 4) {
      EXPECT_FATAL_WITH_STDOUT(verifybits(G, 20241), out,
                               "^Erro: O numero de bits pode ter sido lido com erro\\. \n$");
      EXPECT_NE(readfile(out).find("  Numero de bits escondidos=40\n"), std::string::npos);
      continue;
    }
    testing::internal::CaptureStdout();
    const VETORBIT got = verifybits(G, 20241);
    const std::string o = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(got == payload);
    EXPECT_NE(o.find("  Numero de bits escondidos=40\nCuidado: Alguns bits podem estar errados\n"), std::string::npos)
        << o;
  }
}

TEST_F(Verify, UnreadableHeaderSlotFailsTheHeaderCheck) {
  VETOR<PONTOI2> perm;
  IMGFLT G;
  int semente, s;
  quietwithisolated(0, semente, perm, G, s);
  ASSERT_GE(s, 0);
  for (int k = 0; k < 4; k++) setcopies(G, perm(4 * s + k), 1.0f);
  EXPECT_FATAL_WITH_STDOUT(verifybits(G, semente), out, "^Erro: O numero de bits pode ter sido lido com erro\\. \n$");
  const std::string o = readfile(out);
  EXPECT_NE(o.find("  Numero de bits escondidos=0\nCoeficiente de correlacao minima=0.000000 muito pequena\n"),
            std::string::npos)
      << o;
}

TEST_F(Verify, UnreadablePayloadSlotWarns) {
  const VETORBIT payload = randombits(40, 9);
  IMGFLT G = planimage(withheader(40, payload), 20241);
  VETOR<PONTOI2> perm;
  makeperm(perm, 20241);
  // Payload bit 7 loses its holes and so do its neighbours' holes nearby.
  const int m = canonsize / 32, T = tilesize;
  for (int k = 0; k < 4; k++) {
    const PONTOI2 p = perm(4 * (16 + 7) + k);
    for (int q = 0; q < 4; q++)
      for (int l = -8; l <= 8; l++)
        for (int c = -8; c <= 8; c++) G(p.l + m + l + (q & 2 ? T : 0), p.c + m + c + (q & 1 ? T : 0)) = 1.0f;
  }
  testing::internal::CaptureStdout();
  const VETORBIT got = verifybits(G, 20241);
  const std::string o = testing::internal::GetCapturedStdout();
  EXPECT_NE(o.find("Coeficiente de correlacao minima=0.000000 muito pequena\nCuidado: Alguns bits podem estar errados\n"),
            std::string::npos)
      << o;
  EXPECT_EQ(o.find("Cuidado", o.find("Cuidado") + 1), std::string::npos) << o;  // once, whatever the causes
  EXPECT_EQ(got.n, 40);
  EXPECT_FALSE(got(7));
  EXPECT_EQ(sumcoef, sumcoef);  // a number
}

TEST_F(Verify, WeakestBitBelowWeakcoefWarns) { expectweakwarning(); }

// The minimum bit coefficient is compared with 0.07 here (0.08 in VornBeam).
TEST_F(Verify, HeaderCoefficientAboveTheMinimumPasses) {
  VETOR<PONTOI2> perm;
  IMGFLT G;
  int semente, s;
  quietwithisolated(0, semente, perm, G, s);
  ASSERT_GE(s, 0);
  slotwithcoef(G, perm, s, 0.075);
  testing::internal::CaptureStdout();
  EXPECT_EQ(verifybits(G, semente).n, 0);
  const std::string o = testing::internal::GetCapturedStdout();
  EXPECT_NEAR(mincoef, 0.075, 1e-5);
  EXPECT_EQ(o.find("Coeficiente"), std::string::npos);
  // Just below the minimum: the header check fails.
  G = quietplan(0, semente, perm, s);
  slotwithcoef(G, perm, s, 0.0695);
  EXPECT_FATAL_WITH_STDOUT(verifybits(G, semente), out, "^Erro: O numero de bits pode ter sido lido com erro\\. \n$");
  EXPECT_NE(readfile(out).find("Coeficiente de correlacao minima=0.0695"), std::string::npos);
}

TEST_F(Verify, NoSynchronisationIsFatal) {
  // The page of another key: every try fails.
  IMGFLT G = planimage(withheader(0, VETORBIT(0)), 777);
  EXPECT_FATAL_WITH_STDOUT(verifybits(G, 20241), out, "^Erro: Sincronizacao de translacao \n$");
  const std::string o = readfile(out);
  EXPECT_NE(o.find("  Testando rotacao 270 graus...\n  Coefs de correlacao-cruzada="), std::string::npos);
  EXPECT_EQ(o.find("Sincronizei"), std::string::npos);
}

// Registration of the points of an undistorted page at canonical size maps
// canonical (L, C) to (L - 1, C - 1).
TEST_F(Verify, RegistrationOfAnUndistortedPage) {
  const IMGBIN P = makeplan(withheader(100, randombits(100, 1)), 4242);
  const int cs = canonsize, m = cs / 32;
  IMGFLT F(P);
  IMGBIN M(cs, cs, false);  // every point lies in a dense region
  testing::internal::CaptureStdout();
  const IMGFLT G = verifyregister(F, M);
  const std::string o = testing::internal::GetCapturedStdout();
  EXPECT_EQ(o.substr(0, 96),
            "<<Fazendo auto-correlacao e corrigindo rotacao pequena e escala...>>\n  Coefs de auto-correlacao=");
  ASSERT_EQ(G.nl, cs + cs / 16);
  EXPECT_EQ(G.lc, m);
  EXPECT_EQ(G.cc, m);
  EXPECT_EQ(G.fundo, 1.0f);
  int diff = 0;
  for (int L = -m; L < cs + m; L++)
    for (int C = -m; C < cs + m; C++) diff += (G(L, C, 'c') == 0.0f) != !P(L - 1, C - 1);
  EXPECT_EQ(diff, 0);
}

// The point stage keeps only points in dense regions: two dots 30 cells
// apart close into one region with the 35 x 35 closing.
TEST_F(Verify, PointStageKeepsNearbyDots) {
  IMGGRY scan(512, 512, BYTE(230));
  for (int c : {100, 130})
    for (int l = 200; l < 202; l++) scan.lin[l][c] = scan.lin[l][c + 1] = 20;
  for (int l = 400; l < 403; l++)  // a light dot in an ink block, alone
    for (int c = 400; c < 403; c++) scan.lin[l][c] = 220;
  for (int l = 390; l < 413; l++)
    for (int c = 390; c < 413; c++)
      if (l < 400 || l >= 403 || c < 400 || c >= 403) scan.lin[l][c] = 25;
  IMGBIN M;
  testing::internal::CaptureStdout();
  const IMGFLT F = verifypoints(scan, M);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "<<Extraindo pontos isolados e redimensionando para tamanho canonico...>>\n"
            "  #furos recuperados: neg (pt/br)=2   pos (br/pt)=1\n");
  int zeros = 0;
  for (int i = 0; i < F.n; i++) zeros += F.buf[i] == 0.0f;
  EXPECT_EQ(zeros, 2);
  EXPECT_EQ(F(200, 100), 0.0f);
  EXPECT_EQ(F(200, 130), 0.0f);
}

// Whole program on a clean marked page used as the scan, in debug mode.
TEST(VerifyProgram, CleanPageDebugImagesAndOverlay) {
  RunResult r;
  const std::string dir = debugverify("VornJet", r);
  if (HasFailure()) return;
  EXPECT_NE(r.out.find("  v de autocorr (ul,ur,dl,dr)=n=4 ["), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\nMenor coef-corr="), std::string::npos);

  // The overlay over H: every copy of every planned position marked, red on
  // a point, magenta off one; the rest as H (white, or black at a point).
  IMGCOR ov;
  LeArq(ov, dir + "/_v16.tga");
  IMGGRY h;
  LeArq(h, dir + "/_v15.tga");
  ASSERT_EQ(ov.nl, 544);
  int red = 0, magenta = 0, other = 0;
  for (int i = 0; i < ov.n; i++) {
    const COR p = ov.buf[i];
    const BYTE v = h.buf[i];
    if (p.r == 255 && p.g == 0 && p.b == 0 && v == 0)
      red++;
    else if (p.r == 255 && p.g == 0 && p.b == 255 && v == 255)
      magenta++;
    else if (!(p.r == v && p.g == v && p.b == v && (v == 0 || v == 255)))
      other++;
  }
  EXPECT_EQ(other, 0);
  EXPECT_EQ(red + magenta, 4 * 1536);
  EXPECT_GT(red, 0);
}

TEST(VerifyProgram, ScanWithoutDots) {
  const std::string dir = scratchdir();
  ImpArq(IMGGRY(300, 200, BYTE(230)), dir + "/blank.pgm");
  RunResult r = runprog("VornJet", {"v2s", "blank.pgm", "out.vet"}, dir);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "Erro: Ha coeficiente auto-corr < mincorr \n");
  EXPECT_EQ(r.out,
            "Nota: Numero de bits livres inserivel=268\n"
            "<<Extraindo pontos isolados e redimensionando para tamanho canonico...>>\n"
            "  #furos recuperados: neg (pt/br)=0   pos (br/pt)=0\n"
            "<<Fazendo auto-correlacao e corrigindo rotacao pequena e escala...>>\n"
            "  Coefs de auto-correlacao=0.000000 0.000000 0.000000 0.000000\n");
}

TEST(VerifyProgram, UnreadableScan) {
  const std::string dir = scratchdir();
  RunResult r = runprog("VornJet", {"v2s", "missing.pgm", "out.vet"}, dir);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(runshell("test -e '" + dir + "/out.vet'"), 1);
}

}  // namespace
