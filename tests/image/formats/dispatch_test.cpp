/*
 * Tests the dispatch layer. SufArq turns a file name into a format code and a trailing number.
 * TipoImg classifies a file by its bytes, not its name. LeArq reads any supported file into the
 * requested image class, converting from the file's natural class. ImpArq picks the writer from
 * the suffix. Files written by outside tools that fall outside the formats are refused, and
 * readmapped must read as LeArq does. Each test works in a directory from pasta(), and every
 * failure is checked as exit code 1 with a stderr regex.
 */
#include <gtest/gtest.h>

#include "tests/image/formats/fmtutil.h"

using namespace fmtt;

TEST(FmtDispatch, SufArqNamesCodesAndNumbers) {
  // Digits after the suffix are cut from the returned name and put in num. For jpg a missing
  // number or 0 gives 90. For pgm, pbm and ppm a nonzero number switches to the text code (62, 61,
  // 63), and 0 keeps the binary code (65). Case is ignored, and a dot inside a directory name does
  // not count. An empty extension gives 30, no dot gives 40, and a sign is kept (tga-5 gives -5).
  struct { const char* nome; const char* sai; int cod; int num; } casos[] = {
      {"scan.jpg", "scan.jpg", 21, 90},   {"scan.jpg40", "scan.jpg", 21, 40}, {"scan.JPG", "scan.JPG", 21, 90},
      {"a.jpg0", "a.jpg", 21, 90},        {"a.pgm", "a.pgm", 65, 0},          {"a.pgm1", "a.pgm", 62, 1},
      {"a.pgm0", "a.pgm", 65, 0},         {"A.PBM", "A.PBM", 64, 0},          {"a.pbm7", "a.pbm", 61, 7},
      {"a.ppm", "a.ppm", 66, 0},          {"a.ppm2", "a.ppm", 63, 2},         {"a.tga", "a.tga", 1, 0},
      {"a.bmp", "a.bmp", 4, 0},           {"a.txt", "a.txt", 5, 0},           {"a.Mat", "a.Mat", 5, 0},
      {"a.img", "a.img", 11, 0},          {"a.avi", "a.avi", 51, 0},          {"a.has", "a.has", 51, 0},
      {"a.png", "a.png", 30, 0},          {"a.", "a.", 30, 0},                {"a", "a", 40, 0},
      {"d.x/a.tga", "d.x/a.tga", 1, 0},   {"a.tga-5", "a.tga", 1, -5},
  };
  for (auto& k : casos) {
    int cod = -1, num = -1;
    EXPECT_EQ(SufArq(k.nome, cod, num), k.sai) << k.nome;
    EXPECT_EQ(cod, k.cod) << k.nome;
    EXPECT_EQ(num, k.num) << k.nome;
  }
  int cod, num;
  // Unknown extensions, including jpeg and tiff, and names whose only dot is in a directory all
  // end with the same message.
  for (const char* n : {"a.jpeg", "a.tiff", "dir.x1/image", "./out"})
    EXPECT_EXIT(SufArq(n, cod, num), testing::ExitedWithCode(1), "^Erro suf do arquivo: numero apos suf \n$") << n;
  EXPECT_EXIT(SufArq("", cod, num), testing::ExitedWithCode(1), "^Erro: nome arquivo invalido \n$");
  // The limit is 255 characters: 256 is refused, and 251 + ".tga" = 255 passes unchanged.
  EXPECT_EXIT(SufArq(std::string(256, 'a'), cod, num), testing::ExitedWithCode(1), "^Erro: nome arquivo invalido \n$");
  EXPECT_EQ(SufArq(std::string(251, 'a') + ".tga", cod, num).size(), 255u);
  // ExtArq lowercases the text after the last dot and returns an empty string when there is no
  // dot.
  EXPECT_EQ(ExtArq("d/A.JPEG"), "jpeg");
  EXPECT_EQ(ExtArq("semext"), "");
  EXPECT_EXIT(ExtArq(""), testing::ExitedWithCode(1), "^Erro: nome arquivo invalido \n$");
}

