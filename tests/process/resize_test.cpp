/*
 * Checks resamplex, resampley and the two resize overloads against hand-worked rows, against
 * refstretch and refresize, and against a SciPy script. refstretch runs one anchored pass along
 * one axis, interpolating linearly at j / f when f is at least 1 and otherwise averaging the
 * source samples that fall into each bin floor(f r + 0.5). refresize chains two such passes
 * through an FLT intermediate, vertical first when fl >= fc. The SciPy test writes each axis as a
 * matrix and multiplies, so it does not depend on the pass order. The death test pins the error
 * text for bad borders, factors and sizes.
 */
#include "process/resize.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>
#include "tests/process/filtertest.h"
#include "tests/process/pyref.h"

using namespace filtertest;

namespace {

// Literal anchored pass: every read clamped through the access, column by
// column (vert) or row by row.
void refstretch(const IMGFLT& s, IMGFLT& d, double f, bool vert) {
  // dn is the destination length along the stretched axis, sn the source length, and across the
  // number of rows or columns the pass repeats over.
  const int dn = vert ? d.nl : d.nc, sn = vert ? s.nl : s.nc, across = vert ? d.nc : d.nl;
  // The lambdas swap the arguments so that u is always the coordinate along the stretched axis;
  // reads past the ends go through access mode 'x'.
  auto S = [&](int u, int w) { return vert ? s(u, w, 'x') : s(w, u, 'x'); };
  auto D = [&](int u, int w) -> FLT& { return vert ? d(u, w) : d(w, u); };
  if (f >= 1) {
    for (int w = 0; w < across; w++)
      for (int j = 0; j < dn; j++) {
        // With f = 2 and j = 3, ys = 1.5, k = 1 and t = 0.5, giving the mean of source 1 and 2; at
        // the last j, k + 1 may be sn and is read through the access.
        const double ys = j / f;
        const int k = int(floor(ys));
        const double t = ys - k;
        D(j, w) = FLT((1 - t) * S(k, w) + t * S(k + 1, w));
      }
    return;
  }
  // cnt[j] counts the source samples in destination bin j; it is reset for each line because bins
  // are per line.
  std::vector<int> cnt(static_cast<size_t>(dn));
  d.preenche(0);
  for (int w = 0; w < across; w++) {
    for (int& c : cnt) c = 0;
    for (int r = 0; r < sn; r++) {
      // With f = 0.5 and dn = 2, r = 0, 1, 2, 3 give 0, 1, 1, 2; the last is clamped to 1, so bin
      // 1 averages three samples.
      int jd = int(floor(f * r + 0.5));
      if (jd > dn - 1) jd = dn - 1;
      D(jd, w) += S(r, w);
      cnt[jd]++;
    }
    for (int j = 0; j < dn; j++) D(j, w) /= cnt[j];
  }
}

// a is taken by value, reshaped to r x c and filled by the second pass. The intermediate m holds
// FLT, so the order of the passes changes rounding, and the exact comparisons need resize to
// choose the same order.
IMGFLT refresize(IMGFLT a, int r, int c, double fl, double fc) {
  if (fl >= fc) {
    IMGFLT m(r, a.nc);
    refstretch(a, m, fl, true);
    a.redim(r, c);
    refstretch(m, a, fc, false);
  } else {
    IMGFLT m(a.nl, c);
    refstretch(a, m, fc, false);
    a.redim(r, c);
    refstretch(m, a, fl, true);
  }
  return a;
}

// Builds a one-row grey image at row origin 0 whose column origin is cc, so sample i sits at x = i
// - cc.
IMGGRY linha(std::vector<int> v, int cc) {
  IMGGRY a(1, int(v.size()));
  for (size_t i = 0; i < v.size(); i++) a.buf[i] = BYTE(v[i]);
  a.lc = 0;
  a.cc = cc;
  return a;
}

}  // namespace

