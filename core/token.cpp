/*
 * Turns a character stream into lower-case tokens and typed values. scan is the one scanner behind
 * LeToken, LeChar and LeNome. The modes differ in which characters separate tokens and which build
 * them, and all three skip the same comments. The typed readers take one token from LeToken or
 * LeChar and match keywords such as "max" before parsing digits through leint or sscanf. When
 * nothing fits they end the program through fatalError.
 */
#include "core/token.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <initializer_list>

#include <sys/stat.h>

#include "core/base.h"

bool ehsep(int ch) {
  switch (ch) {
    case '\t': case '\n': case '\r': case ' ':
    case '(': case ')': case ',': case ';': case '=':
      return true;
    default:
      return false;
  }
}

bool ehbranco(int ch) { return ch == '\t' || ch == '\n' || ch == '\r' || ch == ' '; }

bool ehtoken(int ch) {
  return (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '+' || ch == '-' ||
         ch == '.' || ch == '_';
}

bool ehnome(int ch) {
  return (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '-' || ch == '.' ||
         ch == ':' || ch == '\\' || ch == '_' || ch == '@';
}

// Both fstat and ftell must succeed, and the stream must be a regular file. A position past the
// end gives 0, not a negative count.
int64_t bytesleft(FILE* f) {
  struct stat st;
  if (fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  long pos = ftell(f);
  if (pos < 0) return -1;
  int64_t r = int64_t(st.st_size) - pos;
  return r < 0 ? 0 : r;
}

int64_t maxtokens(FILE* f) {
  int64_t r = bytesleft(f);
  // Example: the 5 bytes "1 2 3" hold at most (5 + 1) / 2 = 3 tokens.
  return r < 0 ? INT64_MAX : (r + 1) / 2;
}

int LeCarMin(FILE* f) {
  int ch = fgetc(f);
  if (ch == EOF || ch == 26) return -1;
  return tolower(ch);
}

namespace {

enum class Scan { token, caractere, nome };

// Reads up to and including the next LF; false when the input ends first.
bool pulalinha(FILE* f) {
  for (;;) {
    int ch = LeCarMin(f);
    if (ch < 0) return false;
    if (ch == '\n') return true;
  }
}

// One scanner for the three modes; it reads characters one at a time and never pushes one back.
std::string scan(FILE* f, Scan modo) {
  const bool nome = modo == Scan::nome;
  int ch = LeCarMin(f);
  for (;;) {
    if (ch < 0) return "eof";
    // In nome mode only whitespace separates, so ( ) , ; = end the scan with "erro" there.
    if (nome ? ehbranco(ch) : ehsep(ch)) {
      ch = LeCarMin(f);
      continue;
    }
    if (nome ? ehnome(ch) : ehtoken(ch)) {
      std::string s(1, char(ch));
      // Character mode returns the first character alone. The rest of a longer token stays in the
      // stream for the next read.
      if (modo == Scan::caractere) return s;
      for (;;) {
        ch = LeCarMin(f);
        if (ch < 0) return s;
        // A token must end at a separator or at the end of the file, so "12#" gives "erro". The
        // separator that ends a token is consumed.
        if (nome ? ehnome(ch) : ehtoken(ch))
          s += char(ch);
        else if (nome ? ehbranco(ch) : ehsep(ch))
          return s;
        else
          return "erro";
      }
    }
    if (ch == '#') {
      if (!pulalinha(f)) return "eof";
      ch = LeCarMin(f);
      continue;
    }
    // A '/' only starts a comment. A '/' followed by any character other than '/' or '*' is an
    // error, so '/' can never appear inside a token or name.
    if (ch != '/') return "erro";
    ch = LeCarMin(f);
    if (ch == '/') {
      if (!pulalinha(f)) return "eof";
    } else if (ch == '*') {
      int prev = 0;
      for (;;) {
        ch = LeCarMin(f);
        // An unclosed block comment is an error, not the end of the file.
        if (ch < 0) return "erro";
        if (prev == '*' && ch == '/') break;
        prev = ch;
      }
    } else {
      return "erro";
    }
    ch = LeCarMin(f);
  }
}

// The "%d" conversion of a token, but a value outside int32 fails.
bool leint(const std::string& t, int& v) {
  const char* s = t.c_str();
  char* end = nullptr;
  errno = 0;
  long long x = strtoll(s, &end, 10);
  // As with %d, digits are read up to the first other character, so "12abc" gives 12. A token with
  // no leading number, such as "eof", fails.
  if (end == s || errno == ERANGE || x < minint32 || x > maxint32) return false;
  v = int(x);
  return true;
}

bool eh(const std::string& t, std::initializer_list<const char*> kws) {
  for (const char* k : kws)
    if (t == k) return true;
  return false;
}

bool lereal(FILE* f, double& x) {
  std::string t = LeToken(f);
  // The keywords are matched before sscanf. Here "." reads as minus infinity, while the boolean
  // readers read it as false.
  if (eh(t, {"max", "m", "+max", "infinito", "+m"})) {
    x = infinito;
    return true;
  }
  if (eh(t, {"-max", "-m", "min", "-infinito", "."})) {
    x = -infinito;
    return true;
  }
  return sscanf(t.c_str(), "%lf", &x) == 1;
}

}  // namespace

std::string LeToken(FILE* f) { return scan(f, Scan::token); }
std::string LeChar(FILE* f) { return scan(f, Scan::caractere); }
std::string LeNome(FILE* f) { return scan(f, Scan::nome); }

void LeBool(FILE* f, bool& b) {
  // Reads one character only: the input "10" sets b true and leaves "0" for the next read.
  std::string t = LeChar(f);
  if (eh(t, {"1", "t", "v", "x"}))
    b = true;
  else if (eh(t, {"0", "f", "."}))
    b = false;
  else
    fatalError("Erro: LeBool ", t);
}

void LeNum(FILE* f, bool& b) {
  std::string t = LeToken(f);
  if (eh(t, {"true", "1", "t", "v", "x"}))
    b = true;
  else if (eh(t, {"false", "0", "f", "."}))
    b = false;
  else
    fatalError("LeNum(bool)", "");
}

void LeNum(FILE* f, double& x) {
  if (!lereal(f, x)) fatalError("LeNum(double)", "");
}

void LeNum(FILE* f, FLT& x) {
  double d;
  if (!lereal(f, d)) fatalError("LeNum(FLT)", "");
  x = FLT(d);
}

void LeNum(FILE* f, SHT& x) {
  std::string t = LeToken(f);
  if (eh(t, {"max", "m", "+max", "maxsht", "+m"})) {
    x = maxsht;
    return;
  }
  if (eh(t, {"-max", "-m", "min", "minsht", "."})) {
    x = minsht;
    return;
  }
  int v;
  if (!leint(t, v)) fatalError("LeNum(SHT)", "");
  // Example: 70000 becomes 4464, 40000 becomes -25536, and -1 stays -1.
  x = SHT(uint16_t(uint32_t(v)));  // the low 16 bits, taken as signed
}

void LeNum(FILE* f, int& x) {
  if (!leint(LeToken(f), x)) fatalError("LeNum(int)", "");
}

void LeNum(FILE* f, BYTE& x) {
  int v;
  if (!leint(LeToken(f), v)) fatalError("LeNum(BYTE)", "");
  // Out-of-range values are clamped, not wrapped: 300 gives 255 and -5 gives 0.
  x = BYTE(v < 0 ? 0 : v > 255 ? 255 : v);
}

void LeNumEof(FILE* f, int& x) {
  std::string t = LeToken(f);
  // Only the end of the file maps to the sentinel; an "erro" token still fails in leint and is
  // fatal.
  if (t == "eof") {
    x = minint32;
    return;
  }
  if (!leint(t, x)) fatalError("LeNum(int)", "");
}
