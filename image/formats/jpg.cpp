#include "image/formats/jpg.h"

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

#include "core/base.h"
#include "image/formats/arqutil.h"

namespace {

// The error manager of the readers, with the return point right behind it so
// that the error exit finds it from the manager's address.
struct ErroJpg {
  jpeg_error_mgr pub;
  jmp_buf volta;
};

void erroLeJpg(j_common_ptr cinfo) {
  (*cinfo->err->output_message)(cinfo);
  longjmp(reinterpret_cast<ErroJpg*>(cinfo->err)->volta, 1);
}

template <class I>
void impjpg(const I& img, const std::string& nome, int qualidade, int ncomp, J_COLOR_SPACE espaco) {
  jpeg_compress_struct cinfo;
  jpeg_error_mgr jerr;
  cinfo.err = jpeg_std_error(&jerr);
  jpeg_create_compress(&cinfo);
  FILE* f = arq::abre(nome, "wb", "Erro ImpJpg - Abertura de ", "Erro ImpJpg - Faltou memoria setvbuf");
  jpeg_stdio_dest(&cinfo, f);
  cinfo.image_width = JDIMENSION(img.nc);
  cinfo.image_height = JDIMENSION(img.nl);
  cinfo.input_components = ncomp;
  cinfo.in_color_space = espaco;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, qualidade, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW linha = reinterpret_cast<JSAMPROW>(const_cast<typename I::PIXEL*>(img.lin[cinfo.next_scanline]));
    jpeg_write_scanlines(&cinfo, &linha, 1);
  }
  jpeg_finish_compress(&cinfo);
  arq::fechaimp(f, "Erro ImpJpg - Escrita de ", nome);
  jpeg_destroy_compress(&cinfo);
}

// Decodes into `img`: grey rows straight into the image rows; other rows
// through one sample row, which `poe` stores into image row l.
template <class I, class P>
void lejpg(I& img, const std::string& nome, bool direto1, P poe) {
  FILE* f = arq::abre(nome, "rb", "can't open ", "Erro LeJpg - Faltou memoria setvbuf");
  jpeg_decompress_struct cinfo;
  ErroJpg jerr;
  cinfo.err = jpeg_std_error(&jerr.pub);
  jerr.pub.error_exit = erroLeJpg;
  if (setjmp(jerr.volta)) {
    jpeg_destroy_decompress(&cinfo);
    fclose(f);
    fatalError("Erro: Leitura JPG", "");
  }
  jpeg_create_decompress(&cinfo);
  jpeg_stdio_src(&cinfo, f);
  jpeg_read_header(&cinfo, TRUE);
  jpeg_start_decompress(&cinfo);
  img.redim(int(cinfo.output_height), int(cinfo.output_width));
  const int ncomp = cinfo.output_components;
  if (direto1 && ncomp == 1) {
    while (cinfo.output_scanline < cinfo.output_height) {
      JSAMPROW linha = reinterpret_cast<JSAMPROW>(img.lin[cinfo.output_scanline]);
      jpeg_read_scanlines(&cinfo, &linha, 1);
    }
  } else {
    JSAMPARRAY amostras =
        (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE,
                                   cinfo.output_width * JDIMENSION(ncomp), 1);
    while (cinfo.output_scanline < cinfo.output_height) {
      const int l = int(cinfo.output_scanline);
      jpeg_read_scanlines(&cinfo, amostras, 1);
      poe(img.lin[l], amostras[0], ncomp, img.nc);
    }
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  fclose(f);
}

const char* const msgplanos = "JPG deve ter 1 ou 3 planos de cores";

}  // namespace

void ImpJpg(const IMGGRY& img, std::string nome, int qualidade) {
  impjpg(img, nome, qualidade, 1, JCS_GRAYSCALE);
}

void ImpJpg(const IMGCOR& img, std::string nome, int qualidade) { impjpg(img, nome, qualidade, 3, JCS_RGB); }

void LeJpg(IMGGRY& img, std::string nome) {
  lejpg(img, nome, true, [](BYTE* d, const JSAMPLE* s, int ncomp, int nc) {
    if (ncomp != 3) fatalError(msgplanos, "");
    for (int c = 0; c < nc; c++, s += 3) d[c] = BYTE((s[0] + s[1] + s[2] + 1) / 3);
  });
}

void LeJpg(IMGCOR& img, std::string nome) {
  lejpg(img, nome, false, [](COR* d, const JSAMPLE* s, int ncomp, int nc) {
    if (ncomp == 3) {
      for (int c = 0; c < nc; c++, s += 3) d[c] = COR(s[0], s[1], s[2]);
    } else if (ncomp == 1) {
      for (int c = 0; c < nc; c++) d[c] = COR(s[c], s[c], s[c]);
    } else {
      fatalError(msgplanos, "");
    }
  });
}
