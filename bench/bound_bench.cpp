// A lower bound for verify's time on a scan: read the scan with the library
// as verify does (a raw PGM mapped from its file), one 3 x 3 box mean
// (OpenCV's when it is linked, else the library's), and the 2048 x 2048
// complex transforms of the correlations with FFTW (double precision, one thread, plans made once
// before the clock starts). Five transforms are one synchronisation try
// (auto-correlation: two forward and one inverse; cross-correlation: one
// forward and one inverse, the pattern's spectrum kept); each further try
// adds two. Prints the total in seconds, as processor time (user and
// system) and as wall time.
//
//   bound_bench scan.pgm [transforms [wisdom]]   (default 5; 11 for four tries)
//
// The optional FFTW wisdom file spares the planning on later runs.
#include <time.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "image/formats/formats.h"
#include "process/filters.h"

#if __has_include(<opencv2/imgproc.hpp>)
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#define HAVE_OPENCV 1
#endif

#if __has_include(<fftw3.h>)
#include <fftw3.h>

int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: bound_bench scan [transforms]\n");
    return 2;
  }
  const int ntr = argc > 2 ? atoi(argv[2]) : 5;
  const int n = 2048;
  const char* sabedoria = argc > 3 ? argv[3] : nullptr;
  if (sabedoria) fftw_import_wisdom_from_filename(sabedoria);
  fftw_complex* d = fftw_alloc_complex(size_t(n) * n);
  if (!d) return 1;
  const fftw_plan ida = fftw_plan_dft_2d(n, n, d, d, FFTW_FORWARD, FFTW_MEASURE);
  const fftw_plan volta = fftw_plan_dft_2d(n, n, d, d, FFTW_BACKWARD, FFTW_MEASURE);
  if (sabedoria) fftw_export_wisdom_to_filename(sabedoria);

  auto cpu = [] {
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
  };
  using relogio = std::chrono::steady_clock;
  const double c0 = cpu();
  const relogio::time_point t0 = relogio::now();
  IMGGRY scan;
  readmapped(scan, argv[1]);
  const relogio::time_point t1 = relogio::now();
#ifdef HAVE_OPENCV
  cv::setNumThreads(1);
  const cv::Mat ent(scan.nl, scan.nc, CV_8U, scan.buf);
  IMGGRY m(scan.nl, scan.nc);
  cv::Mat sai(m.nl, m.nc, CV_8U, m.buf);
  cv::blur(ent, sai, cv::Size(3, 3));
#else
  IMGGRY m = boxmean(std::move(scan), 3, 3, 's', 'e');
#endif
  const relogio::time_point t2 = relogio::now();
  // The transforms' input: the top-left block of the mean image.
  for (int i = 0; i < n; i++)
    for (int j = 0; j < n; j++) {
      d[size_t(i) * n + j][0] = i < m.nl && j < m.nc ? m.lin[i][j] / 255.0 : 0.0;
      d[size_t(i) * n + j][1] = 0.0;
    }
  for (int k = 0; k < ntr; k++) fftw_execute(k % 2 == 0 ? ida : volta);
  const relogio::time_point t3 = relogio::now();
  const double c3 = cpu();

  double eco = 0;  // keeps the transforms' results alive
  for (size_t i = 0; i < size_t(n) * n; i += 4097) eco += d[i][0];
  auto s = [](relogio::duration x) { return std::chrono::duration<double>(x).count(); };
  printf("read %.4f  boxmean %.4f  %d transforms %.4f  (%g)\n", s(t1 - t0), s(t2 - t1), ntr, s(t3 - t2), eco);
  printf("cpu %.4f\n", c3 - c0);
  printf("total %.4f\n", s(t3 - t0));
  fftw_destroy_plan(ida);
  fftw_destroy_plan(volta);
  fftw_free(d);
  return 0;
}

#else
int main() {
  fprintf(stderr, "bound_bench: built without FFTW\n");
  return 1;
}
#endif
