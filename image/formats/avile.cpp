// The AVI readers: the rigid reader of 8-bit files of the grey writer's
// layout, and the chunk parser of 24-bit files.
//
// Both check every read's count and every chunk size against the bytes left
// in the file (and the parser against the bytes left in the chunk's list),
// take the files' unsigned 32-bit fields in 64 bits, and check that the file
// still holds c bytes and then n chunks of c + 8 bytes before they allocate.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/base.h"
#include "core/vetor.h"
#include "image/formats/arqutil.h"
#include "image/formats/avi.h"

namespace {

const char* const msgfim = "Erro: Fim de arquivo inesperado";
const char* const msggrande = "Erro: Chunk muito grande";

bool eid(const unsigned char* p, const char* s) { return memcmp(p, s, 4) == 0; }

// The bytes left in a file opened for reading: its size is taken once and
// the position followed on every read and skip.
struct ArqAvi {
  Arquivo f;
  int64_t resta;  // INT64_MAX when the file's size is unknown (not a regular file)

  ArqAvi(const std::string& nome, const char* msgabre, const char* msgbuf)
      : f(arq::abre(nome, "rb", msgabre, msgbuf)), resta(arq::resta(f)) {
    if (resta < 0) resta = INT64_MAX;
  }
  void le(void* p, int64_t k) {
    if (k > resta || !arq::le(f, p, size_t(k))) fatalError(msgfim, "");
    resta -= k;
  }
  void pula(int64_t k) {
    if (k > resta || fseeko(f, off_t(k), SEEK_CUR) != 0) fatalError(msgfim, "");
    resta -= k;
  }
};

// n frames of nl x nc from the file's unsigned fields, checked against the
// bytes left: c bytes, then n chunks of c + 8 bytes (c = r nl, r the row).
template <class S>
int64_t tamanhos(S& s, uint32_t n, uint32_t nl, uint32_t nc, int bpp, int64_t resta) {
  if (nl > uint32_t(INT32_MAX) || nc > uint32_t(INT32_MAX))
    fatalError(std::string("Erro ") + S::nome + "::aloca - Falta memoria", "");
  const int64_t r = mult4(int64_t(bpp) * nc);
  if (nl > 0 && r > resta / int64_t(nl)) fatalError(msgfim, "");
  const int64_t c = r * nl;
  if (int64_t(n) > resta / (c + 8)) fatalError(msgfim, "");
  s.redim(int(n), int(nl), int(nc));
  for (int i = 0; i < s.n; i++) s.frames[i].redim(s.nl, s.nc);  // frames resized by their user
  return c;
}

// --- The rigid reader of 8-bit files ---

struct Rigido {
  ArqAvi a;
  unsigned char h[8];
  unsigned char buf[4096];

  explicit Rigido(const std::string& nome)
      : a(nome, "Erro LeAvi(I3DGRY) - Abertura de ", "Erro LeAvi(I3DGRY) - Falta memoria setvbuf") {}
  uint32_t tam() const { return arq::u32(h + 4); }
  void cabec() { a.le(h, 8); }
  // The chunk's data into buf.
  void dados() {
    if (tam() > sizeof buf) fatalError(msggrande, "");
    a.le(buf, tam());
  }
  void pulajunk() {
    while (eid(h, "JUNK")) {
      dados();
      cabec();
    }
  }
  // A header (JUNK skipped) that must be `id`, else fatal `msg`.
  void espera(const char* id, const char* msg) {
    cabec();
    pulajunk();
    if (!eid(h, id)) fatalError(msg, "");
  }
  void tipo(const char* id, const char* msg) {
    unsigned char t[4];
    a.le(t, 4);
    if (!eid(t, id)) fatalError(msg, "");
  }
};

// --- The chunk parser of 24-bit files: file-scope state ---

ArqAvi* avi;              // the open file
unsigned char chunk[8];    // the current chunk header
unsigned char tipoavi[4];  // form type and list types
bool vidsdib;              // a video stream header and its 24-bit format were seen

}  // namespace

// The parser's buffer: created empty before main, freed at exit.
VETOR<BYTE> avibuf;

namespace {

uint32_t tamchunk() { return arq::u32(chunk + 4); }

int64_t lechunk(void* d, int64_t k) {
  if (feof(avi->f)) fatalError(msgfim, "");
  if (k > avibuf.n()) fatalError(msggrande, "");
  avi->le(d, k);
  return k;
}

int64_t pulachunk(int64_t k) {
  if (feof(avi->f)) fatalError(msgfim, "");
  avi->pula(k);
  return k;
}

// A remaining count of a list: every chunk is checked against it before its
// data is read or skipped.
struct Lista {
  int64_t resto;
  const char* msg;  // the list's "s!=0"

