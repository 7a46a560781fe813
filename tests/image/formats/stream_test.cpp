// Files that are not regular files (a pipe, a FIFO, /dev/zero) read through
// LeArq and readmapped: each must give exactly what the same bytes give on
// disk (the image, or the message), with the size checks against the bytes
// received, and nothing may hang. Every stream read runs in a child process
// with an alarm, so that a read that hangs fails the test instead of
// blocking the suite.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <functional>
#include <thread>

#include "image/formats/arqutil.h"
#include "tests/image/formats/avitest.h"
#include "tests/image/formats/fmtutil.h"

using namespace fmtt;

namespace {

// The pixels and sizes of what a read gave, as bytes to compare.
template <class T>
void poe(std::string& s, const T& v) {
  s.append(reinterpret_cast<const char*>(&v), sizeof v);
}
template <class I>
std::string bytes(const I& img) {
  std::string s;
  poe(s, img.nl);
  poe(s, img.nc);
  for (int l = 0; l < img.nl; l++)
    s.append(reinterpret_cast<const char*>(img.lin[l]), size_t(img.nc) * sizeof(typename I::PIXEL));
  return s;
}
std::string bytes(const IMGBIN& img) {
  std::string s;
  poe(s, img.nl);
  poe(s, img.nc);
  for (int l = 0; l < img.nl; l++)
    for (int c = 0; c < img.nc; c++) s += img(l, c) ? '1' : '0';
  return s;
}
template <class S>
std::string bytesseq(const S& q) {
  std::string s;
  poe(s, q.n);
  for (int i = 0; i < q.n; i++) s += bytes(q.frames[i]);
  return s;
}

struct Fatal {
  std::string msg, detalhe;
};
void lanca(const std::string& m, const std::string& d) { throw Fatal{m, d}; }

// What one read gave: the bytes of the image, or the message and its detail.
struct Lido {
  bool ok = false;
  std::string px, msg, detalhe;
};
Lido tenta(const std::function<std::string()>& f) {
  Lido r;
  FatalHook antes = setFatalHook(lanca);
  try {
    r.px = f();
    r.ok = true;
  } catch (const Fatal& e) {
    r.msg = e.msg;
    r.detalhe = e.detalhe;
  }
  setFatalHook(antes);
  return r;
}

// The ways a file is read, each from a name.
typedef std::function<std::string(const std::string&)> Leitor;
const struct {
  const char* nome;
  Leitor le;
} leitores[] = {
    {"readmapped(IMGGRY)", [](const std::string& n) { IMGGRY g; readmapped(g, n); return bytes(g); }},
    {"LeArq(IMGGRY)", [](const std::string& n) { IMGGRY g; LeArq(g, n); return bytes(g); }},
    {"LeArq(IMGBIN)", [](const std::string& n) { IMGBIN b; LeArq(b, n); return bytes(b); }},
    {"LeArq(IMGCOR)", [](const std::string& n) { IMGCOR c; LeArq(c, n); return bytes(c); }},
    {"LeArq(IMGFLT)", [](const std::string& n) { IMGFLT f; LeArq(f, n); return bytes(f); }},
    {"LeArq(I3DGRY)", [](const std::string& n) { I3DGRY s; LeArq(s, n); return bytesseq(s); }},
    {"LeArq(I3DCOR)", [](const std::string& n) { I3DCOR s; LeArq(s, n); return bytesseq(s); }},
    {"LeArq(I3DFLT)", [](const std::string& n) { I3DFLT s; LeArq(s, n); return bytesseq(s); }},
};

// The bytes `dados` behind a name that is not a regular file. A writer
// thread writes them and closes its end; the name is open for reading until
// the object goes.
struct Cano {
  int fd = -1;
  std::string nome;
  std::thread escritor;
  explicit Cano(const std::string& dados) {
    int p[2];
    if (pipe2(p, O_CLOEXEC) != 0) abort();
    fd = p[0];
    nome = "/proc/self/fd/" + std::to_string(p[0]);
    escritor = std::thread([dados, w = p[1]] {
      if (write(w, dados.data(), dados.size()) < 0) {
      }
      close(w);
    });
  }
  ~Cano() {
    close(fd);
    escritor.join();
  }
};
struct Fifo {
  std::string nome;
  std::thread escritor;
  Fifo(const std::string& dir, const std::string& dados) : nome(dir + "/fifo") {
    unlink(nome.c_str());
    if (mkfifo(nome.c_str(), 0600) != 0) abort();
    escritor = std::thread([dados, n = nome] {
      const int w = open(n.c_str(), O_WRONLY | O_CLOEXEC);  // waits for the reader
      if (w >= 0 && write(w, dados.data(), dados.size()) < 0) {
      }
      if (w >= 0) close(w);
    });
  }
  ~Fifo() { escritor.join(); }
};

// Runs f in a child process under an alarm of `segundos` (and, with
// `limita`, a 1 GiB address space); true when the child returned true.
bool nofilho(const std::function<bool()>& f, int segundos, bool limita = false) {
  fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    signal(SIGPIPE, SIG_IGN);  // a writer whose reader left ends on its own
    alarm(unsigned(segundos));
    if (limita) limitamem();
    _exit(f() ? 0 : 1);
  }
  int st = 0;
  waitpid(pid, &st, 0);
  if (WIFSIGNALED(st)) ADD_FAILURE() << "child ended by signal " << WTERMSIG(st) << " (SIGALRM: it hung)";
  return WIFEXITED(st) && WEXITSTATUS(st) == 0;
}

