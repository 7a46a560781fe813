// Reading any supported file into, and writing any image class to, the format
// that the file's content or name asks for. Each class has one table of the
// codes it reads and one of the codes it writes, a row per format.
#include "image/formats/dispatch.h"

#include <cstddef>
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

// A reader of class K for the file of one format code.
template <class K>
struct Leitura {
  CodFormato cod;
  void (*le)(K& img, const std::string& nome);
};

// Reads with the reader `le` of the natural class N: into the destination
// itself when it is of that class, else into a temporary that is then
// converted.
template <class N, void (*le)(N&, std::string), class K>
void por(K& img, const std::string& nome) {
  if constexpr (std::is_same<N, K>::value) {
    le(img, nome);
  } else {
    N tmp;
    le(tmp, nome);
    atribui(img, tmp);
  }
}

template <class K, size_t M>
void learq(K& img, const std::string& nome, const Leitura<K> (&tab)[M], int cod) {
  for (const Leitura<K>& r : tab)
    if (r.cod == cod) return r.le(img, nome);
  fatalError("Tipo de imagem invalido ", nome);
}
// The allocation failure message of class K: an image class's own, or that
// of a frame sequence, made from its name.
template <class K, class = void>
struct Falta {
  static std::string msg() { return faltamemoria<K>(); }
};
template <class K>
struct Falta<K, std::void_t<decltype(K::msgaloca)>> {
  static std::string msg() { return K::msgaloca; }
};

// A pipe or other stream is read whole first, so that the detection and the
// reader both see all of it (Inteira); an input too large to be held
// ends as an image too large for the class does.
template <class K, size_t M>
void learq(K& img, const std::string& nome, const Leitura<K> (&tab)[M]) {
  Inteira inteira(nome, Falta<K>::msg());
  learq(img, nome, tab, TipoImg(nome));
}

// A writer of class K for one format code; it takes the name to write under
// and the number that followed the extension.
template <class K>
struct Escrita {
  CodFormato cod;
  void (*imp)(const K& img, const std::string& nome, int num);
};

// Writes with the writer `w` of class N, through a converted copy when the
// image is of another class.
template <class N, void (*w)(const N&, std::string), class K>
void com(const K& img, const std::string& nome, int) {
  if constexpr (std::is_same<N, K>::value)
    w(img, nome);
  else
    w(N(img), nome);
}
// The same for the JPEG writers, which take the number as the quality.
template <class N, void (*w)(const N&, std::string, int), class K>
void comq(const K& img, const std::string& nome, int num) {
  if constexpr (std::is_same<N, K>::value)
    w(img, nome, num);
  else
    w(N(img), nome, num);
}

// An unknown code ends with the name as given and the class's refusal text.
template <class K, size_t M>
void imparq(const K& img, const std::string& nome, const Escrita<K> (&tab)[M], const char* recusa) {
  int cod, num;
  const std::string nome2 = SufArq(nome, cod, num);
  for (const Escrita<K>& r : tab)
    if (r.cod == cod) return r.imp(img, nome2, num);
  fatalError(nome, recusa);
}

