/*
 * Checks the VETOR container: zero and negative counts, indexed access modes and the fundo value,
 * deep copies, redim, the counted variadic constructor and zero-filled complex elements. Fatal
 * misuse is checked with death tests that expect exit code 1.
 */
#include "core/vetor.h"

#include <gtest/gtest.h>

TEST(Vetor, EmptyAndNegativeCounts) {
  VETOR<int> a(0), b(-3);
  EXPECT_EQ(a.v, nullptr);
  EXPECT_EQ(b.n(), -3);
  EXPECT_EQ(b.v, nullptr);
  a.fundo = 7;
  // On an empty vector, mode 'n' falls back to fundo, while plain indexing is fatal.
  EXPECT_EQ(a(5, 'n'), 7);
  EXPECT_EXIT(a(0), testing::ExitedWithCode(1), "^Erro VETOR::operator\\(\\) - Indice invalido \n$");
  // A copy of a vector with a negative count copies nothing.
  VETOR<int> c(b);
  EXPECT_EQ(c.n(), -3);
  VETOR<int> d(4);
  d = b;
  EXPECT_EQ(d.n(), -3);
  EXPECT_EQ(d.v, nullptr);
}

TEST(Vetor, AccessModes) {
  VETOR<int> v(5);
  for (int i = 0; i < 5; i++) v(i) = 10 + i;
  v.fundo = -1;
  v.ci = 2;
  // With n = 5 and ci = 2, 'r' wraps modulo 5: -1 reads element 4 and 12 reads element 2. 'c' adds
  // ci first: -2 reads element 0, 2 reads element 4, and 3 reaches 5, which gives fundo. 'n' gives
  // fundo outside 0..4. 'e' and mode 0 index directly.
  struct { int i; char modo; int want; } cases[] = {
      {-1, 'r', 14}, {12, 'r', 12}, {3, 'r', 13}, {-2, 'c', 10}, {3, 'c', -1}, {2, 'c', 14},
      {7, 'n', -1}, {-1, 'n', -1}, {4, 'n', 14}, {1, 'e', 11}, {1, 0, 11}, {-6, 3, 14}};
  for (auto& c : cases) EXPECT_EQ(v(c.i, c.modo), c.want) << c.i << " " << c.modo;
  v(9, 'n') = 99;  // fundo is returned by reference
  EXPECT_EQ(v.fundo, 99);
  EXPECT_EXIT(v(5, 'e'), testing::ExitedWithCode(1), "Erro VETOR::operator\\(i,'e'\\) - Indice invalido");
  EXPECT_EXIT(v(0, 'x'), testing::ExitedWithCode(1), "Erro VETOR::operator\\(i,modo\\) - modo invalido");
  EXPECT_EXIT(v(0, 1), testing::ExitedWithCode(1), "modo invalido");
  VETOR<int> e(0);
  EXPECT_EXIT(e(3, 'r'), testing::ExitedWithCode(1), "Erro VETOR");
}

TEST(Vetor, CopiesAreDeepCarryCiNotFundo) {
  VETOR<double> a(3);
  a(0) = 1; a(1) = 2; a(2) = 3;
  a.ci = 1;
  a.fundo = 42;
  VETOR<double> b(a);
  b(0) = 9;
  EXPECT_EQ(a(0), 1);
  EXPECT_EQ(b.ci, 1);
  // The copy constructor does not copy fundo, and assignment at 191 keeps the target's own fundo.
  EXPECT_NE(b.fundo, 42);
  VETOR<double> c(7);
  c.fundo = 5;
  c = a;
  EXPECT_EQ(c.n(), 3);
  EXPECT_EQ(c(2), 3);
  EXPECT_EQ(c.fundo, 5);
}

TEST(Vetor, Redim) {
  VETOR<int> v(3);
  v(1) = 5;
  v.ci = 2;
  // Same size keeps data and ci; a new size resets ci to 0.
  v.redim(3);
  EXPECT_EQ(v(1), 5);
  EXPECT_EQ(v.ci, 2);
  v.redim(4);
  EXPECT_EQ(v.n(), 4);
  EXPECT_EQ(v.ci, 0);
}

TEST(Vetor, ListConstructorConvertsEachValue) {
  // Integer arguments still arrive as double values.
  VETOR<double> t(6, 1, 1, -1, 0.5, -1, 2);
  double want[] = {1, 1, -1, 0.5, -1, 2};
  ASSERT_EQ(t.n(), 6);
  for (int i = 0; i < 6; i++) EXPECT_EQ(t(i), want[i]);
  // A count of 3 with only two values is fatal.
  EXPECT_EXIT((VETOR<double>(3, 1, 2)), testing::ExitedWithCode(1), "Erro VETOR");
}

TEST(Vetor, ComplexElementsStartAtZero) {
  VETOR<CPXD> v(4);
  for (int i = 0; i < 4; i++) EXPECT_EQ(v(i), CPXD(0, 0));
}
