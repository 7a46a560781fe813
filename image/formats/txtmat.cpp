/*
 * Writes images of each element type as text and reads them back, plus stream inserters that print
 * the same layout. escreve emits the row and column counts, a blank line, one line per row through
 * the elem overload for the pixel type, then a blank line and lc, cc. letxt reads the counts and
 * checks them against the file's token count. It then reallocates, fills each pixel through lepix,
 * and takes lc and cc only when they are present. The arquivo flag separates the file form from
 * the stream form for IMGBIN and IMGDBL.
 */
#include "image/formats/txtmat.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iomanip>

#include "core/base.h"
#include "core/token.h"
#include "image/formats/arqutil.h"

namespace {

// Element forms. `arquivo` selects the file writers' form; the stream
// inserters print IMGBIN bits without blanks and IMGDBL in width 3.
void elem(std::ostream& os, bool b, bool arquivo) {
  os << (b ? '1' : '0');
  // The file form writes '1 0 1 ' so each bit reads back as its own token; the stream form writes
  // '101'.
  if (arquivo) os << ' ';
}
void elem(std::ostream& os, BYTE v, bool) { os << std::setw(3) << int(v) << ' '; }
void elem(std::ostream& os, const COR& v, bool) {
  // Four blanks close each colour so pixels stand apart from their own channels.
  os << std::setw(3) << int(v.r) << ' ' << std::setw(3) << int(v.g) << ' ' << std::setw(3) << int(v.b) << "    ";
}
void elem(std::ostream& os, SHT v, bool) { os << std::setw(3) << int(v) << ' '; }
void elem(std::ostream& os, FLT v, bool) { os << std::setw(3) << v << ' '; }
// Width 8 in files, 3 on streams.
void elem(std::ostream& os, double v, bool arquivo) { os << std::setw(arquivo ? 8 : 3) << v << ' '; }
void elem(std::ostream& os, const CPX& v, bool) { os << '(' << v.real() << ',' << v.imag() << ") "; }

template <class I>
void escreve(std::ostream& os, const I& img, bool arquivo) {
  os << img.nl << ' ' << img.nc << std::endl << std::endl;
  for (int l = 0; l < img.nl; l++) {
    for (int c = 0; c < img.nc; c++) elem(os, img(l, c), arquivo);
    os << std::endl;
    // A failed stream stops the output after the current row; imptxt then reports the failure
    // through the state it checks after close.
    if (!os) return;
  }
  os << std::endl << img.lc << ' ' << img.cc << std::endl;
}

template <class I>
void imptxt(const I& img, const std::string& nome, const char* cls) {
  std::ofstream os(nome, std::ios::out | std::ios::trunc);
  if (!os.good()) fatalError(std::string("Erro ") + cls + "::ImpTxt - Abertura ", nome);
  escreve(os, img, true);
  os.close();
  // close flushes the stream, so a write failure can show in its state here.
  if (!os) fatalError(std::string("Erro ") + cls + "::ImpTxt - Escrita de ", nome);
}

// Readers of one pixel and the number of tokens that a pixel takes.
void lepix(FILE* f, IMGBIN& img, int l, int c) {
  bool b;
  LeNum(f, b);
  // No inversion here, unlike the PBM readers: a 1 in the file is a set bit.
  img(l, c) = b;
}
void lepix(FILE* f, IMGGRY& img, int l, int c) { LeNum(f, img.lin[l][c]); }
void lepix(FILE* f, IMGCOR& img, int l, int c) {
  COR& p = img.lin[l][c];
  LeNum(f, p.r);
  LeNum(f, p.g);
  LeNum(f, p.b);
}
void lepix(FILE* f, IMGSHT& img, int l, int c) { LeNum(f, img.lin[l][c]); }
void lepix(FILE* f, IMGFLT& img, int l, int c) { LeNum(f, img.lin[l][c]); }
void lepix(FILE* f, IMGDBL& img, int l, int c) { LeNum(f, img.lin[l][c]); }
void lepix(FILE* f, IMGCPX& img, int l, int c) {
  FLT re, im;
  LeNum(f, re);
  LeNum(f, im);
  img.lin[l][c] = CPX(re, im);
}

template <class I>
void letxt(I& img, const std::string& nome, const char* cls, int tokpix, const char* msgleitor) {
  Arquivo f(fopen(caminho(nome).c_str(), "rt"));
  if (f == nullptr) fatalError(std::string("Erro ") + cls + "::LeTxt - Abertura ", nome);
  int nl, nc;
  LeNum(f, nl);
  LeNum(f, nc);
  const int64_t n = int64_t(nl) * nc;
  // Example: 50000 x 50000 is 2.5e9 pixels, above maxint32, and is refused.
  if (nl < 0 || nc < 0 || n > maxint32) fatalError(std::string("Erro ") + cls + "::LeTxt - Tamanho invalido", "");
  // n is 0 when either count is, so a 0 x 7 file becomes 0 x 0.
  if (n == 0) nl = nc = 0;  // empty: read as 0 x 0
  // A file too short for the pixels ends as reading it would, before the
  // image is allocated.
  if (tokpix * n > maxtokens(f)) fatalError(msgleitor, "");
  // redim(0,0) before aloca gives the image fresh allocation values as well as the new size.
  img.redim(0, 0);
  img.aloca(nl, nc);
  for (int l = 0; l < nl; l++)
    for (int c = 0; c < nc; c++) lepix(f, img, l, c);
  int v;
  // LeNumEof gives minint32 at the end of the file, so lc and cc are optional. When only lc is
  // present, cc keeps its allocation value.
  LeNumEof(f, v);
  if (v != minint32) {
    img.lc = v;
    LeNumEof(f, v);
    if (v != minint32) img.cc = v;
  }
  f.fecha();
}

}  // namespace