const Leitura<IMGBIN> lebin[] = {
    {CODTGA, por<IMGGRY, LeTga>},     {CODTGAP, por<IMGGRY, LeTgaP>},  {CODTGACOR, por<IMGCOR, LeTga>},
    {CODBMP, por<IMGBIN, LeBmp>},     {CODTXT, por<IMGBIN, LeTxt>},    {CODJPG, por<IMGGRY, LeJpg>},
    {CODPBMT, por<IMGBIN, lepbmt>},   {CODPGMT, por<IMGGRY, lepgmt>},  {CODPPMT, por<IMGCOR, leppmt>},
    {CODPBMB, por<IMGBIN, lepbmb>},   {CODPGMB, por<IMGGRY, lepgmb>},  {CODPPMB, por<IMGCOR, leppmb>},
};
const Leitura<IMGGRY> legry[] = {
    {CODTGA, por<IMGGRY, LeTga>},     {CODTGAP, por<IMGGRY, LeTgaP>},  {CODTGACOR, por<IMGCOR, LeTga>},
    {CODBMP, por<IMGBIN, LeBmp>},     {CODTXT, por<IMGGRY, LeTxt>},    {CODIMGFLT, por<IMGFLT, LeImg>},
    {CODJPG, por<IMGGRY, LeJpg>},     {CODPBMT, por<IMGBIN, lepbmt>},  {CODPGMT, por<IMGGRY, lepgmt>},
    {CODPPMT, por<IMGCOR, leppmt>},   {CODPBMB, por<IMGBIN, lepbmb>},  {CODPGMB, por<IMGGRY, lepgmb>},
    {CODPPMB, por<IMGCOR, leppmb>},
};
const Leitura<IMGCOR> lecor[] = {
    {CODTGA, por<IMGGRY, LeTga>},     {CODTGAP, por<IMGCOR, LeTgaP>},  {CODTGACOR, por<IMGCOR, LeTga>},
    {CODBMP, por<IMGBIN, LeBmp>},     {CODTXT, por<IMGCOR, LeTxt>},    {CODIMGFLT, por<IMGFLT, LeImg>},
    {CODJPG, por<IMGCOR, LeJpg>},     {CODPBMT, por<IMGBIN, lepbmt>},  {CODPGMT, por<IMGGRY, lepgmt>},
    {CODPPMT, por<IMGCOR, leppmt>},   {CODPBMB, por<IMGBIN, lepbmb>},  {CODPGMB, por<IMGGRY, lepgmb>},
    {CODPPMB, por<IMGCOR, leppmb>},
};
const Leitura<IMGSHT> lesht[] = {
    {CODTGA, por<IMGGRY, LeTga>},     {CODTGAP, por<IMGGRY, LeTgaP>},  {CODTXT, por<IMGSHT, LeTxt>},
    {CODIMG, por<IMGSHT, LeImg>},     {CODJPG, por<IMGGRY, LeJpg>},    {CODPBMT, por<IMGBIN, lepbmt>},
    {CODPGMT, por<IMGGRY, lepgmt>},   {CODPPMT, por<IMGCOR, leppmt>},  {CODPBMB, por<IMGBIN, lepbmb>},
    {CODPGMB, por<IMGGRY, lepgmb>},   {CODPPMB, por<IMGCOR, leppmb>},
};
const Leitura<IMGFLT> leflt[] = {
    {CODTGA, por<IMGGRY, LeTga>},     {CODTGAP, por<IMGGRY, LeTgaP>},  {CODTGACOR, por<IMGCOR, LeTga>},
    {CODBMP, por<IMGBIN, LeBmp>},     {CODTXT, por<IMGFLT, LeTxt>},    {CODIMGFLT, por<IMGFLT, LeImg>},
    {CODJPG, por<IMGGRY, LeJpg>},     {CODPBMT, por<IMGBIN, lepbmt>},  {CODPGMT, por<IMGGRY, lepgmt>},
    {CODPPMT, por<IMGCOR, leppmt>},   {CODPBMB, por<IMGBIN, lepbmb>},  {CODPGMB, por<IMGGRY, lepgmb>},
    {CODPPMB, por<IMGCOR, leppmb>},
};
const Leitura<IMGDBL> ledbl[] = {
    {CODTGA, por<IMGGRY, LeTga>},     {CODTGAP, por<IMGGRY, LeTgaP>},  {CODTGACOR, por<IMGCOR, LeTga>},
    {CODBMP, por<IMGBIN, LeBmp>},     {CODTXT, por<IMGDBL, LeTxt>},    {CODIMGDBL, por<IMGDBL, LeImg>},
    {CODJPG, por<IMGGRY, LeJpg>},     {CODPBMT, por<IMGBIN, lepbmt>},  {CODPGMT, por<IMGGRY, lepgmt>},
    {CODPPMT, por<IMGCOR, leppmt>},   {CODPBMB, por<IMGBIN, lepbmb>},  {CODPGMB, por<IMGGRY, lepgmb>},
    {CODPPMB, por<IMGCOR, leppmb>},
};
const Leitura<IMGCPX> lecpx[] = {
    {CODTGA, por<IMGGRY, LeTga>},     {CODTGAP, por<IMGGRY, LeTgaP>},  {CODTGACOR, por<IMGCOR, LeTga>},
    {CODBMP, por<IMGBIN, LeBmp>},     {CODTXT, por<IMGCPX, LeTxt>},    {CODIMGCPX, por<IMGCPX, LeImg>},
    {CODJPG, por<IMGGRY, LeJpg>},     {CODPBMT, por<IMGBIN, lepbmt>},  {CODPGMT, por<IMGGRY, lepgmt>},
    {CODPPMT, por<IMGCOR, leppmt>},   {CODPBMB, por<IMGBIN, lepbmb>},  {CODPGMB, por<IMGGRY, lepgmb>},
    {CODPPMB, por<IMGCOR, leppmb>},
};

