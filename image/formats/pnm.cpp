/*
 * Writes and reads the six Netpbm variants: plain P1, P2, P3 and raw P4, P5, P6. Writers print a
 * header through cabecalho, then the raster row by row, or the whole buffer at once for raw grey
 * and colour. Readers share lecab for the header, with a Msg carrying each reader's messages. They
 * compare the needed tokens or bytes with what the file holds before redim, so a short file fails
 * before allocation. Raw grey and colour bytes are rescaled afterwards through Escala when the
 * maximum is not 255. The bit helpers keep their state in four file-scope variables shared by
 * every call.
 */
#include "image/formats/pnm.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/base.h"
#include "core/token.h"
#include "image/formats/arqutil.h"

namespace {

// Accumulators of the bit helpers.
unsigned acumpbm = 0;
// nacumpbm counts the bits waiting in acumpbm (0 to 7). The pair is shared by every imppbmbit
// call, whatever FILE it gets, so one stream's bits must reach a byte boundary before another
// stream's start.
int nacumpbm = 0;
// bytelido holds the last byte fgetc gave lepbmbit, and nbitslidos how many of its bits, from the
// top, are still unread. Like the writer's pair, this is one state for all files.
int bytelido = 0;
int nbitslidos = 0;

// Width goes before height: a 3-row, 5-column grey image starts with 'P2', the comment line, then
// '5 3'. Only the grey and colour writers pass maxval, and they always announce 255.
void cabecalho(FILE* f, const char* magia, int nl, int nc, bool maxval) {
  fprintf(f, "%s\n#Created by Quillmar\n%d %d\n", magia, nc, nl);
  if (maxval) fputs("255\n", f);
}

// "%3d " of every byte value.
struct Tab3d {
  // Each entry is four characters plus the terminator, so 7 gives '  7 '. The writers copy only
  // the four characters, so their rows hold no NUL.
  char s[256][5];
  Tab3d() {
    for (int v = 0; v < 256; v++) snprintf(s[v], sizeof s[v], "%3d ", v);
  }
};
const Tab3d tab3d;

// Messages of one reader: abre and buf go to arq::abre, formato reports a bad header and fim a
// file that ends too soon. The plain readers leave fim empty, since their shortfall is reported
// with the typed reader's message instead.
struct Msg {
  const char* magia;  // lower case, as LeToken returns it
  const char* abre;
  const char* buf;
  const char* formato;
  const char* fim;
};

struct Cab {
  int largura, altura, maxval;
};

// Reads the magic, the size and (but for PBM) the maximum value. Sizes below
// zero, sizes whose pixel count does not fit the image classes and a maximum
// value below 1 are refused with the format message. An image without rows
// or without columns is empty and reads as 0 x 0.
void lecab(FILE* f, const Msg& m, bool temmax, Cab& c) {
  if (LeToken(f) != m.magia) fatalError(m.formato, "");
  LeNum(f, c.largura);
  LeNum(f, c.altura);
  // A PBM header has no maximum value; 1 lets the common check below pass.
  c.maxval = 1;
  if (temmax) LeNum(f, c.maxval);
  // Example: 70000 x 40000 gives 2.8e9 pixels, above maxint32, so it is refused before anything is
  // allocated.
  if (c.largura < 0 || c.altura < 0 || int64_t(c.largura) * c.altura > maxint32 || c.maxval < 1)
    fatalError(m.formato, "");
  if (c.largura == 0 || c.altura == 0) c.largura = c.altura = 0;  // empty: read as 0 x 0
}

// A plain raster needs at least `tokens` tokens; a file too short for them
// ends with the typed reader's message, as reading it would.
void conferetokens(FILE* f, int64_t tokens, const char* msgleitor) {
  if (tokens > maxtokens(f)) fatalError(msgleitor, "");
}

// Raw maximum values other than 255 are rescaled through a table.
struct Escala {
  BYTE t[256];
  double f;
  // f maps 0..maxval onto 0..255, and valor rounds half up and clamps. With maxval 15, a value of
  // 7 becomes 7*17 = 119; with maxval 100, a raw byte of 200 gives 510 and clamps to 255. The
  // table covers every byte value, so raw rasters index it without a range check.
  explicit Escala(int maxval) : f(255.0 / maxval) {
    for (int v = 0; v < 256; v++) t[v] = valor(v);
  }
  BYTE valor(int v) const {
    double x = f * v;
    if (x < 0) return 0;
    if (x > 255) return 255;
    return BYTE(floor(x + 0.5));
  }
};

void escalabytes(BYTE* p, int64_t n, int maxval) {
  // A maximum of 255 needs no change, and a null buffer is an empty image. The raw readers refuse
  // a maximum above 255 first, so each byte is a valid index into t.
  if (maxval == 255 || p == nullptr) return;
  const Escala e(maxval);
  for (int64_t i = 0; i < n; i++) p[i] = e.t[p[i]];
}

// The raw PGM readers' messages (lepgmb and mappgmb).
const Msg msgpgmb = {"p5", "Erro lepgmb - Abertura de ", "Erro lepgmb - Faltou memoria setvbuf",
                     "Erro lepgmb: Formato nao-PGMB (BINARY)", "Erro lepgmb - Fim inesperado"};

// Stops with the reader's end message when fewer than `bytes` bytes come back.
void lebruto(FILE* f, void* p, int64_t bytes, const Msg& m) {
  if (!arq::le(f, p, size_t(bytes))) fatalError(m.fim, "");
}

}  // namespace