// With 'C' the sample at x = -1 reads fundo at -1 and 10 at 0, so (90 + 10) / 2 = 50; with 'X' the
// edge 10 is repeated. Column 2 is x = 1 and reads source 0.5, which is 15.
TEST(Resize, CentredEnlargeReadsOutsideByBorder) {
  // 10, 20 at x = 0, 1 into x = -1 .. 2: x = -1 reads source x -0.5.
  for (char b : {'C', 'X'}) {
    IMGGRY s = linha({10, 20}, 0);
    s.fundo = 90;
    IMGGRY d(1, 4);
    d.lc = 0;
    d.cc = 1;
    resamplex(s, d, 2, b);
    EXPECT_EQ(d(0, 0), b == 'C' ? 50 : 10) << b;
    EXPECT_EQ(d(0, 1), 10);
    EXPECT_EQ(d(0, 2), 15);
    EXPECT_EQ(d(0, 3), 20);
  }
}

// s has cc = 1, so its x values are -1, 0, 1, 2. floor(0.5 x + 0.5) puts -1 and 0 in bin 0, giving
// (10 + 20) / 2 = 15, and puts 1 and 2 in bin 1, giving 35.
TEST(Resize, CentredShrinkAveragesBinsAndFillsEmptyOnes) {
  IMGGRY s = linha({10, 20, 30, 40}, 1);
  IMGGRY d(1, 2);
  d.lc = 0;
  d.cc = 0;
  resamplex(s, d, 0.5, 'X');
  EXPECT_EQ(d(0, 0), 15);
  EXPECT_EQ(d(0, 1), 35);
  // A destination sample that no source sample reaches takes the nearest one:
  // x = 3 of d at f = 0.5 reads source x 6, clamped to the edge (40).
  IMGGRY e(1, 5);
  e.lc = 0;
  e.cc = 1;
  resamplex(s, e, 0.5, 'X');
  EXPECT_EQ(e(0, 4), 40);
  // The same along the columns.
  IMGGRY sv(4, 1, 10, 20, 30, 40);
  // y = lc - i, so rows 0..3 are y = 2, 1, 0, -1. y = 2 and 1 fall in bin 1, which is dv row 0 (y
  // = 1) and gives 15; y = 0 and -1 give 35 in row 1.
  sv.lc = 2;
  sv.cc = 0;
  IMGGRY dv(2, 1);
  dv.lc = 1;
  dv.cc = 0;
  resampley(sv, dv, 0.5, 'C');
  EXPECT_EQ(dv(0, 0), 15);
  EXPECT_EQ(dv(1, 0), 35);
}

// Factor 1 must reproduce every byte or float exactly, also with origins away from the corner.
TEST(Resize, CentredUnitFactorCopies) {
  const IMGGRY g = grisaleat(6, 7);
  IMGGRY dg(6, 7);
  resamplex(g, dg, 1, 'C');
  for (int i = 0; i < g.n; i++) EXPECT_EQ(dg.buf[i], g.buf[i]);
  IMGFLT f = realaleat<IMGFLT>(5, 4);
  f.lc = 2;
  f.cc = 1;
  IMGFLT df(5, 4);
  df.lc = 2;
  df.cc = 1;
  resampley(f, df, 1, 'X');
  for (int i = 0; i < f.n; i++) EXPECT_EQ(df.buf[i], f.buf[i]);
}

// Fault: 16-bit counts wrapped past 32767 samples on one destination sample.
TEST(Resize, CentredShrinkCountsManySamples) {
  // For any origin, |x| <= 70000, so 1e-6 x + 0.5 stays in [0, 1) and all 70001 samples share the
  // single destination sample, whose value must be their mean.
  const int n = 70001;
  IMGFLT s(1, n);
  double soma = 0;
  for (int i = 0; i < n; i++) soma += (s.buf[i] = FLT(i % 7));
  IMGFLT d(1, 1);
  resamplex(s, d, 1e-6, 'C');
  EXPECT_NEAR(d(0, 0), soma / n, 1e-6);
}

// Rows are {0, 100} and {200, 50}. x = 1 reads source 0.5, giving 50; x = 3 reads 1.5, clamped by
// 'X' to 100. The second row gives 125 and 50 the same way.
TEST(Resize, GreyResizeFactorsAboutTheOrigins) {
  // fatx 2, faty 1: columns doubled about the origins, rows kept.
  IMGGRY s(2, 2, 0, 100, 200, 50);
  s.lc = 0;
  s.cc = 0;
  IMGGRY d(2, 4);
  d.lc = 0;
  d.cc = 0;
  resize(s, d, 2, 1, 'X');
  const int esperado[] = {0, 50, 100, 100, 200, 125, 50, 50};
  for (int i = 0; i < 8; i++) EXPECT_EQ(d.buf[i], esperado[i]) << i;
  EXPECT_EQ(d.cc, 0);
}