  void cabec() { resto -= lechunk(chunk, 8); }
  int64_t dado() {
    const int64_t t = tamchunk();
    if (t > resto) fatalError(msg, "");
    return t;
  }
  void le() { resto -= lechunk(avibuf.v, dado()); }
  void pula() { resto -= pulachunk(dado()); }
  void pulajunk() {
    while (eid(chunk, "JUNK")) {
      pula();
      cabec();
    }
  }
  // The size of the sub-list whose header was read, checked against the file.
  int64_t sublista() {
    const int64_t t = tamchunk();
    if (t > avi->resta) fatalError(msgfim, "");
    return t;
  }
  void fim() {
    if (resto != 0) fatalError(msg, "");
  }
  // The list's type, which must be `t`.
  void tipo(const char* t, const char* msgtipo) {
    resto -= lechunk(tipoavi, 4);
    if (!eid(tipoavi, t)) fatalError(msgtipo, "");
  }
  // Reads the next header, JUNK skipped; tells whether it is `id`.
  bool proximo(const char* id) {
    cabec();
    pulajunk();
    return eid(chunk, id);
  }
};

int64_t anastrl(I3DCOR& s, int64_t tam) {
  Lista L{tam, "Erro anaavih: s!=0"};
  L.resto -= lechunk(tipoavi, 4);
  if (!eid(tipoavi, "strl")) {
    if (L.resto < 0) fatalError(L.msg, "");
    lechunk(avibuf.v, L.resto);
    return tam;
  }
  bool video = false;
  const BYTE* b = avibuf.v;
  while (L.resto > 0) {
    L.cabec();
    if (eid(chunk, "strh")) {
      const int64_t t = L.dado();
      L.le();
      if (t < 4) fatalError("Erro: Cod nao-DIB", "");
      if (eid(b, "vids")) {
        if (t < 28 || !eid(b + 4, "DIB ")) fatalError("Erro: Cod nao-DIB", "");
        const double periodo = 1000000.0 * arq::u32(b + 20) / arq::u32(b + 24);
        if (!(std::fabs(periodo - s.fd) <= 1000)) fatalError("Erro LeAvi(I3DCOR): rate e fd nao concordam", "");
        video = true;
      }
    } else if (eid(chunk, "strf") && video) {
      const int64_t t = L.dado();
      L.le();
      if (t < 20 || arq::u16(b + 12) != 1) fatalError("Erro: nplanes!=1", "");
      if (arq::u16(b + 14) != 24) fatalError("Erro: bitspix!=24", "");
      if (arq::u32(b + 16) != 0) fatalError("Erro: compression!=0", "");
      vidsdib = true;
    } else {
      L.pula();
    }
  }
  L.fim();
  return tam;
}

int64_t anaavih(I3DCOR& s, int64_t tam) {
  Lista L{tam, "Erro anaavih: s!=0"};
  L.tipo("hdrl", "Erro: Nao-hdrl");
  if (!L.proximo("avih") || L.dado() < 40) fatalError("Erro: Nao-avih", "");
  L.le();
  const BYTE* b = avibuf.v;
  tamanhos(s, arq::u32(b + 16), arq::u32(b + 36), arq::u32(b + 32), 3, avi->resta);
  s.fd = int32_t(arq::u32(b));  // after the allocation, which sets 250000
  while (L.resto > 0) {
    if (!L.proximo("LIST")) fatalError("Erro: Nao-LIST 1", "");
    L.resto -= anastrl(s, L.sublista());
  }
  L.fim();
  return tam;
}

int64_t anamovi(I3DCOR& s, int64_t tam) {
  Lista L{tam, "Erro anamovi: s!=0"};
  L.tipo("movi", "Erro: Nao-movi");
  if (!vidsdib) fatalError("Erro: Nao-vids", "");
  const int nl = s.nl, nc = s.nc;
  const int64_t r = mult4(3 * int64_t(nc)), c = r * nl;  // at most the file's bytes (tamanhos)
  if (c > avibuf.n()) {
    if (c > INT32_MAX) fatalError("Erro VETOR::aloca - Falta memoria", "");
    avibuf.redim(0);
    avibuf.redim(int(c));
  }
  int f = 0;
  while (L.resto > 0) {
    L.cabec();
    if (!eid(chunk, "00db")) {
      L.pula();
      continue;
    }
    L.le();
    const BYTE* b = avibuf.v;
    if (f < s.n) {
      COR** lin = s.frames[f].lin;
      for (int l = 0; l < nl && nc > 0; l++) {
        const BYTE* p = b + (nl - 1 - l) * r;
        COR* q = lin[l];
        for (int j = 0; j < nc; j++, p += 3) q[j] = COR(p[2], p[1], p[0]);
      }
    } else if (nl > 0 && nc > 0) {
      // Past the last frame every pixel lands in fundo: the last one decoded stays.
      const BYTE* p = b + 3 * int64_t(nc - 1);
      s.fundo = COR(p[2], p[1], p[0]);
    }
    f++;
  }
  L.fim();
  if (f < s.n) fatalError("Erro: Nao-00db", "");
  return tam;
}

int64_t anariff(I3DCOR& s, int64_t tam) {
  Lista L{tam, "Erro anariff: s!=0"};
  L.tipo("AVI ", "Erro: Nao-AVI_");
  if (!L.proximo("LIST")) fatalError("Erro: Nao-LIST 2", "");
  L.resto -= anaavih(s, L.sublista());
  if (!L.proximo("LIST")) {
    printf("%c%c%c%c", chunk[0], chunk[1], chunk[2], chunk[3]);
    fatalError("Erro: Nao-LIST 3", "");
  }
  L.resto -= anamovi(s, L.sublista());
  while (L.resto > 0) {
    L.cabec();
    L.pula();
  }
  L.fim();
  return tam;
}

}  // namespace

