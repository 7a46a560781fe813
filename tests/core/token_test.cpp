#include "core/token.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "core/base.h"

namespace {

// A read stream holding the text.
FILE* texto(const std::string& s) {
  // tmpfile gives an unnamed read-write stream removed on close; rewind moves back to the start so
  // the text can be read.
  FILE* f = tmpfile();
  if (!s.empty()) fwrite(s.data(), 1, s.size(), f);
  rewind(f);
  return f;
}

// Every token up to and including the first "eof" (at most 20).
std::vector<std::string> todos(const std::string& s, std::string (*ler)(FILE*)) {
  FILE* f = texto(s);
  std::vector<std::string> r;
  // The cap of 20 stops a reader that never returns eof from looping forever.
  for (int i = 0; i < 20; i++) {
    r.push_back(ler(f));
    if (r.back() == "eof") break;
  }
  fclose(f);
  return r;
}

typedef std::vector<std::string> Toks;

}  // namespace

TEST(Token, LeTokenSeparatorsCommentsAndErrors) {
  // A bad character turns its token into erro and reading resumes after it, so "a!b c" gives erro,
  // b, c; a # glued to a token is such a character, while after a separator it starts a comment.
  struct { std::string in; Toks want; } cases[] = {
      {"a=b;(c)", {"a", "b", "c", "eof"}},
      {"ABC\tDef\r\nGhI", {"abc", "def", "ghi", "eof"}},
      {"+1.5E-3_x", {"+1.5e-3_x", "eof"}},
      {"12#note\n34", {"erro", "note", "34", "eof"}},
      {"12 #note\n34", {"12", "34", "eof"}},
      {"#a\n// b\n#c\nz", {"z", "eof"}},
      {"/ 5", {"erro", "5", "eof"}},
      {"5 /", {"5", "erro", "eof"}},
      {"/*c*/7", {"7", "eof"}},
      {"/**/8 /*/ 9 */6", {"8", "6", "eof"}},
      {"/* never closed", {"erro", "eof"}},
      {"x/*y*/", {"erro", "erro", "erro", "erro", "eof"}},
      {"12\x1a" "34", {"12", "34", "eof"}},
      {"", {"eof"}},
      {" ,;\t\r\n=() # comment without newline", {"eof"}},
      {"// x\n//y", {"eof"}},
      {"a\"b", {"erro", "b", "eof"}},
      {"\xe9 ok", {"erro", "ok", "eof"}},
      {"a!b c", {"erro", "b", "c", "eof"}},
  };
  for (auto& c : cases) EXPECT_EQ(todos(c.in, LeToken), c.want) << c.in;
}

TEST(Token, LeCharAndLeNome) {
  // LeChar returns one lowercased character at a time, skipping separators and comments.
  EXPECT_EQ(todos("0101,0101", LeChar), Toks({"0", "1", "0", "1", "0", "1", "0", "1", "eof"}));
  EXPECT_EQ(todos("A b/*x*/C#z\n!", LeChar), Toks({"a", "b", "c", "erro", "eof"}));
  struct { std::string in; Toks want; } nomes[] = {
      {"C:\\Dir\\a.b@x_y  w", {"c:\\dir\\a.b@x_y", "w", "eof"}},
      {"a+b", {"erro", "b", "eof"}},
      {"a,b", {"erro", "b", "eof"}},
      {"(", {"erro", "eof"}},
      {" x # c\n\ty /* z */ w", {"x", "y", "w", "eof"}},
  };
  for (auto& c : nomes) EXPECT_EQ(todos(c.in, LeNome), c.want) << c.in;
  EXPECT_TRUE(ehsep('=') && ehsep('\r') && !ehsep('\f') && !ehsep('#'));
  EXPECT_TRUE(ehbranco('\t') && !ehbranco(','));
  // ehtoken and ehnome reject uppercase letters, which the readers lowercase before use.
  EXPECT_TRUE(ehtoken('_') && ehtoken('+') && !ehtoken('A') && !ehtoken(':'));
  EXPECT_TRUE(ehnome('@') && ehnome('\\') && ehnome(':') && !ehnome('+') && !ehnome('Z'));
  // LeCarMin lowercases; \x1a reads as -1, and reading on still gives -1.
  FILE* f = texto("Q\x1a");
  EXPECT_EQ(LeCarMin(f), 'q');
  EXPECT_EQ(LeCarMin(f), -1);
  EXPECT_EQ(LeCarMin(f), -1);
  fclose(f);
}

