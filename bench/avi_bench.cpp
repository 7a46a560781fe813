// AVI reading and writing of 300 colour frames of 640 x 480 beside ffmpeg
// (one thread) doing the same: decoding the file to RGB and muxing the raw
// frames into a rawvideo AVI. The ffmpeg figures include its process start
// and exit; ffmpeg reuses its frame buffers, while a fresh sequence takes
// 276 MB of new pixel memory (allocated, faulted in and freed every time).
// All times are wall times; pin the run to one core (taskset -c N).
//
// AviRatios runs the five in turn, round after round, so that a change in
// the machine's load falls on all of them alike, and reports the medians of
// the raw times (ms) and of the per-round ratios. The single benchmarks after
// it time each alone; back to back, LeAviCor mostly gets the block it freed a
// moment before, while in AviRatios seconds pass between two reads and the
// kernel may have to supply fresh memory each time (much dearer on some
// virtual machines).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "image/formats/formats.h"

namespace {

const int N = 300, NL = 480, NC = 640;

struct Video {
  std::string dir;
  I3DCOR s{N, NL, NC};
  Video() {
    char t[] = "/tmp/quillmar-bench-XXXXXX";
    if (!mkdtemp(t)) abort();
    dir = t;
    s.fd = 40000;
    uint32_t x = 12345;
    for (int i = 0; i < N; i++)
      for (int l = 0; l < NL; l++)
        for (int c = 0; c < NC; c++) {
          x = x * 1664525u + 1013904223u;
          s.frames[i].lin[l][c] = COR(BYTE(l + i), BYTE(c + (x >> 30)), BYTE((l ^ c) + i));
        }
    ImpAvi(s, dir + "/ref.avi");
    FILE* f = fopen((dir + "/ref.rgb").c_str(), "wb");
    for (int i = 0; i < N; i++) fwrite(s.frames[i].buf, 3, size_t(NL) * NC, f);
    fclose(f);
  }
  ~Video() {
    for (const char* a : {"ref.avi", "ref.rgb", "out.avi", "ff.avi"}) unlink((dir + "/" + a).c_str());
    rmdir(dir.c_str());
  }
};

Video& video() {
  static Video v;
  return v;
}

void sh(benchmark::State& st, const std::string& cmd) {
  if (system(cmd.c_str()) != 0) st.SkipWithError(("failed: " + cmd).c_str());
}

std::string decode() {
  return "ffmpeg -v error -threads 1 -i " + video().dir + "/ref.avi -f rawvideo -pix_fmt rgb24 -y /dev/null";
}
std::string mux() {
  return "ffmpeg -v error -threads 1 -f rawvideo -pix_fmt rgb24 -s 640x480 -r 25 -i " + video().dir +
         "/ref.rgb -c:v rawvideo -pix_fmt bgr24 -y " + video().dir + "/ff.avi";
}

// A read into a sequence made for it and destroyed after it.
void leNova(const std::string& p) {
  I3DCOR s;
  LeAvi(s, p);
  benchmark::DoNotOptimize(s.frames);
}

template <class F>
double ms(F f) {
  const auto t0 = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

double mediana(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t k = v.size();
  return k == 0 ? 0 : k % 2 ? v[k / 2] : (v[k / 2 - 1] + v[k / 2]) / 2;
}

void AviRatios(benchmark::State& st) {
  const std::string p = video().dir + "/ref.avi", out = video().dir + "/out.avi";
  const std::string dec = decode(), mx = mux();
  I3DCOR kept(N, NL, NC);
  std::vector<double> ffdec, nova, reusa, ffmux, imp, rnova, rreusa, rimp;
  for (auto _ : st) {
    ffdec.push_back(ms([&] { sh(st, dec); }));
    nova.push_back(ms([&] { leNova(p); }));
    reusa.push_back(ms([&] { LeAvi(kept, p); }));
    ffmux.push_back(ms([&] { sh(st, mx); }));
    imp.push_back(ms([&] { ImpAvi(video().s, out); }));
    rnova.push_back(nova.back() / ffdec.back());
    rreusa.push_back(reusa.back() / ffdec.back());
    rimp.push_back(imp.back() / ffmux.back());
  }
  for (int i = 0; i < N; i++)
    if (memcmp(kept.frames[i].buf, video().s.frames[i].buf, size_t(NL) * NC * 3) != 0)
      st.SkipWithError("LeAvi read other pixels");
  st.counters["ffdec_ms"] = mediana(ffdec);
  st.counters["le_new_ms"] = mediana(nova);
  st.counters["le_reused_ms"] = mediana(reusa);
  st.counters["ffmux_ms"] = mediana(ffmux);
  st.counters["imp_ms"] = mediana(imp);
  st.counters["le_new/ffdec"] = mediana(rnova);
  st.counters["le_reused/ffdec"] = mediana(rreusa);
  st.counters["imp/ffmux"] = mediana(rimp);
}

void LeAviCor(benchmark::State& st) {
  const std::string p = video().dir + "/ref.avi";
  for (auto _ : st) leNova(p);
}
// Into a sequence of the file's sizes, which keeps its frames: no fresh
// pixel memory to fault in.
void LeAviCorKeptFrames(benchmark::State& st) {
  const std::string p = video().dir + "/ref.avi";
  I3DCOR s(N, NL, NC);
  for (auto _ : st) {
    LeAvi(s, p);
    benchmark::DoNotOptimize(s.frames);
  }
}
void FfmpegDecodeRgb(benchmark::State& st) {
  const std::string cmd = decode();
  for (auto _ : st) sh(st, cmd);
}
void ImpAviCor(benchmark::State& st) {
  const std::string p = video().dir + "/out.avi";
  for (auto _ : st) ImpAvi(video().s, p);
}
void FfmpegMuxRaw(benchmark::State& st) {
  const std::string cmd = mux();
  for (auto _ : st) sh(st, cmd);
}

}  // namespace

BENCHMARK(AviRatios)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(9);
BENCHMARK(LeAviCor)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(LeAviCorKeptFrames)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(FfmpegDecodeRgb)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(ImpAviCor)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(FfmpegMuxRaw)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

BENCHMARK_MAIN();