// ---- writers ----

void imppbmt(const IMGBIN& img, std::string nome) {
  Arquivo f(arq::abre(nome, "wb", "Erro imppbmt - Abertura de ", "Erro imppbmt - Faltou memoria setvbuf"));
  cabecalho(f, "P1", img.nl, img.nc, false);
  if (img.buf) {
    // Each pixel takes two characters, then a newline ends the row: nc=3 gives '1 0 1 ' and a
    // newline. A set image bit is written as '0' and a clear one as '1', the inverse that lepbmt
    // undoes.
    std::vector<char> linha(2 * size_t(img.nc) + 1);
    for (int l = 0; l < img.nl; l++) {
      const uint32_t* w = img.lin[l];
      for (int c = 0; c < img.nc; c++) {
        // Pixel c sits in word c/32 at bit 31-c%32, so the leftmost pixel is the most significant
        // bit.
        linha[2 * size_t(c)] = (w[c >> 5] >> (31 - (c & 31)) & 1u) ? '0' : '1';
        linha[2 * size_t(c) + 1] = ' ';
      }
      linha.back() = '\n';
      fwrite(linha.data(), 1, linha.size(), f);
    }
  }
  arq::fechaimp(f, "Erro imppbmt - Escrita de ", nome);
}

void imppgmt(const IMGGRY& img, std::string nome) {
  Arquivo f(arq::abre(nome, "wb", "Erro imppgmt - Abertura de ", "Erro imppgmt - Faltou memoria setvbuf"));
  cabecalho(f, "P2", img.nl, img.nc, true);
  if (img.buf) {
    std::vector<char> linha(4 * size_t(img.nc) + 1);
    for (int l = 0; l < img.nl; l++) {
      // Four characters per grey level; the BYTE value indexes tab3d directly.
      for (int c = 0; c < img.nc; c++) memcpy(&linha[4 * size_t(c)], tab3d.s[img.lin[l][c]], 4);
      linha.back() = '\n';
      fwrite(linha.data(), 1, linha.size(), f);
    }
  }
  arq::fechaimp(f, "Erro imppgmt - Escrita de ", nome);
}

void impppmt(const IMGCOR& img, std::string nome) {
  Arquivo f(arq::abre(nome, "wb", "Erro impppmt - Abertura de ", "Erro impppmt - Faltou memoria setvbuf"));
  cabecalho(f, "P3", img.nl, img.nc, true);
  if (img.buf) {
    // Thirteen characters per pixel: red and green each with a blank, blue's three digits, then
    // two blanks.
    std::vector<char> linha(13 * size_t(img.nc) + 1);
    for (int l = 0; l < img.nl; l++) {
      for (int c = 0; c < img.nc; c++) {
        char* p = &linha[13 * size_t(c)];
        const COR& x = img.lin[l][c];
        memcpy(p, tab3d.s[x.r], 4);
        memcpy(p + 4, tab3d.s[x.g], 4);
        memcpy(p + 8, tab3d.s[x.b], 3);
        p[11] = p[12] = ' ';
      }
      linha.back() = '\n';
      fwrite(linha.data(), 1, linha.size(), f);
    }
  }
  arq::fechaimp(f, "Erro impppmt - Escrita de ", nome);
}

