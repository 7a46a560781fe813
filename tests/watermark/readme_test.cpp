// The README's claims that the code can check: every message and progress
// line its tables quote is still printed by the programs, its Layout names
// folders that exist, and its payload recipes carry a text through sign, a
// simulated print and scan and verify byte for byte.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/testutil.h"

namespace {

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> v;
  size_t a = 0;
  while (a <= text.size()) {
    size_t b = text.find('\n', a);
    if (b == std::string::npos) b = text.size();
    v.push_back(text.substr(a, b - a));
    a = b + 1;
  }
  return v;
}

// Runs of blanks become one blank; blanks at both ends go.
std::string squeeze(const std::string& s) {
  std::string r;
  for (char ch : s) {
    const bool blank = ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r';
    if (blank) {
      if (!r.empty() && r.back() != ' ') r += ' ';
    } else {
      r += ch;
    }
  }
  while (!r.empty() && r.back() == ' ') r.pop_back();
  return r;
}

// The rows of the table that follows the README line holding `marker`.
std::vector<std::string> tablerows(const std::string& marker) {
  const std::vector<std::string> ls = lines(readfile(srcpath("README.md")));
  std::vector<std::string> rows;
  size_t i = 0;
  while (i < ls.size() && ls[i].find(marker) == std::string::npos) i++;
  for (i++; i < ls.size() && !ls[i].empty() && ls[i][0] == '|'; i++)
    if (ls[i].rfind("|---", 0) != 0) rows.push_back(ls[i]);
  if (!rows.empty()) rows.erase(rows.begin());  // the header
  return rows;
}

// The texts in backticks in `text`.
std::vector<std::string> backticked(const std::string& text) {
  std::vector<std::string> v;
  for (size_t a = text.find('`'); a != std::string::npos; a = text.find('`', a)) {
    const size_t b = text.find('`', a + 1);
    if (b == std::string::npos) break;
    if (b > a + 1) v.push_back(text.substr(a + 1, b - a - 1));
    a = b + 1;
  }
  return v;
}

// The texts in backticks in the first cell of each row.
std::vector<std::string> quoted(const std::vector<std::string>& rows) {
  std::vector<std::string> v;
  for (const std::string& row : rows)
    for (const std::string& t : backticked(row.substr(1, row.find('|', 1) - 1))) v.push_back(t);
  return v;
}

// `text` cut at the places where `mark` finds a span (its start, its length).
template <class F>
std::vector<std::string> cut(const std::string& text, F mark) {
  std::vector<std::string> v;
  size_t a = 0, i = 0;
  while (i < text.size()) {
    const size_t len = mark(text, i);
    if (len == 0) {
      i++;
      continue;
    }
    v.push_back(text.substr(a, i - a));
    i += len;
    a = i;
  }
  v.push_back(text.substr(a));
  return v;
}

// The length of the printf conversion at i ("%d", "%-5.2lf", ...), or 0.
size_t conversion(const std::string& s, size_t i) {
  if (s[i] != '%') return 0;
  size_t j = i + 1;
  while (j < s.size() && strchr("-+ #0123456789.", s[j])) j++;
  while (j < s.size() && strchr("hlLzjt", s[j])) j++;
  return j < s.size() && strchr("diouxXeEfgGcsp", s[j]) ? j + 1 - i : 0;
}

// The length of the README placeholder at i ("<file>", "<n>", ...), or 0.
size_t placeholder(const std::string& s, size_t i) {
  if (s[i] != '<') return 0;
  size_t j = i + 1;
  while (j < s.size() && islower((unsigned char)s[j])) j++;
  return j > i + 1 && j < s.size() && s[j] == '>' ? j + 1 - i : 0;
}

