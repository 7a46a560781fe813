// Bilevel erosion and dilation of a 6600 x 5100 page (600 dpi letter) by
// squares, side by side with OpenCV's cv::erode / cv::dilate on the same page
// as 8-bit pixels, one thread, when its headers are available.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <utility>

#include "process/morph.h"

#if __has_include(<opencv2/imgproc.hpp>)
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#define HAVE_OPENCV 1
#endif

namespace {

constexpr int pagel = 6600, pagec = 5100;

// A text-like page: white, with lines of small black strokes.
const IMGBIN& page() {
  static IMGBIN a = [] {
    IMGBIN p(pagel, pagec, true);
    std::mt19937 g(3);
    for (int top = 300; top + 60 < pagel - 300; top += 90)
      for (int c = 300; c < pagec - 300;) {
        const int w = 4 + int(g() % 40), h = 20 + int(g() % 40);
        for (int l = top; l < top + h; l++)
          for (int k = c; k < c + w && k < pagec - 300; k++)
            if (g() % 4 != 0) p(l, k) = false;
        c += w + 5 + int(g() % 30);
      }
    return p;
  }();
  return a;
}

// The calls as sign and verify write them: the by-value argument is a copy.
void BM_Erode(benchmark::State& st) {
  const int side = int(st.range(0));
  const IMGBIN& a = page();
  for (auto _ : st) {
    IMGBIN r = erode(a, side, side);
    benchmark::DoNotOptimize(r.buf);
  }
}
void BM_Dilate(benchmark::State& st) {
  const int side = int(st.range(0));
  const IMGBIN& a = page();
  for (auto _ : st) {
    IMGBIN r = dilate(a, side, side);
    benchmark::DoNotOptimize(r.buf);
  }
}
BENCHMARK(BM_Erode)->Arg(9)->Arg(12)->Arg(35)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Dilate)->Arg(9)->Arg(12)->Arg(35)->Unit(benchmark::kMillisecond);

// The operation alone: a prepared copy handed over by move.
void BM_ErodeNoCopy(benchmark::State& st) {
  const int side = int(st.range(0));
  for (auto _ : st) {
    st.PauseTiming();
    IMGBIN c(page());
    st.ResumeTiming();
    IMGBIN r = erode(std::move(c), side, side);
    benchmark::DoNotOptimize(r.buf);
  }
}
BENCHMARK(BM_ErodeNoCopy)->Arg(9)->Arg(12)->Arg(35)->Unit(benchmark::kMillisecond);

#ifdef HAVE_OPENCV
const cv::Mat& page8() {
  static cv::Mat m = [] {
    const IMGBIN& a = page();
    cv::Mat p(pagel, pagec, CV_8UC1);
    for (int l = 0; l < pagel; l++) {
      uint8_t* row = p.ptr<uint8_t>(l);
      for (int c = 0; c < pagec; c++) row[c] = a(l, c) ? 255 : 0;
    }
    return p;
  }();
  return m;
}

void BM_OpenCVErode(benchmark::State& st) {
  cv::setNumThreads(1);
  const int side = int(st.range(0));
  const cv::Mat& a = page8();
  const cv::Mat k = cv::getStructuringElement(cv::MORPH_RECT, cv::Size(side, side));
  cv::Mat r;
  for (auto _ : st) {
    cv::erode(a, r, k);
    benchmark::DoNotOptimize(r.data);
  }
}
void BM_OpenCVDilate(benchmark::State& st) {
  cv::setNumThreads(1);
  const int side = int(st.range(0));
  const cv::Mat& a = page8();
  const cv::Mat k = cv::getStructuringElement(cv::MORPH_RECT, cv::Size(side, side));
  cv::Mat r;
  for (auto _ : st) {
    cv::dilate(a, r, k);
    benchmark::DoNotOptimize(r.data);
  }
}
BENCHMARK(BM_OpenCVErode)->Arg(9)->Arg(12)->Arg(35)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenCVDilate)->Arg(9)->Arg(12)->Arg(35)->Unit(benchmark::kMillisecond);
#endif

}  // namespace

BENCHMARK_MAIN();
