// Image FFT speed, side by side with FFTW (double precision, one thread) when
// its header is available.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>

#include "process/fft.h"
#include "process/fftcorr.h"

#if __has_include(<fftw3.h>)
#include <fftw3.h>
#define HAVE_FFTW 1
#endif

namespace {

IMGCPX imagemaleatoria(int nl, int nc) {
  std::mt19937 g(7);
  std::uniform_real_distribution<float> u(-1, 1);
  IMGCPX a(nl, nc);
  for (int i = 0; i < a.n; i++) a.buf[i] = CPX(u(g), u(g));
  return a;
}

// The transform alone: the argument is a prepared copy handed over by move.
void BM_ImageFFT(benchmark::State& st) {
  const int n = int(st.range(0));
  IMGCPX a = imagemaleatoria(n, n);
  for (auto _ : st) {
    st.PauseTiming();
    IMGCPX c(a);
    st.ResumeTiming();
    IMGCPX r = fft(std::move(c));
    benchmark::DoNotOptimize(r.buf);
  }
}
BENCHMARK(BM_ImageFFT)->Arg(2048)->Unit(benchmark::kMillisecond);

// The call as written, fft(a): the by-value argument is a fresh copy.
void BM_ImageFFTCopy(benchmark::State& st) {
  const int n = int(st.range(0));
  IMGCPX a = imagemaleatoria(n, n);
  for (auto _ : st) {
    IMGCPX r = fft(a);
    benchmark::DoNotOptimize(r.buf);
  }
}
BENCHMARK(BM_ImageFFTCopy)->Arg(2048)->Unit(benchmark::kMillisecond);

void BM_ImageIFFT(benchmark::State& st) {
  const int n = int(st.range(0));
  IMGCPX a = imagemaleatoria(n, n);
  for (auto _ : st) {
    IMGCPX r = ifft(a);
    benchmark::DoNotOptimize(r.buf);
  }
}
BENCHMARK(BM_ImageIFFT)->Arg(2048)->Unit(benchmark::kMillisecond);

// A mixed length: 1536 = 2^9 x 3.
BENCHMARK(BM_ImageFFT)->Arg(1536)->Unit(benchmark::kMillisecond);

// Auto-correlation of a 1024 x 1024 image: the transforms run at 2048 x 2048.
void BM_XcorrfftAuto(benchmark::State& st) {
  const int n = int(st.range(0));
  std::mt19937 g(3);
  std::uniform_real_distribution<float> u(0, 1);
  IMGFLT a(n, n);
  for (int i = 0; i < a.n; i++) a.buf[i] = u(g);
  for (auto _ : st) {
    IMGFLT r = xcorrfft(a, a);
    benchmark::DoNotOptimize(r.buf);
  }
}
BENCHMARK(BM_XcorrfftAuto)->Arg(1024)->MinTime(2)->Unit(benchmark::kMillisecond);

// Verify's synchronisation: four images in turn against one 800 x 800 pattern
// (transforms at 2048 x 2048; the pattern's spectrum is kept between calls).
void BM_XcorrfftPattern(benchmark::State& st) {
  const int n = int(st.range(0));
  std::mt19937 g(4);
  std::uniform_real_distribution<float> u(-0.5, 0.5);
  IMGFLT s(n, n), c[4];
  for (int i = 0; i < s.n; i++) s.buf[i] = u(g);
  for (auto& x : c) {
    x = IMGFLT(n, n);
    for (int i = 0; i < x.n; i++) x.buf[i] = u(g);
  }
  for (auto _ : st)
    for (auto& x : c) {
      IMGFLT r = xcorrfft(x, s);
      benchmark::DoNotOptimize(r.buf);
    }
}
BENCHMARK(BM_XcorrfftPattern)->Arg(800)->MinTime(3)->Unit(benchmark::kMillisecond);

void BM_VectorFFT(benchmark::State& st) {
  const int n = int(st.range(0));
  std::mt19937 g(5);
  std::uniform_real_distribution<double> u(-1, 1);
  VETOR<CPXD> a(n);
  for (int i = 0; i < n; i++) a.v[i] = CPXD(u(g), u(g));
  for (auto _ : st) {
    VETOR<CPXD> r = fft(a);
    benchmark::DoNotOptimize(r.v);
  }
}
BENCHMARK(BM_VectorFFT)->Arg(2048)->Arg(1 << 16);

#ifdef HAVE_FFTW
// The same 2-D transform with FFTW: double precision, in place, one thread.
void BM_FFTW(benchmark::State& st) {
  const int n = int(st.range(0));
  fftw_complex* d = fftw_alloc_complex(size_t(n) * n);
  fftw_plan p = fftw_plan_dft_2d(n, n, d, d, FFTW_FORWARD, FFTW_MEASURE);
  std::mt19937 g(7);
  std::uniform_real_distribution<double> u(-1, 1);
  for (size_t i = 0; i < size_t(n) * n; i++) {
    d[i][0] = u(g);
    d[i][1] = u(g);
  }
  for (auto _ : st) {
    fftw_execute(p);
    benchmark::DoNotOptimize(d);
  }
  fftw_destroy_plan(p);
  fftw_free(d);
}
BENCHMARK(BM_FFTW)->Arg(2048)->Arg(1536)->Unit(benchmark::kMillisecond);
#endif

}  // namespace

BENCHMARK_MAIN();
