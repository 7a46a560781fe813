// Both programs given their files through a pipe (/dev/stdin), a FIFO whose
// writer writes once and closes, and a process substitution (/dev/fd/N), as
// a user's shell gives them: each run must print, write and end exactly as
// the run with the same file on disk. Every program runs under `timeout`,
// so that one that hangs fails the test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/textfiles.h"
#include "core/vetorbit.h"
#include "image/formats/formats.h"
#include "tests/testutil.h"

namespace {

// The ways a file reaches the program: `$F` in a command stands for the
// argument that names it; `ARQ` is the file on disk.
struct Via {
  const char* nome;
  const char* antes;  // shell lines run before the program
  const char* cano;   // what pipes into the program, or ""
  const char* arg;    // the argument in place of the file's name
};
const Via vias[] = {
    {"disk", "", "", "ARQ"},
    {"pipe", "", "cat ARQ | ", "/dev/stdin"},
    // The writer opens the FIFO under `timeout` too, and away from the test's
    // output: a program that never opens its end must not leave it waiting.
    {"FIFO", "rm -f fifo; mkfifo fifo; (timeout 120 sh -c 'exec cat ARQ > fifo' < /dev/null > /dev/null 2>&1 &)\n", "",
     "fifo"},
    {"process substitution", "", "", "<(cat ARQ)"},
};

std::string troca(std::string s, const std::string& de, const std::string& para) {
  for (size_t p = s.find(de); p != std::string::npos; p = s.find(de, p + para.size())) s.replace(p, de.size(), para);
  return s;
}

// A shell line that caps the programs' address space at `kib`; nothing under
// AddressSanitizer, whose shadow memory alone needs far more.
std::string ulimitv(const char* kib) {
#if defined(__SANITIZE_ADDRESS__)
  (void)kib;
  return "";
#else
  return std::string("ulimit -v ") + kib;
#endif
}

// Runs `prog` in dir with the arguments, `$F` among them standing for the
// file `arq` as the Via gives it; `limite` is a shell line run first (a
// ulimit). Returns the status and both streams; the run is ended after 120 s.
RunResult roda(const std::string& dir, const std::string& prog, const std::string& args, const std::string& arq,
               const Via& v, const std::string& limite = "") {
  std::string s = "cd '" + dir + "'\n" + limite + "\n" + troca(v.antes, "ARQ", arq);
  s += troca(v.cano, "ARQ", arq) + "timeout 120 '" + binpath(prog) + "' " + troca(args, "$F", troca(v.arg, "ARQ", arq)) +
       " > stdout.txt 2> stderr.txt\necho $? > status.txt\n";
  writefile(dir + "/run.sh", s);
  RunResult r;
  r.status = runshell("bash '" + dir + "/run.sh'") == 0 ? std::stoi(readfile(dir + "/status.txt")) : -1;
  r.out = readfile(dir + "/stdout.txt");
  r.err = readfile(dir + "/stderr.txt");
  return r;
}

void iguais(const RunResult& a, const RunResult& b, const std::string& onde) {
  EXPECT_EQ(a.status, b.status) << onde;
  EXPECT_EQ(a.out, b.out) << onde;
  EXPECT_EQ(a.err, b.err) << onde;
}

// A signed sample page (preset "2") and its grey scan as a raw PGM, in dir.
void pagina(const std::string& dir) {
  ASSERT_EQ(runshell("zcat '" + srcpath("samples/page300.pbm.gz") + "' > '" + dir + "/page.pbm'"), 0);
  const RunResult r = runprog("VornJet", {"s2s", "page.pbm", srcpath("samples/payload.vet"), "m.pbm"}, dir);
  ASSERT_EQ(r.status, 0) << r.err;
  IMGGRY g;
  LeArq(g, dir + "/m.pbm");
  ImpArq(g, dir + "/scan.pgm");
}

class Pipes : public testing::TestWithParam<const char*> {};

// Verify reads the scan (a raw PGM, mapped when on disk) the same every way
// and writes the same payload, which is the one signed.
TEST_P(Pipes, VerifyReadsTheScanAsFromDisk) {
  const std::string dir = scratchdir();
  pagina(dir);
  VETORBIT want;
  le(want, srcpath("samples/payload.vet"));
  RunResult disco;
  std::string vet;
  for (const Via& v : vias) {
    const RunResult r = roda(dir, GetParam(), "v2s $F out.vet", "scan.pgm", v);
    VETORBIT got;
    if (!readfile(dir + "/out.vet").empty()) le(got, dir + "/out.vet");
    EXPECT_TRUE(got == want) << v.nome;
    if (v.arg == vias[0].arg) {
      EXPECT_EQ(r.status, 0) << r.err;
      disco = r;
      vet = readfile(dir + "/out.vet");
    } else {
      iguais(r, disco, v.nome);
      EXPECT_EQ(readfile(dir + "/out.vet"), vet) << v.nome;
    }
    std::remove((dir + "/out.vet").c_str());
  }
}

// Sign reads the page and the payload the same every way and writes the same
// marked page.
TEST_P(Pipes, SignMarksThePageAsFromDisk) {
  const std::string dir = scratchdir();
  ASSERT_EQ(runshell("zcat '" + srcpath("samples/page300.pbm.gz") + "' > '" + dir + "/page.pbm'"), 0);
  ASSERT_EQ(runshell("cp '" + srcpath("samples/payload.vet") + "' '" + dir + "/payload.vet'"), 0);
  RunResult disco;
  std::string marcada;
  for (const Via& v : vias) {
    for (int qual = 0; qual < 2; qual++) {  // the page, then the payload, through the Via
      const RunResult r = qual == 0 ? roda(dir, GetParam(), "s2s $F payload.vet m.pbm", "page.pbm", v)
                                    : roda(dir, GetParam(), "s2s page.pbm $F m.pbm", "payload.vet", v);
      const std::string onde = std::string(v.nome) + (qual == 0 ? " page" : " payload");
      if (v.arg == vias[0].arg && qual == 0) {
        EXPECT_EQ(r.status, 0) << r.err;
        disco = r;
        marcada = readfile(dir + "/m.pbm");
        EXPECT_FALSE(marcada.empty());
      } else {
        iguais(r, disco, onde);
        EXPECT_TRUE(readfile(dir + "/m.pbm") == marcada) << onde;
      }
      std::remove((dir + "/m.pbm").c_str());
    }
  }
}

// A 19-byte header that asks for 46000 x 46000 pixels ends every way with
// the message it ends with on disk, within an address space of 1 GiB (the
// image would take 2 GB), and a FIFO whose writer has closed does not hang.
TEST_P(Pipes, HugeHeaderEndsAsOnDisk) {
  const std::string dir = scratchdir();
  writefile(dir + "/h.pgm", "P5 46000 46000 255\n");
  for (const Via& v : vias) {
    const RunResult r = roda(dir, GetParam(), "v4s $F out.vet", "h.pgm", v, ulimitv("1048576"));
    EXPECT_EQ(r.status, 1) << v.nome;
    EXPECT_EQ(r.err, "Erro lepgmb - Fim inesperado \n") << v.nome;
  }
}

// A payload file whose count asks for 2147483647 bits and holds none ends
// every way with the message it ends with on disk, within an address space
// of 256 MiB (the bits would take 256 MiB).
TEST_P(Pipes, PayloadCountBeyondItsBytesEndsAsOnDisk) {
  const std::string dir = scratchdir();
  ASSERT_EQ(runshell("zcat '" + srcpath("samples/page300.pbm.gz") + "' > '" + dir + "/page.pbm'"), 0);
  writefile(dir + "/n.vet", "2147483647\n");
  for (const Via& v : vias) {
    const RunResult r = roda(dir, GetParam(), "s2s page.pbm $F m.pbm", "n.vet", v, ulimitv("262144"));
    EXPECT_EQ(r.status, 1) << v.nome;
    EXPECT_EQ(r.err, "Erro: LeBool  eof\n") << v.nome;
  }
}

INSTANTIATE_TEST_SUITE_P(Programs, Pipes, testing::Values("VornJet", "VornBeam"),
                         [](const testing::TestParamInfo<const char*>& i) { return std::string(i.param); });

}  // namespace