void imppbmb(const IMGBIN& img, std::string nome) {
  Arquivo f(arq::abre(nome, "wb", "Erro imppbmb - Abertura de ", "Erro imppbmb - Faltou memoria setvbuf"));
  cabecalho(f, "P4", img.nl, img.nc, false);
  if (img.buf) {
    // 1 is black in the file; the row is padded with the inverse of fundo.
    const size_t nbytes = (size_t(img.nc) + 7) / 8;
    const int resto = img.nc & 7;
    const unsigned masc = resto ? (0xFFu << (8 - resto)) & 0xFFu : 0xFFu;
    // The padding bits are 1 (black in the file) when fundo's low bit is 0, and 0 otherwise.
    const unsigned enchimento = (img.fundo & 1u) ? 0u : (~masc & 0xFFu);
    std::vector<unsigned char> linha(nbytes);
    for (int l = 0; l < img.nl; l++) {
      const uint32_t* w = img.lin[l];
      // Byte k is byte k%4, counted from the top, of word k/4, inverted to the file's sense. This
      // needs lin rows laid out as 32-bit words with the leftmost pixel most significant.
      for (size_t k = 0; k < nbytes; k++) linha[k] = (unsigned char)(~(w[k >> 2] >> (24 - 8 * (k & 3))));
      linha[nbytes - 1] = (unsigned char)((linha[nbytes - 1] & masc) | enchimento);
      fwrite(linha.data(), 1, nbytes, f);
    }
  }
  arq::fechaimp(f, "Erro imppbmb - Escrita de ", nome);
}

void imppgmb(const IMGGRY& img, std::string nome) {
  Arquivo f(arq::abre(nome, "wb", "Erro imppgmb - Abertura de ", "Erro imppgmb - Faltou memoria setvbuf"));
  cabecalho(f, "P5", img.nl, img.nc, true);
  // One write of the whole buffer needs the rows to lie contiguous in buf with no padding; impppmb
  // relies on the same for its three-byte pixels.
  if (img.buf) fwrite(img.buf, 1, size_t(img.n), f);
  arq::fechaimp(f, "Erro imppgmb - Escrita de ", nome);
}

void impppmb(const IMGCOR& img, std::string nome) {
  Arquivo f(arq::abre(nome, "wb", "Erro impppmb - Abertura de ", "Erro impppmb - Faltou memoria setvbuf"));
  cabecalho(f, "P6", img.nl, img.nc, true);
  if (img.buf) fwrite(img.buf, 3, size_t(img.n), f);
  arq::fechaimp(f, "Erro impppmb - Escrita de ", nome);
}

void imppbmbit(bool bit, FILE* f) {
  // Example: the bits 1,0,1,1,0,0,0,0 write the byte 0xB0. Fewer than eight bits stay in acumpbm,
  // and this function does not write them.
  acumpbm = (acumpbm << 1) | (bit ? 1u : 0u);
  if (++nacumpbm == 8) {
    fputc(int(acumpbm & 0xFFu), f);
    acumpbm = 0;
    nacumpbm = 0;
  }
}

int lepbmbit(FILE* f) {
  // A new byte is fetched only after all eight bits of the last one are used, so EOF can only come
  // back at a byte boundary.
  if (nbitslidos == 0) {
    int ch = fgetc(f);
    if (ch == EOF) return EOF;
    bytelido = ch;
    nbitslidos = 8;
  }
  nbitslidos--;
  // nbitslidos has just been decremented, so the first call after a fetch returns bit 7.
  return (bytelido >> nbitslidos) & 1;
}