const Escrita<IMGBIN> impbin[] = {
    {CODBMP, com<IMGBIN, ImpBmp>},    {CODTXT, com<IMGBIN, ImpTxt>},
    {CODPBMT, com<IMGBIN, imppbmt>},  {CODPBMB, com<IMGBIN, imppbmb>},
};
const Escrita<IMGGRY> impgry[] = {
    {CODTGA, com<IMGGRY, imp>},       {CODTXT, com<IMGGRY, ImpTxt>},   {CODJPG, comq<IMGGRY, ImpJpg>},
    {CODPGMT, com<IMGGRY, imppgmt>},  {CODPGMB, com<IMGGRY, imppgmb>},
};
const Escrita<IMGCOR> impcor[] = {
    {CODTGA, com<IMGCOR, ImpTga>},    {CODTXT, com<IMGCOR, ImpTxt>},   {CODJPG, comq<IMGCOR, ImpJpg>},
    {CODPPMT, com<IMGCOR, impppmt>},  {CODPPMB, com<IMGCOR, impppmb>},
};
const Escrita<IMGSHT> impsht[] = {
    {CODTGA, com<IMGSHT, ImpTga>},    {CODTXT, com<IMGSHT, ImpTxt>},   {CODIMG, com<IMGSHT, ImpImg>},
};
const Escrita<IMGFLT> impflt[] = {
    {CODTGA, com<IMGFLT, ImpTga>},    {CODBMP, com<IMGBIN, ImpBmp>},   {CODTXT, com<IMGFLT, ImpTxt>},
    {CODIMG, com<IMGFLT, ImpImg>},    {CODJPG, comq<IMGGRY, ImpJpg>},  {CODPGMT, com<IMGGRY, imppgmt>},
    {CODPGMB, com<IMGGRY, imppgmb>},
};
const Escrita<IMGDBL> impdbl[] = {
    {CODTGA, com<IMGDBL, ImpTga>},    {CODTXT, com<IMGDBL, ImpTxt>},   {CODIMG, com<IMGDBL, ImpImg>},
    {CODJPG, comq<IMGGRY, ImpJpg>},   {CODPGMT, com<IMGGRY, imppgmt>}, {CODPGMB, com<IMGGRY, imppgmb>},
};
const Escrita<IMGCPX> impcpx[] = {
    {CODTXT, com<IMGCPX, ImpTxt>},    {CODIMG, com<IMGCPX, ImpImg>},
};

const Leitura<I3DGRY> le3gry[] = {{CODAVI8, por<I3DGRY, LeAvi>}};
const Leitura<I3DCOR> le3cor[] = {{CODAVI24, por<I3DCOR, LeAvi>}};
const Leitura<I3DFLT> le3flt[] = {{CODI3DFLT, por<I3DFLT, LeImg>}, {CODAVI8, por<I3DFLT, LeAvi>}};
const Leitura<I3DSHT> le3sht[] = {{CODI3DSHT, por<I3DSHT, LeImg>}};
const Leitura<I3DCPX> le3cpx[] = {{CODI3DCPX, por<I3DCPX, LeImg>}};

const Escrita<I3DGRY> imp3gry[] = {{CODSEMEXT, com<I3DGRY, ImpSeqTga>}, {CODAVI8, com<I3DGRY, ImpAvi>}};
const Escrita<I3DCOR> imp3cor[] = {{CODSEMEXT, com<I3DCOR, ImpSeqTga>}, {CODAVI8, com<I3DCOR, ImpAvi>}};
const Escrita<I3DFLT> imp3flt[] = {
    {CODIMG, com<I3DFLT, ImpImg>}, {CODSEMEXT, com<I3DFLT, ImpSeqTga>}, {CODAVI8, com<I3DFLT, ImpAvi>}};