void LeAvi(I3DCOR& s, std::string nome) {
  if (avibuf.n() != 65536) {
    avibuf.redim(0);
    avibuf.redim(65536);
  }
  memset(avibuf.v, 0, size_t(avibuf.n()));  // no bytes of an earlier file
  ArqAvi a(nome, "Erro: Abertura de ", "Erro: Falta memoria setvbuf");
  avi = &a;
  vidsdib = false;
  lechunk(chunk, 8);
  if (!eid(chunk, "RIFF")) fatalError("Erro: Nao-RIFF", "");
  if (tamchunk() > a.resta) fatalError(msgfim, "");
  anariff(s, tamchunk());
  avi = nullptr;
}

void LeAvi(I3DGRY& s, std::string nome) {
  Rigido R(nome);
  R.cabec();
  if (!eid(R.h, "RIFF")) fatalError("Erro LeAvi(I3DGRY): Nao-RIFF", "");
  R.tipo("AVI ", "Erro LeAvi(I3DGRY): Nao-AVI_");
  R.espera("LIST", "Erro LeAvi(I3DGRY): Nao-LIST");
  R.tipo("hdrl", "Erro LeAvi(I3DGRY): Nao-hdrl");
  R.espera("avih", "Erro LeAvi(I3DGRY): Nao-avih");
  R.dados();
  if (R.tam() < 40) fatalError("Erro LeAvi(I3DGRY): Nao-avih", "");
  const uint32_t n = arq::u32(R.buf + 16), nc = arq::u32(R.buf + 32), nl = arq::u32(R.buf + 36);
  R.espera("LIST", "Erro LeAvi(I3DGRY): Nao-LIST");
  R.tipo("strl", "Erro LeAvi(I3DGRY): Nao-strl");
  R.espera("strh", "Erro LeAvi(I3DGRY): Nao-strh");
  R.dados();
  if (R.tam() < 8 || memcmp(R.buf, "vidsDIB ", 8) != 0) fatalError("Erro LeAvi(I3DGRY): Nao-vidsDIB_", "");
  R.espera("strf", "Erro LeAvi(I3DGRY): Nao-strf");
  R.dados();
  const uint32_t t = R.tam();
  if (t < 16 || arq::u32(R.buf + 12) != 0x00080001u) fatalError("Erro: Tipo AVI", "");
  if (t < 20 || arq::u32(R.buf + 16) != 0) fatalError("Erro: Tipo compressao", "");
  if (t < 36 || uint64_t(t) != 40 + 4 * uint64_t(arq::u32(R.buf + 32))) fatalError("Erro: Tamanho palette invalido", "");
  const int k = int(arq::u32(R.buf + 32));  // at most (4096 - 40) / 4
  BYTE pal[256];
  for (int i = 0; i < k && i < 256; i++) {
    const BYTE* e = R.buf + 40 + 4 * i;
    pal[i] = BYTE((e[0] + e[1] + e[2] + 1) / 3);
  }
  R.cabec();
  while (eid(R.h, "JUNK") || eid(R.h, "strn")) {
    R.dados();
    R.cabec();
  }
  if (!eid(R.h, "LIST")) fatalError("Erro LeAvi(I3DGRY): Nao-LIST", "");
  R.tipo("movi", "Erro LeAvi(I3DGRY): Nao-movi");

  const int64_t c = tamanhos(s, n, nl, nc, 1, R.a.resta);
  const int64_t r = mult4(s.nc);
  std::vector<BYTE> quadro;
  try {
    quadro.resize(size_t(c));
  } catch (const std::bad_alloc&) {
    fatalError("Erro VETOR::aloca - Falta memoria", "");
  }
  for (int i = 0; i < s.n; i++) {
    R.cabec();
    if (!eid(R.h, "00db")) fatalError("Erro LeAvi(I3DGRY): Nao-00db", "");
    if (R.tam() != uint64_t(c)) fatalError("Erro LeAvi(I3DGRY): tamimg!=chunk.size", "");
    R.a.le(quadro.data(), c);
    for (int l = 0; l < s.nl && s.nc > 0; l++) {
      const BYTE* p = quadro.data() + (s.nl - 1 - l) * r;
      BYTE* q = s.frames[i].lin[l];
      for (int j = 0; j < s.nc; j++) {
        if (p[j] >= k) fatalError("Erro VETOR::operator() - Indice invalido", "");
        q[j] = pal[p[j]];
      }
    }
  }
}

void LeAvi(I3DFLT& s, std::string nome) {
  I3DGRY g;
  LeAvi(g, nome);
  s.redim(g.n, g.nl, g.nc);
  for (int i = 0; i < g.n; i++) s.frames[i] = g.frames[i];
}
