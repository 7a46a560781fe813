// Reading and writing a 5100 x 6600 page (8.5 x 11 in at 600 dpi) in the
// formats of the two programs' roads: PBM and BMP for the bilevel document,
// PGM and JPEG for the grey scan.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "image/formats/formats.h"

namespace {

// NL is the line (row) count and NC the column count: the page is 6600 rows tall.
const int NL = 6600, NC = 5100;

// A page of text-like black marks on white, and a scan of it: the page in
// grey with a little noise.
struct Pagina {
  std::string dir;
  IMGBIN doc{NL, NC};
  IMGGRY scan{NL, NC};
  Pagina() {
    // mkdtemp replaces the XXXXXX in place; the run aborts if it fails, since every benchmark
    // needs these files.
    char t[] = "/tmp/quillmar-bench-XXXXXX";
    if (!mkdtemp(t)) abort();
    dir = t;
    uint32_t x = 12345;
    // A 32-bit linear congruential generator wrapping modulo 2^32; the fixed start value gives the
    // same page on every run.
    auto ran = [&]() { return x = x * 1664525u + 1013904223u; };
    // The page starts all true; false marks ink, which the scan below turns dark (30) against
    // light paper (235).
    doc.preenche(true);
    // Text rows every 100 lines, 60 lines tall, inside a 600-pixel margin: l runs 600, 700, ...
    // 5900.
    for (int l = 600; l + 60 < NL - 600; l += 100)
      for (int c = 600; c < NC - 600;) {
        // ran() >> 27 is 0 to 31, so word widths are 20 to 144 in steps of 4.
        int w = 20 + int(ran() >> 27) * 4;
        for (int i = l; i < l + 60; i++)
          for (int j = c; j < c + w && j < NC - 600; j++)
            if ((ran() >> 28) < 11) doc(i, j) = false;
        c += w + 30;
      }
    for (int l = 0; l < NL; l++)
      for (int c = 0; c < NC; c++) scan.lin[l][c] = BYTE((doc(l, c) ? 235 : 30) + int(ran() >> 28));
    // The inputs are written once here; the writing benchmarks use separate out.* names so they
    // never overwrite what the readers read.
    imppbmb(doc, dir + "/doc.pbm");
    ImpBmp(doc, dir + "/doc.bmp");
    imppgmb(scan, dir + "/scan.pgm");
    ImpJpg(scan, dir + "/scan.jpg", 90);
  }
  ~Pagina() {
    // Every file the benchmarks create must be listed here, as rmdir only removes an empty folder.
    for (const char* f : {"doc.pbm", "doc.bmp", "scan.pgm", "scan.jpg", "out.pbm", "out.bmp", "out.pgm", "out.jpg"})
      unlink((dir + "/" + f).c_str());
    rmdir(dir.c_str());
  }
};

// Built on first call, which happens before any timing loop starts, and destroyed at program exit.
Pagina& pagina() {
  static Pagina p;
  return p;
}

template <class I, class F>
void le(benchmark::State& st, const char* arq, F leitor) {
  std::string p = pagina().dir + "/" + arq;
  for (auto _ : st) {
    // A fresh image each iteration, so its allocation is part of each read's time.
    I img;
    leitor(img, p);
    benchmark::DoNotOptimize(img.buf);
  }
}

template <class I, class F>
void escreve(benchmark::State& st, const I& img, const char* arq, F escritor) {
  std::string p = pagina().dir + "/" + arq;
  // Writes the same path every iteration, overwriting the previous output.
  for (auto _ : st) escritor(img, p);
}

void LePBM(benchmark::State& st) { le<IMGBIN>(st, "doc.pbm", [](IMGBIN& i, std::string n) { lepbmb(i, n); }); }
void ImpPBM(benchmark::State& st) {
  escreve(st, pagina().doc, "out.pbm", [](const IMGBIN& i, std::string n) { imppbmb(i, n); });
}
void LeBMP(benchmark::State& st) { le<IMGBIN>(st, "doc.bmp", [](IMGBIN& i, std::string n) { LeBmp(i, n); }); }
void ImpBMP(benchmark::State& st) {
  escreve(st, pagina().doc, "out.bmp", [](const IMGBIN& i, std::string n) { ImpBmp(i, n); });
}
void LePGM(benchmark::State& st) { le<IMGGRY>(st, "scan.pgm", [](IMGGRY& i, std::string n) { lepgmb(i, n); }); }
void ImpPGM(benchmark::State& st) {
  escreve(st, pagina().scan, "out.pgm", [](const IMGGRY& i, std::string n) { imppgmb(i, n); });
}
void LeJPG(benchmark::State& st) { le<IMGGRY>(st, "scan.jpg", [](IMGGRY& i, std::string n) { LeJpg(i, n); }); }
void ImpJPG(benchmark::State& st) {
  // Quality 90, the same as the scan.jpg that LeJPG reads.
  escreve(st, pagina().scan, "out.jpg", [](const IMGGRY& i, std::string n) { ImpJpg(i, n, 90); });
}
// The roads' entry points: the document and the scan through LeArq.
void LeArqDocPBM(benchmark::State& st) {
  le<IMGBIN>(st, "doc.pbm", [](IMGBIN& i, std::string n) { LeArq(i, n); });
}
void LeArqScanPGM(benchmark::State& st) {
  le<IMGGRY>(st, "scan.pgm", [](IMGGRY& i, std::string n) { LeArq(i, n); });
}

}  // namespace

BENCHMARK(LePBM)->Unit(benchmark::kMillisecond);
BENCHMARK(ImpPBM)->Unit(benchmark::kMillisecond);
BENCHMARK(LeBMP)->Unit(benchmark::kMillisecond);
BENCHMARK(ImpBMP)->Unit(benchmark::kMillisecond);
BENCHMARK(LePGM)->Unit(benchmark::kMillisecond);
BENCHMARK(ImpPGM)->Unit(benchmark::kMillisecond);
BENCHMARK(LeJPG)->Unit(benchmark::kMillisecond);
BENCHMARK(ImpJPG)->Unit(benchmark::kMillisecond);
BENCHMARK(LeArqDocPBM)->Unit(benchmark::kMillisecond);
BENCHMARK(LeArqScanPGM)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