// Reads the file with `le` from disk, then its bytes through a pipe and a
// FIFO; each must give the same image, or the same message with the name
// that was given as its detail wherever the disk read names the file.
bool comodisco(const std::string& dir, const std::string& arquivo, const char* nomeleitor, const Leitor& le) {
  const Lido d = tenta([&] { return le(arquivo); });
  const std::string dados = readfile(arquivo);
  bool ok = true;
  for (int via = 0; via < 2; via++) {
    Lido s;
    std::string nome;
    if (via == 0) {
      Cano c(dados);
      nome = c.nome;
      s = tenta([&] { return le(c.nome); });
    } else {
      Fifo f(dir, dados);
      nome = f.nome;
      s = tenta([&] { return le(f.nome); });
    }
    const std::string detalhe = d.detalhe == arquivo ? nome : d.detalhe;
    if (s.ok != d.ok || s.px != d.px || s.msg != d.msg || s.detalhe != detalhe) {
      fprintf(stderr, "%s of %s through a %s: disk gave %s\"%s\" \"%s\", the stream %s\"%s\" \"%s\"\n", nomeleitor,
              arquivo.c_str(), via == 0 ? "pipe" : "FIFO", d.ok ? "an image " : "", d.msg.c_str(),
              d.detalhe.c_str(), s.ok ? "an image " : "", s.msg.c_str(), s.detalhe.c_str());
      ok = false;
    }
  }
  return ok;
}

}  // namespace

// Every format, read into every class and sequence class (refusals
// included), through a pipe and a FIFO: the same as from disk. The larger
// files exceed a pipe's buffer.
TEST(StreamInput, EveryFormatThroughAPipeAndAFifoReadsAsOnDisk) {
  const std::string d = pasta();
  std::vector<std::string> arquivos;
  // Writes img under the name `escrito` (its extension chooses the format)
  // and reads it back as `lido`, by default the same name.
  auto poe = [&](const auto& img, const std::string& escrito, std::string lido = "") {
    ImpArq(img, d + "/" + escrito);
    arquivos.push_back(d + "/" + (lido.empty() ? escrito : lido));
  };
  poe(cinza(300, 410), "g.pgm");  // raw PGM, mapped from disk by readmapped
  poe(cinza(9, 7, 3), "t.pgm1", "t.pgm");  // plain PGM
  poe(cor(130, 170), "c.ppm");
  poe(bin(40, 37), "b.pbm");
  poe(bin(5, 11), "p.pbm1", "p.pbm");
  poe(cinza(200, 250), "j.jpg");
  poe(cinza(12, 9), "g.tga");
  poe(bin(33, 70), "b.bmp");
  poe(cinza(4, 6), "m.txt");  // found by a second, text open of the detection
  poe(IMGFLT(IMGGRY(cinza(6, 5))), "f.img");
  I3DCOR sc(3, 30, 41);
  for (int i = 0; i < 3; i++) sc.frames[i] = cor(30, 41, i);
  poe(sc, "c.avi");
  I3DGRY sg(2, 50, 70);
  for (int i = 0; i < 2; i++) sg.frames[i] = cinza(50, 70, i);
  poe(sg, "g.avi");
  I3DFLT sf(2, 20, 30);
  for (int i = 0; i < 2; i++) sf.frames[i] = IMGFLT(IMGGRY(cinza(20, 30, i)));
  poe(sf, "s.img");
  writefile(d + "/nada.png", "\x89PNG\r\n\x1a\n");
  arquivos.push_back(d + "/nada.png");

  for (const std::string& a : arquivos)
    for (const auto& l : leitores)
      EXPECT_TRUE(nofilho([&] { return comodisco(d, a, l.nome, l.le); }, 60)) << l.nome << " " << a;
}

