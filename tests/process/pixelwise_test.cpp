/*
 * Tests the pixelwise operators and normalisations of the bilevel, grey, colour, float, double and
 * complex images against per-pixel rules. For each operator the tests check pixels, `fundo`, and
 * the `lc`/`cc` origin of the result. Fatal errors are checked through death tests that match the
 * exact message. One test writes raw float32 pixels to a scratch directory, runs a NumPy script on
 * them and reads the files it writes back. Other tests check that an operator given a moved
 * temporary reuses that temporary's pixel block.
 */
#include "process/pixelwise.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/testutil.h"

namespace {

// NaN and infinity, used to check how min, max, complex arithmetic and the normalisations treat
// non-finite pixels.
const FLT fnan = std::numeric_limits<FLT>::quiet_NaN();
const FLT finf = std::numeric_limits<FLT>::infinity();

// Random bilevel image with random fill bits, fundo word and origin.
IMGBIN randbin(int nl, int nc, std::mt19937& rng) {
  IMGBIN a(nl, nc);
  // Every word gets random bits, including those past the last column, so the tests see whether
  // pixel results and comparisons depend on them.
  for (int i = 0; i < a.nw; i++) a.buf[i] = uint32_t(rng());
  a.fundo = uint32_t(rng());
  a.lc = int(rng() % 5);
  // `lc` in 0..4 and `cc` of -1 differ from the default centre, so a result that comes out centred
  // shows that the operator reset the origin.
  a.cc = -1;
  return a;
}

// Compares bit patterns, so 0.0 and -0.0 differ and a NaN can equal itself, which `==` would not
// allow.
bool samebits(FLT a, FLT b) { return memcmp(&a, &b, sizeof a) == 0; }

// POSIX regular expression that matches the text literally.
std::string literal(const std::string& s) {
  std::string r;
  for (char ch : s) {
    // Escapes regex metacharacters, since messages such as "operator||" or "operator+" would
    // otherwise act as alternation or repetition in the death-test pattern.
    if (std::string("\\^$.|?*+()[]{}").find(ch) != std::string::npos) r += '\\';
    r += ch;
  }
  return r;
}

}  // namespace

TEST(PixelBin, WordOperatorsMatchPixelRules) {
  std::mt19937 rng(1);
  // Widths around multiples of 32 (31, 32, 33, 95, 130) put the last column at, just before or
  // just after a word boundary.
  const int sizes[][2] = {{1, 1}, {3, 31}, {5, 32}, {7, 33}, {9, 95}, {2, 130}};
  struct Op {
    const char* name;
    std::function<IMGBIN(const IMGBIN&, const IMGBIN&)> f;
    std::function<bool(bool, bool)> pix;
  } ops[] = {{"^", [](const IMGBIN& a, const IMGBIN& b) { return a ^ b; }, [](bool x, bool y) { return x != y; }},
             {"&&", [](const IMGBIN& a, const IMGBIN& b) { return a && b; }, [](bool x, bool y) { return x && y; }},
             {"||", [](const IMGBIN& a, const IMGBIN& b) { return a || b; }, [](bool x, bool y) { return x || y; }}};
  for (auto& sz : sizes)
    for (auto& op : ops) {
      const IMGBIN a = randbin(sz[0], sz[1], rng), b = randbin(sz[0], sz[1], rng);
      const IMGBIN a0 = a, b0 = b;
      const IMGBIN r = op.f(a, b);
      // The result has the default centre whatever the operands' origins; for a 5 x 32 image that
      // is (2, 15).
      EXPECT_EQ(r.lc, (sz[0] - 1) / 2);
      EXPECT_EQ(r.cc, (sz[1] - 1) / 2);
      // Only bit 0 of `fundo` is compared, because `randbin` fills the whole word with random
      // bits.
      EXPECT_EQ(r.fundo & 1u, uint32_t(op.pix(a.fundo & 1u, b.fundo & 1u))) << op.name;
      for (int l = 0; l < sz[0]; l++)
        for (int c = 0; c < sz[1]; c++) ASSERT_EQ(bool(r(l, c)), op.pix(a(l, c), b(l, c))) << op.name << " " << l << "," << c;
      // `a0` and `b0` are taken before the operation so that any write to the operands' words
      // would show here; `nw` counts 32-bit words, hence the factor 4.
      EXPECT_EQ(memcmp(a.buf, a0.buf, size_t(a.nw) * 4), 0);  // operands untouched
      EXPECT_EQ(memcmp(b.buf, b0.buf, size_t(b.nw) * 4), 0);
    }
}

