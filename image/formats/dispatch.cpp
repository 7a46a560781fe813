// Reading any supported file into, and writing any image class to, the format
// that the file's content or name asks for.
#include "image/formats/dispatch.h"

#include <string>
#include <type_traits>

#include "core/base.h"
#include "image/formats/formats.h"

namespace {

// The conversion of a file's natural class into the destination's class.
template <class K, class N>
void atribui(K& d, const N& s) {
  d = s;
}
// IMGSHT converts from IMGGRY only: bilevel and colour go through it.
void atribui(IMGSHT& d, const IMGBIN& s) { d = IMGGRY(s); }
void atribui(IMGSHT& d, const IMGCOR& s) { d = IMGGRY(s); }

// Reads with the reader of the natural class N: into the destination itself
// when it is of that class, else into a temporary that is then converted.
template <class N, class K>
void por(K& img, const std::string& nome, void (*le)(N&, std::string)) {
  if constexpr (std::is_same<N, K>::value) {
    le(img, nome);
  } else {
    N tmp;
    le(tmp, nome);
    atribui(img, tmp);
  }
}

[[noreturn]] void invalido(const std::string& nome) { fatalError("Tipo de imagem invalido ", nome); }

// The PNM codes, accepted by every class.
template <class K>
void lepnm(K& img, const std::string& nome, int cod) {
  switch (cod) {
    case CODPBMT: por<IMGBIN>(img, nome, lepbmt); break;
    case CODPGMT: por<IMGGRY>(img, nome, lepgmt); break;
    case CODPPMT: por<IMGCOR>(img, nome, leppmt); break;
    case CODPBMB: por<IMGBIN>(img, nome, lepbmb); break;
    case CODPGMB: por<IMGGRY>(img, nome, lepgmb); break;
    case CODPPMB: por<IMGCOR>(img, nome, leppmb); break;
    default: invalido(nome);
  }
}

// The codes that IMGBIN, IMGGRY, IMGCOR, IMGFLT, IMGDBL and IMGCPX share.
template <class K>
void lecomum(K& img, const std::string& nome, int cod) {
  switch (cod) {
    case CODTGA: por<IMGGRY>(img, nome, LeTga); break;
    case CODTGAP:
      if constexpr (std::is_same<K, IMGCOR>::value)
        por<IMGCOR>(img, nome, LeTgaP);
      else
        por<IMGGRY>(img, nome, LeTgaP);
      break;
    case CODTGACOR: por<IMGCOR>(img, nome, LeTga); break;
    case CODBMP: por<IMGBIN>(img, nome, LeBmp); break;
    case CODTXT: LeTxt(img, nome); break;
    case CODJPG:
      if constexpr (std::is_same<K, IMGCOR>::value)
        por<IMGCOR>(img, nome, LeJpg);
      else
        por<IMGGRY>(img, nome, LeJpg);
      break;
    default: lepnm(img, nome, cod);
  }
}

}  // namespace

void LeArq(IMGBIN& img, std::string nome) { lecomum(img, nome, TipoImg(nome)); }

void LeArq(IMGGRY& img, std::string nome) {
  int cod = TipoImg(nome);
  if (cod == CODIMGFLT)
    por<IMGFLT>(img, nome, LeImg);
  else
    lecomum(img, nome, cod);
}

void LeArq(IMGCOR& img, std::string nome) {
  int cod = TipoImg(nome);
  if (cod == CODIMGFLT)
    por<IMGFLT>(img, nome, LeImg);
  else
    lecomum(img, nome, cod);
}

void LeArq(IMGSHT& img, std::string nome) {
  int cod = TipoImg(nome);
  switch (cod) {
    case CODTGA: por<IMGGRY>(img, nome, LeTga); break;
    case CODTGAP: por<IMGGRY>(img, nome, LeTgaP); break;
    case CODTXT: LeTxt(img, nome); break;
    case CODIMG: LeImg(img, nome); break;
    case CODJPG: por<IMGGRY>(img, nome, LeJpg); break;
    default: lepnm(img, nome, cod);
  }
}

void LeArq(IMGFLT& img, std::string nome) {
  int cod = TipoImg(nome);
  if (cod == CODIMGFLT)
    LeImg(img, nome);
  else
    lecomum(img, nome, cod);
}

void LeArq(IMGDBL& img, std::string nome) {
  int cod = TipoImg(nome);
  if (cod == CODIMGDBL)
    LeImg(img, nome);
  else
    lecomum(img, nome, cod);
}

