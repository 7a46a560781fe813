#include <gtest/gtest.h>

#include "tests/image/formats/fmtutil.h"

using namespace fmtt;

TEST(FmtJpg, GreyDecodingEqualsDjpeg) {
  std::string d = pasta();
  IMGGRY g = cinza(37, 53);
  imppgmb(g, d + "/g.pgm");
  sh("cjpeg -quality 75 " + d + "/g.pgm > " + d + "/b.jpg");
  sh("cjpeg -quality 75 -progressive " + d + "/g.pgm > " + d + "/p.jpg");
  for (std::string e : {"b", "p"}) {
    sh("djpeg -pnm " + d + "/" + e + ".jpg > " + d + "/" + e + ".pgm");
    IMGGRY r;
    LeJpg(r, d + "/" + e + ".jpg");
    imppgmb(r, d + "/r.pgm");
    // Byte for byte, but for our comment line in the header.
    std::string nosso = readfile(d + "/r.pgm");
    nosso.erase(3, 21);
    EXPECT_EQ(nosso, readfile(d + "/" + e + ".pgm")) << e;
  }
}

TEST(FmtJpg, ColourDecodingEqualsDjpegAndConvertsToGrey) {
  std::string d = pasta();
  IMGCOR c = cor(21, 34);
  impppmb(c, d + "/c.ppm");
  sh("cjpeg -quality 85 " + d + "/c.ppm > " + d + "/b.jpg");
  sh("cjpeg -quality 85 -progressive " + d + "/c.ppm > " + d + "/p.jpg");
  for (std::string e : {"b", "p"}) {
    sh("djpeg -pnm " + d + "/" + e + ".jpg > " + d + "/" + e + ".ppm");
    Pnm ref = lepnm(readfile(d + "/" + e + ".ppm"));
    IMGCOR r;
    LeJpg(r, d + "/" + e + ".jpg");
    EXPECT_TRUE(igual(ref, r)) << e;
    // Into grey: (r + g + b + 1) / 3 of the decoded colours.
    IMGGRY g;
    LeJpg(g, d + "/" + e + ".jpg");
    EXPECT_TRUE(iguais(g, IMGGRY(r))) << e;
  }
  // A grey JPEG read into colour has its one component in all three.
  sh("cjpeg -grayscale " + d + "/c.ppm > " + d + "/g.jpg");
  IMGGRY g;
  IMGCOR r;
  LeJpg(g, d + "/g.jpg");
  LeJpg(r, d + "/g.jpg");
  EXPECT_TRUE(iguais(r, IMGCOR(g)));
}

TEST(FmtJpg, WriterMatchesCjpegBaseline) {
  std::string d = pasta();
  IMGGRY g = cinza(40, 61);
  IMGCOR c = cor(33, 29);
  imppgmb(g, d + "/g.pgm");
  impppmb(c, d + "/c.ppm");
  for (int q : {10, 90}) {
    std::string s = std::to_string(q);
    ImpJpg(g, d + "/g.jpg", q);
    ImpJpg(c, d + "/c.jpg", q);
    sh("cjpeg -quality " + s + " -baseline " + d + "/g.pgm > " + d + "/cg.jpg");
    sh("cjpeg -quality " + s + " -baseline " + d + "/c.ppm > " + d + "/cc.jpg");
    EXPECT_EQ(readfile(d + "/g.jpg"), readfile(d + "/cg.jpg")) << q;
    EXPECT_EQ(readfile(d + "/c.jpg"), readfile(d + "/cc.jpg")) << q;
    IMGGRY rg;
    IMGCOR rc;
    LeJpg(rg, d + "/g.jpg");
    LeJpg(rc, d + "/c.jpg");
    EXPECT_EQ(rg.nl, 40);
    EXPECT_EQ(rg.nc, 61);
    EXPECT_EQ(rc.nl, 33);
    EXPECT_EQ(rc.nc, 29);
  }
  // djpeg reads ours; at quality 100 the grey image comes back almost exact.
  ImpJpg(g, d + "/q.jpg", 100);
  sh("djpeg -pnm " + d + "/q.jpg > " + d + "/q.pgm");
  Pnm p = lepnm(readfile(d + "/q.pgm"));
  ASSERT_EQ(p.px.size(), size_t(g.n));
  for (int i = 0; i < g.n; i++) EXPECT_NEAR(p.px[size_t(i)], g.buf[i], 2) << i;
}