TEST(PixelBin, SignAndVerifyUses) {
  // A with itself: all black, fundo 0.
  std::mt19937 rng(2);
  IMGBIN a = randbin(4, 40, rng);
  // XOR of an image with itself clears every pixel and every bit of the `fundo` word.
  IMGBIN x = a ^ a;
  EXPECT_EQ(x.fundo, 0u);
  EXPECT_TRUE(x == IMGBIN(4, 40, false));
  // Points || mask: black exactly where both are black; fundo white when
  // either is white.
  IMGBIN pts(2, 3, true), mask(2, 3, true);
  pts(0, 0) = false;
  pts(1, 2) = false;
  mask(0, 0) = false;
  mask(0, 1) = false;
  pts.fundo = 0;
  mask.fundo = 1;
  // (1, 2) is black in `pts` but white in `mask`, so it comes out white; only (0, 0), black in
  // both, stays black.
  IMGBIN k = pts || mask;
  EXPECT_EQ(k.fundo & 1u, 1u);
  for (int l = 0; l < 2; l++)
    for (int c = 0; c < 3; c++) EXPECT_EQ(bool(k(l, c)), !(l == 0 && c == 0)) << l << "," << c;
  mask.fundo = 0;
  EXPECT_EQ((pts || mask).fundo & 1u, 0u);
  // The protection mask's background: (D ^ A) || (E ^ A) with D black and
  // E and A white outside comes out white.
  IMGBIN d(1, 1, true), e(1, 1, true), doc(1, 1, true);
  d.fundo = 0;
  // `e ^ doc` gives a black background and `d ^ doc` a white one, so the OR gives white.
  EXPECT_EQ(((e ^ doc) || (d ^ doc)).fundo & 1u, 1u);
}

TEST(PixelBin, NegationKeepsOrigin) {
  std::mt19937 rng(3);
  IMGBIN a = randbin(3, 37, rng);
  a.lc = 7;
  a.cc = -4;
  // Unlike the binary operators, bilevel negation keeps the operand's `lc` and `cc`.
  IMGBIN n = ~a;
  EXPECT_EQ(n.lc, 7);
  EXPECT_EQ(n.cc, -4);
  EXPECT_EQ(n.fundo & 1u, (~a.fundo) & 1u);
  for (int l = 0; l < 3; l++)
    for (int c = 0; c < 37; c++) EXPECT_EQ(bool(n(l, c)), !a(l, c));
  IMGGRY g(3, 3, BYTE(10));
  g.lc = 0;
  g.fundo = 5;
  // Grey negation maps v to 255 - v (10 to 245, `fundo` 5 to 250) but resets the origin: `lc` 0
  // becomes 1, the centre of 3 rows.
  IMGGRY ng = ~g;
  EXPECT_EQ(ng.lc, 1);
  EXPECT_EQ(ng(0, 0), 245);
  EXPECT_EQ(ng.fundo, 250);
}

TEST(PixelBin, Comparisons) {
  std::mt19937 rng(4);
  IMGBIN a = randbin(5, 45, rng);
  IMGBIN b = a;
  // `b` differs from `a` only in `fundo`, `lc` and a bit that the test treats as fill, so equality
  // must ignore all three.
  b.fundo = ~a.fundo;
  b.lc = 0;
  b.lin[2][1] ^= 1u << 5;  // fill bits only
  EXPECT_TRUE(a == b);
  EXPECT_FALSE(a != b);
  b(4, 44) = !a(4, 44);
  EXPECT_FALSE(a == b);
  EXPECT_TRUE(a != b);
  // 3 x 4 against 4 x 3: no error, just unequal.
  IMGBIN c(3, 4, true), d(4, 3, true);
  EXPECT_FALSE(c == d);
  EXPECT_TRUE(c != d);
  // Images of different sizes are neither equal nor ordered, and the comparison does not exit.
  EXPECT_FALSE(IMGBIN(3, 4, false) < d);
  // a < b: a all black and b all white.
  IMGBIN black(3, 40, false), white(3, 40, true);
  black.lin[0][1] |= 1u;  // a fill bit, not a pixel
  // Here `<` holds when `a` is black wherever `b` is not: once (2, 39) of `white` is black too, it
  // fails, and an image is never below itself.
  EXPECT_TRUE(black < white);
  EXPECT_FALSE(white < white);
  white(2, 39) = false;
  EXPECT_FALSE(black < white);
  // Two empty images compare equal.
  EXPECT_TRUE(IMGBIN(0, 0) == IMGBIN(0, 0));
}

