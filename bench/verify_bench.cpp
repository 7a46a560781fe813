// Verify speed on the 600-dpi sample page (5100 x 6600, preset "4"), signed
// and printed-and-scanned once by the simulator into a cached scan:
//  - the dot detector and the four stages, in process (inkjet profile);
//  - the whole VornJet and VornBeam verify runs as processes (reading the
//    scan, all four stages, writing the ".vet" file), the figure to hold
//    against the target of 1.5 s. The programs come from the build folder.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/benchutil.h"
#include "image/formats/formats.h"
#include "watermark/isolpoints.h"
#include "watermark/settings.h"
#include "watermark/verify.h"

namespace {

// The scan of the simulator's model, made on first use.
std::string scan(const std::string& model) {
  const std::string dir = "/tmp/quillmar-verify-bench";
  const std::string s = dir + "/scan-" + model + ".pgm";
  if (access(s.c_str(), R_OK) == 0) return s;
  roda("mkdir -p " + dir);
  const std::string src = fonte();
  if (roda("zcat '" + src + "/samples/page600.pbm.gz' > " + dir + "/page.pbm") != 0 ||
      roda("'" + build() + "/VornJet' s4s " + dir + "/page.pbm '" + src + "/samples/payload.vet' " + dir +
           "/marked.pbm > /dev/null") != 0 ||
      roda("/usr/bin/python3 '" + src + "/tests/tools/printscan.py' " + dir + "/marked.pbm " + s +
           ".tmp --model " + model + " && mv " + s + ".tmp " + s) != 0) {
    fprintf(stderr, "verify_bench: cannot make %s\n", s.c_str());
    exit(1);
  }
  return s;
}

void BM_IsolPoints(benchmark::State& st) {
  IMGGRY g;
  LeArq(g, scan("inkjet"));
  for (auto _ : st) {
    IMGBIN d = isolpoints(g, 4, 30, 0, 0, 192, 128);
    benchmark::DoNotOptimize(d.buf);
  }
}
BENCHMARK(BM_IsolPoints)->Unit(benchmark::kMillisecond);

// The stages one by one; their console lines go to /dev/null.
void BM_VerifyStages(benchmark::State& st) {
  setpreset('4');
  IMGGRY g;
  LeArq(g, scan("inkjet"));
  fflush(stdout);
  const int guarda = dup(1), nulo = open("/dev/null", O_WRONLY);
  dup2(nulo, 1);
  const int estagio = int(st.range(0));
  IMGBIN M;
  IMGFLT F = verifypoints(g, M);
  const IMGFLT G = verifyregister(F, M);
  for (auto _ : st) {
    if (estagio == 1) {
      IMGBIN m;
      benchmark::DoNotOptimize(verifypoints(g, m).buf);
    } else if (estagio == 2) {
      benchmark::DoNotOptimize(verifyregister(F, M).buf);
    } else {
      benchmark::DoNotOptimize(verifybits(G, sementedefault).v);
    }
  }
  fflush(stdout);
  dup2(guarda, 1);
  close(guarda);
  close(nulo);
}
BENCHMARK(BM_VerifyStages)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

void verifyprocess(benchmark::State& st, const std::string& prog, const std::string& model) {
  const std::string s = scan(model);
  const std::string cmd = "'" + build() + "/" + prog + "' v4s " + s + " /tmp/quillmar-verify-bench/out-" + model +
                          ".vet > /dev/null";
  for (auto _ : st)
    if (roda(cmd) != 0) st.SkipWithError("verify failed");
}
void BM_VornJetVerify(benchmark::State& st) { verifyprocess(st, "VornJet", "inkjet"); }
void BM_VornBeamVerify(benchmark::State& st) { verifyprocess(st, "VornBeam", "laser"); }
BENCHMARK(BM_VornJetVerify)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_VornBeamVerify)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
