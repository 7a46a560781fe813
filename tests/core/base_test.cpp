/*
 * Tests the base helpers: fatalError's output and exit code with and without a hook, the
 * truncating, saturating and rounding conversions to int, the case-changing copies, debug output
 * while the flag is set, and the allocation wrappers.
 */
#include "core/base.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(Base, FatalErrorWritesMessageBlankDetailAndExits1) {
  // The output is the message, one space and the detail, even an empty one, then a newline, with
  // exit code 1.
  EXPECT_EXIT(fatalError("Erro: algo", ""), testing::ExitedWithCode(1), "^Erro: algo \n$");
  EXPECT_EXIT(fatalError("Erro le - Abertura de ", "x.vet"), testing::ExitedWithCode(1),
              "^Erro le - Abertura de  x.vet\n$");
}

struct Caught {
  std::string message, detail;
};
static void lanca(const std::string& m, const std::string& d) { throw Caught{m, d}; }

TEST(Base, FatalHookThatThrowsTakesThePlaceOfTheExit) {
  // No hook is expected to be installed beforehand; setFatalHook returns the hook it replaces.
  FatalHook antes = setFatalHook(lanca);
  EXPECT_EQ(antes, nullptr);
  try {
    fatalError("Erro: algo", "det");
    // Reached only if fatalError returned; the throwing hook leaves through the catch instead.
    ADD_FAILURE() << "fatalError returned";
  } catch (const Caught& c) {
    EXPECT_EQ(c.message, "Erro: algo");
    EXPECT_EQ(c.detail, "det");
  }
  // Resetting to nullptr hands back lanca and brings the exit back.
  EXPECT_EQ(setFatalHook(nullptr), lanca);
  EXPECT_EXIT(fatalError("Erro: algo", ""), testing::ExitedWithCode(1), "^Erro: algo \n$");
}

TEST(Base, SatintTruncatesAndSaturates) {
  // satint drops the fraction toward zero, clamps to the int range and maps NaN to 0.
  struct { double x; int want; } cases[] = {
      {3e9, 2147483647}, {-3e9, -2147483647 - 1}, {-2.7, -2}, {2.9, 2},
      {2147483647.0, 2147483647}, {-2147483648.0, -2147483647 - 1}, {NAN, 0}};
  for (auto& c : cases) EXPECT_EQ(satint(c.x), c.want) << c.x;
}

TEST(Base, ArredondaIsFloorOfXPlusHalf) {
  // -2.5 + 0.5 = -2 floors to -2, while -0.51 + 0.5 floors to -1.
  struct { double x; int want; } cases[] = {{2.5, 3}, {-2.5, -2}, {-0.5, 0}, {0.49999, 0}, {-0.51, -1}};
  for (auto& c : cases) EXPECT_EQ(arredonda(c.x), c.want) << c.x;
  EXPECT_EQ(arredonda(quillmar::log2(1024.0)), 10);
}

TEST(Base, CaseHelpersLeaveTheCallersString) {
  // The non-ASCII byte passes through unchanged, and s itself stays as it was.
  std::string s = "Pagina.BMP\xC9";
  EXPECT_EQ(minusc(s), "pagina.bmp\xC9");
  EXPECT_EQ(maiusc(s), "PAGINA.BMP\xC9");
  EXPECT_EQ(s, "Pagina.BMP\xC9");
}

TEST(Base, DebugPrintsWhileTheFlagIsSet) {
  // The flag is expected on when the tests start; each call writes one line to stderr, arguments
  // separated by a space.
  EXPECT_TRUE(debugflag);
  testing::internal::CaptureStderr();
  debug(5);
  debug("a", "b");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Debug: 5\nDebug: a b\n");
}

TEST(Base, AlocaAndRealoca) {
  char* p = static_cast<char*>(aloca(10));
  ASSERT_NE(p, nullptr);
  p[9] = 'x';
  p = static_cast<char*>(realoca(p, 100));
  EXPECT_EQ(p[9], 'x');
  libera(p);
  char* s = novastr("abc");
  EXPECT_STREQ(s, "abc");
  // novastr's copy is released with delete[], aloca's block with libera.
  delete[] s;
}