// The string literals of one C++ source, adjacent ones joined, escapes
// undone; comments and character literals are skipped.
std::vector<std::string> literals(const std::string& src) {
  std::vector<std::string> v;
  const size_t n = src.size();
  size_t i = 0;
  auto literal = [&](std::string& s) {  // at the opening quote
    for (i++; i < n && src[i] != '"'; i++) {
      if (src[i] != '\\' || i + 1 >= n) {
        s += src[i];
        continue;
      }
      const char e = src[++i];
      s += e == 'n' ? '\n' : e == 't' ? '\t' : e;
    }
    i++;
  };
  while (i < n) {
    if (src.compare(i, 2, "//") == 0) {
      i = src.find('\n', i);
      if (i == std::string::npos) break;
    } else if (src.compare(i, 2, "/*") == 0) {
      i = src.find("*/", i + 2);
      if (i == std::string::npos) break;
      i += 2;
    } else if (src[i] == '\'') {
      for (i++; i < n && src[i] != '\''; i++)
        if (src[i] == '\\') i++;
      i++;
    } else if (src[i] == '"') {
      std::string s;
      literal(s);
      while (true) {
        size_t j = i;
        while (j < n && isspace((unsigned char)src[j])) j++;
        if (j >= n || src[j] != '"') break;
        i = j;
        literal(s);
      }
      v.push_back(s);
    } else {
      i++;
    }
  }
  return v;
}

// The pieces of text that the sources can print: every string literal cut at
// its printf conversions, with "%%" read as "%".
std::vector<std::string> sourcetexts() {
  std::vector<std::string> out;
  for (const char* dir : {"core", "image", "process", "watermark"})
    for (const auto& f : std::filesystem::recursive_directory_iterator(srcpath(dir))) {
      const std::string ext = f.path().extension().string();
      if (ext != ".cpp" && ext != ".h") continue;
      for (const std::string& lit : literals(readfile(f.path().string()))) {
        std::string s;  // "%%" becomes '\x01' so that no conversion starts inside it
        for (size_t i = 0; i < lit.size(); i++) {
          const bool twice = lit.compare(i, 2, "%%") == 0;
          s += twice ? '\x01' : lit[i];
          i += twice;
        }
        for (std::string piece : cut(s, conversion)) {
          for (char& ch : piece)
            if (ch == '\x01') ch = '%';
          out.push_back(squeeze(piece));
        }
      }
    }
  return out;
}

// What the programs print for command lines whose messages are built from
// parts (the name of the number read), stdout and stderr together.
std::string composedmessages() {
  const std::vector<std::vector<std::string>> cases = {
      {"s4s", "a", "b", "c", "x", "12"},         {"s4s", "a", "b", "c", "9", "x"},
      {"s4s", "a", "b", "c", "9", "12", "x", "2"}, {"s4s", "a", "b", "c", "9", "12", "3", "x"},
      {"s4s", "a", "b", "c", "9", "12", "3", "2", "x"}, {"s4s", "a", "b", "c", "-1", "12"},
      {"s4s", "a", "b", "c", "9", "-1"},         {"s4s", "a", "b", "c", "9", "12", "0", "2"},
      {"s4s", "a", "b", "c", "9", "12", "3", "0"}, {"v4s", "a", "b", "0"},
  };
  std::string all;
  for (const auto& args : cases) {
    const RunResult r = runprog("VornJet", args);
    all += r.out + r.err;
  }
  return squeeze(all);
}

// Each text must still be printed: every stretch between its placeholders
// (<file>, <n>, <x>, ...) is a piece of one source text or of the output
// of the command lines above.
void expectprinted(const std::vector<std::string>& texts) {
  ASSERT_FALSE(texts.empty()) << "table not found in README.md";
  const std::vector<std::string> src = sourcetexts();
  const std::string runs = composedmessages();
  for (const std::string& t : texts) {
    for (const std::string& p : cut(squeeze(t), placeholder)) {
      const std::string piece = squeeze(p);
      if (piece.empty()) continue;
      bool found = runs.find(piece) != std::string::npos;
      for (size_t i = 0; i < src.size() && !found; i++) found = src[i].find(piece) != std::string::npos;
      EXPECT_TRUE(found) << "README quotes \"" << t << "\" but no source prints \"" << piece << "\"";
    }
  }
}

