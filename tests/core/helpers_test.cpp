/*
 * Tests the calendar routines against the C library's UTC conversions, the Gaussian functions
 * against closed forms, finite differences and unit mass, the polar conversions, and kmenor
 * against std::nth_element. The local helpers build dates, turn them into seconds with timegm and
 * back with gmtime_r, and compare or print them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <random>
#include <vector>

#include "core/calendar.h"
#include "core/gauss.h"
#include "core/polar.h"
#include "core/selection.h"

namespace {

DATAHORA dh(int a, int me, int d, int h = 0, int mi = 0, int s = 0) { return DATAHORA{a, me, d, h, mi, s}; }

// timegm reads the fields as UTC, so every day has 86400 seconds, and it normalises out-of-range
// fields, e.g. 2001-02-29 into 2001-03-01.
time_t totime(const DATAHORA& d) {
  struct tm t = {};
  t.tm_year = d.ano - 1900;
  t.tm_mon = d.mes - 1;
  t.tm_mday = d.dia;
  t.tm_hour = d.hora;
  t.tm_min = d.minuto;
  t.tm_sec = d.segundo;
  return timegm(&t);
}

DATAHORA fromtime(time_t t) {
  struct tm r;
  gmtime_r(&t, &r);
  return dh(r.tm_year + 1900, r.tm_mon + 1, r.tm_mday, r.tm_hour, r.tm_min, r.tm_sec);
}

bool same(const DATAHORA& a, const DATAHORA& b) {
  return a.ano == b.ano && a.mes == b.mes && a.dia == b.dia && a.hora == b.hora && a.minuto == b.minuto &&
         a.segundo == b.segundo;
}

std::string str(const DATAHORA& d) {
  char b[80];
  snprintf(b, sizeof b, "%d-%d-%d %d:%d:%d", d.ano, d.mes, d.dia, d.hora, d.minuto, d.segundo);
  return b;
}

}  // namespace

TEST(Calendario, MonthsAndLeapYearsAgreeWithLibc) {
  EXPECT_TRUE(bissexto(2000));
  EXPECT_FALSE(bissexto(1900));
  EXPECT_TRUE(bissexto(2004));
  EXPECT_FALSE(bissexto(2001));
  for (int a = 1900; a <= 3000; a++)
    for (int m = 1; m <= 12; m++) {
      DATAHORA d = dh(a, m, 1), next = m == 12 ? dh(a + 1, 1, 1) : dh(a, m + 1, 1);
      // Days in the month are the seconds between the first of this month and the first of the
      // next, divided by 86400.
      ASSERT_EQ(diasmes(d), long(totime(next) - totime(d)) / 86400) << a << "-" << m;
    }
  EXPECT_EQ(diasmes(dh(2000, 2, 1)), 29);
  EXPECT_EQ(diasmes(dh(1900, 2, 1)), 28);
  // Months outside 1..12 end the process through fatalError.
  EXPECT_EXIT(diasmes(dh(2000, 0, 1)), testing::ExitedWithCode(1), "^Erro: Mes inexistente \n$");
  EXPECT_EXIT(diasmes(dh(2000, 13, 1)), testing::ExitedWithCode(1), "^Erro: Mes inexistente \n$");
  EXPECT_EXIT(proxdia(dh(2000, 13, 1)), testing::ExitedWithCode(1), "^Erro: Mes inexistente \n$");
}

TEST(Calendario, NextDayAndValidity) {
  struct { DATAHORA d, want; } nd[] = {
      {dh(2000, 2, 28, 1, 2, 3), dh(2000, 2, 29, 1, 2, 3)},
      {dh(2000, 2, 29), dh(2000, 3, 1)},
      {dh(1999, 12, 31), dh(2000, 1, 1)},
      {dh(1900, 2, 28), dh(1900, 3, 1)}};
  for (auto& k : nd) EXPECT_TRUE(same(proxdia(k.d), k.want)) << str(k.d);

  struct { DATAHORA d; bool ok; } dv[] = {
      {dh(1899, 12, 31), false}, {dh(3001, 1, 1), false}, {dh(3000, 12, 31, 23, 59, 59), true},
      {dh(1900, 1, 1), true},    {dh(2001, 2, 29), false}, {dh(2000, 2, 29), true},
      {dh(2000, 1, 1, 0, 0, 60), false}, {dh(2000, 1, 1, -1, 0, 0), false}, {dh(2000, 1, 0), false},
      {dh(2000, 0, 1), false},   {dh(2000, 13, 1), false}, {dh(2000, 1, 1, 0, -1, 0), false},
      {dh(2000, 1, 1, 24, 0, 0), false}, {dh(-5, 1, 1), false}};
  for (auto& k : dv) EXPECT_EQ(datavalida(k.d), k.ok) << str(k.d);

  // Random dates over the whole range against the C library.
  std::mt19937 g(4242);
  // Each range runs one step past the valid values on both sides, and the seconds reuse the minute
  // range, so invalid fields come up often.
  std::uniform_int_distribution<int> ya(1890, 3010), mo(-1, 14), da(-1, 32), ho(-1, 25), mi(-1, 61);
  for (int i = 0; i < 20000; i++) {
    DATAHORA d = dh(ya(g), mo(g), da(g), ho(g), mi(g), mi(g));
    bool fields = d.ano >= 1900 && d.ano <= 3000 && d.mes >= 1 && d.mes <= 12 && d.dia >= 1 && d.hora >= 0 &&
                  d.hora <= 23 && d.minuto >= 0 && d.minuto <= 59 && d.segundo >= 0 && d.segundo <= 59;
    // A date is expected valid when its fields are in range and the round trip through timegm and
    // gmtime_r gives them back unchanged, which rejects days past the month's end.
    bool want = fields && same(fromtime(totime(d)), d);
    ASSERT_EQ(datavalida(d), want) << str(d);
    if (want) {
      // The next day must equal adding 86400 seconds, with the time of day kept.
      ASSERT_TRUE(same(proxdia(d), fromtime(totime(d) + 86400))) << str(d);
    }
  }
}

TEST(Calendario, NormdataAgainstLibc) {
  EXPECT_TRUE(same(normdata(dh(1999, 12, 31, 23, 59, 59), 1), dh(2000, 1, 1)));
  EXPECT_TRUE(same(normdata(dh(2004, 2, 28, 5, 6, 7), 86400), dh(2004, 2, 29, 5, 6, 7)));
  EXPECT_TRUE(same(normdata(dh(2000, 3, 1), -1), dh(2000, 3, 1, 23, 59, 59)));  // date is not moved back
  // 12:00:00 minus 3601 seconds is 10:59:59 on the same day.
  EXPECT_TRUE(same(normdata(dh(2000, 3, 1, 12, 0, 0), -3601), dh(2000, 3, 1, 10, 59, 59)));
  // The largest int offset from the first supported day must agree with the C library.
  EXPECT_TRUE(same(normdata(dh(1900, 1, 1), 2147483647), fromtime(totime(dh(1900, 1, 1)) + 2147483647)));
  // 23:00 plus an hour carries into the next day, and month 13 there ends in the fatal error.
  EXPECT_EXIT(normdata(dh(2000, 13, 1, 23, 0, 0), 3600), testing::ExitedWithCode(1), "^Erro: Mes inexistente \n$");

  std::mt19937 g(99);
  std::uniform_int_distribution<int> ya(1900, 2930), mo(1, 12), da(1, 28), ho(0, 23), mi(0, 59);
  std::uniform_int_distribution<int> sec(0, 2147483647), small(-86399, 86399 * 3);
  for (int i = 0; i < 5000; i++) {
    DATAHORA d = dh(ya(g), mo(g), da(g), ho(g), mi(g), mi(g));
    // Odd trials take any non-negative int offset, even ones an offset from just under minus one
    // day to three days.
    int s = (i % 2) ? sec(g) : small(g);
    time_t t0 = totime(d);
    DATAHORA want = fromtime(t0 + s);
    DATAHORA got = normdata(d, s);
    // A negative offset that crosses back past midnight keeps the date, so only the time of day
    // from the C library is expected.
    if (s < 0 && fromtime(t0 + s).dia != d.dia) {
      // Backwards past midnight: same time of day, date kept.
      want.ano = d.ano;
      want.mes = d.mes;
      want.dia = d.dia;
    }
    ASSERT_TRUE(same(got, want)) << str(d) << " + " << s << " gave " << str(got);
  }
}

TEST(Calendario, ImpdataAndCs2hms) {
  testing::internal::CaptureStdout();
  impdata(dh(2000, 1, 2, 3, 4, 5));
  impdata(dh(987, 11, 30, 23, 59, 0));
  fflush(stdout);
  // Fields are zero-padded, the year to four digits.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "2000-01-02 03:04:05\n0987-11-30 23:59:00\n");

  struct { int cs, h, m, s, c; } cases[] = {
      {360000 + 6000 + 100 + 1, 1, 1, 1, 1}, {-1, -1, 59, 59, 99}, {25 * 360000, 25, 0, 0, 0},
      {0, 0, 0, 0, 0}, {-360000, -1, 0, 0, 0}, {2147483647, 5965, 13, 56, 47}, {-2147483647 - 1, -5966, 46, 3, 52}};
  for (auto& k : cases) {
    int h, m, s, c;
    cs2hms(k.cs, h, m, s, c);
    EXPECT_EQ(h, k.h) << k.cs;
    EXPECT_EQ(m, k.m) << k.cs;
    EXPECT_EQ(s, k.s) << k.cs;
    EXPECT_EQ(c, k.c) << k.cs;
    // Hours may be negative while minutes, seconds and centiseconds stay non-negative, so the sum
    // rebuilds cs; e.g. -1 gives -360000 + 354000 + 5900 + 99 = -1. It is taken in 64 bits to hold
    // the int limits.
    EXPECT_EQ(int64_t(h) * 360000 + m * 6000 + s * 100 + c, k.cs);
  }
}

TEST(Gaussiana, ValuesAndDerivatives) {
  const double pi = 3.141592653589793;
  // 0.3989422804014327 is 1 / sqrt(2 pi), the one-dimensional density at its peak for s = 1.
  EXPECT_DOUBLE_EQ(gaussiana1(0, 1), 0.3989422804014327);
  EXPECT_DOUBLE_EQ(gaussiana2(0, 1), 1 / (2 * pi));
  EXPECT_DOUBLE_EQ(dgaussiana1(1, 1), -std::exp(-0.5) / std::sqrt(2 * pi));
  EXPECT_DOUBLE_EQ(lapgaussiana(0, 1), -1 / pi);
  for (double s : {0.5, 1.0, 2.7}) {
    for (double x : {-3.0, -0.7, 0.0, 1.3, 4.0}) {
      // The q variants take the squared distance and must agree bit for bit with the plain ones.
      EXPECT_EQ(gaussiana1q(x * x, s), gaussiana1(x, s));
      EXPECT_EQ(gaussiana2q(x * x, s), gaussiana2(x, s));
      EXPECT_EQ(lapgaussianaq(x * x, s), lapgaussiana(x, s));
      const double h = 1e-5;
      // Central differences with h = 1e-5 check the first derivatives.
      EXPECT_NEAR(dgaussiana1(x, s), (gaussiana1(x + h, s) - gaussiana1(x - h, s)) / (2 * h), 1e-8);
      double y = 0.4 * x + 0.3;
      auto g2 = [s](double a, double b) { return gaussiana2(std::sqrt(a * a + b * b), s); };
      EXPECT_NEAR(dgaussiana2x(x, y, s), (g2(x + h, y) - g2(x - h, y)) / (2 * h), 1e-8);
      EXPECT_NEAR(dgaussiana2y(x, y, s), (g2(x, y + h) - g2(x, y - h)) / (2 * h), 1e-8);
      const double k = 1e-3;
      // Five-point Laplacian of the radial 2-D function at step 1e-3, compared with lapgaussiana
      // at the same radius.
      double lap = (g2(x + k, y) + g2(x - k, y) + g2(x, y + k) + g2(x, y - k) - 4 * g2(x, y)) / (k * k);
      EXPECT_NEAR(lapgaussiana(std::hypot(x, y), s), lap, 1e-5);
    }
    // Unit mass.
    double m1 = 0, m2 = 0, step = s / 50;
    // Riemann sums over plus and minus 12 s; the 2-D sum takes every fourth y step and weights it
    // by four.
    for (double x = -12 * s; x <= 12 * s; x += step) {
      m1 += gaussiana1(x, s) * step;
      for (double y = -12 * s; y <= 12 * s; y += step * 4) m2 += gaussiana2(std::hypot(x, y), s) * step * step * 4;
    }
    EXPECT_NEAR(m1, 1, 1e-9);
    EXPECT_NEAR(m2, 1, 1e-6);
  }
}

TEST(Polar, Conversions) {
  PONTO2 p = cart2polar(3, 4);
  EXPECT_EQ(p.x, 5);
  EXPECT_EQ(p.y, std::atan2(4.0, 3.0));
  p = cart2polar(0, 0);
  EXPECT_EQ(p.x, 0);
  EXPECT_EQ(p.y, 0);
  // Squares of these components overflow or underflow a double, yet the modulus must still come
  // out within the tolerance.
  p = cart2polar(-3e300, 4e300);  // no overflow
  EXPECT_NEAR(p.x / 5e300, 1, 1e-15);
  p = cart2polar(3e-310, -4e-310);  // no underflow
  EXPECT_NEAR(p.x / 5e-310, 1, 1e-9);
  PONTO2 q = polar2cart(2, 0);
  EXPECT_EQ(q.x, 2);
  EXPECT_EQ(q.y, 0);
  q = polar2cart(2, 3.141592653589793 / 2);
  // At pi/2 the x part is only near zero because pi is rounded.
  EXPECT_NEAR(q.x, 0, 1e-15);
  EXPECT_EQ(q.y, 2);
}

template <class T>
static void checkKmenor(std::mt19937& g, int maxval) {
  std::uniform_int_distribution<int> val(0, maxval);
  for (int trial = 0; trial < 3000; trial++) {
    int n = 1 + trial % 40;
    VETOR<T> a(n);
    for (int i = 0; i < n; i++) a(i) = T(val(g));
    std::uniform_int_distribution<int> idx(0, n - 1);
    int l = idx(g), r = idx(g);
    if (l > r) std::swap(l, r);
    int k = std::uniform_int_distribution<int>(l, r)(g);
    std::vector<T> before(a.v, a.v + n), ref(before);
    std::nth_element(ref.begin() + l, ref.begin() + k, ref.begin() + r + 1);
    T got = kmenor(a, l, k, r);
    ASSERT_EQ(got, ref[k]) << "n " << n << " l " << l << " k " << k << " r " << r;
    EXPECT_EQ(a(k), got);
    for (int i = 0; i < n; i++) {
      if (i < l || i > r) {
        EXPECT_EQ(a(i), before[i]);  // outside the range untouched
      } else if (i < k) {
        EXPECT_LE(a(i), got);
      } else if (i > k) {
        EXPECT_GE(a(i), got);
      }
    }
    std::vector<T> after(a.v, a.v + n);
    std::sort(after.begin() + l, after.begin() + r + 1);
    std::sort(before.begin() + l, before.begin() + r + 1);
    EXPECT_EQ(after, before);  // a permutation of the range
  }
}

TEST(Kmenor, AgreesWithNthElement) {
  VETOR<double> v(5, 5.0, 1.0, 4.0, 2.0, 3.0);
  struct { int k; double want; } cases[] = {{0, 1}, {2, 3}, {4, 5}};
  for (auto& c : cases) {
    VETOR<double> w(v);
    EXPECT_EQ(kmenor(w, 0, c.k, 4), c.want);
  }
  VETOR<BYTE> b(3, BYTE(200), BYTE(100), BYTE(255));
  EXPECT_EQ(kmenor(b, 0, 0, 2), 100);
  EXPECT_EQ(kmenor(b, 0, 2, 2), 255);
  VETOR<FLT> f(4, -1.5f, 2.5f, -3.5f, 0.0f);
  EXPECT_EQ(kmenor(f, 0, 1, 3), -1.5f);

  std::mt19937 g(2024);
  checkKmenor<double>(g, 1000);
  checkKmenor<double>(g, 3);  // many equal values
  checkKmenor<FLT>(g, 10);
  checkKmenor<BYTE>(g, 255);

  // k outside l..r ends the process with the range message.
  EXPECT_EXIT(kmenor(v, 0, 5, 4), testing::ExitedWithCode(1), "^Erro: deveria ter l<=k<=r \n$");
  EXPECT_EXIT(kmenor(v, 3, 2, 4), testing::ExitedWithCode(1), "^Erro: deveria ter l<=k<=r \n$");
  // Here l <= k <= r holds, but r = 5 or l = -1 lies outside the five elements, so VETOR's index
  // check ends the process instead.
  EXPECT_EXIT(kmenor(v, 0, 5, 5), testing::ExitedWithCode(1), "Erro VETOR::operator\\(\\) - Indice invalido");
  EXPECT_EXIT(kmenor(v, -1, 0, 2), testing::ExitedWithCode(1), "Erro VETOR::operator\\(\\) - Indice invalido");
}