TEST(FmtDispatch, TipoImgByContent) {
  std::string d = pasta();
  imp(cinza(3, 3), d + "/g.tga");
  ImpTga(cor(3, 3), d + "/c.tga");
  ImpBmp(bin(3, 3), d + "/b.bmp");
  // ImpTxt writes a text matrix, so the .pgm name does not make it a PGM; it classifies as 5.
  ImpTxt(cinza(2, 2), d + "/t.pgm");  // a text matrix whatever its name
  ImpImg(IMGSHT(1, 1, SHT(1)), d + "/s.img");
  ImpImg(IMGFLT(1, 1, 1.0f), d + "/f.img");
  ImpImg(IMGCPX(1, 1), d + "/x.img");
  ImpImg(IMGDBL(1, 1, 1.0), d + "/d.img");
  ImpJpg(cinza(8, 8), d + "/j.jpg", 90);
  imppbmt(bin(2, 2), d + "/1.pbm");
  imppgmt(cinza(2, 2), d + "/2.pgm");
  impppmt(cor(2, 2), d + "/3.ppm");
  imppbmb(bin(2, 2), d + "/4.pbm");
  imppgmb(cinza(2, 2), d + "/5.pgm");
  impppmb(cor(2, 2), d + "/6.ppm");
  writefile(d + "/p.tga", std::string("\x00\x01\x01\x00\x00\x02\x00\x18\x00\x00\x00\x00\x01\x00\x01\x00\x08\x20", 18) +
                              std::string(7, '\0'));
  writefile(d + "/i3f", "I3DFLT*\x1A");
  writefile(d + "/i3s", "I3DSHT*");
  writefile(d + "/i3c", "I3DCPX*\x1A....");
  // "P5" alone, with no size, is enough for code 65.
  writefile(d + "/curto", "P5");  // a short file is classified by the bytes it holds
  std::string avi(192, '\0');
  avi.replace(0, 4, "RIFF");
  avi.replace(8, 4, "AVI ");
  // Only the bytes at offsets 184 and 186 differ from zero. The value 8 at 186 gives 51 and 24
  // gives 52.
  avi[184] = 1;
  avi[186] = 8;
  writefile(d + "/a8.avi", avi);
  avi[186] = 24;
  writefile(d + "/a24.avi", avi);
  struct { const char* f; int cod; } casos[] = {
      {"g.tga", 1}, {"p.tga", 2}, {"c.tga", 3}, {"b.bmp", 4}, {"t.pgm", 5},  {"s.img", 11}, {"f.img", 13},
      {"i3f", 14},  {"x.img", 15}, {"i3s", 16}, {"d.img", 17}, {"i3c", 18},  {"j.jpg", 21}, {"a8.avi", 51},
      {"a24.avi", 52}, {"1.pbm", 61}, {"2.pgm", 62}, {"3.ppm", 63}, {"4.pbm", 64}, {"5.pgm", 65}, {"6.ppm", 66},
      {"curto", 65},
  };
  for (auto& k : casos) EXPECT_EQ(TipoImg(d + "/" + k.f), k.cod) << k.f;

  const std::string nenhum =
      "^Erro TipoImg - Formato deve ser JPG ou um dos nao-compactados: BMP-1bit ou TGA-8bits ou TGA-24bits ou "
      "\\.TXT \\(MAT\\) ou \\.IMG ou \\.AVIou PBM ou PGM ou PPM \n$";
  // Each of these is refused: a lowercase magic, an empty file, a TGA whose first byte is changed
  // to 1, one 1 MiB token, and a 100-digit number.
  writefile(d + "/minusc.pgm", "p2 1 1 255 7");
  writefile(d + "/vazio", "");
  std::string id = readfile(d + "/g.tga");
  id[0] = 1;
  writefile(d + "/id.tga", id);
  writefile(d + "/longo", std::string(1 << 20, 'a'));  // one long token
  writefile(d + "/num", std::string(100, '1') + " 2");  // no number is that long
  for (const char* f : {"minusc.pgm", "vazio", "id.tga", "longo", "num"})
    EXPECT_EXIT(TipoImg(d + "/" + f), testing::ExitedWithCode(1), nenhum) << f;
  // With 16 at offset 186 the message stops after AVI and omits PBM, PGM and PPM.
  avi[186] = 16;
  writefile(d + "/a16.avi", avi);
  EXPECT_EXIT(TipoImg(d + "/a16.avi"), testing::ExitedWithCode(1),
              "^Erro TipoImg - Formato deve ser JPG ou um dos nao-compactados: BMP-1bit ou TGA-8bits ou TGA-24bits "
              "ou \\.TXT \\(MAT\\) ou \\.IMG ou \\.AVI \n$");
  EXPECT_EXIT(TipoImg(d + "/nao"), testing::ExitedWithCode(1), "^Erro TipoImg - Abertura  " + d + "/nao\n$");
  writefile(d + "/coment.txt", "/* a */ # b\n 3 // c\n 4");
  EXPECT_EQ(TipoImg(d + "/coment.txt"), 5);
}