namespace {

template <class T>
T le1(const std::string& s, void (*ler)(FILE*, T&)) {
  FILE* f = texto(s);
  // x starts value-initialized, so a reader that doesn't assign leaves zero.
  T x{};
  ler(f, x);
  fclose(f);
  return x;
}

// The typed reader on the text must end with exactly this stderr line.
void falha(const std::string& s, const std::function<void(FILE*)>& ler, const std::string& re) {
  // Runs in the death test's child, where the reader must exit before the stream would be closed.
  EXPECT_EXIT(
      {
        FILE* f = texto(s);
        ler(f);
      },
      testing::ExitedWithCode(1), re)
      << s;
}

}  // namespace

TEST(Token, LeNumBoolAndLeBool) {
  // Any case of true, 1, x and V read as true, and false, 0, F and . as false; yes, 10, empty
  // input and tt exit.
  struct { const char* in; bool want; } cases[] = {
      {"TRUE", true}, {"True", true}, {"tRuE", true}, {"1", true}, {"x", true}, {"V", true},
      {"false", false}, {"0", false}, {"F", false}, {".", false}};
  for (auto& c : cases) EXPECT_EQ(le1<bool>(c.in, LeNum), c.want) << c.in;
  for (const char* s : {"yes", "10", "", "tt"})
    falha(s, [](FILE* f) { bool b; LeNum(f, b); }, "^LeNum\\(bool\\) \n$");

  // LeBool reads single characters, so "1101" gives four values.
  FILE* f = texto("1101");
  bool b[4];
  for (bool& x : b) LeBool(f, x);
  fclose(f);
  EXPECT_TRUE(b[0] && b[1] && !b[2] && b[3]);
  EXPECT_TRUE(le1<bool>(" ( T", LeBool));
  EXPECT_FALSE(le1<bool>(".", LeBool));
  // "true" gives t and leaves "rue": the next LeBool fails with r.
  falha("true", [](FILE* f) { bool x; LeBool(f, x); EXPECT_TRUE(x); LeBool(f, x); },
        "^Erro: LeBool  r\n$");
  falha("2", [](FILE* f) { bool x; LeBool(f, x); }, "^Erro: LeBool  2\n$");
  falha("  ", [](FILE* f) { bool x; LeBool(f, x); }, "^Erro: LeBool  eof\n$");
  falha("!", [](FILE* f) { bool x; LeBool(f, x); }, "^Erro: LeBool  erro\n$");
  // The whole text is a comment, so LeBool meets end of input.
  falha("#x", [](FILE* f) { bool x; LeBool(f, x); }, "^Erro: LeBool  eof\n$");
}