// ---- readers ----

void lepbmt(IMGBIN& img, std::string nome) {
  const Msg m = {"p1", "Erro lepbmt - Abertura de ", "Erro lepbmt - Faltou memoria setvbuf",
                 "Erro lepbmt: Formato nao-PBMT (TEXT)", ""};
  Cab c;
  Arquivo f(arq::abre(nome, "rb", m.abre, m.buf));
  lecab(f, m, false, c);
  // The token check runs before redim, so a short file fails before any allocation.
  conferetokens(f, int64_t(c.largura) * c.altura, "LeNum(bool)");
  img.redim(c.altura, c.largura);
  for (int l = 0; l < img.nl; l++)
    for (int col = 0; col < img.nc; col++) {
      bool b;
      LeNum(f, b);
      img(l, col) = !b;  // 1 is black
    }
  f.fecha();
}

void lepgmt(IMGGRY& img, std::string nome) {
  const Msg m = {"p2", "Erro lepgmt - Abertura de ", "Erro lepgmt - Faltou memoria setvbuf",
                 "Erro lepgmt: Formato nao-PGMT (TEXT)", ""};
  Cab c;
  Arquivo f(arq::abre(nome, "rb", m.abre, m.buf));
  lecab(f, m, true, c);
  // The message names the typed reader that the loop below uses for this maximum value.
  conferetokens(f, int64_t(c.largura) * c.altura, c.maxval == 255 ? "LeNum(BYTE)" : "LeNum(int)");
  img.redim(c.altura, c.largura);
  const Escala e(c.maxval);
  // The loop runs only when there is a buffer. With maxval 255 the bytes go straight in; otherwise
  // each value passes Escala::valor, which also clamps negatives to 0.
  for (int i = 0; i < img.n && img.buf; i++) {
    if (c.maxval == 255) {
      LeNum(f, img.buf[i]);
    } else {
      int v;
      LeNum(f, v);
      img.buf[i] = e.valor(v);
    }
  }
  f.fecha();
}

void leppmt(IMGCOR& img, std::string nome) {
  const Msg m = {"p3", "Erro leppmt - Abertura de ", "Erro leppmt - Faltou memoria setvbuf",
                 "Erro leppmt: Formato nao-PPMT (TEXT)", ""};
  Cab c;
  Arquivo f(arq::abre(nome, "rb", m.abre, m.buf));
  lecab(f, m, true, c);
  conferetokens(f, 3 * int64_t(c.largura) * c.altura, c.maxval == 255 ? "LeNum(BYTE)" : "LeNum(int)");
  img.redim(c.altura, c.largura);
  const Escala e(c.maxval);
  for (int i = 0; i < img.n && img.buf; i++) {
    // The three channels are taken as consecutive BYTEs from r onward, in r, g, b order.
    BYTE* p = &img.buf[i].r;
    for (int k = 0; k < 3; k++) {
      if (c.maxval == 255) {
        LeNum(f, p[k]);
      } else {
        int v;
        LeNum(f, v);
        p[k] = e.valor(v);
      }
    }
  }
  f.fecha();
}

void lepbmb(IMGBIN& img, std::string nome) {
  const Msg m = {"p4", "Erro lepbmb - Abertura de ", "Erro lepbmb - Faltou memoria setvbuf",
                 "Erro lepbmb: Formato nao-PBMB (BINARY)", "Erro lepbmb - Fim inesperado"};
  Cab c;
  Arquivo f(arq::abre(nome, "rb", m.abre, m.buf));
  lecab(f, m, false, c);
  // Each file row takes whole bytes, so width 10 needs 2. The check compares nbytes times the
  // height with what the file holds before redim.
  const int64_t nbytes = (int64_t(c.largura) + 7) / 8;
  if (arq::falta(arq::resta(f), nbytes * c.altura)) fatalError(m.fim, "");
  img.redim(c.altura, c.largura);
  if (img.buf) {
    // linha spans all nwl words of a row, but only its first nbytes are ever read into. The rest
    // stay 0 for every row.
    std::vector<unsigned char> linha(size_t(img.nwl) * 4, 0);
    const int resto = img.nc & 31;
    const uint32_t masc = resto ? ~0u << (32 - resto) : ~0u;  // the pixels of the last word
    for (int l = 0; l < img.nl; l++) {
      lebruto(f, linha.data(), nbytes, m);
      uint32_t* w = img.lin[l];
      for (int k = 0; k < img.nwl; k++) {
        const unsigned char* p = &linha[4 * size_t(k)];
        // Bytes assemble most significant first and are inverted, so a 1 (black) in the file
        // becomes a clear image bit.
        const uint32_t x = ~(uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]));
        // In the last word only the row's pixels change, and the bits beyond nc keep what the
        // image held. Example: nc=40 reads five bytes, with resto 8 and masc 0xFF000000.
        w[k] = k + 1 < img.nwl ? x : (x & masc) | (w[k] & ~masc);
      }
    }
  }
  f.fecha();
}