TEST(Readme, EveryQuotedMessageIsPrinted) {
  const std::vector<std::string> texts = quoted(tablerows("<!-- messages-table"));
  expectprinted(texts);
  // The messages a user meets most often stay in the table.
  for (const char* m : {"Erro: Sincronizacao de translacao", "Erro: O numero de bits pode ter sido lido com erro.",
                        "Erro: Ha coeficiente auto-corr < mincorr", "Cuidado: Alguns bits podem estar errados",
                        "LeNum(int)", "LeNum(bool)", "LeNum(BYTE)", "Erro: ncores>255"}) {
    bool there = false;
    for (const std::string& t : texts) there = there || t == m;
    EXPECT_TRUE(there) << m;
  }
}

TEST(Readme, EveryQuotedProgressLineIsPrinted) { expectprinted(quoted(tablerows("<!-- progress-lines"))); }

// Every folder that the README's Layout names exists.
TEST(Readme, LayoutNamesOnlyFoldersThatExist) {
  const std::string text = readfile(srcpath("README.md"));
  const size_t at = text.find("## Layout");
  ASSERT_NE(at, std::string::npos);
  const std::string layout = text.substr(at, text.find("\n## ", at + 1) - at);
  int n = 0;
  for (const std::string& t : backticked(layout))
    if (t.back() == '/' && t.find(' ') == std::string::npos) {
      EXPECT_TRUE(std::filesystem::is_directory(srcpath(t))) << t;
      n++;
    }
  EXPECT_GT(n, 0);
}

// The shell lines of the fenced block that follows the README line holding
// `marker`.
std::vector<std::string> recipe(const std::string& marker) {
  const std::vector<std::string> ls = lines(readfile(srcpath("README.md")));
  std::vector<std::string> cmds;
  size_t i = 0;
  while (i < ls.size() && ls[i].find(marker) == std::string::npos) i++;
  if (i + 1 >= ls.size() || ls[i + 1].rfind("```", 0) != 0) return cmds;
  for (i += 2; i < ls.size() && ls[i].rfind("```", 0) != 0; i++) cmds.push_back(ls[i]);
  return cmds;
}

// Bytes that a careless recipe would lose: no final newline but a newline
// inside, UTF-8 letters, a byte above 127 that is no UTF-8, a zero byte.
const std::string sampletext = std::string("Zo\xc3\xab, n\xc2\xba 42\n\x80\tok") + '\0' + "!";

// The two lines of the README's recipe after `marker` around sign, a
// simulated print and scan, and verify: text -> .vet -> ... -> text. The .vet
// file must hold `bits` bits and the text come back byte for byte. Gives the
// folder and the recipe's lines.
void roundtrip(const std::string& marker, int bits, std::string& dir, std::vector<std::string>& cmds) {
  cmds = recipe(marker);
  ASSERT_EQ(cmds.size(), 2u);
  dir = scratchdir();
  const std::string cd = "cd '" + dir + "' && ";
  writefile(dir + "/message.txt", sampletext);
  EXPECT_EQ(runshell(cd + cmds[0]), 0) << cmds[0];
  EXPECT_EQ(readfile(dir + "/payload.vet").substr(0, 5), std::to_string(bits) + "\n\n");
  EXPECT_EQ(runshell("zcat '" + srcpath("samples/page300.pbm.gz") + "' > '" + dir + "/page.pbm'"), 0);
  RunResult r = runprog("VornJet", {"s2s", "page.pbm", "payload.vet", "marked.pbm"}, dir);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(runshell(cd + "/usr/bin/python3 '" + srcpath("tests/tools/printscan.py") +
                     "' marked.pbm scan.pgm --rotate 1.2 --scale 0.97 --seed 4"),
            0);
  r = runprog("VornJet", {"v2s", "scan.pgm", "read.vet"}, dir);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(runshell(cd + cmds[1]), 0) << cmds[1];
  EXPECT_EQ(readfile(dir + "/message-back.txt"), sampletext);
}

TEST(Readme, PayloadRecipeBringsTheTextBack) {
  std::string dir;
  std::vector<std::string> cmds;
  roundtrip("<!-- payload-recipe:", 152, dir, cmds);
}