TEST(PixelBinary, SizeMismatchIsFatal) {
  const IMGFLT f1(3, 4, 0.0f), f2(4, 3, 0.0f);
  const IMGDBL d1(3, 4, 0.0), d2(4, 3, 0.0);
  const IMGCPX c1(3, 4), c2(4, 3);
  const IMGGRY g1(3, 4, BYTE(0)), g2(4, 3, BYTE(0));
  const IMGCOR k1(3, 4, COR(0, 0, 0)), k2(4, 3, COR(0, 0, 0));
  const IMGBIN b1(3, 4, true), b2(4, 3, true);
  // Each case applies one binary operator to a 3 x 4 and a 4 x 3 image and discards the result;
  // grey addition and subtraction are the named functions `add` and `sub`.
  struct Case {
    std::string msg;
    std::function<void()> f;
  } cases[] = {
      {"Erro IMGFLT::operator+", [&] { f1 + f2; }},   {"Erro IMGFLT::operator-", [&] { f1 - f2; }},
      {"Erro IMGFLT::operator*", [&] { f1 * f2; }},   {"Erro IMGFLT::operator/", [&] { f1 / f2; }},
      {"Erro IMGFLT::operator&&", [&] { f1 && f2; }}, {"Erro IMGFLT::operator||", [&] { f1 || f2; }},
      {"Erro IMGDBL::operator+", [&] { d1 + d2; }},   {"Erro IMGDBL::operator-", [&] { d1 - d2; }},
      {"Erro IMGDBL::operator*", [&] { d1 * d2; }},   {"Erro IMGDBL::operator/", [&] { d1 / d2; }},
      {"Erro IMGCPX::operator+", [&] { c1 + c2; }},   {"Erro IMGCPX::operator-", [&] { c1 - c2; }},
      {"Erro IMGCPX::operator*", [&] { c1 * c2; }},   {"Erro IMGCPX::operator/", [&] { c1 / c2; }},
      {"Erro IMGGRY::add", [&] { add(g1, g2); }},     {"Erro IMGGRY::sub", [&] { sub(g1, g2); }},
      {"Erro IMGGRY::operator&&", [&] { g1 && g2; }}, {"Erro IMGGRY::operator||", [&] { g1 || g2; }},
      {"Erro IMGCOR::operator&&", [&] { k1 && k2; }}, {"Erro IMGCOR::operator||", [&] { k1 || k2; }},
      {"Erro IMGBIN::operator^", [&] { b1 ^ b2; }},   {"Erro IMGBIN::operator&&", [&] { b1 && b2; }},
      {"Erro IMGBIN::operator||", [&] { b1 || b2; }},
  };
  // The anchors require the whole of stderr to be the message, with the trailing space and
  // newline.
  for (auto& k : cases)
    EXPECT_EXIT(k.f(), testing::ExitedWithCode(1), "^" + literal(k.msg + " - As imagens nao tem o mesmo tamanho \n") + "$")
        << k.msg;
}

TEST(PixelFloat, ArithmeticAndFundo) {
  IMGFLT a(1, 3, 1.0, 2.0, 3.0), b(1, 3, 4.0, 0.0, -1.5);
  a.fundo = 2;
  b.fundo = 8;
  a.lc = 5;
  // `fundo` follows the same operation: 2 + 8 = 10, 2 - 8 = -6, 2 * 8 = 16, 2 / 8 = 0.25. The 1 x
  // 3 result gets centre (0, 1), and `a.lc` = 5 is dropped.
  IMGFLT s = a + b, d = a - b, p = a * b, q = a / b;
  EXPECT_EQ(s.lc, 0);
  EXPECT_EQ(s.cc, 1);
  EXPECT_EQ(s(0, 0), 5.0f);
  EXPECT_EQ(d(0, 2), 4.5f);
  EXPECT_EQ(p(0, 2), -4.5f);
  // 2 / 0 gives infinity: division has no check for zero.
  EXPECT_EQ(q(0, 1), finf);  // no guard
  EXPECT_EQ(s.fundo, 10.0f);
  EXPECT_EQ(d.fundo, -6.0f);
  EXPECT_EQ(p.fundo, 16.0f);
  EXPECT_EQ(q.fundo, 0.25f);
  // Scalars: fundo takes the same rule.
  IMGFLT z(2, 2, 1.0f);
  // `zs.fundo` of -0.5 shows that `z.fundo` starts at 0 here; the scalar is applied to it as to
  // every pixel.
  IMGFLT zs = -0.5 + z, zm = 2 * z;
  EXPECT_EQ(zs.fundo, -0.5f);
  EXPECT_EQ(zs(1, 1), 0.5f);
  z.fundo = 3;
  EXPECT_EQ((2.0 * z).fundo, 6.0f);
  EXPECT_EQ(zm(0, 1), 2.0f);
  IMGDBL y(1, 2, 1.0, 2.0);
  y.fundo = 1;
  EXPECT_EQ((0.5 + y)(0, 1), 2.5);
  EXPECT_EQ((3.0 * y).fundo, 3.0);
  IMGDBL yq = y / IMGDBL(1, 2, 4.0, 0.5);
  EXPECT_EQ(yq(0, 0), 0.25);
  EXPECT_EQ(yq(0, 1), 4.0);
}