TEST(FmtJpg, Failures) {
  std::string d = pasta();
  IMGCOR c = cor(16, 16);
  impppmb(c, d + "/c.ppm");
  sh("convert-im6.q16 " + d + "/c.ppm -colorspace CMYK " + d + "/k.jpg");
  IMGGRY g;
  IMGCOR r;
  EXPECT_EXIT(LeJpg(g, d + "/k.jpg"), testing::ExitedWithCode(1), "JPG deve ter 1 ou 3 planos de cores \n$");
  EXPECT_EXIT(LeJpg(r, d + "/k.jpg"), testing::ExitedWithCode(1), "JPG deve ter 1 ou 3 planos de cores \n$");
  // Damaged: libjpeg's message, then ours.
  writefile(d + "/x.jpg", std::string("\xFF\xD8\xFF\xC0\x00\x02garbage", 13));
  EXPECT_EXIT(LeJpg(g, d + "/x.jpg"), testing::ExitedWithCode(1), ".+\nErro: Leitura JPG \n$");
  EXPECT_EXIT(LeJpg(r, d + "/nao.jpg"), testing::ExitedWithCode(1), "^can't open  " + d + "/nao.jpg\n");
  // Truncated: libjpeg's warning, the missing rows grey.
  ImpJpg(cinza(64, 64), d + "/t.jpg", 90);
  std::string t = readfile(d + "/t.jpg");
  writefile(d + "/t.jpg", t.substr(0, t.size() / 3));
  testing::internal::CaptureStderr();
  LeJpg(g, d + "/t.jpg");
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Premature end of JPEG file"), std::string::npos) << err;
  EXPECT_EQ(g.nl, 64);
  EXPECT_EQ(g.lin[63][63], 128);
  // Write failures end through libjpeg's own exit or ours, never status 0.
  EXPECT_EXIT(ImpJpg(cinza(500, 500), "/dev/full", 90), testing::ExitedWithCode(1), "");
  EXPECT_EXIT(ImpJpg(cinza(2, 2), d + "/nao/a.jpg", 90), testing::ExitedWithCode(1),
              "^Erro ImpJpg - Abertura de  " + d + "/nao/a.jpg\n");
}

TEST(FmtJpg, PixelLimitSetting) {
  std::string d = pasta();
  ImpJpg(cinza(64, 65), d + "/a.jpg", 90);
  ImpJpg(cinza(64, 64), d + "/b.jpg", 90);
  const int64_t programas = setJpgPixelLimit(64 * 64);
  EXPECT_EQ(programas, int64_t(1) << 28);
  IMGGRY g;
  IMGCOR c;
  LeJpg(g, d + "/b.jpg");  // the limit itself is accepted
  EXPECT_EQ(g.n, 64 * 64);
  EXPECT_EXIT(LeJpg(g, d + "/a.jpg"), testing::ExitedWithCode(1), "^Erro IMGGRY::aloca - Falta memoria \n$");
  EXPECT_EXIT(LeJpg(c, d + "/a.jpg"), testing::ExitedWithCode(1), "^Erro IMGCOR::aloca - Falta memoria \n$");
  EXPECT_EQ(setJpgPixelLimit(programas), 64 * 64);
  LeJpg(g, d + "/a.jpg");
  EXPECT_EQ(g.n, 64 * 65);
}

// A marker whose length runs past the end of the file: the end is met once,
// however long the skip.
TEST(FmtJpg, MarkerPastTheEnd) {
  std::string d = pasta();
  ImpJpg(cinza(8, 8), d + "/p.jpg", 90);
  const std::string j = readfile(d + "/p.jpg");
  const size_t sos = j.find("\xFF\xDA");
  ASSERT_NE(sos, std::string::npos);
  IMGGRY g;
  for (int comprimento : {5, 6, 60000, 60001}) {
    std::string s = j.substr(0, sos) + "\xFF\xFE" + char(comprimento >> 8) + char(comprimento & 255) + "ab";
    writefile(d + "/m.jpg", s);
    EXPECT_EXIT(LeJpg(g, d + "/m.jpg"), testing::ExitedWithCode(1), ".+\nErro: Leitura JPG \n$") << comprimento;
  }
}
