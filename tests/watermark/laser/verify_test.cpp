// Verify of the laser build: closing of 27, minimum correlation 0.08, the
// overlay over the smoothed bit image.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>

#include "tests/watermark/verifyutil.h"
#include "watermark/readbit.h"
#include "watermark/verify.h"

namespace {

class LaserVerify : public VerifyTest {};

// Two dark dots 30 cells apart stay apart under the 27 x 27 closing, so both
// drop out as isolated; 20 cells apart they close into one region.
TEST_F(LaserVerify, PointStageClosing) {
  for (int gap : {30, 20}) {
    IMGGRY scan(512, 512, BYTE(230));
    for (int c : {100, 100 + gap})
      for (int l = 200; l < 202; l++) scan.lin[l][c] = scan.lin[l][c + 1] = 20;
    IMGBIN M;
    testing::internal::CaptureStdout();
    const IMGFLT F = verifypoints(scan, M);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "<<Extraindo pontos isolados e redimensionando para tamanho canonico...>>\n"
              "  #furos recuperados: neg (pt/br)=2   pos (br/pt)=0\n");
    int zeros = 0;
    for (int i = 0; i < F.n; i++) zeros += F.buf[i] == 0.0f;
    EXPECT_EQ(zeros, gap == 30 ? 0 : 2) << gap;
  }
}

// A header coefficient of 0.075 passes in VornJet but not here; 0.085 does.
TEST_F(LaserVerify, HeaderCoefficientMinimumIs0_08) {
  VETOR<PONTOI2> perm;
  IMGFLT G;
  int semente, s;
  quietwithisolated(0, semente, perm, G, s);
  ASSERT_GE(s, 0);
  slotwithcoef(G, perm, s, 0.075);
  EXPECT_FATAL_WITH_STDOUT(verifybits(G, semente), out, "^Erro: O numero de bits pode ter sido lido com erro\\. \n$");
  EXPECT_NE(readfile(out).find("Coeficiente de correlacao minima=0.0750"), std::string::npos) << readfile(out);
  G = quietplan(0, semente, perm, s);
  slotwithcoef(G, perm, s, 0.085);
  testing::internal::CaptureStdout();
  EXPECT_EQ(verifybits(G, semente).n, 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout().find("Coeficiente"), std::string::npos);
  EXPECT_NEAR(mincoef, 0.085, 1e-5);
}

TEST_F(LaserVerify, WeakestBitBelowWeakcoefWarns) { expectweakwarning(); }

// The same debug files as VornJet; the overlay's base is the smoothed bit
// image ("_v14.tga") rather than the registered points ("_v15.tga").
TEST(LaserVerifyProgram, OverlayOverTheBitImage) {
  RunResult r;
  const std::string dir = debugverify("VornBeam", r);
  if (HasFailure()) return;
  IMGCOR ov;
  LeArq(ov, dir + "/_v16.tga");
  IMGGRY b;
  LeArq(b, dir + "/_v14.tga");
  ASSERT_EQ(ov.n, b.n);
  int marked = 0, asbase = 0, grey = 0;
  for (int i = 0; i < ov.n; i++) {
    const COR p = ov.buf[i];
    if (p.r == 255 && p.g == 0 && p.b == b.buf[i])
      marked++;
    else if (p.r == b.buf[i] && p.g == b.buf[i] && p.b == b.buf[i]) {
      asbase++;
      grey += b.buf[i] != 0 && b.buf[i] != 255;
    }
  }
  EXPECT_EQ(marked, 4 * 1536);
  EXPECT_EQ(marked + asbase, ov.n);
  EXPECT_GT(grey, ov.n / 2);
}

}  // namespace