void LeArq(IMGCPX& img, std::string nome) {
  int cod = TipoImg(nome);
  if (cod == CODIMGCPX)
    LeImg(img, nome);
  else
    lecomum(img, nome, cod);
}

void ImpArq(const IMGBIN& img, std::string nome) {
  int cod, num;
  std::string nome2 = SufArq(nome, cod, num);
  switch (cod) {
    case CODBMP: ImpBmp(img, nome2); break;
    case CODTXT: ImpTxt(img, nome2); break;
    case CODPBMT: imppbmt(img, nome2); break;
    case CODPBMB: imppbmb(img, nome2); break;
    default: fatalError(nome, " Erro: IMGBIN deve ser impresso em formato BMP ou TXT (MAT) ou PBM");
  }
}

void ImpArq(const IMGGRY& img, std::string nome) {
  int cod, num;
  std::string nome2 = SufArq(nome, cod, num);
  switch (cod) {
    case CODTGA: imp(img, nome2); break;
    case CODTXT: ImpTxt(img, nome2); break;
    case CODJPG: ImpJpg(img, nome2, num); break;
    case CODPGMT: imppgmt(img, nome2); break;
    case CODPGMB: imppgmb(img, nome2); break;
    default: fatalError(nome, " Erro: IMGGRY deve ser impresso em formato TGA, TXT (MAT), JPG ou PGM");
  }
}

void ImpArq(const IMGCOR& img, std::string nome) {
  int cod, num;
  std::string nome2 = SufArq(nome, cod, num);
  switch (cod) {
    case CODTGA: ImpTga(img, nome2); break;
    case CODTXT: ImpTxt(img, nome2); break;
    case CODJPG: ImpJpg(img, nome2, num); break;
    case CODPPMT: impppmt(img, nome2); break;
    case CODPPMB: impppmb(img, nome2); break;
    default: fatalError(nome, " Erro: IMGCOR deve ser impresso em formato TGA, TXT (MAT), JPG ou PPM");
  }
}

void ImpArq(const IMGSHT& img, std::string nome) {
  int cod, num;
  std::string nome2 = SufArq(nome, cod, num);
  switch (cod) {
    case CODTGA: ImpTga(img, nome2); break;
    case CODTXT: ImpTxt(img, nome2); break;
    case CODIMG: ImpImg(img, nome2); break;
    default: fatalError(nome, " Erro: IMGSHT deve ser impresso como TXT (MAT), IMG ou TGA (com perda de info)");
  }
}

void ImpArq(const IMGFLT& img, std::string nome) {
  int cod, num;
  std::string nome2 = SufArq(nome, cod, num);
  switch (cod) {
    case CODTGA: ImpTga(img, nome2); break;
    case CODBMP: ImpBmp(IMGBIN(img), nome2); break;
    case CODTXT: ImpTxt(img, nome2); break;
    case CODIMG: ImpImg(img, nome2); break;
    case CODJPG: ImpJpg(IMGGRY(img), nome2, num); break;
    case CODPGMT: imppgmt(IMGGRY(img), nome2); break;
    case CODPGMB: imppgmb(IMGGRY(img), nome2); break;
    default: fatalError(nome, " Erro: IMGFLT deve ser impresso como TXT (MAT), IMG ou TGA (com perda de info)");
  }
}

void ImpArq(const IMGDBL& img, std::string nome) {
  int cod, num;
  std::string nome2 = SufArq(nome, cod, num);
  switch (cod) {
    case CODTGA: ImpTga(img, nome2); break;
    case CODTXT: ImpTxt(img, nome2); break;
    case CODIMG: ImpImg(img, nome2); break;
    case CODJPG: ImpJpg(IMGGRY(img), nome2, num); break;
    case CODPGMT: imppgmt(IMGGRY(img), nome2); break;
    case CODPGMB: imppgmb(IMGGRY(img), nome2); break;
    default: fatalError(nome, " Erro: IMGDBL deve ser impresso como TXT (MAT), IMG ou TGA (com perda de info)");
  }
}

void ImpArq(const IMGCPX& img, std::string nome) {
  int cod, num;
  std::string nome2 = SufArq(nome, cod, num);
  switch (cod) {
    case CODTXT: ImpTxt(img, nome2); break;
    case CODIMG: ImpImg(img, nome2); break;
    default: fatalError(nome, " Erro: IMGCPX deve ser impresso como TXT (MAT), ou IMG");
  }
}