TEST(FmtDispatch, LeArqConvertsFromTheNaturalClass) {
  std::string d = pasta();
  // Colour becomes gray as the rounded mean of the three channels: (10+20+31)/3 = 20.3 → 20,
  // (255+255+254)/3 = 254.7 → 255, (100+200+84)/3 = 128.
  IMGCOR c(1, 3, 10, 20, 31, 255, 255, 254, 100, 200, 84);
  impppmb(c, d + "/c.ppm");
  IMGGRY g;
  LeArq(g, d + "/c.ppm");
  EXPECT_TRUE(iguais(g, IMGGRY(1, 3, 20, 255, 128)));
  IMGBIN b;
  // The sums are 61, 764 and 384, so only the first pixel stays black.
  LeArq(b, d + "/c.ppm");  // white where r + g + b > 382
  EXPECT_TRUE(iguais(b, IMGBIN(1, 3, false, true, 1)));
  IMGSHT s;
  LeArq(s, d + "/c.ppm");
  EXPECT_TRUE(iguais(s, IMGSHT(1, 3, 20, 255, 128)));

  // Gray becomes colour by copying the value to all three channels. As binary, 0 and 127 are black
  // and 128 is white, which matches the colour rule's mean above 127.33.
  imppgmb(IMGGRY(1, 3, 0, 127, 128), d + "/g.pgm");
  IMGCOR rc;
  LeArq(rc, d + "/g.pgm");
  EXPECT_TRUE(iguais(rc, IMGCOR(1, 3, 0, 0, 0, 127, 127, 127, 128, 128, 128)));
  LeArq(b, d + "/g.pgm");
  EXPECT_TRUE(iguais(b, IMGBIN(1, 3, false, false, 1)));
  IMGFLT f;
  LeArq(f, d + "/g.pgm");
  // Gray becomes float as value / 255.
  EXPECT_FLOAT_EQ(f.lin[0][2], 128.0f / 255);

  // The background travels through the conversion; the origin does not.
  ImpBmp(IMGBIN(3, 5, true, false, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1), d + "/b.bmp");
  // gb starts as a black 3×5 image with lc set to 0, and both must be replaced by, or kept
  // through, the BMP read.
  IMGGRY gb(3, 5, BYTE(0));
  gb.lc = 0;
  LeArq(gb, d + "/b.bmp");
  EXPECT_EQ(gb.fundo, 255);
  EXPECT_EQ(gb.lc, 0);
  EXPECT_EQ(gb.lin[0][0], 255);
  EXPECT_EQ(gb.lin[0][1], 0);
  IMGSHT sb;
  imppbmb(IMGBIN(1, 2, true, false), d + "/b.pbm");
  LeArq(sb, d + "/b.pbm");
  EXPECT_TRUE(iguais(sb, IMGSHT(1, 2, 255, 0)));

  // -0.5 is clamped to 0, and 0.75 × 255 = 191.25 becomes 191. Reading back into IMGFLT restores
  // the values and lc exactly.
  IMGFLT fl(1, 2, -0.5, 0.75);
  fl.lc = 0;
  ImpArq(fl, d + "/f.img");
  EXPECT_EQ(TipoImg(d + "/f.img"), 13);
  LeArq(g, d + "/f.img");
  EXPECT_TRUE(iguais(g, IMGGRY(1, 2, 0, 191)));
  IMGFLT f2;
  LeArq(f2, d + "/f.img");
  EXPECT_TRUE(iguais(f2, fl));
  EXPECT_EQ(f2.lc, 0);
  IMGCPX x;
  ImpArq(IMGCPX(1, 1, CPX(1, -1)), d + "/x.img");
  LeArq(x, d + "/x.img");
  EXPECT_EQ(x.lin[0][0], CPX(1, -1));
  LeArq(x, d + "/g.pgm");
  // Gray into complex puts value / 255 in the real part and 0 in the imaginary part, so 127
  // becomes 127/255.
  EXPECT_EQ(x.lin[0][1], CPX(127.0f / 255, 0));

  // A text matrix keeps negative shorts.
  ImpTxt(IMGSHT(1, 2, -7, 9), d + "/s.mat");
  LeArq(s, d + "/s.mat");
  EXPECT_TRUE(iguais(s, IMGSHT(1, 2, -7, 9)));

  // Codes a class does not take.
  ImpTga(cor(2, 2), d + "/c.tga");
  ImpImg(IMGDBL(1, 1, 0.5), d + "/d.img");
  // cls selects the class in the switch below: 0 IMGSHT, 1 IMGBIN, 2 IMGGRY, 3 IMGCPX, 4 IMGFLT.
  // Each pair is a file code that class refuses.
  struct { int cls; const char* f; } recusados[] = {{0, "c.tga"}, {0, "b.bmp"}, {0, "f.img"}, {1, "d.img"},
                                                     {1, "f.img"}, {2, "d.img"}, {3, "f.img"}, {4, "d.img"}};
  for (auto& k : recusados) {
    std::string p = d + "/" + k.f;
    auto le = [&]() {
      IMGSHT s;
      IMGBIN b;
      IMGGRY g;
      IMGCPX x;
      IMGFLT f;
      switch (k.cls) {
        case 0: LeArq(s, p); break;
        case 1: LeArq(b, p); break;
        case 2: LeArq(g, p); break;
        case 3: LeArq(x, p); break;
        case 4: LeArq(f, p); break;
      }
    };
    EXPECT_EXIT(le(), testing::ExitedWithCode(1), "^Tipo de imagem invalido  " + p + "\n$") << k.f;
  }
}