TEST(Readme, CrcRecipeBringsTheTextBackAndCatchesAMisread) {
  std::string dir;
  std::vector<std::string> cmds;
  roundtrip("<!-- payload-recipe-crc:", 168, dir, cmds);
  if (HasFatalFailure()) return;

  // One payload bit turned: the check fails and says so.
  std::string vet = readfile(dir + "/read.vet");
  size_t k = vet.find("\n\n");
  for (int bit = 0; bit <= 37; k++)
    if (vet[k] == '0' || vet[k] == '1') bit++;
  k--;
  vet[k] = vet[k] == '0' ? '1' : '0';
  writefile(dir + "/read.vet", vet);
  EXPECT_NE(runshell("cd '" + dir + "' && " + cmds[1] + " 2> crc.err"), 0);
  EXPECT_NE(readfile(dir + "/crc.err").find("CRC-16 mismatch"), std::string::npos);
}

// The README's line that compares two .vet files by their bits: the
// recipe's layout (all bits on one line) against verify's (groups of eight)
// is no difference; one bit turned is one, with exit status 1.
TEST(Readme, VetCompareCountsDifferentBits) {
  const std::vector<std::string> cmds = recipe("<!-- vet-compare:");
  ASSERT_EQ(cmds.size(), 1u);
  const std::string dir = scratchdir();
  const std::string grouped = readfile(srcpath("samples/payload.vet"));
  std::string bits;
  for (char ch : grouped.substr(grouped.find("\n\n")))
    if (ch == '0' || ch == '1') bits += ch;
  ASSERT_EQ(bits.size(), 264u);
  writefile(dir + "/payload.vet", "264\n\n" + bits + "\n");
  writefile(dir + "/read.vet", grouped);
  const std::string cd = "cd '" + dir + "' && ";
  EXPECT_EQ(runshell(cd + cmds[0] + " > out.txt"), 0);
  EXPECT_EQ(readfile(dir + "/out.txt"), "0 of 264 bits differ\n");
  std::string turned = grouped;
  const size_t k = turned.find_first_of("01", turned.find("\n\n") + 2) + 10;  // bit 8: past a comma and a blank
  turned[k] = turned[k] == '0' ? '1' : '0';
  writefile(dir + "/read.vet", turned);
  EXPECT_EQ(runshell(cd + cmds[0] + " > out.txt"), 1);
  EXPECT_EQ(readfile(dir + "/out.txt"), "1 of 264 bits differ\n");
}

// The scanning tables and figures of the README are made by
// bench/scanrules.py from the results it committed (bench/scanrules.tsv);
// its "check" exits 1 when a figure of the README differs from them.
TEST(Readme, ScanningFiguresAreTheMeasuredOnes) {
  const std::string script = "python3 '" + srcpath("bench/scanrules.py") + "' check ";
  const std::string readme = readfile(srcpath("README.md"));
  EXPECT_NE(readme.find("<!-- scanrules:resolution-600 -->"), std::string::npos);
  EXPECT_NE(readme.find("<!-- scanrules:offcentre -->"), std::string::npos);
  EXPECT_EQ(runshell(script + "'" + srcpath("README.md") + "'"), 0)
      << "the README's scanning figures are not those of bench/scanrules.tsv: "
         "python3 bench/scanrules.py readme";

  // A copy with one measured figure changed, and one with a span that names
  // no figure, are both refused.
  const std::string dir = scratchdir();
  const size_t at = readme.find("<!-- scanrules:");
  ASSERT_NE(at, std::string::npos);
  size_t d = readme.find_first_of("0123456789", readme.find("-->", at) + 3);
  ASSERT_NE(d, std::string::npos);
  std::string changed = readme;
  changed[d] = changed[d] == '9' ? '8' : changed[d] + 1;
  writefile(dir + "/changed.md", changed);
  EXPECT_NE(runshell(script + "'" + dir + "/changed.md' 2> /dev/null"), 0);
  writefile(dir + "/unknown.md", readme + "\n<!-- scanrules:no-such-figure -->1<!-- /scanrules -->\n");
  EXPECT_NE(runshell(script + "'" + dir + "/unknown.md' 2> /dev/null"), 0);
}

}  // namespace