TEST(PixelFloat, MinimumAndMaximumTakeTheRightOperandOnTies) {
  // The right pixel unless the left one is strictly smaller (greater).
  IMGFLT a(1, 4, fnan, 0.0, -0.0, 1.0), b(1, 4, 2.0, -0.0, 0.0, fnan);
  // Minimum keeps the left pixel only when it is strictly smaller, maximum only when strictly
  // greater. NaN < 2 is false, so column 0 gives 2; 0 vs -0 gives -0; 1 vs NaN gives NaN.
  IMGFLT mn = a && b, mx = a || b;
  const FLT wantmn[] = {2.0f, -0.0f, 0.0f, fnan}, wantmx[] = {2.0f, -0.0f, 0.0f, fnan};
  for (int c = 0; c < 4; c++) {
    EXPECT_TRUE(samebits(mn(0, c), wantmn[c])) << c;
    EXPECT_TRUE(samebits(mx(0, c), wantmx[c])) << c;
  }
  IMGFLT c1(1, 2, 1.0, 5.0), c2(1, 2, 3.0, 4.0);
  EXPECT_EQ((c1 && c2)(0, 1), 4.0f);
  EXPECT_EQ((c1 || c2)(0, 1), 5.0f);
  IMGGRY g1(1, 2, BYTE(1), BYTE(9)), g2(1, 2, BYTE(3), BYTE(4));
  g1.fundo = 7;
  IMGGRY gmn = g1 && g2, gmx = g1 || g2;
  EXPECT_EQ(gmn(0, 0), 1);
  EXPECT_EQ(gmn(0, 1), 4);
  EXPECT_EQ(gmx(0, 1), 9);
  // `gmn.fundo` is 0 = min(7, `g2.fundo`), and `gmx.fundo` 7 = max of the two.
  EXPECT_EQ(gmn.fundo, 0);
  EXPECT_EQ(gmx.fundo, 7);
  IMGCOR k1(1, 1, 10, 200, 30), k2(1, 1, 20, 100, 30);
  // Colour min and max work channel by channel: red 20 comes from `k2` and green 200 from `k1`.
  IMGCOR kmx = k1 || k2, kmn = k1 && k2;
  EXPECT_EQ(kmx(0, 0).r, 20);
  EXPECT_EQ(kmx(0, 0).g, 200);
  EXPECT_EQ(kmn(0, 0).r, 10);
  EXPECT_EQ(kmn(0, 0).g, 100);
}

TEST(PixelComplex, ProductAndQuotientAsStandardComplex) {
  const CPX vals[] = {CPX(1, 2), CPX(-3, 0.5f), CPX(finf, 1), CPX(fnan, finf), CPX(0, 0), CPX(1e-30f, -2e30f)};
  const int n = int(sizeof(vals) / sizeof(vals[0]));
  IMGCPX a(n, n), b(n, n);
  for (int i = 0; i < n; i++)
    for (int j = 0; j < n; j++) {
      a(i, j) = vals[i];
      b(i, j) = vals[j];
    }
  a.fundo = CPX(1, 1);
  b.fundo = CPX(0, 2);
  // Every pair of the six values, infinities and NaN included, must match `std::complex` to the
  // bit.
  const IMGCPX p = a * b, q = a / b, s = a + b, d = a - b;
  auto same = [](CPX x, CPX y) { return samebits(x.real(), y.real()) && samebits(x.imag(), y.imag()); };
  for (int i = 0; i < n; i++)
    for (int j = 0; j < n; j++) {
      EXPECT_TRUE(same(p(i, j), vals[i] * vals[j])) << i << "," << j;
      EXPECT_TRUE(same(q(i, j), vals[i] / vals[j])) << i << "," << j;
      EXPECT_TRUE(same(s(i, j), vals[i] + vals[j])) << i << "," << j;
      EXPECT_TRUE(same(d(i, j), vals[i] - vals[j])) << i << "," << j;
    }
  // `fundo` follows the product: (1 + i)(2i) = -2 + 2i.
  EXPECT_EQ(p.fundo, CPX(-2, 2));
  EXPECT_EQ(s.fundo, CPX(1, 3));
  // Scalars, in place.
  IMGCPX c(1, 1);
  c(0, 0) = CPX(1, 2);
  c.fundo = CPX(3, 4);
  c.lc = 9;
  // Scalar operations keep `lc` 9 and map `fundo` too: i * (3 + 4i) = -4 + 3i.
  IMGCPX c1 = 0.5f + c, c2 = 2.0f * c, c3 = CPX(0, 1) * c;
  EXPECT_EQ(c1(0, 0), CPX(1.5f, 2));
  EXPECT_EQ(c1.fundo, CPX(3.5f, 4));
  EXPECT_EQ(c1.lc, 9);
  EXPECT_EQ(c2(0, 0), CPX(2, 4));
  EXPECT_EQ(c2.fundo, CPX(6, 8));
  EXPECT_EQ(c3(0, 0), CPX(-2, 1));
  EXPECT_EQ(c3.fundo, CPX(-4, 3));
}