TEST(Resize, AnchoredSizes) {
  const IMGFLT a = realaleat<IMGFLT>(3, 3);
  // The size is floor(f n + 0.5): 3 x 0.5 = 1.5 gives 2 and 3 x 2 gives 6.
  const IMGFLT h = resize(a, 0.5, 0.5);
  EXPECT_EQ(h.nl, 2);
  EXPECT_EQ(h.nc, 2);
  const IMGFLT d = resize(a, 2.0, 1.0);
  EXPECT_EQ(d.nl, 6);
  EXPECT_EQ(d.nc, 3);
  // The same size is an exact copy, origin and fundo included.
  IMGFLT c = realaleat<IMGFLT>(4, 5);
  // The infinite sample makes exact equality demand that the same-size case adds no arithmetic
  // that could spread it.
  c.buf[3] = INFINITY;
  EXPECT_TRUE(iguais(resize(c, 4, 5), c));
  // The integer overload takes target sizes and the double overload takes factors; both must give
  // a copy at the original size.
  EXPECT_TRUE(iguais(resize(c, 1.0, 1.0), c));
}

TEST(Resize, AnchoredPassesMatchLiteral) {
  // The sizes include single rows and columns, and the targets both shrink and enlarge them, so
  // every mix of the two branches of refstretch is run on each axis.
  const TAM tams[] = {{1, 1}, {1, 7}, {7, 1}, {5, 6}, {13, 17}, {40, 33}};
  const int alvos[] = {1, 2, 3, 5, 8, 14, 31, 50};
  for (const TAM& t : tams)
    for (int r : alvos)
      for (int c : alvos) {
        const IMGFLT a = realaleat<IMGFLT>(t.nl, t.nc);
        EXPECT_TRUE(iguais(resize(a, r, c), refresize(a, r, c, r / double(t.nl), c / double(t.nc))))
            << t.nl << "x" << t.nc << " to " << r << "x" << c;
      }
  // Factors given directly, also where they round a size.
  const IMGFLT a = realaleat<IMGFLT>(9, 11);
  for (double fl : {0.3, 0.5, 1.0, 1.7})
    for (double fc : {0.25, 0.9, 1.0, 2.2}) {
      // The sizes are rounded as resize rounds them: 0.3 x 9 = 2.7 gives 3 rows and 2.2 x 11 =
      // 24.2 gives 24 columns.
      const int r = int(floor(fl * 9 + 0.5)), c = int(floor(fc * 11 + 0.5));
      // 1 x 1 is the copy case checked in AnchoredSizes.
      if (fl == 1 && fc == 1) continue;
      EXPECT_TRUE(iguais(resize(a, fl, fc), refresize(a, r, c, fl, fc))) << fl << " " << fc;
    }
}