TEST(Token, LeNumRealsFollowTheCConversion) {
  // Named words and their signs give 1e30 or -1e30, with . as -1e30; other text follows the C
  // conversion, so 0x10 is 16, trailing letters stop the number and 1e999 overflows to HUGE_VAL.
  struct { const char* in; double want; } cases[] = {
      {"INFINITO", 1e30}, {"max", 1e30}, {"+M", 1e30}, {"+max", 1e30}, {"m", 1e30},
      {"-max", -1e30}, {"-m", -1e30}, {"min", -1e30}, {"-infinito", -1e30}, {".", -1e30},
      {"2.5", 2.5}, {"+2.5", 2.5}, {"-.5e1", -5}, {"1e3x", 1000}, {"0x10", 16},
      {"inf", HUGE_VAL}, {"-Infinity", -HUGE_VAL}, {"1e999", HUGE_VAL}};
  for (auto& c : cases) EXPECT_EQ(le1<double>(c.in, LeNum), c.want) << c.in;
  EXPECT_TRUE(std::isnan(le1<double>("nan", LeNum)));
  EXPECT_TRUE(std::isnan(le1<double>("-NaN", LeNum)));
  // A lone sign, maxx, e5 with no digits before the exponent, empty input and a lone slash all
  // fail.
  for (const char* s : {"-", "+", "maxx", "e5", "", "/"})
    falha(s, [](FILE* f) { double x; LeNum(f, x); }, "^LeNum\\(double\\) \n$");

  EXPECT_EQ(le1<FLT>("0.1", LeNum), 0.1f);
  EXPECT_EQ(le1<FLT>("infinito", LeNum), FLT(1e30));
  EXPECT_EQ(le1<FLT>(".", LeNum), -FLT(1e30));
  // 1e300 overflows FLT to infinity rather than failing.
  EXPECT_TRUE(std::isinf(le1<FLT>("1e300", LeNum)));
  falha("abc", [](FILE* f) { FLT x; LeNum(f, x); }, "^LeNum\\(FLT\\) \n$");
}

TEST(Token, LeNumIntegers) {
  struct { const char* in; int want; } ints[] = {
      {"3.9", 3}, {"12abc", 12}, {"+7", 7}, {"-0", 0}, {"0x1a", 0},
      {"2147483647", 2147483647}, {"-2147483648", minint32}, {"007", 7}};
  for (auto& c : ints) EXPECT_EQ(le1<int>(c.in, LeNum), c.want) << c.in;
  // Beyond int32 the value is not wrapped: the read fails.
  for (const char* s : {"max", "2147483648", "-2147483649", "4294967296", "99999999999999999999",
                        "-", "", "erro"})
    falha(s, [](FILE* f) { int x; LeNum(f, x); }, "^LeNum\\(int\\) \n$");

  // SHT wraps modulo 65536: 32768 -> -32768, 65537 -> 1, -32769 -> 32767; named extremes and .
  // give the SHT ends, and -12.7 truncates to -12.
  struct { const char* in; SHT want; } shts[] = {
      {"32767", 32767}, {"32768", -32768}, {"65537", 1}, {"-32769", 32767}, {"MAXSHT", 32767},
      {"+m", 32767}, {"minsht", -32768}, {".", -32768}, {"-max", -32768}, {"-12.7", -12}};
  for (auto& c : shts) EXPECT_EQ(le1<SHT>(c.in, LeNum), c.want) << c.in;
  for (const char* s : {"infinito", "2147483648", "x"})
    falha(s, [](FILE* f) { SHT x; LeNum(f, x); }, "^LeNum\\(SHT\\) \n$");

  struct { const char* in; int want; } bytes[] = {
      {"300", 255}, {"-5", 0}, {"17", 17}, {"255", 255}, {"2147483647", 255}};
  for (auto& c : bytes) EXPECT_EQ(le1<BYTE>(c.in, LeNum), c.want) << c.in;
  for (const char* s : {"max", "4294967296", "."})
    falha(s, [](FILE* f) { BYTE x; LeNum(f, x); }, "^LeNum\\(BYTE\\) \n$");

  FILE* f = texto("5 /* end */");
  int a = 0, b = 0;
  LeNumEof(f, a);
  LeNumEof(f, b);
  fclose(f);
  EXPECT_EQ(a, 5);
  // At end of input LeNumEof yields minint32 instead of failing; bad tokens and values beyond
  // int32 still exit.
  EXPECT_EQ(b, minint32);
  for (const char* s : {"#\n!", "x", "2147483648"})
    falha(s, [](FILE* f) { int x; LeNumEof(f, x); }, "^LeNum\\(int\\) \n$");
}
