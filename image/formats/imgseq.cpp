/*
 * Reads and writes multi-frame IMG sequences, and writes a sequence as numbered TGA files. A
 * sequence file is a 12-byte header (the sequence tag, 0x1A and the frame count) followed by one
 * 28-byte IMG record and its pixels per frame. Tags gives each class its two tags, and msg builds
 * the error texts from the class's nome. The reader checks every frame record and requires all
 * frames to share the first frame's nl and nc. impseqtga hands each frame to a per-class writer
 * lambda.
 */
#include "image/formats/imgseq.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "core/base.h"
#include "image/formats/arqutil.h"
#include "image/formats/tga.h"

namespace {

// Tags and element size of a sequence class's file, and its messages.
template <class S>
struct Tags;
template <>
struct Tags<I3DFLT> {
  static constexpr const char* seq = "I3DFLT*";
  static constexpr const char* frame = "IMGFLT*";
};
template <>
struct Tags<I3DSHT> {
  static constexpr const char* seq = "I3DSHT*";
  static constexpr const char* frame = "IMGSHT*";
};
template <>
struct Tags<I3DCPX> {
  static constexpr const char* seq = "I3DCPX*";
  static constexpr const char* frame = "IMGCPX*";
};

// For example, msg<S>("LeImg", "Fim inesperado 3") gives "Erro " followed by S::nome, then
// "::LeImg - Fim inesperado 3".
template <class S>
std::string msg(const char* func, const char* texto) {
  return std::string("Erro ") + S::nome + "::" + func + " - " + texto;
}

template <class S>
void impimg(const S& s, const std::string& nome) {
  typedef typename S::PIXEL T;
  Arquivo f(arq::abre(nome, "wb", msg<S>("ImpImg", "Abertura de ").c_str(),
                      msg<S>("ImpImg", "Faltou memoria setvbuf").c_str()));
  unsigned char h[28];
  memcpy(h, Tags<S>::seq, 7);
  h[7] = 0x1A;
  // Only the first 12 bytes of h form the sequence header. The frame records below reuse the same
  // 28-byte buffer.
  arq::p32(h + 8, uint32_t(s.n));
  fwrite(h, 1, 12, f);
  for (int i = 0; i < s.n; i++) {
    const typename S::FRAME& q = s.frames[i];
    memcpy(h, Tags<S>::frame, 7);
    h[7] = 0x1A;
    arq::p32(h + 8, uint32_t(sizeof(T)));
    arq::p32(h + 12, uint32_t(q.nl));
    arq::p32(h + 16, uint32_t(q.nc));
    arq::p32(h + 20, uint32_t(q.lc));
    arq::p32(h + 24, uint32_t(q.cc));
    fwrite(h, 1, sizeof h, f);
    if (q.buf) fwrite(q.buf, sizeof(T), size_t(q.n), f);
  }
  arq::fechaimp(f, msg<S>("ImpImg", "Escrita de ").c_str(), nome);
}

// Every field is checked before it is used, and the file must hold the n
// records that its first record announces before anything is allocated.

template <class S>
void leimg(S& s, const std::string& nome) {
  typedef typename S::PIXEL T;
  const std::string fmt1 = msg<S>("LeImg", "Formato incorreta 1");
  const std::string fmt2 = msg<S>("LeImg", "Formato incorreta 2");
  const std::string fim = msg<S>("LeImg", "Fim inesperado 3");
  Arquivo f(arq::abre(nome, "rb", msg<S>("LeImg", "Abertura de ").c_str(),
                      msg<S>("LeImg", "Faltou memoria setvbuf").c_str()));
  unsigned char h[28];
  size_t lidos = fread(h, 1, 12, f);
  // A read too short to hold the tag, or a wrong tag, counts as a wrong format. A correct tag
  // without its frame count counts as an unexpected end.
  if (lidos < 7 || memcmp(h, Tags<S>::seq, 7) != 0) fatalError(fmt1, "");
  if (lidos < 12) fatalError(fim, "");
  const int n = int32_t(arq::u32(h + 8));
  if (n < 1) return;
  int nl = 0, nc = 0;
  for (int i = 0; i < n; i++) {
    lidos = fread(h, 1, sizeof h, f);
    if (lidos < 12 || memcmp(h, Tags<S>::frame, 7) != 0 || arq::u32(h + 8) != sizeof(T)) fatalError(fmt2, "");
    if (lidos < sizeof h) fatalError(fim, "");
    // Only the first record's sizes are checked for sign. Every later record must equal them, so a
    // negative size is refused there as well.
    const int l = int32_t(arq::u32(h + 12)), c = int32_t(arq::u32(h + 16));
    if (i == 0) {
      if (l < 0 || c < 0) fatalError(fmt2, "");
      nl = l;
      nc = c;
      // n records of 28 + nl nc s bytes, compared by division.
      const int64_t resta = arq::resta(f);
      if (resta >= 0) {
        const int64_t pix = int64_t(nl) * nc;
        // The check divides instead of multiplying, so nl nc times the element size is never
        // formed beyond the remaining bytes. A negative resta skips both checks.
        if (pix > resta / int64_t(sizeof(T))) fatalError(fim, "");
        const int64_t reg = 28 + pix * int64_t(sizeof(T));
        // The other n - 1 records must fit in what follows the first frame's pixels. Take n = 10
        // frames of 100 x 100 floats: reg = 28 + 40000 = 40028, so resta - 40000 must be at least
        // 9 x 40028. Dividing avoids the int64 overflow that n times reg could cause.
        if (int64_t(n) - 1 > (resta - pix * int64_t(sizeof(T))) / reg) fatalError(fim, "");
      }
      // The sequence is sized once, from the first record, before any pixel is read.
      s.redim(n, nl, nc);
    } else if (l != nl || c != nc) {
      fatalError("Erro: Dimensoes de imagens diferentes", "");
    }
    typename S::FRAME& q = s.frames[i];
    q.redim(nl, nc);  // a frame resized by its user takes the file's size again
    q.lc = int32_t(arq::u32(h + 20));
    q.cc = int32_t(arq::u32(h + 24));
    if (!arq::le(f, q.buf, size_t(q.n) * sizeof(T))) fatalError(fim, "");
  }
}

// "%s%03d.tga" of the base name and frame i; a name longer than 255
// characters is refused before the first frame is written.
template <class S, class W>
void impseqtga(const S& s, const std::string& nome, W escreve) {
  char arqnome[256];
  // Only the last frame's name is tried, because its index has the most digits; if it fits, every
  // earlier name fits too. With fewer than 1001 frames, a 248-character base gives 255 characters
  // and fits, while 249 characters is refused.
  if (s.n > 0 && snprintf(arqnome, sizeof arqnome, "%s%03d.tga", nome.c_str(), s.n - 1) >= int(sizeof arqnome))
    fatalError("Erro ImpSeqTga - Nome muito longo ", nome);
  for (int i = 0; i < s.n; i++) {
    snprintf(arqnome, sizeof arqnome, "%s%03d.tga", nome.c_str(), i);
    escreve(s.frames[i], std::string(arqnome));
  }
}

}  // namespace

void ImpImg(const I3DFLT& s, std::string nome) { impimg(s, nome); }
void ImpImg(const I3DSHT& s, std::string nome) { impimg(s, nome); }
void ImpImg(const I3DCPX& s, std::string nome) { impimg(s, nome); }
void LeImg(I3DFLT& s, std::string nome) { leimg(s, nome); }
void LeImg(I3DSHT& s, std::string nome) { leimg(s, nome); }
void LeImg(I3DCPX& s, std::string nome) { leimg(s, nome); }

void ImpSeqTga(const I3DCOR& s, std::string nome) {
  impseqtga(s, nome, [](const IMGCOR& q, const std::string& a) { ImpTga(q, a); });
}
void ImpSeqTga(const I3DGRY& s, std::string nome) {
  impseqtga(s, nome, [](const IMGGRY& q, const std::string& a) { imp(q, a); });
}
void ImpSeqTga(const I3DFLT& s, std::string nome) {
  impseqtga(s, nome, [](const IMGFLT& q, const std::string& a) { imp(IMGGRY(q), a); });
}
void ImpSeqTga(const I3DSHT& s, std::string nome) {
  impseqtga(s, nome, [](const IMGSHT& q, const std::string& a) { imp(IMGGRY(q), a); });
}
