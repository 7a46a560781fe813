#include "image/formats/jpg.h"

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstdio>

#include <jpeglib.h>
#include <jerror.h>

#include "core/base.h"
#include "image/formats/arqutil.h"

namespace {

// The error manager of the readers, with the return point right behind it so
// that the error exit finds it from the manager's address. Warnings pass
// through `aviso`, which notes a file whose data end before the first row of
// blocks has been decoded.
struct ErroJpg {
  jpeg_error_mgr pub;
  jmp_buf volta;
  void (*emite)(j_common_ptr, int);  // libjpeg's own message routine
  bool semdados;
};

void erroLeJpg(j_common_ptr cinfo) {
  (*cinfo->err->output_message)(cinfo);
  longjmp(reinterpret_cast<ErroJpg*>(cinfo->err)->volta, 1);
}

void aviso(j_common_ptr cinfo, int nivel) {
  ErroJpg* e = reinterpret_cast<ErroJpg*>(cinfo->err);
  // The data end: the file itself, or a marker where entropy-coded data belong.
  if (nivel < 0 && (e->pub.msg_code == JWRN_JPEG_EOF || e->pub.msg_code == JWRN_HIT_MARKER)) {
    const j_decompress_ptr d = reinterpret_cast<j_decompress_ptr>(cinfo);
    if (d->input_scan_number <= 1 && d->input_iMCU_row == 0) e->semdados = true;
  }
  e->emite(cinfo, nivel);
}

// libjpeg's stdio source, but for one thing: once the file has ended it reads
// no more. At the end libjpeg's own source calls fread again for every two
// bytes of its fake end marker, so that skipping a marker whose length runs
// past the end of a 13-byte file costs 22000 reads.
struct Fonte {
  jpeg_source_mgr pub;
  FILE* f;
  bool inicio, fim;
  JOCTET buf[4096];
};

void iniciaFonte(j_decompress_ptr cinfo) { reinterpret_cast<Fonte*>(cinfo->src)->inicio = true; }

boolean encheFonte(j_decompress_ptr cinfo) {
  Fonte* s = reinterpret_cast<Fonte*>(cinfo->src);
  size_t n = s->fim ? 0 : fread(s->buf, 1, sizeof s->buf, s->f);
  if (n == 0) {
    s->fim = true;
    if (s->inicio) ERREXIT(cinfo, JERR_INPUT_EMPTY);
    WARNMS(cinfo, JWRN_JPEG_EOF);
    s->buf[0] = 0xFF;  // a fake end of image
    s->buf[1] = JPEG_EOI;
    n = 2;
  }
  s->pub.next_input_byte = s->buf;
  s->pub.bytes_in_buffer = n;
  s->inicio = false;
  return TRUE;
}

void pulaFonte(j_decompress_ptr cinfo, long n) {
  Fonte* s = reinterpret_cast<Fonte*>(cinfo->src);
  if (n <= 0) return;
  while (n > long(s->pub.bytes_in_buffer)) {
    n -= long(s->pub.bytes_in_buffer);
    encheFonte(cinfo);
    // Past the end every fill is the same two bytes: where skipping them ends.
    if (s->fim && n > 2) n = 2 - n % 2;
  }
  s->pub.next_input_byte += n;
  s->pub.bytes_in_buffer -= size_t(n);
}

void terminaFonte(j_decompress_ptr) {}

void poeFonte(j_decompress_ptr cinfo, Fonte& s, FILE* f) {
  s.f = f;
  s.inicio = true;
  s.fim = false;
  s.pub.init_source = iniciaFonte;
  s.pub.fill_input_buffer = encheFonte;
  s.pub.skip_input_data = pulaFonte;
  s.pub.resync_to_restart = jpeg_resync_to_restart;
  s.pub.term_source = terminaFonte;
  s.pub.bytes_in_buffer = 0;
  s.pub.next_input_byte = nullptr;
  cinfo->src = &s.pub;
}

// The decompressor, destroyed when its holder goes out of scope.
struct Descomp {
  jpeg_decompress_struct cinfo;
  explicit Descomp(jpeg_error_mgr* err) {
    cinfo.mem = nullptr;
    cinfo.err = err;
  }
  ~Descomp() { jpeg_destroy_decompress(&cinfo); }
};

// Largest image read: more than a letter page scanned at 1200 dpi (tests may
// lower it through setJpgPixelLimit).
int64_t maxpixjpg = int64_t(1) << 28;
// Memory that libjpeg may take for the whole-image buffers of a progressive
// file; a larger one ends in libjpeg's error exit.
const long maxmemjpg = 448L << 20;

template <class I>
void impjpg(const I& img, const std::string& nome, int qualidade, int ncomp, J_COLOR_SPACE espaco) {
  jpeg_compress_struct cinfo;
  jpeg_error_mgr jerr;
  cinfo.err = jpeg_std_error(&jerr);
  jpeg_create_compress(&cinfo);
  Arquivo f(arq::abre(nome, "wb", "Erro ImpJpg - Abertura de ", "Erro ImpJpg - Faltou memoria setvbuf"));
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

// Decodes into `img` through one sample row, which `poe` stores into an image
// row; with `direto1` a grey file's rows after the first go straight into the
// image rows. The image is allocated only once the first row has been
// decoded: a file whose data end before it is refused, and a truncated file
// with data keeps libjpeg's grey rows.
template <class I, class P>
void lejpg(I& img, const std::string& nome, bool direto1, P poe) {
  Arquivo f(arq::abre(nome, "rb", "can't open ", "Erro LeJpg - Faltou memoria setvbuf"));
  ErroJpg jerr;
  jpeg_std_error(&jerr.pub);
  jerr.pub.error_exit = erroLeJpg;
  jerr.emite = jerr.pub.emit_message;
  jerr.pub.emit_message = aviso;
  jerr.semdados = false;
  Fonte fonte;
  Descomp d(&jerr.pub);
  jpeg_decompress_struct& cinfo = d.cinfo;
  if (setjmp(jerr.volta)) fatalError("Erro: Leitura JPG", "");
  jpeg_create_decompress(&cinfo);
  poeFonte(&cinfo, fonte, f);
  jpeg_read_header(&cinfo, TRUE);
  if (int64_t(cinfo.image_width) * cinfo.image_height > maxpixjpg) fatalError(I::msgaloca, "");
  cinfo.mem->max_memory_to_use = maxmemjpg;
  jpeg_start_decompress(&cinfo);
  const int ncomp = cinfo.output_components;
  JSAMPARRAY amostras = (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE,
                                                   cinfo.output_width * JDIMENSION(ncomp), 1);
  jpeg_read_scanlines(&cinfo, amostras, 1);
  // A one-scan file whose decoder met a marker other than a restart marker
  // while rows of blocks remain. Huffman data have nothing for those rows:
  // every block takes some bits, and libjpeg may not have said so yet. An
  // arithmetic decoder decodes the remaining symbols from zero bits, which is
  // how a plain image ends early; such a file is read when libjpeg finds
  // nothing wrong with it to its end, and refused once it warns (the file
  // ended, where the source put in an end marker of its own, or the data are
  // corrupt).
  const int marca = cinfo.unread_marker;
  const bool cedo = !jpeg_has_multiple_scans(&cinfo) && cinfo.input_iMCU_row < cinfo.total_iMCU_rows &&
                    marca != 0 && (marca < 0xD0 || marca > 0xD7);
  if (cedo && (!cinfo.arith_code || jerr.pub.num_warnings > 0)) jerr.semdados = true;
  if (jerr.semdados) fatalError("Erro: Leitura JPG", "");
  img.redim(int(cinfo.output_height), int(cinfo.output_width));
  poe(img.lin[0], amostras[0], ncomp, img.nc);
  const bool direto = direto1 && ncomp == 1;
  while (cinfo.output_scanline < cinfo.output_height) {
    const int l = int(cinfo.output_scanline);
    JSAMPROW linha = direto ? reinterpret_cast<JSAMPROW>(img.lin[l]) : amostras[0];
    jpeg_read_scanlines(&cinfo, &linha, 1);
    if (!direto) poe(img.lin[l], amostras[0], ncomp, img.nc);
  }
  jpeg_finish_decompress(&cinfo);
  if (cedo && jerr.pub.num_warnings > 0) fatalError("Erro: Leitura JPG", "");
  f.fecha();
}

const char* const msgplanos = "JPG deve ter 1 ou 3 planos de cores";

}  // namespace

int64_t setJpgPixelLimit(int64_t pixels) {
  const int64_t antes = maxpixjpg;
  maxpixjpg = pixels;
  return antes;
}

void ImpJpg(const IMGGRY& img, std::string nome, int qualidade) {
  impjpg(img, nome, qualidade, 1, JCS_GRAYSCALE);
}

void ImpJpg(const IMGCOR& img, std::string nome, int qualidade) { impjpg(img, nome, qualidade, 3, JCS_RGB); }

void LeJpg(IMGGRY& img, std::string nome) {
  lejpg(img, nome, true, [](BYTE* d, const JSAMPLE* s, int ncomp, int nc) {
    if (ncomp == 1) {
      std::copy(s, s + nc, d);
    } else if (ncomp == 3) {
      for (int c = 0; c < nc; c++, s += 3) d[c] = BYTE((s[0] + s[1] + s[2] + 1) / 3);
    } else {
      fatalError(msgplanos, "");
    }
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