TEST(FmtDispatch, ImpArqChoosesTheWriter) {
  std::string d = pasta();
  IMGGRY g = cinza(16, 16);
  // With no number, .jpg matches ImpJpg at quality 90 byte for byte.
  ImpArq(g, d + "/scan.jpg");
  ImpJpg(g, d + "/ref90.jpg", 90);
  EXPECT_EQ(readfile(d + "/scan.jpg"), readfile(d + "/ref90.jpg"));
  // The file is written as q.jpg at quality 40, because the digits are dropped from the name.
  ImpArq(g, d + "/q.jpg40");
  ImpJpg(g, d + "/ref40.jpg", 40);
  EXPECT_EQ(readfile(d + "/q.jpg"), readfile(d + "/ref40.jpg"));
  ImpArq(g, d + "/up.JPG");
  EXPECT_EQ(TipoImg(d + "/up.JPG"), 21);
  ImpArq(g, d + "/r.pgm");
  EXPECT_EQ(TipoImg(d + "/r.pgm"), 65);
  // The suffix number 1 turns a PGM into the text form, code 62. Without it the file is binary,
  // code 65.
  ImpArq(g, d + "/p.pgm1");
  EXPECT_EQ(TipoImg(d + "/p.pgm"), 62);
  ImpArq(g, d + "/g.tga");
  EXPECT_EQ(TipoImg(d + "/g.tga"), 1);
  ImpArq(cor(2, 2), d + "/c.tga");
  EXPECT_EQ(TipoImg(d + "/c.tga"), 3);
  ImpArq(bin(5, 5), d + "/b.pbm3");
  EXPECT_EQ(TipoImg(d + "/b.pbm"), 61);
  ImpArq(IMGSHT(1, 1, SHT(3)), d + "/s.img");
  EXPECT_EQ(TipoImg(d + "/s.img"), 11);

  // For binary, 0.5 and above is white. For PGM the value is multiplied by 255 and truncated: 0.49
  // → 124.95 → 124, and 0.5 → 127.5 → 127.
  IMGFLT f(1, 3, 0.49, 0.5, 1.0);
  ImpArq(f, d + "/f.bmp");
  IMGBIN b;
  LeBmp(b, d + "/f.bmp");
  EXPECT_TRUE(iguais(b, IMGBIN(1, 3, false, true, 1)));
  ImpArq(f, d + "/f.pgm");
  IMGGRY fg;
  lepgmb(fg, d + "/f.pgm");
  EXPECT_TRUE(iguais(fg, IMGGRY(1, 3, 124, 127, 255)));
  // A double written as TGA follows the same scaling: 0.5 becomes 127.
  ImpArq(IMGDBL(1, 1, 0.5), d + "/d.tga");
  LeTga(fg, d + "/d.tga");
  EXPECT_EQ(fg.lin[0][0], 127);

  // cls selects the image class in the switch below: 0 IMGBIN through 6 IMGCPX. The messages are
  // regex-escaped.
  struct { int cls; const char* nome; const char* recusa; } casos[] = {
      {0, "a.png", "IMGBIN deve ser impresso em formato BMP ou TXT \\(MAT\\) ou PBM"},
      {0, "a.tga", "IMGBIN deve ser impresso em formato BMP ou TXT \\(MAT\\) ou PBM"},
      {1, "a", "IMGGRY deve ser impresso em formato TGA, TXT \\(MAT\\), JPG ou PGM"},
      {1, "a.bmp", "IMGGRY deve ser impresso em formato TGA, TXT \\(MAT\\), JPG ou PGM"},
      {2, "a.avi", "IMGCOR deve ser impresso em formato TGA, TXT \\(MAT\\), JPG ou PPM"},
      {2, "a.pgm", "IMGCOR deve ser impresso em formato TGA, TXT \\(MAT\\), JPG ou PPM"},
      {3, "a.has", "IMGSHT deve ser impresso como TXT \\(MAT\\), IMG ou TGA \\(com perda de info\\)"},
      {4, "a.pbm", "IMGFLT deve ser impresso como TXT \\(MAT\\), IMG ou TGA \\(com perda de info\\)"},
      {5, "a.bmp", "IMGDBL deve ser impresso como TXT \\(MAT\\), IMG ou TGA \\(com perda de info\\)"},
      {6, "a.tga", "IMGCPX deve ser impresso como TXT \\(MAT\\), ou IMG"},
  };
  for (auto& k : casos) {
    std::string p = d + "/" + k.nome;
    auto escreve = [&]() {
      switch (k.cls) {
        case 0: ImpArq(IMGBIN(1, 1), p); break;
        case 1: ImpArq(IMGGRY(1, 1), p); break;
        case 2: ImpArq(IMGCOR(1, 1), p); break;
        case 3: ImpArq(IMGSHT(1, 1), p); break;
        case 4: ImpArq(IMGFLT(1, 1), p); break;
        case 5: ImpArq(IMGDBL(1, 1), p); break;
        case 6: ImpArq(IMGCPX(1, 1), p); break;
      }
    };
    EXPECT_EXIT(escreve(), testing::ExitedWithCode(1), "^" + p + "  Erro: " + k.recusa + "\n$") << k.nome;
  }
  // A full disk ends with the writer's message, whatever the format.
  for (const char* n : {"full.pgm", "full.bmp", "full.tga", "full.txt", "full.img"}) {
    // Each name is a link to /dev/full, so every write fails. Each message shows which writer
    // ImpArq reached; for instance, a float written as TGA goes through IMGGRY::imp.
    ASSERT_EQ(symlink("/dev/full", (d + "/" + n).c_str()), 0);
  }
  EXPECT_EXIT(ImpArq(cinza(300, 300), d + "/full.pgm"), testing::ExitedWithCode(1), "^Erro imppgmb - Escrita de ");
  EXPECT_EXIT(ImpArq(bin(900, 900), d + "/full.bmp"), testing::ExitedWithCode(1), "^Erro IMGBIN::ImpBmp - Escrita de ");
  EXPECT_EXIT(ImpArq(IMGFLT(300, 300, 0.5f), d + "/full.tga"), testing::ExitedWithCode(1),
              "^Erro IMGGRY::imp - Escrita de ");
  EXPECT_EXIT(ImpArq(IMGSHT(200, 200, SHT(1)), d + "/full.txt"), testing::ExitedWithCode(1),
              "^Erro IMGSHT::ImpTxt - Escrita de ");
  EXPECT_EXIT(ImpArq(IMGCPX(200, 200), d + "/full.img"), testing::ExitedWithCode(1),
              "^Erro IMGCPX::ImpImg - Escrita de ");
}

