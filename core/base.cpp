#include "core/base.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <utility>
#include <vector>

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
    // Hints only: huge pages where they fit, then the whole block faulted in
    // by one call (its unaligned ends too, which would else fault a page at
    // a time).
    if (e > a) madvise(reinterpret_cast<void*>(a), e - a, MADV_HUGEPAGE);
    const uintptr_t pg = 4096;
    const uintptr_t a4 = (uintptr_t(p) + pg - 1) & ~(pg - 1);
    const uintptr_t e4 = (uintptr_t(p) + bytes) & ~(pg - 1);
    if (e4 > a4) madvise(reinterpret_cast<void*>(a4), e4 - a4, MADV_POPULATE_WRITE);
  }
  return p;
}

void bigfree(void* p) { ::operator delete[](p); }

namespace {

// The message of the newest mapping; a bus error at a lost page of a mapped
// file prints it and exits as fatalError does. Other bus errors keep their
// default action.
std::atomic<const char*> msgmapa{nullptr};

void onbuserror(int sig, siginfo_t* info, void*) {
  const char* m = msgmapa.load();
  if (m != nullptr && info->si_code == BUS_ADRERR) {
    // As fatalError prints it: the message, a space, the empty detail.
    if (write(2, m, strlen(m)) < 0 || write(2, " \n", 2) < 0) {
    }
    _exit(1);
  }
  signal(sig, SIG_DFL);
  raise(sig);
}

}  // namespace

void* mapfile(int fd, int64_t offset, size_t bytes, const char* msgcurto) {
  if (fd < 0 || offset < 0 || bytes == 0) return nullptr;
  const long pg = sysconf(_SC_PAGESIZE);
  if (pg <= 0) return nullptr;
  const int64_t base = offset - offset % pg;
  const size_t lead = size_t(offset - base);
  if (bytes > SIZE_MAX - lead) return nullptr;
  static const bool handler = [] {
    struct sigaction sa;
    memset(&sa, 0, sizeof sa);
    sa.sa_sigaction = onbuserror;
    sa.sa_flags = SA_SIGINFO;
    sigemptyset(&sa.sa_mask);
    return sigaction(SIGBUS, &sa, nullptr) == 0;
  }();
  if (!handler) return nullptr;
  msgmapa.store(msgcurto);
  // MAP_POPULATE would break copy-on-write for every page of a writable
  // private mapping; MADV_POPULATE_READ maps the cached pages as they are.
  void* p = mmap(nullptr, lead + bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE, fd, off_t(base));
  if (p == MAP_FAILED) return nullptr;
  madvise(p, lead + bytes, MADV_POPULATE_READ);
  return static_cast<char*>(p) + lead;
}

void unmapfile(void* p, size_t bytes) {
  if (p == nullptr) return;
  const uintptr_t pg = uintptr_t(sysconf(_SC_PAGESIZE));
  const uintptr_t a = uintptr_t(p) - uintptr_t(p) % pg;
  munmap(reinterpret_cast<void*>(a), bytes + (uintptr_t(p) - a));
}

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

namespace {

// The names that live Inteiras hold, each with its memory file's path; the
// newest last.
std::vector<std::pair<std::string, std::string>> desvios;

int64_t limiteinteira = maxinteira;

bool escreve(int fd, const char* p, size_t n) {
  while (n > 0) {
    const ssize_t k = write(fd, p, n);
    if (k < 0 && errno == EINTR) continue;
    if (k <= 0) return false;
    p += k;
    n -= size_t(k);
  }
  return true;
}

}  // namespace

Inteira::Inteira(const std::string& nome, const std::string& msgfalta) {
  for (const auto& d : desvios)
    if (d.first == nome) return;
  struct stat st;
  if (stat(nome.c_str(), &st) != 0 || S_ISREG(st.st_mode) || S_ISDIR(st.st_mode)) return;
  // A failed open is left to the read's own first open and its message.
  const int ent = open(nome.c_str(), O_RDONLY | O_CLOEXEC);
  if (ent < 0) return;
  const int mem = memfd_create("quillmar-entrada", MFD_CLOEXEC);
  if (mem < 0) {
    close(ent);
    fatalError(msgfalta, "");
  }
  std::vector<char> buf(tambuf);
  int64_t total = 0;
  for (;;) {
    const ssize_t k = read(ent, buf.data(), buf.size());
    if (k < 0 && errno == EINTR) continue;
    if (k <= 0) break;  // the end; after a read error the bytes so far are the input
    total += k;
    if (total > limiteinteira || !escreve(mem, buf.data(), size_t(k))) {
      close(ent);
      close(mem);
      fatalError(msgfalta, "");
    }
  }
  close(ent);
  fd_ = mem;
  desvios.emplace_back(nome, "/proc/self/fd/" + std::to_string(mem));
}

Inteira::~Inteira() {
  if (fd_ < 0) return;
  desvios.pop_back();
  close(fd_);
}

std::string caminho(const std::string& nome) {
  for (auto d = desvios.rbegin(); d != desvios.rend(); ++d)
    if (d->first == nome) return d->second;
  return nome;
}

FILE* abrearq(const std::string& nome, const char* modo, const char* msgabre, const char* msgbuf) {
  Arquivo f(fopen((modo[0] == 'r' ? caminho(nome) : nome).c_str(), modo));
  if (f == nullptr) fatalError(msgabre, nome);
  if (setvbuf(f, nullptr, _IOFBF, tambuf) != 0) fatalError(msgbuf, "");
  return f.solta();
}

int64_t setStreamLimit(int64_t bytes) {
  const int64_t antes = limiteinteira;
  limiteinteira = bytes > 0 ? bytes : maxinteira;
  return antes;
}
