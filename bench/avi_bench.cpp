// AVI reading and writing of 300 colour frames of 640 x 480 beside ffmpeg
// (one thread) doing the same in the same run: decoding the file to RGB and
// muxing the raw frames into a rawvideo AVI. The ffmpeg figures include its
// process start; ffmpeg reuses its frame buffers, while a fresh sequence
// faults in 276 MB of new pixel memory.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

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

void LeAviCor(benchmark::State& st) {
  const std::string p = video().dir + "/ref.avi";
  for (auto _ : st) {
    I3DCOR s;
    LeAvi(s, p);
    benchmark::DoNotOptimize(s.frames);
  }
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
  const std::string cmd =
      "ffmpeg -v error -threads 1 -i " + video().dir + "/ref.avi -f rawvideo -pix_fmt rgb24 -y /dev/null";
  for (auto _ : st) sh(st, cmd);
}
void ImpAviCor(benchmark::State& st) {
  const std::string p = video().dir + "/out.avi";
  for (auto _ : st) ImpAvi(video().s, p);
}
void FfmpegMuxRaw(benchmark::State& st) {
  const std::string cmd = "ffmpeg -v error -threads 1 -f rawvideo -pix_fmt rgb24 -s 640x480 -r 25 -i " + video().dir +
                          "/ref.rgb -c:v rawvideo -pix_fmt bgr24 -y " + video().dir + "/ff.avi";
  for (auto _ : st) sh(st, cmd);
}

}  // namespace

BENCHMARK(LeAviCor)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(LeAviCorKeptFrames)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(FfmpegDecodeRgb)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(ImpAviCor)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(FfmpegMuxRaw)->Unit(benchmark::kMillisecond)->MinTime(2);

BENCHMARK_MAIN();
