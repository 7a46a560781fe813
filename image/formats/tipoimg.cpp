// Format codes: the choice by file-name extension and the detection by content.
#include <cstdio>
#include <cstring>
#include <string>

#include "core/base.h"
#include "core/token.h"
#include "image/formats/arqutil.h"
#include "image/formats/dispatch.h"

// Picks a format code from the extension, after minusc, and returns the name with any number after
// the extension's first three characters cut off. 'a.pgm2' gives CODPGMT, num 2 and 'a.pgm', while
// 'a.pgm' gives CODPGMB. 'a.jpg' gives CODJPG with num 90, and 'a.jpg75' gives num 75. A name
// without a dot gets CODSEMEXT and num 0.
std::string SufArq(std::string nome, int& cod, int& num) {
  if (nome.empty() || nome.size() > 255) fatalError("Erro: nome arquivo invalido", "");
  size_t ponto = nome.rfind('.');
  num = 0;
  if (ponto == std::string::npos) {
    cod = CODSEMEXT;
    return nome;
  }
  std::string ext = minusc(nome.substr(ponto + 1));
  if (ext.size() >= 4) {
    // The characters after the third must start a number for sscanf, so 'a.jpeg' stops here
    // because 'g' does not.
    if (sscanf(ext.c_str() + 3, "%d", &num) != 1) fatalError("Erro suf do arquivo: numero apos suf", "");
    ext.resize(3);
    nome.resize(ponto + 4);
  }
  if (ext == "tga")
    cod = CODTGA;
  else if (ext == "bmp")
    cod = CODBMP;
  else if (ext == "txt" || ext == "mat")
    cod = CODTXT;
  else if (ext == "img")
    cod = CODIMG;
  else if (ext == "avi" || ext == "has")
    cod = CODAVI8;
  else if (ext == "jpg") {
    cod = CODJPG;
    if (num == 0) num = 90;
  } else if (ext == "pbm")
    cod = num != 0 ? CODPBMT : CODPBMB;
  else if (ext == "pgm")
    cod = num != 0 ? CODPGMT : CODPGMB;
  else if (ext == "ppm")
    cod = num != 0 ? CODPPMT : CODPPMB;
  else
    cod = CODOUTRO;
  return nome;
}

std::string ExtArq(std::string nome) {
  if (nome.empty() || nome.size() > 255) fatalError("Erro: nome arquivo invalido", nome);
  size_t ponto = nome.rfind('.');
  // A name without a dot has an empty extension.
  if (ponto == std::string::npos) return "";
  return minusc(nome.substr(ponto + 1));
}

namespace {

// Longest token that the text test looks at: no longer token is a number.
const int maxtoknum = 64;

// Reads the next token as LeToken does and tells whether sscanf "%d" takes a
// number from it. A token longer than maxtoknum characters is not read to its
// end, so that a large file without separators is not gathered into memory.
bool tokenint(FILE* f) {
  int ch = LeCarMin(f);
  for (;;) {
    if (ch < 0) return false;
    if (ehsep(ch)) {
      ch = LeCarMin(f);
      continue;
    }
    if (ehtoken(ch)) {
      char s[maxtoknum + 1];
      int k = 0;
      s[k++] = char(ch);
      for (;;) {
        ch = LeCarMin(f);
        if (ch < 0 || ehsep(ch)) break;
        // A character that is not a token character, or a 65th character, ends the test as false.
        if (!ehtoken(ch) || k >= maxtoknum) return false;
        s[k++] = char(ch);
      }
      s[k] = 0;
      int v;
      // sscanf "%d" needs only a leading number, so the token passes when it begins with one.
      return sscanf(s, "%d", &v) == 1;
    }
    if (ch == '#') {
      do ch = LeCarMin(f);
      while (ch >= 0 && ch != '\n');
      if (ch < 0) return false;
      ch = LeCarMin(f);
      continue;
    }
    if (ch != '/') return false;
    ch = LeCarMin(f);
    if (ch == '/') {
      do ch = LeCarMin(f);
      while (ch >= 0 && ch != '\n');
      if (ch < 0) return false;
    } else if (ch == '*') {
      int prev = 0;
      for (;;) {
        ch = LeCarMin(f);
        if (ch < 0) return false;
        if (prev == '*' && ch == '/') break;
        prev = ch;
      }
    } else {
      return false;
    }
    ch = LeCarMin(f);
  }
}

bool zeros(const unsigned char* p, int k) {
  for (int i = 0; i < k; i++)
    if (p[i] != 0) return false;
  return true;
}

}  // namespace

