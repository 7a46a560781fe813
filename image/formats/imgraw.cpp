/*
 * Reads and writes the raw IMG files of the short, float, double and complex image classes through
 * two templates. Each file has a 28-byte header: the 7-byte class tag, the byte 0x1A, then five
 * 32-bit fields for element size, nl, nc, lc and cc. The pixel buffer follows as it lies in
 * memory. The public overloads only pass the tag and the error texts. Before it resizes the image,
 * the reader checks the tag, the element size, the sizes and whether enough file remains.
 */
#include "image/formats/imgraw.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "core/base.h"
#include "image/formats/arqutil.h"

namespace {

// The texts of one class's reader. tag is compared with the file's first 7 bytes. abre and buf are
// used when opening the file. formato covers a wrong tag, a wrong element size or a negative size.
// fim covers a file that is too short.
struct Msg {
  const char* tag;
  const char* abre;
  const char* buf;
  const char* formato;
  const char* fim;
};

template <class I>
void impimg(const I& img, const std::string& nome, const char* tag, const char* msgabre, const char* msgbuf,
            const char* msgesc) {
  Arquivo f(arq::abre(nome, "wb", msgabre, msgbuf));
  unsigned char h[28];
  memcpy(h, tag, 7);
  h[7] = 0x1A;
  // The element size lets leimg refuse a file whose pixel size differs from its own sizeof.
  arq::p32(h + 8, uint32_t(sizeof(typename I::PIXEL)));
  arq::p32(h + 12, uint32_t(img.nl));
  arq::p32(h + 16, uint32_t(img.nc));
  arq::p32(h + 20, uint32_t(img.lc));
  arq::p32(h + 24, uint32_t(img.cc));
  fwrite(h, 1, sizeof h, f);
  if (img.buf) fwrite(img.buf, sizeof(typename I::PIXEL), size_t(img.n), f);
  arq::fechaimp(f, msgesc, nome);
}

template <class I>
void leimg(I& img, const std::string& nome, const Msg& m) {
  Arquivo f(arq::abre(nome, "rb", m.abre, m.buf));
  unsigned char h[28];
  size_t lidos = fread(h, 1, sizeof h, f);
  // Fewer than 12 bytes, a wrong tag or a wrong element size all count as a wrong format. Only a
  // file that passes these checks but has a short header is reported as an unexpected end.
  if (lidos < 12 || memcmp(h, m.tag, 7) != 0 || arq::u32(h + 8) != sizeof(typename I::PIXEL))
    fatalError(m.formato, "");
  if (lidos < sizeof h) fatalError(m.fim, "");
  int nl = int32_t(arq::u32(h + 12)), nc = int32_t(arq::u32(h + 16));
  if (nl < 0 || nc < 0) fatalError(m.formato, "");
  if (nl == 0 || nc == 0) nl = nc = 0;  // empty: read as 0 x 0
  const int64_t pixels = int64_t(nl) * nc;
  // Refuses more than maxint32 pixels before the byte count is taken or anything is allocated; for
  // example, 50000 x 50000 is 2.5e9 pixels.
  if (pixels > maxint32) fatalError(I::msgaloca, "");
  const int64_t bytes = pixels * int64_t(sizeof(typename I::PIXEL));
  // The remaining file must hold every pixel byte, or the read is refused before img is resized.
  if (arq::falta(arq::resta(f), bytes)) fatalError(m.fim, "");
  // An image already of the file's size keeps its buffer. Otherwise it is emptied first and then
  // allocated at the file's size.
  if (nl != img.nl || nc != img.nc) {
    img.redim(0, 0);
    img.aloca(nl, nc);
  }
  // lc and cc are taken from the file as they stand, without checks.
  img.lc = int32_t(arq::u32(h + 20));
  img.cc = int32_t(arq::u32(h + 24));
  if (!arq::le(f, img.buf, size_t(bytes))) fatalError(m.fim, "");
  f.fecha();
}

}  // namespace

void ImpImg(const IMGSHT& img, std::string nome) {
  impimg(img, nome, "IMGSHT*", "Erro IMGSHT::ImpImg - Abertura de ", "Erro IMGSHT::ImpImg - Faltou memoria setvbuf",
         "Erro IMGSHT::ImpImg - Escrita de ");
}
void ImpImg(const IMGFLT& img, std::string nome) {
  impimg(img, nome, "IMGFLT*", "Erro IMGFLT::ImpImg - Abertura de ", "Erro IMGFLT::ImpImg - Faltou memoria setvbuf",
         "Erro IMGFLT::ImpImg - Escrita de ");
}
void ImpImg(const IMGDBL& img, std::string nome) {
  impimg(img, nome, "IMGDBL*", "Erro IMGDBL::ImpImg - Abertura de ", "Erro IMGDBL::ImpImg - Faltou memoria setvbuf",
         "Erro IMGDBL::ImpImg - Escrita de ");
}
void ImpImg(const IMGCPX& img, std::string nome) {
  impimg(img, nome, "IMGCPX*", "Erro IMGCPX::ImpImg - Abertura de ", "Erro IMGCPX::ImpImg - Faltou memoria setvbuf",
         "Erro IMGCPX::ImpImg - Escrita de ");
}

void LeImg(IMGSHT& img, std::string nome) {
  const Msg m = {"IMGSHT*", "Erro IMGSHT::LeImg - Abertura de ", "Erro IMGSHT::LeImg - Faltou memoria setvbuf",
                 "Erro IMGSHT::LeImg - Formato incorreta", "Erro IMGSHT::LeImg - Fim inesperado"};
  leimg(img, nome, m);
}
void LeImg(IMGFLT& img, std::string nome) {
  const Msg m = {"IMGFLT*", "Erro IMGFLT::LeImg - Abertura de ", "Erro IMGFLT::LeImg - Faltou memoria setvbuf",
                 "Erro IMGFLT::LeImg - Formato incorreta", "Erro IMGFLT::LeImg - Fim inesperado"};
  leimg(img, nome, m);
}
void LeImg(IMGDBL& img, std::string nome) {
  const Msg m = {"IMGDBL*", "Erro IMGDBL::LeImg - Abertura de ", "Erro IMGDBL::LeImg - Faltou memoria setvbuf",
                 "Erro IMGDBL::LeImg - Formato incorreta", "Erro IMGDBL::LeImg - Fim inesperado"};
  leimg(img, nome, m);
}
void LeImg(IMGCPX& img, std::string nome) {
  const Msg m = {"IMGCPX*", "Erro IMGCPX::LeImg - Abertura de ", "Erro IMGCPX::LeImg - Faltou memoria setvbuf",
                 "Erro IMGCPX::LeImg - Formato incorreta", "Erro IMGCPX::LeImg - Fim inesperado"};
  leimg(img, nome, m);
}