// Files that real tools write and that the formats do not take.
TEST(FmtDispatch, RefusesWhatToolsWriteOutsideTheFormats) {
  std::string d = pasta();
  imppgmb(cinza(6, 7), d + "/g.pgm");
  imppbmb(bin(6, 7), d + "/b.pbm");
  // The plain PBM, the 16-bit PGM and the two TGAs from pamtotga all come from the raw files
  // written just above.
  sh("pnmtopnm -plain " + d + "/b.pbm > " + d + "/plain.pbm 2>/dev/null");
  sh("pamdepth 65535 " + d + "/g.pgm > " + d + "/g16.pgm 2>/dev/null");
  sh("pamtotga < " + d + "/g.pgm > " + d + "/rle.tga 2>/dev/null");
  sh("pamtotga -norle " + d + "/g.pgm > " + d + "/id.tga 2>/dev/null");
  sh("convert-im6.q16 " + d + "/b.pbm -type bilevel " + d + "/im.bmp");
  sh("convert-im6.q16 " + d + "/g.pgm " + d + "/im24.bmp");
  const std::string nenhum = "^Erro TipoImg - Formato deve ser .*ou PBM ou PGM ou PPM \n$";
  struct { const char* f; int leitor; std::string msg; } casos[] = {
      // leitor: 0 LeArq(IMGBIN), 1 LeArq(IMGGRY), 2 LeTga(IMGGRY), 3 LeBmp
      {"plain.pbm", 0, "^LeNum\\(bool\\) \n$"},
      {"g16.pgm", 1, "^Erro: ncores>255 \n$"},
      {"rle.tga", 1, nenhum},
      {"rle.tga", 2, "^Erro IMGGRY::LeTga - Formato TGA deve ser 8bits grayscale sem-palette nao-compactado \n$"},
      {"id.tga", 1, nenhum},
      {"id.tga", 2, "^Erro IMGGRY::LeTga - Formato TGA deve ser 8bits grayscale sem-palette nao-compactado \n$"},
      {"im.bmp", 0, "^Erro IMGBIN::LeBmp - ImageDataOffset \n$"},
      {"im24.bmp", 0, nenhum},
      {"im24.bmp", 3, "^Erro IMGBIN::LeBmp - ImageDataOffset \n$"},
  };
  for (auto& k : casos) {
    std::string p = d + "/" + k.f;
    auto le = [&]() {
      IMGBIN b;
      IMGGRY g;
      switch (k.leitor) {
        case 0: LeArq(b, p); break;
        case 1: LeArq(g, p); break;
        case 2: LeTga(g, p); break;
        case 3: LeBmp(b, p); break;
      }
    };
    EXPECT_EXIT(le(), testing::ExitedWithCode(1), k.msg) << k.f << " " << k.leitor;
  }
}

TEST(FmtDispatch, ReadMappedReadsAsLeArq) {
  std::string d = pasta();
  const IMGGRY g = cinza(30, 41);
  imppgmb(g, d + "/a.pgm");
  imppgmt(g, d + "/b.pgm");
  ImpJpg(g, d + "/c.jpg", 90);
  ImpArq(g, d + "/d.tga");
  // The raw PGM, text PGM, JPG and TGA readers must all agree with LeArq.
  for (const char* n : {"/a.pgm", "/b.pgm", "/c.jpg", "/d.tga"}) {
    SCOPED_TRACE(n);
    IMGGRY m, r;
    readmapped(m, d + n);
    LeArq(r, d + n);
    EXPECT_TRUE(iguais(m, r));
    // Only the raw PGM is mapped.
    EXPECT_EQ(readfile("/proc/self/maps").find(d + n) != std::string::npos, n == std::string("/a.pgm"));
  }
}
