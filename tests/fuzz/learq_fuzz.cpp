// Format detection and dispatch: LeArq into each of the seven image classes,
// under the JPEG targets' pixel limit; and the scan read of verify from a
// pipe, which must end exactly as from the file.
#include <fcntl.h>
#include <unistd.h>

#include "image/formats/dispatch.h"
#include "image/formats/jpg.h"
#include "tests/fuzz/fuzzutil.h"

namespace {

// What readmapped gave: the size and pixels, or the message and detail it
// ended with.
struct Saida {
  bool ok = false;
  std::string px, msg, detalhe;
};

Saida lecinza(const std::string& nome) {
  Saida s;
  FatalHook antes = setFatalHook(fuzz::hook);
  try {
    IMGGRY g;
    readmapped(g, nome);
    fuzz::confere(g);
    s.px = std::to_string(g.nl) + "x" + std::to_string(g.nc) + ":";
    for (int l = 0; l < g.nl; l++) s.px.append(reinterpret_cast<const char*>(g.lin[l]), size_t(g.nc));
    s.ok = true;
  } catch (const fuzz::Fatal& e) {
    s.msg = e.message;
    s.detalhe = e.detail;
  }
  setFatalHook(antes);
  return s;
}

// The input through a pipe whose writer has written it whole and closed,
// when it fits the pipe's buffer; read by its name /proc/self/fd/N, it must
// give what the file gives (the name being the detail where the file's is).
void pelocano(const uint8_t* data, size_t size, const fuzz::MemFile& f) {
  int p[2];
  if (pipe2(p, O_CLOEXEC) != 0) fuzz::falha("pipe");
  const int cap = fcntl(p[1], F_GETPIPE_SZ);
  if (cap > 0 && size <= size_t(cap) && (size == 0 || write(p[1], data, size) == ssize_t(size))) {
    close(p[1]);
    const std::string nome = "/proc/self/fd/" + std::to_string(p[0]);
    const Saida a = lecinza(f.nome()), b = lecinza(nome);
    fuzz::exige(a.ok == b.ok && a.px == b.px && a.msg == b.msg &&
                    b.detalhe == (a.detalhe == f.nome() ? nome : a.detalhe),
                "a pipe read differs from the file read");
  } else {
    close(p[1]);
  }
  close(p[0]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const int64_t programas = setJpgPixelLimit(fuzz::jpgpixels);
  (void)programas;
  fuzz::MemFile f(data, size);
  fuzz::guarded([&] { TipoImg(f.nome()); });
  fuzz::cadaclasse<IMGBIN, IMGGRY, IMGCOR, IMGSHT, IMGFLT, IMGDBL, IMGCPX>(
      [&](auto& img) { LeArq(img, f.nome()); });
  pelocano(data, size, f);
  return 0;
}