// A header that asks for 46000 x 46000 pixels and then ends: through a FIFO
// and a pipe it ends as on disk, before anything is allocated (the child's
// address space is capped below the 2 GB the image would take).
TEST(StreamInput, HugeHeaderEndsAsOnDiskWithoutAllocating) {
  const std::string d = pasta();
  writefile(d + "/h.pgm", "P5 46000 46000 255\n");
  for (int k = 0; k < 2; k++) {
    const auto& l = leitores[k];
    const Lido disco = tenta([&] { return l.le(d + "/h.pgm"); });
    EXPECT_EQ(disco.msg, "Erro lepgmb - Fim inesperado");
    EXPECT_TRUE(nofilho([&] { return comodisco(d, d + "/h.pgm", l.nome, l.le); }, 60, true)) << l.nome;
  }
  // The sequence readers check the bytes received in the same way: n frames
  // announced and none sent.
  const std::string img = std::string("I3DFLT*\x1a", 8) + avit::u32(1000) + std::string("IMGFLT*\x1a", 8) +
                          avit::u32(4) + avit::u32(20000) + avit::u32(20000) + avit::u32(0) + avit::u32(0);
  writefile(d + "/h.img", img);
  avit::Avi a;
  a.n = 100000;
  a.nl = a.nc = 2000;
  a.movi = " ";
  writefile(d + "/h.avi", a.arquivo());
  for (const char* f : {"/h.img", "/h.avi"})
    for (int k = 5; k < 8; k++)
      EXPECT_TRUE(nofilho([&] { return comodisco(d, d + f, leitores[k].nome, leitores[k].le); }, 60, true))
          << leitores[k].nome << " " << f;
}

// More bytes than the limit end with the destination's "Falta memoria"
// before the detection reads anything; exactly the limit is taken. An
// endless device ends the same way.
TEST(StreamInput, StreamBeyondTheLimitEndsWithTheClassMemoryMessage) {
  std::string pgm = "P5 63 65 255\n";  // 13 + 4095 = 4108 bytes
  pgm += std::string(63 * 65, 'a');
  EXPECT_TRUE(nofilho(
      [&] {
        bool ok = true;
        setStreamLimit(int64_t(pgm.size()));
        {
          Cano c(pgm);
          const Lido r = tenta([&] { IMGGRY g; readmapped(g, c.nome); return bytes(g); });
          ok = ok && r.ok && r.px == bytes(IMGGRY(65, 63, BYTE('a')));
        }
        setStreamLimit(int64_t(pgm.size()) - 1);
        const struct {
          int leitor;
          const char* msg;
        } casos[] = {{0, "Erro IMGGRY::aloca - Falta memoria"},
                     {2, "Erro IMGBIN::aloca - falta memoria"},
                     {3, "Erro IMGCOR::aloca - Falta memoria"},
                     {7, "Erro I3DFLT::aloca - Falta memoria"}};
        for (const auto& k : casos) {
          Cano c(pgm);
          const Lido r = tenta([&] { return leitores[k.leitor].le(c.nome); });
          if (r.ok || r.msg != k.msg || !r.detalhe.empty()) {
            fprintf(stderr, "%s: \"%s\"\n", leitores[k.leitor].nome, r.msg.c_str());
            ok = false;
          }
        }
        setStreamLimit(1 << 20);
        const Lido z = tenta([] { return leitores[1].le("/dev/zero"); });
        return ok && !z.ok && z.msg == "Erro IMGGRY::aloca - Falta memoria";
      },
      60));
}

// A regular file behind a name that is not its own (standard input
// redirected from a file) keeps the disk path: it is opened as often as
// before, and a raw PGM can still be mapped.
TEST(StreamInput, RegularFileBehindAnotherNameIsLeftAlone) {
  const std::string d = pasta();
  ImpArq(cinza(20, 30), d + "/g.pgm");
  const int fd = open((d + "/g.pgm").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  const std::string nome = "/proc/self/fd/" + std::to_string(fd);
  {
    Inteira inteira(nome, "nunca");
    EXPECT_EQ(caminho(nome), nome);
  }
  IMGGRY g, m;
  readmapped(g, nome);
  EXPECT_TRUE(iguais(g, cinza(20, 30)));
  EXPECT_TRUE(mappgmb(m, nome));
  close(fd);
}