void ImpTxt(const IMGBIN& img, std::string nome) { imptxt(img, nome, "IMGBIN"); }
void ImpTxt(const IMGGRY& img, std::string nome) { imptxt(img, nome, "IMGGRY"); }
void ImpTxt(const IMGCOR& img, std::string nome) { imptxt(img, nome, "IMGCOR"); }
void ImpTxt(const IMGSHT& img, std::string nome) { imptxt(img, nome, "IMGSHT"); }
void ImpTxt(const IMGFLT& img, std::string nome) { imptxt(img, nome, "IMGFLT"); }
void ImpTxt(const IMGDBL& img, std::string nome) { imptxt(img, nome, "IMGDBL"); }
void ImpTxt(const IMGCPX& img, std::string nome) { imptxt(img, nome, "IMGCPX"); }

// The last argument names the typed reader reported when the file holds too few tokens. IMGCOR
// reads three BYTEs per pixel and IMGCPX two FLTs.
void LeTxt(IMGBIN& img, std::string nome) { letxt(img, nome, "IMGBIN", 1, "LeNum(bool)"); }
void LeTxt(IMGGRY& img, std::string nome) { letxt(img, nome, "IMGGRY", 1, "LeNum(BYTE)"); }
void LeTxt(IMGCOR& img, std::string nome) { letxt(img, nome, "IMGCOR", 3, "LeNum(BYTE)"); }
void LeTxt(IMGSHT& img, std::string nome) { letxt(img, nome, "IMGSHT", 1, "LeNum(SHT)"); }
void LeTxt(IMGFLT& img, std::string nome) { letxt(img, nome, "IMGFLT", 1, "LeNum(FLT)"); }
void LeTxt(IMGDBL& img, std::string nome) { letxt(img, nome, "IMGDBL", 1, "LeNum(double)"); }
void LeTxt(IMGCPX& img, std::string nome) { letxt(img, nome, "IMGCPX", 2, "LeNum(FLT)"); }

std::ostream& operator<<(std::ostream& os, const IMGBIN& img) {
  escreve(os, img, false);
  return os;
}
std::ostream& operator<<(std::ostream& os, const IMGGRY& img) {
  escreve(os, img, false);
  return os;
}
std::ostream& operator<<(std::ostream& os, const IMGCOR& img) {
  escreve(os, img, false);
  return os;
}
std::ostream& operator<<(std::ostream& os, const IMGSHT& img) {
  escreve(os, img, false);
  return os;
}
std::ostream& operator<<(std::ostream& os, const IMGFLT& img) {
  escreve(os, img, false);
  return os;
}
std::ostream& operator<<(std::ostream& os, const IMGDBL& img) {
  escreve(os, img, false);
  return os;
}
std::ostream& operator<<(std::ostream& os, const IMGCPX& img) {
  escreve(os, img, false);
  return os;
}
// A COR prints as (r,g,b) with the channels as numbers, not characters.
std::ostream& operator<<(std::ostream& os, COR c) {
  return os << '(' << int(c.r) << ',' << int(c.g) << ',' << int(c.b) << ')';
}
