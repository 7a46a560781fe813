// Drawing on a 6600 x 5100 page: 200,000 one-pixel lines into IMGGRY and
// 2,000 filled polygons into IMGGRY and IMGBIN, side by side with OpenCV's
// cv::line and cv::fillPoly on 8-bit pixels, one thread, when its headers are
// available.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "draw/pens.h"
#include "draw/polyfill.h"

#if __has_include(<opencv2/imgproc.hpp>)
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
// Gates the OpenCV benchmarks further down; without its headers only the library's three drawing
// benchmarks are built.
#define HAVE_OPENCV 1
#endif

namespace {

constexpr int pagel = 6600, pagec = 5100;

// A segment from (l1, c1) to (l2, c2) in line, column order; cv::Point takes column first, so
// BM_CvLines swaps the pair.
struct Seg {
  int l1, c1, l2, c2;
};

// Lines of up to 200 pixels along each axis, anywhere on the page.
const std::vector<Seg>& segs() {
  // Built once on first use with a fixed seed, so every run and both the library and OpenCV
  // benchmarks draw the same 200,000 segments.
  static std::vector<Seg> s = [] {
    std::vector<Seg> v(200000);
    std::mt19937 g(7);
    std::uniform_int_distribution<int> ul(0, pagel - 1), uc(0, pagec - 1), ud(-200, 200);
    for (auto& x : v) {
      x.l1 = ul(g);
      x.c1 = uc(g);
      // Clamping keeps each end on the page, so segments near an edge come out shorter: l1 = 6590
      // with an offset of +150 gives l2 = 6599.
      x.l2 = std::clamp(x.l1 + ud(g), 0, pagel - 1);
      x.c2 = std::clamp(x.c1 + ud(g), 0, pagec - 1);
    }
    return v;
  }();
  return s;
}

// Star-shaped polygons of 3 to 30 vertices and radius 20 to 500.
const std::vector<VETOR<PONTOI2>>& polys() {
  static std::vector<VETOR<PONTOI2>> s = [] {
    std::vector<VETOR<PONTOI2>> v;
    std::mt19937 g(9);
    std::uniform_real_distribution<double> u(0, 1);
    for (int k = 0; k < 2000; k++) {
      // g() % 28 is 0 to 27, so n runs from 3 to 30.
      const int n = 3 + int(g() % 28);
      // The centre lies at least r from every edge: with r = 500, l0 falls in [500, 6100] and c0
      // in [500, 4600], so no vertex leaves the page.
      const double r = 20 + 480 * u(g), l0 = r + (pagel - 2 * r) * u(g), c0 = r + (pagec - 2 * r) * u(g);
      std::vector<double> a(size_t(n), 0.0);
      for (auto& x : a) x = 6.283185307179586 * u(g);
      // Sorted angles put the vertices in order round the centre, each at 0.3r to r from it, which
      // keeps the outline from crossing itself.
      std::sort(a.begin(), a.end());
      VETOR<PONTOI2> p(n);
      for (int i = 0; i < n; i++) {
        const double q = r * (0.3 + 0.7 * u(g));
        // sin goes to the line and cos to the column; the int conversion truncates toward zero.
        p(i) = PONTOI2(int(l0 + q * std::sin(a[size_t(i)])), int(c0 + q * std::cos(a[size_t(i)])));
      }
      v.push_back(p);
    }
    return v;
  }();
  return s;
}

void BM_LinesGry(benchmark::State& st) {
  // Allocated outside the loop so only drawing is timed; each iteration draws again over the
  // previous one's lines.
  IMGGRY a(pagel, pagec, 0);
  const auto& v = segs();
  for (auto _ : st) {
    for (const Seg& s : v) line(a, s.l1, s.c1, s.l2, s.c2, 255, 1);
    // Keeps the compiler from dropping the pixel writes, which nothing reads.
    benchmark::ClobberMemory();
  }
  // One item per segment, so the reported rate is lines per second, comparable with BM_CvLines.
  st.SetItemsProcessed(int64_t(st.iterations()) * int64_t(v.size()));
}
BENCHMARK(BM_LinesGry)->Unit(benchmark::kMillisecond);

void BM_PolysGry(benchmark::State& st) {
  IMGGRY a(pagel, pagec, 0);
  const auto& v = polys();
  for (auto _ : st) {
    for (const auto& p : v) fillpoly(a, p, 255);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PolysGry)->Unit(benchmark::kMillisecond);

void BM_PolysBin(benchmark::State& st) {
  // Starts all true and the polygons are filled with false, the opposite value.
  IMGBIN a(pagel, pagec, true);
  const auto& v = polys();
  for (auto _ : st) {
    for (const auto& p : v) fillpoly(a, p, false);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PolysBin)->Unit(benchmark::kMillisecond);

#ifdef HAVE_OPENCV
void BM_CvLines(benchmark::State& st) {
  cv::setNumThreads(1);
  cv::Mat m = cv::Mat::zeros(pagel, pagec, CV_8UC1);
  const auto& v = segs();
  for (auto _ : st) {
    for (const Seg& s : v) cv::line(m, cv::Point(s.c1, s.l1), cv::Point(s.c2, s.l2), cv::Scalar(255), 1, cv::LINE_8);
    benchmark::ClobberMemory();
  }
  st.SetItemsProcessed(int64_t(st.iterations()) * int64_t(v.size()));
}
BENCHMARK(BM_CvLines)->Unit(benchmark::kMillisecond);

void BM_CvFillPoly(benchmark::State& st) {
  cv::setNumThreads(1);
  cv::Mat m = cv::Mat::zeros(pagel, pagec, CV_8UC1);
  // The conversion to cv::Point (column, line) is done before the loop, so only cv::fillPoly is
  // timed.
  std::vector<std::vector<cv::Point>> cp;
  for (const auto& p : polys()) {
    std::vector<cv::Point> q;
    for (int i = 0; i < p.n(); i++) q.push_back(cv::Point(p(i).c, p(i).l));
    cp.push_back(q);
  }
  for (auto _ : st) {
    for (const auto& q : cp) {
      const cv::Point* pts = q.data();
      const int n = int(q.size());
      // One contour per call, passed as an array of one pointer and one count, matching the
      // library's one fillpoly per polygon.
      cv::fillPoly(m, &pts, &n, 1, cv::Scalar(255), cv::LINE_8);
    }
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_CvFillPoly)->Unit(benchmark::kMillisecond);
#endif

}  // namespace

BENCHMARK_MAIN();
