// Readers on files that announce more than they hold: empty images, frames
// larger than their data, and files closed when a reader is unwound.
#include <gtest/gtest.h>

#include <dirent.h>

#include <cstdint>
#include <functional>
#include <string>

#include "tests/image/formats/fmtutil.h"

using namespace fmtt;

namespace {

std::string le32(int32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); }

std::string tga(int tipo, int nc, int nl, int bpp) {
  std::string h(18, '\0');
  h[2] = char(tipo);
  h[12] = char(nc & 255), h[13] = char(nc >> 8);
  h[14] = char(nl & 255), h[15] = char(nl >> 8);
  h[16] = char(bpp);
  h[17] = 0x20;
  return h;
}

template <class I>
::testing::AssertionResult vazia(const I& img) {
  if (img.nl == 0 && img.nc == 0 && img.n == 0 && img.buf == nullptr && img.lin == nullptr)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << img.nl << " x " << img.nc;
}

int abertos() {
  int n = 0;
  DIR* d = opendir("/proc/self/fd");
  while (readdir(d)) n++;
  closedir(d);
  return n;
}

struct Lancado {};
void lanca(const std::string&, const std::string&) { throw Lancado{}; }

}  // namespace

// No rows or no columns: read as 0 x 0, without a row table, whatever the
// other size says (a PGM "P5 0 5 255" once gave 5 rows of no pixels).
TEST(FmtRobust, EmptyImagesReadAsZeroByZero) {
  const std::string d = pasta();
  const std::string img0 = std::string("IMGFLT*\x1A", 8) + le32(4) + le32(5) + le32(0) + le32(2) + le32(0);
  struct Caso {
    const char* nome;
    std::string dados;
    std::function<void(const std::string&)> le;
  } casos[] = {
      {"a.pgm", "P5 0 5 255\n", [](const std::string& n) { IMGGRY g(2, 2); lepgmb(g, n); EXPECT_TRUE(vazia(g)); }},
      {"b.pbm", "P4 0 3\n", [](const std::string& n) { IMGBIN b(2, 2); lepbmb(b, n); EXPECT_TRUE(vazia(b)); }},
      {"c.pbm", "P1 0 2147483647\n", [](const std::string& n) { IMGBIN b; lepbmt(b, n); EXPECT_TRUE(vazia(b)); }},
      {"d.ppm", "P3 4 0 255\n", [](const std::string& n) { IMGCOR c; leppmt(c, n); EXPECT_TRUE(vazia(c)); }},
      {"e.tga", tga(3, 0, 5, 8), [](const std::string& n) { IMGGRY g(5, 1); LeTga(g, n); EXPECT_TRUE(vazia(g)); }},
      {"f.tga", tga(2, 3, 0, 24), [](const std::string& n) { IMGCOR c; LeTga(c, n); EXPECT_TRUE(vazia(c)); }},
      {"g.img", img0, [](const std::string& n) { IMGFLT f(5, 3); LeImg(f, n); EXPECT_TRUE(vazia(f)); }},
      {"h.txt", "5 0", [](const std::string& n) { IMGDBL x; LeTxt(x, n); EXPECT_TRUE(vazia(x)); }},
      {"i.txt", "2147483647 0", [](const std::string& n) { IMGBIN b; LeTxt(b, n); EXPECT_TRUE(vazia(b)); }},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    writefile(d + "/" + c.nome, c.dados);
    c.le(d + "/" + c.nome);
    IMGGRY g(3, 3);
    LeArq(g, d + "/" + c.nome);
    EXPECT_TRUE(vazia(g));
  }
}

// A frame header promises far more than the file holds: the image is not
// allocated before its first row of blocks has been decoded, and a frame
// beyond 2^28 pixels is refused at once.
TEST(FmtRobust, JpegFrameLargerThanItsData) {
  const std::string d = pasta();
  ImpJpg(cinza(8, 8), d + "/p.jpg", 90);
  const std::string j = readfile(d + "/p.jpg");
  const size_t sof = j.find("\xFF\xC0"), sos = j.find("\xFF\xDA");
  ASSERT_NE(sof, std::string::npos);
  ASSERT_NE(sos, std::string::npos);
  const size_t fimsos = sos + 2 + (size_t((unsigned char)j[sos + 2]) << 8 | (unsigned char)j[sos + 3]);
  auto quadro = [&](int nl, int nc, bool dados) {
    std::string s = j;
    s[sof + 5] = char(nl >> 8), s[sof + 6] = char(nl & 255);
    s[sof + 7] = char(nc >> 8), s[sof + 8] = char(nc & 255);
    return dados ? s : s.substr(0, fimsos);
  };
  writefile(d + "/semdados.jpg", quadro(16000, 16000, false));
  writefile(d + "/poucos.jpg", quadro(16000, 16000, true));  // 8 x 8 data for a 16000-wide row
  writefile(d + "/enorme.jpg", quadro(65500, 65500, true));
  IMGGRY g;
  IMGCOR c;
  for (const char* n : {"/semdados.jpg", "/poucos.jpg"}) {
    EXPECT_EXIT({ limitamem(); LeJpg(g, d + n); }, testing::ExitedWithCode(1), ".+\nErro: Leitura JPG \n$") << n;
    EXPECT_EXIT({ limitamem(); LeJpg(c, d + n); }, testing::ExitedWithCode(1), ".+\nErro: Leitura JPG \n$") << n;
  }
  EXPECT_EXIT(LeJpg(g, d + "/enorme.jpg"), testing::ExitedWithCode(1), "^Erro IMGGRY::aloca - Falta memoria \n$");
  EXPECT_EXIT(LeJpg(c, d + "/enorme.jpg"), testing::ExitedWithCode(1), "^Erro IMGCOR::aloca - Falta memoria \n$");
}

// Under a throwing fatalError hook every reader leaves with its file closed.
TEST(FmtRobust, ReaderUnwoundByTheHookClosesItsFile) {
  const std::string d = pasta();
  ImpJpg(cinza(8, 8), d + "/p.jpg", 90);
  const std::string j = readfile(d + "/p.jpg");
  writefile(d + "/t.jpg", j.substr(0, j.find("\xFF\xDA")));
  writefile(d + "/t.tga", tga(3, 4, 4, 8) + "abc");
  writefile(d + "/t.pgm", "P5 4 4 255\nabc");
  writefile(d + "/t.txt", "2 2 1 2 x");
  writefile(d + "/t.bmp", "BM" + std::string(60, '\0'));
  const std::function<void()> leitores[] = {
      [&] { IMGGRY g; LeJpg(g, d + "/t.jpg"); },  [&] { IMGCOR c; LeJpg(c, d + "/t.jpg"); },
      [&] { IMGGRY g; LeTga(g, d + "/t.tga"); },  [&] { IMGGRY g; lepgmb(g, d + "/t.pgm"); },
      [&] { IMGGRY g; LeTxt(g, d + "/t.txt"); },  [&] { IMGBIN b; LeBmp(b, d + "/t.bmp"); },
      [&] { IMGFLT f; LeArq(f, d + "/t.pgm"); },
  };
  const int antes = abertos();
  FatalHook anterior = setFatalHook(lanca);
  int k = 0;
  for (const auto& le : leitores) {
    testing::internal::CaptureStderr();  // libjpeg's own messages
    EXPECT_THROW(le(), Lancado) << k++;
    testing::internal::GetCapturedStderr();
  }
  setFatalHook(anterior);
  EXPECT_EQ(abertos(), antes);
}