// Grey and colour resizes work on x/255 in FLT and come back by the BYTE
// rule: clamped to 0 .. 1, times 255, truncated (0.5 gives 127, not 128).
// Each colour channel is resized on its own. The reference converts here and
// resizes with the literal passes above.
TEST(Resize, GreyAndColourGoThroughFloat) {
  // Values are clamped, scaled and truncated, so 0.5 gives 127.5, which becomes 127.
  auto byte = [](double x) { return x < 0 ? BYTE(0) : (x > 1 ? BYTE(255) : BYTE(int(x * 255))); };
  // refgrey maps bytes and fundo to x / 255 in FLT, resizes with the literal passes and maps back
  // with byte. When truncados is given, it counts the samples where rounding to nearest would have
  // given a different byte.
  auto refgrey = [&byte](const IMGGRY& g, int nl, int nc, int* truncados) {
    IMGFLT f(g.nl, g.nc);
    for (int i = 0; i < g.n; i++) f.buf[i] = FLT(g.buf[i]) / FLT(255);
    f.fundo = FLT(g.fundo) / FLT(255);
    f.lc = g.lc;
    f.cc = g.cc;
    const IMGFLT r = refresize(f, nl, nc, nl / double(g.nl), nc / double(g.nc));
    IMGGRY o(nl, nc);
    for (int i = 0; i < r.n; i++) {
      const double x = r.buf[i];
      o.buf[i] = byte(x);
      // x = 0.5 counts: floor(127.5 + 0.5) = 128 but int(127.5) = 127.
      if (truncados && x >= 0 && x <= 1 && int(floor(x * 255 + 0.5)) != int(x * 255)) (*truncados)++;
    }
    o.fundo = byte(r.fundo);
    o.lc = r.lc;
    o.cc = r.cc;
    return o;
  };
  // Halfway between black and white is 127.
  const IMGGRY bw = resize(linha({0, 255}, 0), 1, 4);
  ASSERT_EQ(bw.n, 4);
  EXPECT_EQ(bw.buf[0], 0);
  EXPECT_EQ(bw.buf[1], 127);
  EXPECT_EQ(bw.buf[2], 255);
  EXPECT_EQ(bw.buf[3], 255);
  IMGCOR duas(1, 2);
  duas.buf[0] = COR(0, 255, 10);
  duas.buf[1] = COR(255, 0, 20);
  const IMGCOR d4 = resize(duas, 1, 4);
  const int rs[] = {0, 127, 255, 255}, gs[] = {255, 127, 0, 0};
  for (int i = 0; i < 4; i++) {
    EXPECT_EQ(d4.buf[i].r, rs[i]) << i;
    EXPECT_EQ(d4.buf[i].g, gs[i]) << i;
  }
  EXPECT_EQ(d4.buf[0].b, 10);
  EXPECT_EQ(d4.buf[3].b, 20);
  // Random images, enlarged, shrunk and both at once.
  const IMGGRY g = grisaleat(7, 9);
  IMGCOR c(7, 9);
  for (int i = 0; i < c.n; i++) c.buf[i] = COR(g.buf[i], BYTE(255 - g.buf[i]), BYTE(g.buf[i] / 2));
  c.fundo = COR(1, 2, 3);
  const TAM alvos[] = {{4, 13}, {15, 20}, {3, 4}, {7, 9}};
  int truncados = 0;
  for (const TAM& o : alvos) {
    EXPECT_TRUE(iguais(resize(g, o.nl, o.nc), refgrey(g, o.nl, o.nc, &truncados))) << o.nl << "x" << o.nc;
    const IMGCOR rc = resize(c, o.nl, o.nc);
    // Colour results get a black fundo and centred origins: 4 x 13 gives lc 1 and cc 6.
    EXPECT_TRUE(rc.fundo == COR(0, 0, 0));
    EXPECT_EQ(rc.lc, (o.nl - 1) / 2);
    EXPECT_EQ(rc.cc, (o.nc - 1) / 2);
    IMGGRY canal[3];
    for (int ch = 0; ch < 3; ch++) {
      IMGGRY q(c.nl, c.nc);
      // Each channel is split out as a grey image and passed through refgrey without counting
      // truncations.
      for (int i = 0; i < c.n; i++) q.buf[i] = ch == 0 ? c.buf[i].r : (ch == 1 ? c.buf[i].g : c.buf[i].b);
      canal[ch] = refgrey(q, o.nl, o.nc, nullptr);
    }
    ASSERT_EQ(rc.n, canal[0].n);
    for (int i = 0; i < rc.n; i++) {
      EXPECT_EQ(rc.buf[i].r, canal[0].buf[i]) << i;
      EXPECT_EQ(rc.buf[i].g, canal[1].buf[i]) << i;
      EXPECT_EQ(rc.buf[i].b, canal[2].buf[i]) << i;
    }
  }
  EXPECT_GT(truncados, 0);  // the data reach values that rounding would change
}