TEST(PixelComplex, PartsModulusAndAngle) {
  IMGCPX a(1, 3);
  a(0, 0) = CPX(3, 4);
  a(0, 1) = CPX(-1, 0);
  a(0, 2) = CPX(0, 0);
  a.fundo = CPX(0, -2);
  // `fundo` is mapped as well: real 0, imaginary -2, modulus 2, angle -pi/2 for 0 - 2i.
  IMGFLT re = real(a), im = imag(a), m = abs(a), ang = arg(a);
  EXPECT_EQ(re(0, 1), -1.0f);
  EXPECT_EQ(im(0, 0), 4.0f);
  EXPECT_EQ(re.fundo, 0.0f);
  EXPECT_EQ(im.fundo, -2.0f);
  EXPECT_EQ(m(0, 0), 5.0f);
  EXPECT_EQ(m(0, 2), 0.0f);
  EXPECT_EQ(m.fundo, 2.0f);
  EXPECT_EQ(ang(0, 1), FLT(M_PI));
  EXPECT_EQ(ang.fundo, FLT(-M_PI / 2));
  // Moduli of random values against the double-precision hypotenuse.
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> u(-1e3f, 1e3f);
  IMGCPX r(20, 20);
  for (int i = 0; i < r.n; i++) r.buf[i] = CPX(u(rng), u(rng));
  IMGFLT rm = abs(r);
  for (int i = 0; i < r.n; i++)
    EXPECT_FLOAT_EQ(rm.buf[i], FLT(std::hypot(double(r.buf[i].real()), double(r.buf[i].imag()))));
  // conj: fundo (0, 0), not conjugated. polar: in place, fundo kept.
  a.fundo = CPX(1, 1);
  EXPECT_EQ(conj(a).fundo, CPX(0, 0));
  EXPECT_EQ(conj(a)(0, 0), CPX(3, -4));
  a.lc = 4;
  // `polar` turns each pixel into (modulus, angle): 3 + 4i becomes (5, atan2(4, 3)), -1 becomes
  // (1, pi).
  IMGCPX pol = polar(a);
  EXPECT_EQ(pol(0, 0), CPX(5, FLT(std::atan2(4.0, 3.0))));
  EXPECT_EQ(pol(0, 1), CPX(1, FLT(M_PI)));
  EXPECT_EQ(pol.fundo, CPX(1, 1));
  EXPECT_EQ(pol.lc, 4);
}

TEST(PixelGrey, Saturation) {
  IMGGRY a(1, 3, BYTE(200), BYTE(10), 171), b(1, 3, BYTE(100), BYTE(20), 3);
  a.fundo = 250;
  b.fundo = 10;
  // Grey arithmetic saturates: 200 + 100 = 255, 10 - 20 = 0, `fundo` 250 + 10 = 255 and 250 - 10 =
  // 240.
  IMGGRY s = add(a, b), d = sub(a, b);
  EXPECT_EQ(s(0, 0), 255);
  EXPECT_EQ(s(0, 1), 30);
  EXPECT_EQ(d(0, 0), 100);
  EXPECT_EQ(d(0, 1), 0);
  EXPECT_EQ(s.fundo, 255);
  EXPECT_EQ(d.fundo, 240);
  // Scaling rounds to nearest and clamps: 1.5 * 171 = 256.5 gives 255, 0.5 * 3 = 1.5 gives 2, and
  // `fundo` 1.5 * 250 = 375 gives 255.
  IMGGRY m = 1.5 * a, h = 0.5 * b;
  EXPECT_EQ(m(0, 2), 255);
  EXPECT_EQ(m(0, 1), 15);
  EXPECT_EQ(h(0, 2), 2);  // 1.5 rounds half up
  EXPECT_EQ(h(0, 1), 10);
  EXPECT_EQ(m.fundo, 255);
  EXPECT_EQ((-1.0 * a)(0, 0), 0);
  IMGGRY p = 60 + a, n = -300 + a;
  EXPECT_EQ(p(0, 0), 255);
  EXPECT_EQ(p(0, 1), 70);
  EXPECT_EQ(p.fundo, 255);
  EXPECT_EQ(n(0, 0), 0);
  EXPECT_EQ(n.fundo, 0);
  a.lc = 3;
  // `linmap` computes 0.5 v + 2.4 rounded and clamped (200 gives 102.4, then 102), leaves `fundo`
  // at 250 and keeps `lc` 3.
  IMGGRY lm = linmap(a, 0.5, 2.4);
  EXPECT_EQ(lm(0, 0), 102);
  EXPECT_EQ(lm(0, 1), 7);    // 7.4
  EXPECT_EQ(lm(0, 2), 88);   // 87.9
  EXPECT_EQ(lm.fundo, 250);  // unchanged
  EXPECT_EQ(lm.lc, 3);
  EXPECT_EQ(linmap(a, -1, 0)(0, 0), 0);
  EXPECT_EQ(linmap(a, 2, 0)(0, 2), 255);
}

