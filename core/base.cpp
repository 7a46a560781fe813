#include "core/base.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>

#include <sys/mman.h>

bool debugflag = true;

namespace {
FatalHook fatalhook = nullptr;
}

FatalHook setFatalHook(FatalHook hook) {
  FatalHook antes = fatalhook;
  fatalhook = hook;
  return antes;
}

void fatalError(const std::string& message, const std::string& detail) {
  if (fatalhook) fatalhook(message, detail);
  fprintf(stderr, "%s %s\n", message.c_str(), detail.c_str());
  exit(1);
}

void debug(int i) {
  if (debugflag) fprintf(stderr, "Debug: %d\n", i);
}

void debug(const std::string& a, const std::string& b) {
  if (debugflag) fprintf(stderr, "Debug: %s %s\n", a.c_str(), b.c_str());
}

int clockms() { return int((long long)clock() * 1000 / CLOCKS_PER_SEC); }
int clockcs() { return int((long long)clock() * 100 / CLOCKS_PER_SEC); }

int satint(double x) {
  if (std::isnan(x)) return 0;
  if (x >= 2147483647.0) return maxint32;
  if (x <= -2147483648.0) return minint32;
  return int(x);
}

int arredonda(double x) { return satint(floor(x + 0.5)); }

namespace quillmar {
double log2(double x) { return log(x) / 0.6931471805599453; }
}  // namespace quillmar

void* bigalloc(size_t bytes) {
  void* p = ::operator new[](bytes);
  const size_t huge = size_t(1) << 21;
  if (bytes >= 2 * huge) {
    uintptr_t a = (uintptr_t(p) + huge - 1) & ~uintptr_t(huge - 1);
    uintptr_t e = (uintptr_t(p) + bytes) & ~uintptr_t(huge - 1);
    if (e > a) {
      // Hints only: huge pages, then the whole span faulted in by one call.
      madvise(reinterpret_cast<void*>(a), e - a, MADV_HUGEPAGE);
      madvise(reinterpret_cast<void*>(a), e - a, MADV_POPULATE_WRITE);
    }
  }
  return p;
}

void bigfree(void* p) { ::operator delete[](p); }

char* novastr(const std::string& s) {
  char* p = new char[s.size() + 1];
  memcpy(p, s.c_str(), s.size() + 1);
  return p;
}

void* aloca(int size) {
  void* p = malloc(size > 0 ? size_t(size) : 0);
  if (size >= 1 && p == nullptr) fatalError("Erro: Falta memoria no aloca.", "");
  return p;
}

void* realoca(void* p, int size) {
  void* q = realloc(p, size > 0 ? size_t(size) : 0);
  if (size >= 1 && q == nullptr) fatalError("Erro: Falta memoria no realoca.", "");
  return q;
}

void libera(void* p) { free(p); }

std::string minusc(std::string s) {
  for (char& ch : s) ch = char(tolower((unsigned char)ch));
  return s;
}

std::string maiusc(std::string s) {
  for (char& ch : s) ch = char(toupper((unsigned char)ch));
  return s;
}
