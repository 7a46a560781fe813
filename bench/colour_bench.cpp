// Whole-image colour conversions of a 6600 x 5100 colour page (smooth
// gradients, mild noise), one thread, each call with its argument moved in,
// side by side with OpenCV's cv::cvtColor into a fresh cv::Mat when its
// headers are available (Arg 0: into a fresh cv::Mat; Arg 1: into a reused
// one).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <random>
#include <utility>

#include "process/colour.h"

#if __has_include(<opencv2/imgproc.hpp>)
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#define HAVE_OPENCV 1
#endif

namespace {

constexpr int pagel = 6600, pagec = 5100;

const IMGCOR& page() {
  static IMGCOR a = [] {
    IMGCOR p(pagel, pagec);
    std::mt19937 g(9);
    std::normal_distribution<double> ruido(0, 3);
    auto lim = [](double x) { return BYTE(x < 0 ? 0 : (x > 255 ? 255 : x)); };
    for (int i = 0; i < pagel; i++)
      for (int j = 0; j < pagec; j++)
        p.lin[i][j] = COR(lim(255.0 * j / pagec + ruido(g)), lim(255.0 * i / pagel + ruido(g)),
                          lim(128 + 110 * std::sin(0.002 * (i + 2 * j)) + ruido(g)));
    return p;
  }();
  return a;
}

const IMGCOR& ycc() {
  static IMGCOR a = rgb2ycbcr(page());
  return a;
}
const IMGCOR& hsi() {
  static IMGCOR a = rgb2hsi(page(), 0);
  return a;
}
const IMGYUV& yuv() {
  static IMGYUV a = cor2yuv(page());
  return a;
}

// Runs f on a fresh copy of `src` handed over by move; the copy is not timed.
template <class IMG, class F>
void movido(benchmark::State& st, const IMG& src, F f) {
  for (auto _ : st) {
    st.PauseTiming();
    IMG c(src);
    st.ResumeTiming();
    auto r = f(std::move(c));
    benchmark::DoNotOptimize(r);
  }
}

void BM_rgb2ycbcr(benchmark::State& st) { movido(st, page(), [](IMGCOR c) { return rgb2ycbcr(std::move(c)); }); }
void BM_ycbcr2rgb(benchmark::State& st) { movido(st, ycc(), [](IMGCOR c) { return ycbcr2rgb(std::move(c)); }); }
void BM_cor2yuv(benchmark::State& st) { movido(st, page(), [](IMGCOR c) { return cor2yuv(std::move(c)); }); }
void BM_rgb2hsi(benchmark::State& st) { movido(st, page(), [](IMGCOR c) { return rgb2hsi(std::move(c), 0); }); }
void BM_hsi2rgb(benchmark::State& st) { movido(st, hsi(), [](IMGCOR c) { return hsi2rgb(std::move(c), 0); }); }
void BM_yuv2cor(benchmark::State& st) {
  for (auto _ : st) {
    st.PauseTiming();
    IMGYUV c(yuv());
    st.ResumeTiming();
    IMGCOR r = yuv2cor(std::move(c));
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_rgb2ycbcr)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ycbcr2rgb)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_cor2yuv)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_yuv2cor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_rgb2hsi)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_hsi2rgb)->Unit(benchmark::kMillisecond);

#ifdef HAVE_OPENCV
cv::Mat asmat(const IMGCOR& a) {
  cv::Mat m(a.nl, a.nc, CV_8UC3);
  memcpy(m.data, a.buf, size_t(a.n) * 3);
  return m;
}

// Into a fresh cv::Mat, as the library returns a fresh image; with
// st.range(0) = 1 into one reused cv::Mat (the conversion alone).
void opencv(benchmark::State& st, const cv::Mat& src, int code) {
  cv::setNumThreads(1);
  cv::Mat keep;
  for (auto _ : st) {
    cv::Mat r;
    cv::Mat& out = st.range(0) ? keep : r;
    cv::cvtColor(src, out, code);
    benchmark::DoNotOptimize(out.data);
  }
}

const cv::Mat& pagemat() {
  static cv::Mat m = asmat(page());
  return m;
}

void BM_OpenCV_RGB2YCrCb(benchmark::State& st) { opencv(st, pagemat(), cv::COLOR_RGB2YCrCb); }
void BM_OpenCV_YCrCb2RGB(benchmark::State& st) {
  cv::Mat y;
  cv::cvtColor(pagemat(), y, cv::COLOR_RGB2YCrCb);
  opencv(st, y, cv::COLOR_YCrCb2RGB);
}
void BM_OpenCV_RGB2YUV_I420(benchmark::State& st) { opencv(st, pagemat(), cv::COLOR_RGB2YUV_I420); }
void BM_OpenCV_YUV2RGB_I420(benchmark::State& st) {
  cv::Mat y;
  cv::cvtColor(pagemat(), y, cv::COLOR_RGB2YUV_I420);
  opencv(st, y, cv::COLOR_YUV2RGB_I420);
}
void BM_OpenCV_RGB2HSV_FULL(benchmark::State& st) { opencv(st, pagemat(), cv::COLOR_RGB2HSV_FULL); }
void BM_OpenCV_HSV2RGB_FULL(benchmark::State& st) {
  cv::Mat h;
  cv::cvtColor(pagemat(), h, cv::COLOR_RGB2HSV_FULL);
  opencv(st, h, cv::COLOR_HSV2RGB_FULL);
}
BENCHMARK(BM_OpenCV_RGB2YCrCb)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenCV_YCrCb2RGB)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenCV_RGB2YUV_I420)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenCV_YUV2RGB_I420)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenCV_RGB2HSV_FULL)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenCV_HSV2RGB_FULL)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
#endif

}  // namespace

BENCHMARK_MAIN();