TEST(PixelFloat, UnaryOperations) {
  IMGFLT a(1, 4, -2.0, 0.25, 4.0, -0.0);
  a.fundo = -3;
  a.lc = 7;
  EXPECT_EQ((-a)(0, 0), 2.0f);
  // Negation maps `fundo` too (-3 to 3) but resets the origin to the centre, `lc` 0 for one row.
  EXPECT_EQ((-a).fundo, 3.0f);
  EXPECT_EQ((-a).lc, 0);
  // `~` is 1 - v: 0.25 gives 0.75 and `fundo` -3 gives 4.
  EXPECT_EQ((~a)(0, 1), 0.75f);
  EXPECT_EQ((~a).fundo, 4.0f);
  EXPECT_EQ(sqr(a)(0, 0), 4.0f);
  EXPECT_EQ(sqr(a).fundo, 9.0f);
  // `sqrt`, `abs` and `clipneg` leave `fundo` at -3 and keep `lc` 7, while `sqr` squares `fundo`
  // to 9.
  IMGFLT r = sqrt(a);
  EXPECT_TRUE(std::isnan(r(0, 0)));
  EXPECT_EQ(r(0, 2), 2.0f);
  EXPECT_EQ(r.fundo, -3.0f);
  EXPECT_EQ(r.lc, 7);
  IMGFLT ab = abs(a);
  EXPECT_EQ(ab(0, 0), 2.0f);
  EXPECT_EQ(ab.fundo, -3.0f);
  IMGFLT cn = clipneg(a);
  EXPECT_EQ(cn(0, 0), 0.0f);
  EXPECT_EQ(cn(0, 1), 0.25f);
  // -0 is not below 0, so `clipneg` keeps it with its sign.
  EXPECT_TRUE(samebits(cn(0, 3), -0.0f));  // not below 0
  EXPECT_EQ(cn.fundo, -3.0f);
  IMGDBL d(1, 2, -1.5, 2.0);
  d.fundo = -1;
  EXPECT_EQ((-d)(0, 0), 1.5);
  EXPECT_EQ((~d)(0, 0), 2.5);
  EXPECT_EQ((~d).fundo, 2.0);
  EXPECT_EQ(abs(d)(0, 0), 1.5);
  EXPECT_EQ(abs(d).fundo, -1.0);
  IMGCOR k(1, 1, 0, 128, 255);
  k.fundo = COR(1, 2, 3);
  // Colour `~` is 255 minus each channel, `fundo` included: blue 3 becomes 252.
  IMGCOR nk = ~k;
  EXPECT_EQ(nk(0, 0).r, 255);
  EXPECT_EQ(nk(0, 0).g, 127);
  EXPECT_EQ(nk(0, 0).b, 0);
  EXPECT_EQ(nk.fundo.b, 252);
}

TEST(PixelNorm, MinMax) {
  // Constant or empty: the argument unchanged, fundo and centre included.
  IMGFLT k(2, 3, 0.7f);
  k.fundo = 9;
  k.lc = 5;
  // A constant image is returned as it is, with `fundo` 9 and `lc` 5.
  IMGFLT kn = minmaxnorm(k);
  EXPECT_EQ(kn.fundo, 9.0f);
  EXPECT_EQ(kn.lc, 5);
  EXPECT_EQ(kn(1, 2), 0.7f);
  IMGFLT e(0, 4);
  e.fundo = 2;
  EXPECT_EQ(minmaxnorm(e).fundo, 2.0f);
  // A range of 1e-21 is below epsilon; 2e-20 is not.
  IMGFLT tiny(1, 2, 0.0, 1e-21), small(1, 2, 0.0, 2e-20);
  tiny.fundo = small.fundo = 4;
  // A range of 1e-21 is treated as constant and the pixels are left alone; 2e-20 is normalised.
  EXPECT_EQ(minmaxnorm(tiny)(0, 1), FLT(1e-21));
  IMGFLT sn = minmaxnorm(small);
  EXPECT_EQ(sn(0, 1), 1.0f);
  EXPECT_EQ(sn.fundo, 0.0f);
  // Otherwise [0, 1], fundo 0, default centre.
  IMGFLT a(2, 2, -1.0, 3.0, 1.0, 2.0);
  a.fundo = 5;
  a.cc = -3;
  // With range 4, 1 maps to (1 + 1) / 4 = 0.5 and 2 to 0.75; `fundo` becomes 0 and `cc` the
  // default 0 of a 2 x 2 image.
  IMGFLT an = minmaxnorm(a);
  EXPECT_EQ(an(0, 0), 0.0f);
  EXPECT_EQ(an(0, 1), 1.0f);
  EXPECT_EQ(an(1, 0), 0.5f);
  EXPECT_EQ(an(1, 1), 0.75f);
  EXPECT_EQ(an.fundo, 0.0f);
  EXPECT_EQ(an.cc, 0);
  IMGDBL d(1, 3, 2.0, 4.0, 3.0);
  d.fundo = 7;
  IMGDBL dn = minmaxnorm(d);
  EXPECT_EQ(dn(0, 2), 0.5);
  EXPECT_EQ(dn.fundo, 0.0);
  IMGDBL dtiny(1, 2, 0.0, 1e-21);
  EXPECT_EQ(minmaxnorm(dtiny)(0, 1), 1e-21);
  // Grey: truncated.
  IMGGRY g(1, 3, BYTE(10), BYTE(20), 30);
  g.fundo = 40;
  // Grey normalisation truncates: (20 - 10) / 20 * 255 = 127.5 gives 127.
  IMGGRY gn = minmaxnorm(g);
  EXPECT_EQ(gn(0, 0), 0);
  EXPECT_EQ(gn(0, 1), 127);
  EXPECT_EQ(gn(0, 2), 255);
  EXPECT_EQ(gn.fundo, 0);
  IMGGRY gc(2, 2, BYTE(8));
  gc.fundo = 1;
  EXPECT_EQ(minmaxnorm(gc).fundo, 1);
}