const Escrita<I3DSHT> imp3sht[] = {{CODIMG, com<I3DSHT, ImpImg>}, {CODSEMEXT, com<I3DSHT, ImpSeqTga>}};
const Escrita<I3DCPX> imp3cpx[] = {{CODIMG, com<I3DCPX, ImpImg>}};

}  // namespace

void LeArq(IMGBIN& img, std::string nome) { learq(img, nome, lebin); }
void LeArq(IMGGRY& img, std::string nome) { learq(img, nome, legry); }
void LeArq(IMGCOR& img, std::string nome) { learq(img, nome, lecor); }
void LeArq(IMGSHT& img, std::string nome) { learq(img, nome, lesht); }
void LeArq(IMGFLT& img, std::string nome) { learq(img, nome, leflt); }
void LeArq(IMGDBL& img, std::string nome) { learq(img, nome, ledbl); }
void LeArq(IMGCPX& img, std::string nome) { learq(img, nome, lecpx); }

void readmapped(IMGGRY& img, std::string nome) {
  Inteira inteira(nome, IMGGRY::msgaloca);
  const int cod = TipoImg(nome);
  if (cod == CODPGMB && mappgmb(img, nome)) return;
  learq(img, nome, legry, cod);
}

void ImpArq(const IMGBIN& img, std::string nome) {
  imparq(img, nome, impbin, " Erro: IMGBIN deve ser impresso em formato BMP ou TXT (MAT) ou PBM");
}
void ImpArq(const IMGGRY& img, std::string nome) {
  imparq(img, nome, impgry, " Erro: IMGGRY deve ser impresso em formato TGA, TXT (MAT), JPG ou PGM");
}
void ImpArq(const IMGCOR& img, std::string nome) {
  imparq(img, nome, impcor, " Erro: IMGCOR deve ser impresso em formato TGA, TXT (MAT), JPG ou PPM");
}
void ImpArq(const IMGSHT& img, std::string nome) {
  imparq(img, nome, impsht, " Erro: IMGSHT deve ser impresso como TXT (MAT), IMG ou TGA (com perda de info)");
}
void ImpArq(const IMGFLT& img, std::string nome) {
  imparq(img, nome, impflt, " Erro: IMGFLT deve ser impresso como TXT (MAT), IMG ou TGA (com perda de info)");
}
void ImpArq(const IMGDBL& img, std::string nome) {
  imparq(img, nome, impdbl, " Erro: IMGDBL deve ser impresso como TXT (MAT), IMG ou TGA (com perda de info)");
}
void ImpArq(const IMGCPX& img, std::string nome) {
  imparq(img, nome, impcpx, " Erro: IMGCPX deve ser impresso como TXT (MAT), ou IMG");
}

void LeArq(I3DGRY& s, std::string nome) { learq(s, nome, le3gry); }
void LeArq(I3DCOR& s, std::string nome) { learq(s, nome, le3cor); }
void LeArq(I3DFLT& s, std::string nome) { learq(s, nome, le3flt); }
void LeArq(I3DSHT& s, std::string nome) { learq(s, nome, le3sht); }
void LeArq(I3DCPX& s, std::string nome) { learq(s, nome, le3cpx); }

void ImpArq(const I3DGRY& s, std::string nome) {
  imparq(s, nome, imp3gry, " Erro: deve imprimir I3DGRY como seq de TGA (nome sem extensao) ou AVI");
}
void ImpArq(const I3DCOR& s, std::string nome) {
  imparq(s, nome, imp3cor, " Erro: deve imprimir I3DCOR como seq de TGA (nome sem extensao) ou AVI");
}
void ImpArq(const I3DFLT& s, std::string nome) {
  imparq(s, nome, imp3flt, " Erro: deve imprimir I3DFLT como IMG ou seq de TGA (nome sem extensao)");
}
void ImpArq(const I3DSHT& s, std::string nome) {
  imparq(s, nome, imp3sht, " Erro: deve imprimir I3DSHT como IMG ou seq de TGA (nome sem extensao)");
}
void ImpArq(const I3DCPX& s, std::string nome) {
  imparq(s, nome, imp3cpx, " Erro: deve imprimir I3DCPX como IMG");
}