int TipoImg(std::string nome) {
  unsigned char h[192];
  memset(h, 0, sizeof h);  // a short file is classified by the bytes it holds
  FILE* f = fopen(caminho(nome).c_str(), "rb");
  if (f == nullptr) fatalError("Erro TipoImg - Abertura ", nome);
  size_t lidos = fread(h, 1, sizeof h, f);
  (void)lidos;
  fclose(f);

  // TGA headers are matched by type byte and pixel depth: type 3 with 8 bits is grey, type 1 with
  // a 24-bit map is colour-mapped, and type 2 with 24 bits is colour.
  if (h[0] == 0 && h[1] == 0 && h[2] == 3 && h[3] == 0 && zeros(h + 4, 8) && h[16] == 8) return CODTGA;
  if (h[0] == 0 && h[1] == 1 && h[2] == 1 && h[3] == 0 && h[4] == 0 && h[7] == 24 && zeros(h + 8, 4) &&
      h[16] == 8)
    return CODTGAP;
  if (h[0] == 0 && h[1] == 0 && h[2] == 2 && h[3] == 0 && zeros(h + 4, 8) && h[16] == 24) return CODTGACOR;
  // BMP is accepted with one bit per pixel, no compression, and 0 or 2 palette colours.
  if (h[0] == 'B' && h[1] == 'M' && arq::u16(h + 28) == 1 && arq::u32(h + 30) == 0 &&
      (arq::u32(h + 46) == 0 || arq::u32(h + 46) == 2))
    return CODBMP;
  // Only the JPEG start marker is checked.
  if (h[0] == 0xFF && h[1] == 0xD8) return CODJPG;
  if (memcmp(h, "RIFF", 4) == 0 && memcmp(h + 8, "AVI ", 4) == 0) {
    uint32_t planos = arq::u16(h + 184), bits = arq::u16(h + 186), comp = arq::u32(h + 188);
    // An AVI that is neither 8- nor 24-bit uncompressed stops below rather than falling through to
    // the text test.
    if (planos == 1 && bits == 8 && comp == 0) return CODAVI8;
    if (planos == 1 && bits == 24 && comp == 0) return CODAVI24;
    fatalError(
        "Erro TipoImg - Formato deve ser JPG ou um dos nao-compactados: BMP-1bit ou TGA-8bits ou "
        "TGA-24bits ou .TXT (MAT) ou .IMG ou .AVI",
        "");
  }

  f = fopen(caminho(nome).c_str(), "rt");
  if (f == nullptr) fatalError("Erro TipoImg - Abertura ", nome);
  // Text needs two integer tokens at the start, like the counts letxt reads first. A PNM magic
  // such as 'P2' is no number, so PNM files get past this test.
  bool txt = tokenint(f) && tokenint(f);
  fclose(f);
  if (txt) return CODTXT;

  static const struct {
    const char* tag;
    int cod;
  } tags[] = {{"IMGSHT*", CODIMG},    {"IMGFLT*", CODIMGFLT}, {"I3DFLT*", CODI3DFLT}, {"IMGCPX*", CODIMGCPX},
              {"I3DSHT*", CODI3DSHT}, {"IMGDBL*", CODIMGDBL}, {"I3DCPX*", CODI3DCPX}};
  for (const auto& t : tags)
    if (memcmp(h, t.tag, 7) == 0) return t.cod;
  // The six PNM codes must follow CODPBMT in magic order, so 'P5' yields CODPBMT + 4.
  if (h[0] == 'P' && h[1] >= '1' && h[1] <= '6') return CODPBMT + (h[1] - '1');
  fatalError(
      "Erro TipoImg - Formato deve ser JPG ou um dos nao-compactados: BMP-1bit ou TGA-8bits ou "
      "TGA-24bits ou .TXT (MAT) ou .IMG ou .AVIou PBM ou PGM ou PPM",
      "");
}