// A temporary is normalised in its own block, to the bits, fundo and centre
// of the copying form, for widths across the vector lanes.
TEST(PixelNorm, MinMaxOfATemporaryInPlace) {
  std::mt19937 g(3);
  std::uniform_real_distribution<float> u(-2, 5);
  for (int nc : {1, 7, 8, 9, 17, 33}) {
    IMGFLT a(3, nc);
    for (int i = 0; i < a.n; i++) a.buf[i] = u(g);
    a.buf[a.n / 2] = -0.0f;
    a.fundo = 6;
    a.lc = -2;
    a.cc = 4;
    const IMGFLT want = minmaxnorm(a);
    IMGFLT t(a);
    const FLT* block = t.buf;
    // The moved temporary must hand its own block to the result (same pointer) with the same bits
    // as the copying form.
    const IMGFLT got = minmaxnorm(std::move(t));
    EXPECT_EQ(got.buf, block) << nc;
    EXPECT_EQ(memcmp(got.buf, want.buf, sizeof(FLT) * size_t(a.n)), 0) << nc;
    EXPECT_EQ(got.fundo, want.fundo);
    EXPECT_EQ(got.lc, want.lc);
    EXPECT_EQ(got.cc, want.cc);
  }
  IMGFLT k(2, 3, 0.7f);
  k.fundo = 9;
  k.lc = 5;
  const IMGFLT kn = minmaxnorm(IMGFLT(k));
  EXPECT_EQ(kn.fundo, 9.0f);
  EXPECT_EQ(kn.lc, 5);
  EXPECT_EQ(kn(1, 2), 0.7f);
}

// The extremes are those of the row-major loop that keeps the last of equal
// extremes: the sign of a zero minimum reaches the result. Widths across the
// vector lanes; zeros of both signs, a NaN inside and first, infinities.
TEST(PixelNorm, MinMaxMatchesTheRowMajorLoop) {
  auto ref = [](const IMGFLT& a) {
    // The `<=` and `>=` keep the last of equal extremes, so the sign of the last zero minimum
    // decides the sign of zero results: -0 - 0 is -0 but -0 - (-0) is +0. NaN fails every
    // comparison and is never taken, unless it is first, where both extremes stay NaN.
    FLT mn = a.buf[0], mx = mn;
    for (int i = 0; i < a.n; i++) {
      if (a.buf[i] <= mn) mn = a.buf[i];
      if (a.buf[i] >= mx) mx = a.buf[i];
    }
    std::vector<FLT> r(size_t(a.n));
    for (int i = 0; i < a.n; i++) r[size_t(i)] = FLT((double(a.buf[i]) - double(mn)) / (double(mx) - double(mn)));
    return r;
  };
  const FLT nan = std::numeric_limits<FLT>::quiet_NaN(), inf = std::numeric_limits<FLT>::infinity();
  std::mt19937 g(11);
  std::uniform_real_distribution<float> u(0, 1);
  for (int n : {1, 2, 15, 16, 17, 31, 33, 64, 100}) {
    for (int caso = 0; caso < 6; caso++) {
      IMGFLT a(1, n);
      for (int i = 0; i < n; i++) a.buf[i] = u(g);
      if (caso == 1 || caso == 2) {
        // Zero minima of both signs, the last one of either sign.
        for (int i = 0; i < n; i += 3) a.buf[i] = (i / 3) % 2 ? -0.0f : 0.0f;
        a.buf[n - 1] = caso == 1 ? -0.0f : 0.0f;
        if (n > 1) a.buf[n / 2] = 2;
      }
      if (caso == 3 && n > 2) a.buf[n / 2] = nan;
      // With -inf and +inf the range is infinite, and every pixel gives inf / inf, a NaN.
      if (caso == 4 && n > 2) a.buf[n - 2] = -inf, a.buf[1] = inf;
      if (caso == 5) a.buf[0] = nan;
      const std::vector<FLT> want = ref(a);
      const IMGFLT got = minmaxnorm(a);
      // A single pixel has range 0, so `minmaxnorm` returns it unchanged while the reference
      // divides 0 by 0.
      if (n == 1) continue;  // a zero range: the argument itself
      ASSERT_EQ(got.n, n);
      EXPECT_EQ(memcmp(got.buf, want.data(), sizeof(FLT) * size_t(n)), 0) << n << " case " << caso;
    }
  }
}

