// The command line of both programs, run as separate processes.
#include <gtest/gtest.h>

#include "tests/testutil.h"
#include "watermark/settings.h"

namespace {

// Builds the exact usage text expected from prog. The printer name goes in the heading and the
// current default seed in three places, so the expectation follows changes of sementedefault. The
// example line always names kvop12, whatever prog is.
std::string usage(const std::string& prog, const std::string& printer) {
  std::string seed = std::to_string(sementedefault);
  return prog + ": Watermarking for binary Docs based on Dots for " + printer + "\n" +
         "  Versao 16 furos por bit\n" +
         prog + " s4s original.bmp vetorbit.vet marked.bmp\n" +
         "         [tamegpos tamegneg] [tamfuropos tamfuroneg] [semente]\n"
         "  s=sign; 2=2200pics/4=4400pics; s=silent/d=debug\n"
         "  tamegpos = tam aresta de protecao pos (br/pt). Default=9 (erosao 9x9)\n"
         "  tamegneg = tam aresta de protecao neg (pt/br). Default=12 (dilat 12x12)\n"
         "  tamfuropos = tamanho do furo positivo (br/pt). Default=3\n"
         "  tamfuroneg = tamanho do furo negativo (pt/br). Default=2\n"
         "  semente default = " + seed + "\n" +
         "  Ex: kvop12 s ori.bmp mar.bmp 9 12 3 2 " + seed + "\n" +
         prog + " v4s marked.tga vetorbit.vet [semente]\n" +
         "  v=verify; 2=2200pics/4=4400pics; s=silent/d=debug\n"
         "  semente default = " + seed + "\n";
}

// The two notes are the per-preset lines that the programs print on standard output. Rows with
// pics 2 expect note2 and rows with 4 expect note4.
const std::string note2 = "Nota: Numero de bits livres inserivel=268\n";
const std::string note4 = "Nota: Numero de bits livres inserivel=1370\n";
// This is a marker compared by content in checkprogram, never text that is printed.
const char* USAGE = "<usage>";

struct Case {
  std::vector<std::string> args;
  std::string out;  // USAGE expands to the note of preset 2 followed by the usage
  std::string err;
};

// Every row expects exit status 1. Bad option letters print nothing on standard output, checked in
// the order op, pics, deb, with case ignored as S4x and V2S show. After them, the numeric fields
// are read from left to right. Each one fails as a read error on unparsable text or as a range
// error. Seeds beyond the int range, such as 2147483648, count as read errors.
const Case cases[] = {
    {{}, USAGE, "Erro: Numero de parametros invalido. \n"},
    {{"sign"}, USAGE, "Erro: Numero de parametros invalido. \n"},
    {{"s4", "a", "b", "c"}, USAGE, "Erro: Numero de parametros invalido. \n"},
    {{"x4s", "a", "b", "c"}, "", "Erro: op deve ser s ou v \n"},
    {{"s3s"}, "", "Erro: pics deve ser 2 ou 4 \n"},
    {{"S4x"}, "", "Erro: deb deve ser d ou s \n"},
    {{"s4s", "a", "b"}, note4 + "<usage-only>", "Erro: Numero de parametros invalido. \n"},
    {{"s2s", "a", "b", "c", "9"}, note2 + "<usage-only>", "Erro: Numero de parametros invalido. \n"},
    {{"s4s", "a", "b", "c", "9", "12", "3"}, note4 + "<usage-only>", "Erro: Numero de parametros invalido. \n"},
    {{"v4s", "a"}, note4 + "<usage-only>", "Erro: Numero de parametros invalido. \n"},
    {{"v4s", "a", "b", "1", "2"}, note4 + "<usage-only>", "Erro: Numero de parametros invalido. \n"},
    {{"s4s", "a", "b", "c", "x", "12"}, note4, "Erro: Leitura tamegpos \n"},
    {{"s4s", "a", "b", "c", "", "12"}, note4, "Erro: Leitura tamegpos \n"},
    {{"s4s", "a", "b", "c", "-1", "x"}, note4, "Erro: tamegpos<0 \n"},
    {{"s4s", "a", "b", "c", "0", "x"}, note4, "Erro: Leitura tamegneg \n"},
    {{"S4D", "a", "b", "c", "0", "-2"}, note4, "Erro: tamegneg<0 \n"},
    {{"s2s", "a", "b", "c", "9", "12", "0", "2"}, note2, "Erro: tamfuropos<=0 \n"},
    {{"s2s", "a", "b", "c", "9", "12", "3abc", "q"}, note2, "Erro: Leitura tamfuroneg \n"},
    {{"s2s", "a", "b", "c", "9", "12", "3", "0"}, note2, "Erro: tamfuroneg<=0 \n"},
    {{"s2s", "a", "b", "c", "9", "12", "3", "2", "-3"}, note2, "Erro: semente<=0 \n"},
    {{"s2s", "a", "b", "c", "9", "12", "3", "2", "4294967297"}, note2, "Erro: Leitura semente \n"},
    {{"s2s", "a", "b", "c", "9", "12", "3", "2", "2147483648"}, note2, "Erro: Leitura semente \n"},
    {{"V2S", "a", "b", "-3"}, note2, "Erro: semente<=0 \n"},
    {{"v2s", "a", "b", "abc"}, note2, "Erro: Leitura semente \n"},
    {{"v2s", "a", "b", "-99999999999"}, note2, "Erro: Leitura semente \n"},
};

// Expands the markers before comparing. A whole USAGE becomes note2 plus the usage text, and
// "<usage-only>" (12 characters) is replaced in place after a preset note. The quoted argument
// line labels each failure, so the failing case can be identified.
void checkprogram(const std::string& prog, const std::string& printer) {
  for (const Case& c : cases) {
    std::string want = c.out;
    if (want == USAGE) want = note2 + usage(prog, printer);
    size_t p = want.find("<usage-only>");
    if (p != std::string::npos) want.replace(p, 12, usage(prog, printer));
    RunResult r = runprog(prog, c.args);
    std::string line;
    for (auto& a : c.args) line += "'" + a + "' ";
    EXPECT_EQ(r.status, 1) << prog << " " << line;
    EXPECT_EQ(r.out, want) << prog << " " << line;
    EXPECT_EQ(r.err, c.err) << prog << " " << line;
  }
}

}  // namespace

TEST(CommandLine, VornJetMessagesAndExitStatus) { checkprogram("VornJet", "InkJet"); }
TEST(CommandLine, VornBeamMessagesAndExitStatus) { checkprogram("VornBeam", "Laser"); }

// Counts newline characters in standard output. The usage text has fourteen lines, and the preset
// note adds one more.
TEST(CommandLine, UsageHasFourteenLines) {
  RunResult r = runprog("VornJet", {});
  int lines = 0;
  for (char ch : r.out) lines += ch == '\n';
  EXPECT_EQ(lines, 15);  // the note line and the usage text
}