// Against SciPy: linear interpolation at (j / fl, c / fc) with clamped edges,
// and the mean of the bins floor(f r + 0.5) when shrinking, for each axis.
TEST(Resize, AnchoredMatchesSciPy) {
  PRECISA_SCIPY();
  const TAM tams[] = {{7, 9}, {20, 13}};
  const TAM alvos[] = {{15, 20}, {3, 4}, {4, 30}, {41, 5}, {7, 9}};
  std::vector<double> in;
  std::vector<IMGFLT> res;
  std::string casos;
  for (const TAM& t : tams)
    for (const TAM& o : alvos) {
      IMGFLT a(t.nl, t.nc);
      // Inputs go into in, outputs into res and sizes into casos in the same order, so the
      // script's offset p walks x case by case.
      for (int i = 0; i < a.n; i++) in.push_back(a.buf[i] = FLT(sorteiad(0, 1)));
      res.push_back(resize(a, o.nl, o.nc));
      casos += "(" + std::to_string(t.nl) + "," + std::to_string(t.nc) + "," + std::to_string(o.nl) + "," +
               std::to_string(o.nc) + "),";
    }
  // For enlarging, row j of an axis matrix samples the identity at j / f with clamped edges; for
  // shrinking, the ones at the bin positions are divided by the row sums to give means. Each
  // result is M_l A M_c^T, raveled and appended to r.
  const std::string script =
      "def eixo(n, m):\n"
      "    f = m / n\n"
      "    M = np.zeros((m, n))\n"
      "    if f >= 1:\n"
      "        for j in range(m):\n"
      "            M[j] = nd.map_coordinates(np.eye(n), [np.arange(n), np.full(n, j / f)], order=1, mode='nearest')\n"
      "    else:\n"
      "        b = np.minimum(np.floor(f * np.arange(n) + 0.5), m - 1).astype(int)\n"
      "        M[b, np.arange(n)] = 1\n"
      "        M /= M.sum(axis=1, keepdims=True)\n"
      "    return M\n"
      "r, p = [], 0\n"
      "for nl, nc, ml, mc in [" + casos + "]:\n"
      "    A = x[p:p + nl * nc].reshape(nl, nc)\n"
      "    p += nl * nc\n"
      "    r.extend((eixo(nl, ml) @ A @ eixo(nc, mc).T).ravel())\n";
  const std::vector<double> ref = pyref::roda(script, in);
  size_t p = 0;
  for (const IMGFLT& r : res)
    for (int i = 0; i < r.n; i++, p++) {
      // The ASSERT stops the loop before reading past ref, and the final EXPECT checks that no
      // reference values are left over.
      ASSERT_LT(p, ref.size());
      EXPECT_NEAR(r.buf[i], ref[p], 1e-5) << r.nl << "x" << r.nc << " " << i;
    }
  EXPECT_EQ(p, ref.size());
}

TEST(ResizeDeath, Messages) {
  IMGGRY g(3, 3, BYTE(1)), d(2, 2);
  IMGFLT f(3, 3, 1.0f);
  EXPECT_DEATH(resize(g, d, 0, 0, 'Y'), "Erro: Borda deve ser C ou X \\(default\\)");
  EXPECT_DEATH(resamplex(g, d, 1, 'n'), "Erro: Borda deve ser C ou X");
  EXPECT_DEATH(resize(g, d, 0, 1, 'X'), "Erro: fatx<=0");
  // A NaN factor must fail the same check as 0, so the test on the factor has to reject NaN as
  // well.
  EXPECT_DEATH(resize(g, d, NAN, 1, 'X'), "Erro: fatx<=0");
  EXPECT_DEATH(resize(g, d, 1, -1, 'C'), "Erro: faty<=0");
  EXPECT_DEATH(resize(f, 0.0, 1.0), "Erro: fatl<=0");
  EXPECT_DEATH(resize(f, NAN, 1.0), "Erro: fatl<=0");
  EXPECT_DEATH(resize(f, 1.0, -2.0), "Erro: fatc<=0");
  EXPECT_DEATH(resize(f, 0, 2), "Erro: b.nl<=0");
  EXPECT_DEATH(resize(f, 2, -1), "Erro: b.nc<=0");
  EXPECT_DEATH(resize(f, 0.1, 1.0), "Erro VETOR::operator\\(\\) - Indice invalido");
  EXPECT_DEATH(resize(f, 1.0, 0.1), "Erro VETOR::operator\\(\\) - Indice invalido");
  EXPECT_DEATH(resize(f, 1e300, 1.0), "Falta memoria");
  IMGFLT df(2, 2);
  EXPECT_DEATH(resamplex(f, df, 0.5, 'q'), "Erro: Modo de acesso invalido");
}
