// Both roads of both programs on images without rows or columns: each ends
// with its message and exit status 1 before any pixel is read.
#include <gtest/gtest.h>

#include <string>

#include "tests/testutil.h"

namespace {

// Files of every reader whose header allows an empty image.
struct Vazio {
  const char* nome;
  std::string dados;
};

std::string img0(const char* tag) {
  std::string h(tag, 7);
  h += '\x1A';
  const unsigned char campos[20] = {4, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  h.append(reinterpret_cast<const char*>(campos), sizeof campos);  // FLT, 5 x 0
  return h;
}

std::vector<Vazio> vazios() {
  std::string tga("\0\0\3\0\0\0\0\0\0\0\0\0\0\0\5\0\x08\x20", 18);  // 0 wide, 5 high
  return {{"p5.pgm", std::string("P5 0 5 255\n")},
          {"p4.pbm", std::string("P4 0 3\n")},
          {"p1.pbm", std::string("P1 0 2147483647\n")},
          {"w0.tga", tga},
          {"w0.img", img0("IMGFLT*")},
          {"m.txt", std::string("5 0\n")},
          {"big.txt", std::string("2147483647 0\n")}};
}

TEST(EmptyImage, VerifyEndsWithImagemVazia) {
  const std::string d = scratchdir();
  for (const char* prog : {"VornJet", "VornBeam"})
    for (const Vazio& v : vazios()) {
      writefile(d + "/" + v.nome, v.dados);
      RunResult r = runprog(prog, {"v4s", d + "/" + v.nome, d + "/out.vet"});
      EXPECT_EQ(r.status, 1) << prog << " " << v.nome;
      EXPECT_EQ(r.err, "Erro: Imagem vazia \n") << prog << " " << v.nome;
    }
}

TEST(EmptyImage, SignEndsWithImagemMenor) {
  const std::string d = scratchdir();
  writefile(d + "/p.vet", "4\n\n1011");
  for (const char* prog : {"VornJet", "VornBeam"})
    for (const Vazio& v : vazios()) {
      if (std::string(v.nome) == "w0.img") continue;  // no IMG file is bilevel
      writefile(d + "/" + v.nome, v.dados);
      RunResult r = runprog(prog, {"s4s", d + "/" + v.nome, d + "/p.vet", d + "/out.bmp"});
      EXPECT_EQ(r.status, 1) << prog << " " << v.nome;
      EXPECT_EQ(r.err, "Erro: Imagem menor que o tamanho canonico \n") << prog << " " << v.nome;
    }
}

}  // namespace
