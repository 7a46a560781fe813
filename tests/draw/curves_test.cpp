/*
 * Checks the angle and B-spline helpers. The pseudo-angles must order points as the true angle
 * does. Also checked: the spherical conversions, closed-contour differences, B-spline kernels and
 * their derivatives, and evaluation modes. Edge cases cover NaN parameters and very long control
 * lists. When SciPy is installed, a generated Python script gives reference curves, derivatives
 * and angles, and the same sequence of values is read back in order.
 */
#include "draw/curves.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tests/testutil.h"

namespace {

const double pi = 3.141592653589793;

TEST(Curves, PseudoAngles) {
  // Eight directions 45 degrees apart: pseudoang4 rises 0.5 per step (0 to 3.5) and pseudoang8
  // rises 1 per step. Scaling by 3 leaves both unchanged.
  const double xs[] = {1, 1, 0, -1, -1, -1, 0, 1}, ys[] = {0, 1, 1, 1, 0, -1, -1, -1};
  for (int k = 0; k < 8; k++) {
    EXPECT_DOUBLE_EQ(pseudoang4(PONTO2(xs[k], ys[k])), 0.5 * k);
    EXPECT_DOUBLE_EQ(pseudoang8(PONTO2(3 * xs[k], 3 * ys[k])), k);
  }
  // pseudoang4 gives 0 for the origin, while pseudoang8 rejects even a tiny nonzero vector.
  EXPECT_EQ(pseudoang4(PONTO2(0, 0)), 0);
  EXPECT_EXIT(pseudoang8(PONTO2(0, 1e-21)), testing::ExitedWithCode(1), "^Erro: Vetor nulo \n$");
  // Both order directions as the angle does.
  std::mt19937 rng(3);
  std::normal_distribution<double> nd;
  std::vector<PONTO2> v(500);
  for (auto& p : v) p = PONTO2(nd(rng), nd(rng));
  // Returns a copy of v sorted by the key f, so the three orders can be compared point by point.
  auto sorted = [&](auto f) {
    std::vector<PONTO2> w = v;
    std::sort(w.begin(), w.end(), [&](const PONTO2& a, const PONTO2& b) { return f(a) < f(b); });
    return w;
  };
  const auto byangle = sorted(angle2pi), by4 = sorted(pseudoang4), by8 = sorted(pseudoang8);
  for (size_t i = 0; i < v.size(); i++) {
    // Equal x at every position shows the three keys order the 500 points alike.
    EXPECT_EQ(byangle[i].x, by4[i].x);
    EXPECT_EQ(byangle[i].x, by8[i].x);
  }
}

// An infinite coordinate used to fall through every case.
TEST(Curves, PseudoAng4InfiniteIsNaN) {
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_TRUE(std::isnan(pseudoang4(PONTO2(inf, 1))));
  EXPECT_TRUE(std::isnan(pseudoang4(PONTO2(-3, -inf))));
}

TEST(Curves, AnglesAndSpherical) {
  // angle2pi lies in [0, 2pi): straight down is 3pi/2.
  EXPECT_DOUBLE_EQ(angle2pi(PONTO2(0, -1)), 3 * pi / 2);
  EXPECT_EQ(angle2pi(PONTO2(1, 0)), 0);
  // The expected values put the azimuth of (1, 0, 0) at pi and its polar angle at pi/2.
  const PONTO3 s = cart2sph3(PONTO3(1, 0, 0));
  EXPECT_DOUBLE_EQ(s.v[0], 1);
  EXPECT_DOUBLE_EQ(s.v[1], pi);
  EXPECT_DOUBLE_EQ(s.v[2], pi / 2);
  const PONTO3 z = cart2sph3(PONTO3(0, 0, 0));
  EXPECT_EQ(z.v[0] + z.v[1] + z.v[2], 0);
  const PONTO3 w = cart2sph3(PONTO3(0, -2, 0));  // azimuth 3pi/2 + pi
  EXPECT_DOUBLE_EQ(w.v[1], 2.5 * pi);
  // The radius is sqrt(9 + 16) = 5, and the last two entries are acos(3/5) and acos(4/5).
  const PONTO4 q = cart2sph4(PONTO4(0, 0, 3, 4));
  EXPECT_DOUBLE_EQ(q.v[0], 5);
  EXPECT_DOUBLE_EQ(q.v[1], pi);
  EXPECT_DOUBLE_EQ(q.v[2], std::acos(0.6));
  EXPECT_DOUBLE_EQ(q.v[3], std::acos(0.8));
  const PONTO4 d = pseudoang4d(PONTO4(2, 1, 3, 4));
  // The first entry is the sum 2 + 1 + 3 + 4.
  EXPECT_DOUBLE_EQ(d.v[0], 10);
  EXPECT_DOUBLE_EQ(d.v[1], 1.0 / 3);
  EXPECT_DOUBLE_EQ(d.v[2], 0.7);
  EXPECT_DOUBLE_EQ(d.v[3], 0.6);
  const PONTO4 d0 = pseudoang4d(PONTO4(0, 0, 0, 0));
  EXPECT_EQ(d0.v[0] + d0.v[1] + d0.v[2] + d0.v[3], 0);
}

TEST(Curves, ContourDifferencesAndShapes) {
  VETOR<PONTO2> sq(4, PONTO2(0, 0), PONTO2(1, 0), PONTO2(1, 1), PONTO2(0, 1));
  const VETOR<PONTO2> d1 = diff1(sq), d2 = diff2(sq);
  // The contour is treated as closed: point 0's neighbours are points 1 and 3.
  EXPECT_EQ(d1(0).x, 0.5);  // (p1 - p3) / 2
  EXPECT_EQ(d1(0).y, -0.5);
  EXPECT_EQ(d2(0).x, 1);  // p1 - 2 p0 + p3
  EXPECT_EQ(d2(0).y, 1);
  EXPECT_EQ(diff1(VETOR<PONTO2>()).n(), 0);
  VETOR<PONTO2> s(7);
  // Values become points (index, value), and s shrinks from 7 to 3 elements.
  vet2shape(VETOR<double>(3, 5.0, 6.0, 7.0), s);
  ASSERT_EQ(s.n(), 3);
  EXPECT_EQ(s(2).x, 2);
  EXPECT_EQ(s(2).y, 7);
}

TEST(Curves, Kernels) {
  // Cubic B-spline: 2/3 at 0, 1/6 at ±1, 0 from ±2 outward. The quadratic peaks at 0.75, the
  // linear hat gives 0.5 at 0.5, and degree 3 matches bs3 on either side.
  EXPECT_DOUBLE_EQ(bs3(0), 2.0 / 3);
  EXPECT_DOUBLE_EQ(bs3(1), 1.0 / 6);
  EXPECT_EQ(bs3(2), 0);
  EXPECT_DOUBLE_EQ(bs(0, 2), 0.75);
  EXPECT_DOUBLE_EQ(bs(0.5, 1), 0.5);
  EXPECT_DOUBLE_EQ(bs(-1.2, 3), bs3(1.2));
  // Derivatives against central differences.
  for (double x = -2.5; x <= 2.5; x += 0.0625) {
    // The 0.0625 steps hit the knots 0, ±1 and ±2 exactly; those points are skipped.
    if (std::fabs(std::fabs(x) - 1) < 1e-9 || std::fabs(std::fabs(x) - 2) < 1e-9 || x == 0) continue;
    EXPECT_NEAR(dbs3(x), (bs3(x + 1e-6) - bs3(x - 1e-6)) / 2e-6, 1e-6) << x;
    EXPECT_NEAR(d2bs3(x), (dbs3(x + 1e-6) - dbs3(x - 1e-6)) / 2e-6, 1e-6) << x;
  }
  // Only degrees 1, 2 and 3 are accepted, also through bspointg.
  EXPECT_EXIT(bs(0, 4), testing::ExitedWithCode(1), "^Erro: bs grau deve ser 1, 2 ou 3 \n$");
  VETOR<PONTO2> c(4, PONTO2(0, 0), PONTO2(1, 2), PONTO2(3, 3), PONTO2(4, 0));
  EXPECT_EXIT(bspointg(c, 0.5, 0, 'n'), testing::ExitedWithCode(1), "^Erro: bs grau deve ser 1, 2 ou 3 \n$");
}

TEST(Curves, CurveEndsAndModes) {
  VETOR<PONTO2> c(4, PONTO2(0, 0), PONTO2(1, 2), PONTO2(3, 3), PONTO2(4, 0));
  // With four points, t = 0 gives (p0 + 4 p1 + p2) / 6 and t = 1 gives (p1 + 4 p2 + p3) / 6.
  const PONTO2 a = bspoint(c, 0, 'n'), b = bspoint(c, 1, 'n');
  EXPECT_DOUBLE_EQ(a.x, (0 + 4 * 1 + 3) / 6.0);
  EXPECT_DOUBLE_EQ(a.y, (0 + 4 * 2 + 3) / 6.0);
  EXPECT_DOUBLE_EQ(b.x, (1 + 4 * 3 + 4) / 6.0);
  EXPECT_DOUBLE_EQ(b.y, (2 + 4 * 3 + 0) / 6.0);
  // Mode 'n' clamps t into [0, 1], while 'r' wraps it: 1.25 acts as 0.25 and -0.25 as 0.75.
  EXPECT_EQ(bspoint(c, 1.5, 'n').x, b.x);
  EXPECT_EQ(bspoint(c, -3, 'n').x, a.x);
  EXPECT_DOUBLE_EQ(bspoint(c, 1.25, 'r').y, bspoint(c, 0.25, 'n').y);
  EXPECT_DOUBLE_EQ(bspoint(c, -0.25, 'r').y, bspoint(c, 0.75, 'n').y);
  // Only 'n' and 'r' are valid modes for these functions, so 'c' is fatal too.
  EXPECT_EXIT(bspoint(c, 0.5, 'x'), testing::ExitedWithCode(1), "^Erro: modo invalido \n$");
  EXPECT_EXIT(bsdiff1(c, 0.5, 'c'), testing::ExitedWithCode(1), "^Erro: modo invalido \n$");
  // Too few points: terms outside are left out.
  VETOR<PONTO2> two(2, PONTO2(1, 1), PONTO2(2, 2));
  // Two points still give a finite point, and no points give the origin.
  EXPECT_TRUE(std::isfinite(bspoint(two, 0.3, 'n').x));
  EXPECT_EQ(bspoint(VETOR<PONTO2>(), 0.3, 'n').x, 0);
}

// The B-spline index from a NaN parameter goes through the saturating
// conversion (undefined before): neither clamping nor wrapping changes NaN,
// floor(NaN) saturates to k = 0, and every basis weight of a NaN argument is
// 0. With finite control points each function gives (0, 0); an infinite
// control point among j = k - 1 .. k + 2 (here point 1) turns its 0 weight
// into NaN, which shows the terms about k = 0 are the ones summed.
TEST(Curves, NaNParameterIndexIsSaturated) {
  VETOR<PONTO2> c(5, PONTO2(0, 0), PONTO2(1, 2), PONTO2(3, 3), PONTO2(4, 0), PONTO2(5, 5));
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (char m : {'n', 'r'}) {
    const PONTO2 r[] = {bspoint(c, nan, m),       bsdiff1(c, nan, m),       bsdiff2(c, nan, m),
                        bspointg(c, nan, 1, m),   bspointg(c, nan, 2, m),   bspointg(c, nan, 3, m)};
    for (const PONTO2& p : r) {
      EXPECT_EQ(p.x, 0.0) << m;
      EXPECT_EQ(p.y, 0.0) << m;
    }
  }
  VETOR<PONTO2> inf = c;
  inf(1) = PONTO2(std::numeric_limits<double>::infinity(), 1);
  VETOR<PONTO2> far = c;  // beyond every saturated term
  far(4) = PONTO2(std::numeric_limits<double>::infinity(), 1);
  for (char m : {'n', 'r'}) {
    EXPECT_TRUE(std::isnan(bspoint(inf, nan, m).x)) << m;
    EXPECT_TRUE(std::isnan(bsdiff1(inf, nan, m).x)) << m;
    EXPECT_TRUE(std::isnan(bspointg(inf, nan, 2, m).x)) << m;
    EXPECT_EQ(bspoint(far, nan, m).x, 0.0) << m;
    EXPECT_EQ(bspointg(far, nan, 3, m).x, 0.0) << m;
  }
}

// (n - 3)^2 in double: it overflowed int32 from n = 46,344.
TEST(Curves, BsDiff2LargeNNoOverflow) {
  // 50000 is above 46,344, the first n whose square exceeds the int32 range.
  const int n = 50000;
  VETOR<PONTO2> c(n);
  // x = j^2 has second difference 2 per index. The index runs n - 3 per unit of t, so d2x/dt2 = 2
  // (n - 3)^2 and y's is 0.
  for (int j = 0; j < n; j++) c(j) = PONTO2(double(j) * j, j);  // quadratic: d2/du2 = 2
  const PONTO2 d = bsdiff2(c, 0.5, 'n');
  const double want = 2.0 * (n - 3.0) * (n - 3.0);
  EXPECT_NEAR(d.x / want, 1.0, 1e-9);
  EXPECT_NEAR(d.y, 0.0, 1e-3);
}

// Curves equal SciPy's BSpline on the matching knots (degree 3: -2 .. n+1,
// degree 2: half-integers, degree 1: integers); angles equal NumPy's.
TEST(Curves, AgreeWithSciPy) {
  // The test is skipped when python3 cannot import SciPy.
  if (runshell("/usr/bin/python3 -c 'import scipy.interpolate' >/dev/null 2>&1") != 0) GTEST_SKIP() << "no SciPy";
  const std::string dir = scratchdir();
  std::mt19937 rng(12);
  std::uniform_real_distribution<double> u(-5, 5);
  const int n = 9;
  VETOR<PONTO2> c(n);
  std::ostringstream py;
  // 17 significant digits let each double reach Python unchanged.
  py.precision(17);
  py << "import numpy as np\nfrom scipy.interpolate import BSpline\nc=np.array([";
  for (int j = 0; j < n; j++) {
    c(j) = PONTO2(u(rng), u(rng));
    py << "[" << c(j).x << "," << c(j).y << "],";
  }
  const std::vector<double> ts = {0, 0.03, 0.21, 0.5, 0.77, 0.999, 1};
  py << "])\nn=" << n << "\nts=[";
  for (double t : ts) py << t << ",";
  py << "]\n"
        "def emit(v): print(' '.join(repr(float(x)) for x in v))\n"
        "s3=BSpline(np.arange(-2.0,n+2),c,3)\n"
        "s2=BSpline(np.arange(-1.5,n+1),c,2)\n"
        "s1=BSpline(np.arange(-1.0,n+1),c,1)\n"
        "for t in ts:\n"
        "  u=t*(n-3)+1\n"
        "  emit(s3(u)); emit(s3.derivative(1)(u)*(n-3)); emit(s3.derivative(2)(u)*(n-3)**2)\n"
        "  emit(s2(u)); emit(s1(t*(n-1)))\n"
        "for x,y in [(1,2),(-3,0.5),(0,-1),(-1e-3,-4),(2,-7)]:\n"
        "  emit([np.arctan2(y,x)%(2*np.pi)])\n";
  writefile(dir + "/b.py", py.str());
  ASSERT_EQ(runshell("/usr/bin/python3 " + dir + "/b.py > " + dir + "/out.txt"), 0);
  std::istringstream in(readfile(dir + "/out.txt"));
  // Reads the next x, y pair of the script's output. The calls below must follow its emit order:
  // s3, first and second derivatives, s2, then s1 for each t, then the five angles.
  auto near = [&](const PONTO2& p) {
    double x, y;
    in >> x >> y;
    EXPECT_NEAR(p.x, x, 1e-9);
    EXPECT_NEAR(p.y, y, 1e-9);
  };
  for (double t : ts) {
    near(bspoint(c, t, 'n'));
    near(bsdiff1(c, t, 'n'));
    near(bsdiff2(c, t, 'n'));
    near(bspointg(c, t, 2, 'n'));
    near(bspointg(c, t, 1, 'n'));
    // Degree 3 through bspointg gives the same curve as bspoint.
    const PONTO2 g3 = bspointg(c, t, 3, 'n'), p3 = bspoint(c, t, 'n');
    EXPECT_DOUBLE_EQ(g3.x, p3.x);
  }
  for (auto p : {PONTO2(1, 2), PONTO2(-3, 0.5), PONTO2(0, -1), PONTO2(-1e-3, -4), PONTO2(2, -7)}) {
    double a;
    in >> a;
    // The reference takes arctan2 modulo 2pi, the same [0, 2pi) range.
    EXPECT_NEAR(angle2pi(p), a, 1e-15);
  }
}

}  // namespace