void lepgmb(IMGGRY& img, std::string nome) {
  const Msg& m = msgpgmb;
  Cab c;
  Arquivo f(arq::abre(nome, "rb", m.abre, m.buf));
  lecab(f, m, true, c);
  // Raw bytes can hold only 0..255, so larger maxima are refused before reading; escalabytes
  // relies on this.
  if (c.maxval > 255) fatalError("Erro: ncores>255", "");
  const int64_t n = int64_t(c.largura) * c.altura;
  if (arq::falta(arq::resta(f), n)) fatalError(m.fim, "");
  img.redim(c.altura, c.largura);
  lebruto(f, img.buf, n, m);
  f.fecha();
  // Scaling runs on the bytes after the file is closed; with maxval 255 it leaves them as they
  // were read.
  escalabytes(img.buf, n, c.maxval);
}

bool mappgmb(IMGGRY& img, const std::string& nome) {
  const Msg& m = msgpgmb;
  Cab c;
  Arquivo f(arq::abre(nome, "rb", m.abre, m.buf));
  lecab(f, m, true, c);
  const int64_t n = int64_t(c.largura) * c.altura;
  const long pos = ftell(f);
  // Each case that mapping cannot serve returns false before the image is touched: a maximum other
  // than 255, an empty image, an unknown position, or a file shorter than the raster.
  if (c.maxval != 255 || n < 1 || pos < 0 || arq::resta(f) < n) return false;
  void* p = mapfile(fileno(f), pos, size_t(n), m.fim);
  if (p == nullptr) return false;
  // As in lepgmb, an image of the same size keeps fundo and its origin.
  const bool mesmo = img.nl == c.altura && img.nc == c.largura;
  const BYTE fundo = img.fundo;
  const int lc = img.lc, cc = img.cc;
  // fundo, lc and cc are saved above and restored below, so a same-size image keeps them while it
  // is rebuilt around the mapping.
  img.redim(0, 0);
  img.adoptmapping(c.altura, c.largura, static_cast<BYTE*>(p));
  if (mesmo) {
    img.fundo = fundo;
    img.lc = lc;
    img.cc = cc;
  }
  return true;
}

void leppmb(IMGCOR& img, std::string nome) {
  const Msg m = {"p6", "Erro leppmb - Abertura de ", "Erro leppmb - Faltou memoria setvbuf",
                 "Erro leppmb: Formato nao-PPMB (BINARY)", "Erro leppmb - Fim inesperado"};
  Cab c;
  Arquivo f(arq::abre(nome, "rb", m.abre, m.buf));
  lecab(f, m, true, c);
  if (c.maxval > 255) fatalError("Erro: ncores>255", "");
  // Three bytes per pixel: a 4 x 5 image needs 60 bytes.
  const int64_t n = 3 * int64_t(c.largura) * c.altura;
  if (arq::falta(arq::resta(f), n)) fatalError(m.fim, "");
  img.redim(c.altura, c.largura);
  lebruto(f, img.buf, n, m);
  f.fecha();
  // A null buffer passes null, so escalabytes does nothing; otherwise all channels are scaled as
  // one run of n bytes.
  escalabytes(img.buf ? &img.buf[0].r : nullptr, n, c.maxval);
}