TEST(PixelNorm, MeanContrastAndModulus) {
  IMGFLT a(2, 2, 0.0, 1.0, 2.0, 3.0);
  a.fundo = 6;
  a.lc = 3;
  // `submean` subtracts the mean 1.5 from each pixel but leaves `fundo` at 6 and `lc` at 3.
  IMGFLT m = submean(a);
  EXPECT_EQ(m(0, 0), -1.5f);
  EXPECT_EQ(m(1, 1), 1.5f);
  EXPECT_EQ(m.fundo, 6.0f);
  EXPECT_EQ(m.lc, 3);
  // Mean 1.5, sample deviation sqrt(5/3); k = 1.
  IMGFLT c = contrastnorm(a, 1.0);
  const double s = std::sqrt(5.0 / 3.0);
  EXPECT_EQ(c(0, 0), 0.0f);  // below 0
  EXPECT_EQ(c(0, 1), FLT((1 - 1.5 + 1e-20) / (2 * s + 1e-20) + 0.5));
  EXPECT_EQ(c(1, 0), FLT((2 - 1.5 + 1e-20) / (2 * s + 1e-20) + 0.5));
  EXPECT_EQ(c(1, 1), 1.0f);  // above 1
  EXPECT_EQ(c.fundo, 6.0f);
  IMGDBL cd = contrastnorm(IMGDBL(1, 2, 1.0, 3.0), 2.0);
  EXPECT_DOUBLE_EQ(cd(0, 0), (-1 + 1e-20) / (4 * std::sqrt(2.0) + 1e-20) + 0.5);
  // maxabsnorm: the largest modulus becomes 1.
  IMGCPX z(1, 2);
  z(0, 0) = CPX(3, 4);
  z(0, 1) = CPX(0, -1);
  z.fundo = CPX(7, 7);
  // The largest modulus is 5, so 3 + 4i becomes 0.6 + 0.8i and -i becomes -0.2i; `fundo` becomes
  // 0.
  IMGCPX zn = maxabsnorm(z);
  EXPECT_EQ(zn(0, 0), CPX(0.6f, 0.8f));
  EXPECT_EQ(zn(0, 1), CPX(0, -0.2f));
  EXPECT_EQ(zn.fundo, CPX(0, 0));
  IMGCPX zz(1, 2);
  zz.fundo = CPX(1, 0);
  EXPECT_EQ(maxabsnorm(zz).fundo, CPX(1, 0));  // all zero: unchanged
}

TEST(PixelNorm, AgreesWithNumPy) {
  const std::string python = numpypython();
  // The test is skipped when no Python with NumPy is found.
  if (python.empty()) GTEST_SKIP() << "no NumPy";
  const std::string dir = scratchdir();
  std::mt19937 rng(6);
  std::normal_distribution<float> nd(3.0f, 2.0f);
  IMGFLT a(37, 53);
  for (int i = 0; i < a.n; i++) a.buf[i] = nd(rng);
  FILE* f = fopen((dir + "/a.f32").c_str(), "wb");
  ASSERT_NE(f, nullptr);
  fwrite(a.buf, sizeof(FLT), size_t(a.n), f);
  fclose(f);
  const std::string py =
      "import numpy as np\n"
      "d='" + dir + "'\n"
      "a=np.fromfile(d+'/a.f32',dtype=np.float32).astype(np.float64)\n"
      "mn=a.min(); r=a.max()-mn\n"
      "((a-mn)/r).astype(np.float32).tofile(d+'/mm.f32')\n"
      "(a-a.mean()).astype(np.float32).tofile(d+'/sm.f32')\n"
      "m=a.mean(); s=a.std(ddof=1)\n"
      "np.clip((a-m+1e-20)/(2*0.8*s+1e-20)+0.5,0,1).astype(np.float32).tofile(d+'/cn.f32')\n";
  writefile(dir + "/n.py", py);
  ASSERT_EQ(runshell(python + " " + dir + "/n.py"), 0);
  auto load = [&](const std::string& name) {
    std::string s = readfile(dir + "/" + name);
    std::vector<FLT> v(s.size() / sizeof(FLT));
    memcpy(v.data(), s.data(), v.size() * sizeof(FLT));
    return v;
  };
  const std::vector<FLT> mm = load("mm.f32"), sm = load("sm.f32"), cn = load("cn.f32");
  ASSERT_EQ(int(mm.size()), a.n);
  const IMGFLT gmm = minmaxnorm(a), gsm = submean(a), gcn = contrastnorm(a, 0.8);
  for (int i = 0; i < a.n; i++) {
    // `minmaxnorm` must match to the bit; the mean-based results get tolerances, as the two sides
    // sum in different orders.
    ASSERT_TRUE(samebits(gmm.buf[i], mm[size_t(i)])) << i;  // same operations, same bits
    ASSERT_NEAR(gsm.buf[i], sm[size_t(i)], 1e-5) << i;      // NumPy sums pairwise
    ASSERT_NEAR(gcn.buf[i], cn[size_t(i)], 1e-6) << i;
  }
}

TEST(PixelOps, ScalarOperatorsOfATemporaryInPlace) {
  IMGFLT a(3, 9);
  for (int i = 0; i < a.n; i++) a.buf[i] = 0.37f * float(i) - 1.1f;
  a.fundo = 6;
  a.lc = -2;
  a.cc = 4;
  for (int op = 0; op < 2; op++) {
    const IMGFLT want = op ? 2.5 * a : -1.0 + a;
    IMGFLT t(a);
    const FLT* block = t.buf;
    // Scalar `+` and `*` on a moved temporary must reuse its block and equal the copying form in
    // pixels, `fundo` and origin.
    const IMGFLT got = op ? 2.5 * std::move(t) : -1.0 + std::move(t);
    EXPECT_EQ(got.buf, block) << op;
    EXPECT_EQ(memcmp(got.buf, want.buf, sizeof(FLT) * size_t(a.n)), 0) << op;
    EXPECT_EQ(got.fundo, want.fundo) << op;
    EXPECT_EQ(got.lc, want.lc) << op;
    EXPECT_EQ(got.cc, want.cc) << op;
  }
}
