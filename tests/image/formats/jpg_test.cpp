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

// Arithmetic-coded files as cjpeg writes them, read as djpeg reads them,
// quietly. A plain image codes in a few bytes: the decoder meets the end
// marker rows before the last and decodes the rest from zero bits.
TEST(FmtJpg, ArithmeticCodedEqualsDjpeg) {
  std::string d = pasta();
  struct Caso {
    int nl, nc;
    bool colorida, lisa;
  };
  const Caso casos[] = {{64, 64, false, true},   {512, 512, false, true}, {600, 600, false, true},
                        {2000, 2000, false, true}, {64, 64, true, true},    {512, 512, true, true},
                        {600, 600, true, true},    {2000, 2000, true, true}, {37, 53, false, false},
                        {21, 34, true, false},     {130, 200, true, false}};
  for (const Caso& k : casos) {
    const std::string nome = std::to_string(k.nl) + "x" + std::to_string(k.nc) + (k.colorida ? " colour" : " grey") +
                             (k.lisa ? " uniform" : "");
    const std::string origem = d + (k.colorida ? "/a.ppm" : "/a.pgm");
    if (k.colorida) {
      impppmb(k.lisa ? IMGCOR(k.nl, k.nc, COR(10, 200, 90)) : cor(k.nl, k.nc), origem);
    } else {
      imppgmb(k.lisa ? IMGGRY(k.nl, k.nc, BYTE(128)) : cinza(k.nl, k.nc), origem);
    }
    sh("cjpeg -arithmetic " + origem + " > " + d + "/a.jpg");
    if (k.lisa) {
      EXPECT_LT(readfile(d + "/a.jpg").size(), 256u) << nome;
    }
    // djpeg's exit status is 0 only when it warned of nothing.
    sh("djpeg -pnm " + d + "/a.jpg > " + d + "/a.pnm");
    Pnm ref = lepnm(readfile(d + "/a.pnm"));
    IMGGRY g;
    IMGCOR c;
    testing::internal::CaptureStderr();
    LeJpg(g, d + "/a.jpg");
    LeJpg(c, d + "/a.jpg");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << nome;
    if (k.colorida) {
      EXPECT_TRUE(igual(ref, c)) << nome;
      EXPECT_TRUE(iguais(g, IMGGRY(c))) << nome;
    } else {
      EXPECT_TRUE(igual(ref, g)) << nome;
      EXPECT_TRUE(iguais(c, IMGCOR(g))) << nome;
    }
  }
}

// Arithmetic-coded files whose data end early are handled as the Huffman
// ones: with nothing for the first rows they are refused (libjpeg warns that
// the file ended), else the missing rows come from zero bits with the
// warning, as djpeg writes them. A file whose decoder stops at a stray marker
// is refused once libjpeg warns, even when it warns only rows later.
TEST(FmtJpg, ArithmeticCodedCutShortOrDamaged) {
  std::string d = pasta();
  imppgmb(IMGGRY(64, 64, BYTE(128)), d + "/u.pgm");
  sh("cjpeg -arithmetic " + d + "/u.pgm > " + d + "/u.jpg");
  const std::string u = readfile(d + "/u.jpg");
  ASSERT_EQ(u.size(), 124u);
  ASSERT_EQ(u.substr(u.size() - 2), "\xFF\xD9");
  const size_t sos = u.find("\xFF\xDA");
  ASSERT_NE(sos, std::string::npos);
  IMGGRY g;
  // The same data without their end marker, and no data at all.
  for (size_t n : {u.size() - 2, sos + 10}) {
    writefile(d + "/t.jpg", u.substr(0, n));
    EXPECT_EXIT(LeJpg(g, d + "/t.jpg"), testing::ExitedWithCode(1), "^Premature end of JPEG file\nErro: Leitura JPG \n$")
        << n;
  }
  impppmb(cor(64, 80), d + "/n.ppm");
  sh("cjpeg -arithmetic " + d + "/n.ppm > " + d + "/n.jpg");
  const std::string n = readfile(d + "/n.jpg");
  writefile(d + "/n.jpg", n.substr(0, n.size() / 2));
  ASSERT_EQ(runshell("djpeg -pnm " + d + "/n.jpg > " + d + "/n.pnm 2> /dev/null"), 2);  // warned
  IMGCOR c;
  testing::internal::CaptureStderr();
  LeJpg(c, d + "/n.jpg");
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Premature end of JPEG file"), std::string::npos) << err;
  EXPECT_TRUE(igual(lepnm(readfile(d + "/n.pnm")), c));
  // One restart interval per row of blocks; the first restart marker is
  // broken into a marker 0x7B, which the decoder meets in the first row.
  imppgmb(IMGGRY(512, 512, BYTE(128)), d + "/r.pgm");
  sh("cjpeg -arithmetic -restart 1 " + d + "/r.pgm > " + d + "/r.jpg");
  std::string r = readfile(d + "/r.jpg");
  const size_t rst = r.find("\xFF\xD0", r.find("\xFF\xDA"));
  ASSERT_NE(rst, std::string::npos);
  LeJpg(g, d + "/r.jpg");
  EXPECT_EQ(g.n, 512 * 512);
  writefile(d + "/r.jpg", r.insert(rst + 1, "\x7B"));
  ASSERT_EQ(runshell("djpeg -pnm " + d + "/r.jpg > /dev/null 2> /dev/null"), 2);  // warned
  EXPECT_EXIT(LeJpg(g, d + "/r.jpg"), testing::ExitedWithCode(1),
              "^Corrupt JPEG data: found marker 0x7b instead of RST0\nErro: Leitura JPG \n$");
  EXPECT_EXIT(LeJpg(c, d + "/r.jpg"), testing::ExitedWithCode(1), "Erro: Leitura JPG \n$");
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
