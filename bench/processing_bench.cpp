// Resizing, rotation, block DCTs, weighted medians and diffusion steps, each
// side by side with the nearest OpenCV operation (one thread) when its
// headers are available. Pages are 5100 x 6600 (600 dpi letter), the square
// images 2048 x 2048.
#include <benchmark/benchmark.h>

#include <cmath>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <utility>

#include "process/dct.h"
#include "process/diffusion.h"
#include "process/resize.h"
#include "process/rotate.h"
#include "process/wmedian.h"

#if __has_include(<opencv2/imgproc.hpp>)
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
// Gates the OpenCV counterparts below; without its headers only the library's benchmarks are
// built.
#define HAVE_OPENCV 1
#endif

namespace {

// lado is the side of the square images.
constexpr int pagel = 6600, pagec = 5100, lado = 2048;

// Smooth grey texture with noise: every level occurs, neighbours correlate.
IMGGRY textura(int nl, int nc) {
  // Values stay within 38 to 218 (128, plus at most 60 from the waves, plus noise of -30 to 30),
  // so the BYTE conversion never wraps; the fixed seed makes each call with the same sizes give
  // the same image.
  IMGGRY a(nl, nc);
  std::mt19937 g(5);
  for (int l = 0; l < nl; l++)
    for (int c = 0; c < nc; c++)
      a.lin[l][c] = BYTE(128 + 60 * sin(l * 0.013) * cos(c * 0.021) + int(g() % 61) - 30);
  return a;
}

const IMGGRY& pagina() {
  // Built on first call; the benchmarks call it once before their loops so the build is never
  // timed.
  static const IMGGRY a = textura(pagel, pagec);
  return a;
}
const IMGFLT& paginaf() {
  // Converted once from pagina() and kept, so the float page costs nothing inside the loops.
  static const IMGFLT a(pagina());
  return a;
}
const IMGGRY& quadrado() {
  static const IMGGRY a = textura(lado, lado);
  return a;
}
const IMGDBL& quadradod() {
  static const IMGDBL a(quadrado());
  return a;
}

IMGGRY uns(int n) {
  // With every weight 1 the weighted median is a plain median, the counterpart of cv::medianBlur.
  IMGGRY w(n, n, BYTE(1));
  return w;
}

void BM_RotateGrey7(benchmark::State& st) {
  pagina();  // made before timing
  for (auto _ : st) {
    // Rotates by the same angle, 7, as BM_OpenCVWarpAffine7.
    IMGGRY r = rotate(pagina(), 7, 'b', 'm', 'C');
    benchmark::DoNotOptimize(r.buf);
  }
}
BENCHMARK(BM_RotateGrey7)->Unit(benchmark::kMillisecond);

// The resizes take their argument by value: a prepared copy is moved in.
void BM_ResizeShrink0379(benchmark::State& st) {
  // floor(x + 0.5) rounds to nearest: 6600 x 0.379 = 2501.4 gives 2501 lines and 5100 x 0.379 =
  // 1932.9 gives 1933 columns.
  const int nl = int(floor(pagel * 0.379 + 0.5)), nc = int(floor(pagec * 0.379 + 0.5));
  paginaf();
  for (auto _ : st) {
    st.PauseTiming();
    IMGFLT c(paginaf());
    st.ResumeTiming();
    IMGFLT r = resize(std::move(c), nl, nc);
    benchmark::DoNotOptimize(r.buf);
  }
}
BENCHMARK(BM_ResizeShrink0379)->Unit(benchmark::kMillisecond);

const IMGFLT& meiapagina() {
  // A 3300 x 2550 page, half the full one in each direction.
  static const IMGFLT a(IMGFLT(textura(pagel / 2, pagec / 2)));
  return a;
}

void BM_ResizeEnlarge15(benchmark::State& st) {
  meiapagina();
  for (auto _ : st) {
    st.PauseTiming();
    IMGFLT c(meiapagina());
    st.ResumeTiming();
    // Integer steps from the left: 6600 / 2 * 3 / 2 = 4950 lines and 5100 / 2 * 3 / 2 = 3825
    // columns.
    IMGFLT r = resize(std::move(c), pagel / 2 * 3 / 2, pagec / 2 * 3 / 2);
    benchmark::DoNotOptimize(r.buf);
  }
}
BENCHMARK(BM_ResizeEnlarge15)->Unit(benchmark::kMillisecond);

void BM_DctBlocks8(benchmark::State& st) {
  const IMGFLT& p = paginaf();
  IMGFLT out(pagel, pagec);
  for (auto _ : st) {
    // Only whole 8 x 8 blocks: 6600 lines give 825 rows of blocks, but 5100 columns give 637
    // blocks, so columns 5096 to 5099 of out are never written.
    for (int l = 0; l + 8 <= pagel; l += 8)
      for (int c = 0; c + 8 <= pagec; c += 8) {
        // A new 8 x 8 image per block; its allocation and the copies in and out are timed along
        // with dct, unlike the reused blocks of BM_OpenCVDctBlocks8.
        IMGFLT b(8, 8);
        for (int i = 0; i < 8; i++)
          for (int j = 0; j < 8; j++) b.lin[i][j] = p.lin[l + i][c + j];
        b = dct(std::move(b));
        for (int i = 0; i < 8; i++)
          for (int j = 0; j < 8; j++) out.lin[l + i][c + j] = b.lin[i][j];
      }
    benchmark::DoNotOptimize(out.buf);
  }
}
BENCHMARK(BM_DctBlocks8)->Unit(benchmark::kMillisecond);

void BM_WMedianOnes(benchmark::State& st) {
  // A square of ones of side 3 or 5, the same sizes as BM_OpenCVMedianBlur.
  const IMGGRY w = uns(int(st.range(0)));
  quadrado();
  for (auto _ : st) {
    IMGGRY r = wmedian(quadrado(), w);
    benchmark::DoNotOptimize(r.buf);
  }
}
BENCHMARK(BM_WMedianOnes)->Arg(3)->Arg(5)->Unit(benchmark::kMillisecond);

void BM_WMedianWeighted5(benchmark::State& st) {
  IMGGRY w(5, 5);
  for (int i = 0; i < 5; i++)
    for (int j = 0; j < 5; j++) w.lin[i][j] = BYTE(3 - std::max(std::abs(i - 2), std::abs(j - 2)));
  quadrado();
  for (auto _ : st) {
    IMGGRY r = wmedian(quadrado(), w);
    benchmark::DoNotOptimize(r.buf);
  }
}
BENCHMARK(BM_WMedianWeighted5)->Unit(benchmark::kMillisecond);

// Both diffusion steps write into a destination sized before timing, as a
// driver's steps after the first do.
void BM_DiffStep(benchmark::State& st) {
  IMGDBL d(lado, lado);
  quadradod();
  for (auto _ : st) {
    const double s = diffstep(quadradod(), d, 20, '1', 0.25);
    benchmark::DoNotOptimize(s);
    // Both the returned value and the destination are kept so the compiler cannot drop the step.
    benchmark::DoNotOptimize(d.buf);
  }
}
BENCHMARK(BM_DiffStep)->Unit(benchmark::kMillisecond);

#ifdef HAVE_OPENCV
cv::Mat comomat(const IMGGRY& a) {
  cv::Mat m(a.nl, a.nc, CV_8UC1);
  // Copied row by row through lin and ptr, so neither side has to store its rows back to back.
  for (int l = 0; l < a.nl; l++) std::copy(a.lin[l], a.lin[l] + a.nc, m.ptr<uint8_t>(l));
  return m;
}

void BM_OpenCVWarpAffine7(benchmark::State& st) {
  cv::setNumThreads(1);
  const cv::Mat a = comomat(pagina());
  // The centre is given as (column, line) for cv::Point2f; the angle is 7 and the scale 1.
  const cv::Mat m = cv::getRotationMatrix2D(cv::Point2f((pagec - 1) / 2.0f, (pagel - 1) / 2.0f), 7, 1);
  cv::Mat r;
  for (auto _ : st) {
    cv::warpAffine(a, r, m, a.size(), cv::INTER_LINEAR, cv::BORDER_CONSTANT);
    benchmark::DoNotOptimize(r.data);
  }
}
BENCHMARK(BM_OpenCVWarpAffine7)->Unit(benchmark::kMillisecond);

void BM_OpenCVResizeArea0379(benchmark::State& st) {
  cv::setNumThreads(1);
  cv::Mat a;
  comomat(pagina()).convertTo(a, CV_32F, 1 / 255.0);
  // cv::Size takes width first: 1933 columns by 2501 lines, the same sizes as BM_ResizeShrink0379.
  const cv::Size s(int(floor(pagec * 0.379 + 0.5)), int(floor(pagel * 0.379 + 0.5)));
  cv::Mat r;
  for (auto _ : st) {
    cv::resize(a, r, s, 0, 0, cv::INTER_AREA);
    benchmark::DoNotOptimize(r.data);
  }
}
BENCHMARK(BM_OpenCVResizeArea0379)->Unit(benchmark::kMillisecond);

void BM_OpenCVResizeLinear15(benchmark::State& st) {
  cv::setNumThreads(1);
  cv::Mat a;
  // The same 3300 x 2550 texture as meiapagina(), built here before the loop.
  comomat(textura(pagel / 2, pagec / 2)).convertTo(a, CV_32F, 1 / 255.0);
  cv::Mat r;
  for (auto _ : st) {
    cv::resize(a, r, cv::Size(pagec / 2 * 3 / 2, pagel / 2 * 3 / 2), 0, 0, cv::INTER_LINEAR);
    benchmark::DoNotOptimize(r.data);
  }
}
BENCHMARK(BM_OpenCVResizeLinear15)->Unit(benchmark::kMillisecond);

void BM_OpenCVDctBlocks8(benchmark::State& st) {
  cv::setNumThreads(1);
  cv::Mat a;
  comomat(pagina()).convertTo(a, CV_32F, 1 / 255.0);
  // One 8 x 8 block and one result are reused across all blocks.
  cv::Mat out(pagel, pagec, CV_32F), b(8, 8, CV_32F), r;
  for (auto _ : st) {
    for (int l = 0; l + 8 <= pagel; l += 8)
      for (int c = 0; c + 8 <= pagec; c += 8) {
        a(cv::Rect(c, l, 8, 8)).copyTo(b);
        cv::dct(b, r);
        r.copyTo(out(cv::Rect(c, l, 8, 8)));
      }
    benchmark::DoNotOptimize(out.data);
  }
}
BENCHMARK(BM_OpenCVDctBlocks8)->Unit(benchmark::kMillisecond);

void BM_OpenCVMedianBlur(benchmark::State& st) {
  cv::setNumThreads(1);
  const cv::Mat a = comomat(quadrado());
  cv::Mat r;
  for (auto _ : st) {
    cv::medianBlur(a, r, int(st.range(0)));
    benchmark::DoNotOptimize(r.data);
  }
}
BENCHMARK(BM_OpenCVMedianBlur)->Arg(3)->Arg(5)->Unit(benchmark::kMillisecond);

void BM_OpenCVFilter2D64(benchmark::State& st) {
  cv::setNumThreads(1);
  cv::Mat a;
  comomat(quadrado()).convertTo(a, CV_64F);
  // The four-neighbour Laplacian scaled by 1/4 (its weights sum to 0), run in double on the square
  // image as the nearest match for BM_DiffStep.
  const cv::Mat k = (cv::Mat_<double>(3, 3) << 0, 0.25, 0, 0.25, -1, 0.25, 0, 0.25, 0);
  // Sized before timing, as the destination in BM_DiffStep is.
  cv::Mat r(a.size(), CV_64F);
  for (auto _ : st) {
    cv::filter2D(a, r, CV_64F, k);
    benchmark::DoNotOptimize(r.data);
  }
}
BENCHMARK(BM_OpenCVFilter2D64)->Unit(benchmark::kMillisecond);
#endif

}  // namespace

BENCHMARK_MAIN();
