/*
 * Checks how ImpArq picks a writer for each sequence class from the file name, and which names and
 * files are refused. Where the class allows it, a name without extension gives one TGA per frame
 * with a three-digit number appended, .avi and .has give AVI, and .img gives the IMG format.
 * TipoImg reports which was written, and LeArq reads each back. Refusals end the process with code
 * 1 and a fixed message, so they run under EXPECT_EXIT.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/image/formats/fmtutil.h"

using namespace fmtt;

TEST(SeqDispatch, ImpArqChoosesTheWriter) {
  std::string d = pasta();
  I3DGRY g(2, 3, 4);
  for (int i = 0; i < 2; i++) g.frames[i] = cinza(3, 4, i);
  ImpArq(g, d + "/frame");
  // TipoImg gives 1 for these gray TGA frames, and 3 for the color ones below.
  for (const char* f : {"frame000.tga", "frame001.tga"}) EXPECT_EQ(TipoImg(d + "/" + f), 1) << f;
  ImpArq(g, d + "/frame.avi");
  ImpArq(g, d + "/frame.has");
  // Gray AVI is type 51 and color AVI 52. IMG sequences are 14, 16 and 18 for float, short and
  // complex frames.
  EXPECT_EQ(TipoImg(d + "/frame.avi"), 51);
  // .has produces the same bytes as .avi, and LeArq reads it back as a gray sequence.
  EXPECT_EQ(readfile(d + "/frame.has"), readfile(d + "/frame.avi"));
  I3DGRY g2;
  LeArq(g2, d + "/frame.has");
  EXPECT_TRUE(iguais(g2.frames[1], g.frames[1]));

  I3DCOR c(1, 2, 3);
  c.frames[0] = cor(2, 3);
  ImpArq(c, d + "/c.avi");
  ImpArq(c, d + "/c");
  EXPECT_EQ(TipoImg(d + "/c.avi"), 52);
  EXPECT_EQ(TipoImg(d + "/c000.tga"), 3);
  I3DCOR c2;
  LeArq(c2, d + "/c.avi");
  EXPECT_TRUE(iguais(c2.frames[0], c.frames[0]));

  I3DFLT f(2, 1, 2);
  f.frames[0] = IMGFLT(1, 2, 0.5, 1);
  f.frames[1] = IMGFLT(1, 2, -3, 7.25);
  ImpArq(f, d + "/f.img");
  EXPECT_EQ(TipoImg(d + "/f.img"), 14);
  I3DFLT f2;
  LeArq(f2, d + "/f.img");
  EXPECT_TRUE(iguais(f2.frames[1], f.frames[1]));
  ImpArq(f, d + "/f.avi");
  LeArq(f2, d + "/f.avi");  // 8-bit AVI through LeAvi(I3DFLT)
  // Float frames go to AVI as bytes: 0.5 comes back as 127/255, so the stored byte is 127 and the
  // reader divides by 255.
  EXPECT_FLOAT_EQ(f2.frames[0].lin[0][0], 127.0f / 255);
  // Float and short sequences written as TGA frames come out gray, type 1.
  ImpArq(f, d + "/ft");
  EXPECT_EQ(TipoImg(d + "/ft001.tga"), 1);

  I3DSHT s(1, 1, 2);
  s.frames[0] = IMGSHT(1, 2, -5, 6);
  ImpArq(s, d + "/s.img");
  EXPECT_EQ(TipoImg(d + "/s.img"), 16);
  I3DSHT s2;
  LeArq(s2, d + "/s.img");
  EXPECT_TRUE(iguais(s2.frames[0], s.frames[0]));
  ImpArq(s, d + "/st");
  EXPECT_EQ(TipoImg(d + "/st000.tga"), 1);

  I3DCPX x(1, 1, 1);
  x.frames[0].lin[0][0] = CPX(1, -2);
  ImpArq(x, d + "/x.img");
  EXPECT_EQ(TipoImg(d + "/x.img"), 18);
  I3DCPX x2;
  LeArq(x2, d + "/x.img");
  EXPECT_EQ(x2.frames[0].lin[0][0], CPX(1, -2));
}

TEST(SeqDispatch, Refusals) {
  std::string d = pasta();
  // Each case pairs a class with a name it cannot be written as. The message starts with the path,
  // two spaces and "Erro:".
  struct { int cls; const char* nome; const char* recusa; } casos[] = {
      {0, "frame.img", "deve imprimir I3DGRY como seq de TGA \\(nome sem extensao\\) ou AVI"},
      {1, "c.tga", "deve imprimir I3DCOR como seq de TGA \\(nome sem extensao\\) ou AVI"},
      {2, "f.jpg", "deve imprimir I3DFLT como IMG ou seq de TGA \\(nome sem extensao\\)"},
      {3, "s.avi", "deve imprimir I3DSHT como IMG ou seq de TGA \\(nome sem extensao\\)"},
      {4, "x.avi", "deve imprimir I3DCPX como IMG"},
      {4, "x", "deve imprimir I3DCPX como IMG"},
  };
  for (auto& k : casos) {
    std::string p = d + "/" + k.nome;
    auto escreve = [&]() {
      switch (k.cls) {
        case 0: ImpArq(I3DGRY(1, 1, 1), p); break;
        case 1: ImpArq(I3DCOR(1, 1, 1), p); break;
        case 2: ImpArq(I3DFLT(1, 1, 1), p); break;
        case 3: ImpArq(I3DSHT(1, 1, 1), p); break;
        case 4: ImpArq(I3DCPX(1, 1, 1), p); break;
      }
    };
    EXPECT_EXIT(escreve(), testing::ExitedWithCode(1), "^" + p + "  Erro: " + k.recusa + "\n$") << k.nome;
  }
  // A dot anywhere in a base name: SufArq takes it as an extension.
  EXPECT_EXIT(ImpArq(I3DGRY(1, 1, 1), "./seq/f"), testing::ExitedWithCode(1),
              "^Erro suf do arquivo: numero apos suf \n$");

  // Files of another class or of 2-D images; no conversion between classes.
  I3DGRY g(1, 2, 2);
  g.preenche(1);
  ImpAvi(g, d + "/g.avi");
  I3DCOR c(1, 2, 2);
  c.preenche(COR(1, 2, 3));
  ImpAvi(c, d + "/c.avi");
  I3DFLT f(1, 1, 1);
  ImpImg(f, d + "/f.img");
  ImpTga(cor(2, 2), d + "/q.tga");
  ImpBmp(bin(2, 2), d + "/q.bmp");
  ImpImg(IMGFLT(1, 1, 0.5f), d + "/q.img");
  // Each pair gives a file to a sequence class it does not belong to: gray AVI to color, float IMG
  // to short or complex, and 2-D TGA, BMP and IMG files to any sequence.
  struct { int cls; const char* f; } recusados[] = {
      {1, "g.avi"}, {0, "c.avi"}, {3, "f.img"}, {4, "f.img"}, {2, "c.avi"},
      {0, "q.tga"}, {1, "q.bmp"}, {2, "q.img"}, {3, "q.tga"}, {4, "q.img"},
  };
  for (auto& k : recusados) {
    std::string p = d + "/" + k.f;
    auto le = [&]() {
      I3DGRY g;
      I3DCOR c;
      I3DFLT f;
      I3DSHT s;
      I3DCPX x;
      switch (k.cls) {
        case 0: LeArq(g, p); break;
        case 1: LeArq(c, p); break;
        case 2: LeArq(f, p); break;
        case 3: LeArq(s, p); break;
        case 4: LeArq(x, p); break;
      }
    };
    // LeArq refuses instead of converting, with the path after two spaces.
    EXPECT_EXIT(le(), testing::ExitedWithCode(1), "^Tipo de imagem invalido  " + p + "\n$") << k.cls << k.f;
  }
}
