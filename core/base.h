// Library core: the error exit, library-wide constants and small helpers.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include "core/types.h"

constexpr double epsilon = 1e-20;
constexpr double infinito = 1e30;
constexpr SHT maxsht = 32767;
constexpr SHT minsht = -32768;
constexpr int32_t maxint32 = 2147483647;
constexpr int32_t minint32 = -2147483647 - 1;
constexpr int tambuf = 65536;

extern bool debugflag;

// Writes "message detail\n" to standard error and exits with status 1.
// When a test has set a hook, the hook is called first; a hook that throws
// takes the place of the exit (the fuzz targets regain control that way).
[[noreturn]] void fatalError(const std::string& message, const std::string& detail);

// Test code only: the hook that fatalError calls before it prints and exits,
// or nullptr (the start value) for none. Returns the previous hook.
typedef void (*FatalHook)(const std::string& message, const std::string& detail);
FatalHook setFatalHook(FatalHook hook);

// An open C stream, closed when its holder goes out of scope: a reader that
// a fatalError hook unwinds leaves no file open.
class Arquivo {
 public:
  explicit Arquivo(FILE* f = nullptr) : f_(f) {}
  ~Arquivo() { fecha(); }
  Arquivo(const Arquivo&) = delete;
  Arquivo& operator=(const Arquivo&) = delete;
  operator FILE*() const { return f_; }
  // Closes the stream now; the result of fclose (0 when there was none).
  int fecha() {
    int r = f_ ? fclose(f_) : 0;
    f_ = nullptr;
    return r;
  }
  // Hands the stream over to the caller, who closes it.
  FILE* solta() {
    FILE* f = f_;
    f_ = nullptr;
    return f;
  }

 private:
  FILE* f_;
};

void debug(int i);
void debug(const std::string& a, const std::string& b);

int clockms();
int clockcs();

int satint(double x);
int arredonda(double x);

// Named apart from the C library's log2: call it as quillmar::log2.
namespace quillmar {
double log2(double x);
}


// Pixel blocks of images: the array allocation function, with the kernel
// asked to back blocks of 4 MiB or more with huge pages and to fault them in
// at once, which makes the first touch of a large page image many times
// cheaper (blocks are written whole anyway). bigalloc throws
// std::bad_alloc like new[]; bigfree releases what bigalloc returned.
void* bigalloc(size_t bytes);
void bigfree(void* p);

// A private mapping of `bytes` bytes of the open regular file `fd` from
// `offset`: the pages are the file's cached ones, so a large image costs no
// fresh memory. Writes go to private copies, never to the file. Returns the
// address of the byte at `offset`, or nullptr when the file cannot be mapped
// (the caller then reads it). Should the file shrink while mapped, touching
// a lost page ends the program with `msgcurto` and status 1 rather than a
// bus error. unmapfile releases what mapfile returned, with the same size.
void* mapfile(int fd, int64_t offset, size_t bytes, const char* msgcurto);
void unmapfile(void* p, size_t bytes);

// A named input that is not a regular file (a pipe, a FIFO, a terminal or
// other device, /dev/stdin, the /dev/fd/N of a process substitution) can be
// read only once, and its size is unknown. An Inteira of such a name reads it
// whole, at once, into an anonymous memory file; while the Inteira lives,
// every open of the name through `caminho` (an image's format detection, its
// reader, the mapping of a raw PGM scan; the payload reader) opens that
// memory file at its start. The readers thus see the bytes as they would see
// the same file on disk, a regular file of the size received, and their size
// checks hold against it. A regular file, a directory, a name that cannot be
// examined or opened, and a name that an outer Inteira holds are left alone.
// An input of more than `maxinteira` bytes ends with `msgfalta` (the
// destination's "Falta memoria": it cannot be held).
class Inteira {
 public:
  Inteira(const std::string& nome, const std::string& msgfalta);
  ~Inteira();
  Inteira(const Inteira&) = delete;
  Inteira& operator=(const Inteira&) = delete;

 private:
  int fd_ = -1;  // the memory file, or -1 when the name is left alone
};

// The path to open for reading `nome`: the memory file that an Inteira holds
// for it, or the name itself.
std::string caminho(const std::string& nome);

// Opens `nome` in `modo` (through `caminho` when reading) with a tambuf
// buffer that the C library allocates. An open failure ends with `msgabre`
// and the name, a buffer failure with `msgbuf`. Readers hold the result in an
// Arquivo: Arquivo f(abrearq(...)).
FILE* abrearq(const std::string& nome, const char* modo, const char* msgabre, const char* msgbuf);

// The most bytes an Inteira takes in. The largest image that the readers
// accept has maxint32 pixels, which as a raw grey or bilevel file fits with
// room for a header of up to tambuf bytes; an endless input (/dev/zero, yes)
// ends there instead of filling the memory.
const int64_t maxinteira = int64_t(maxint32) + tambuf;

// Test code only: another limit in place of maxinteira, or 0 for it; returns
// the previous one.
int64_t setStreamLimit(int64_t bytes);

char* novastr(const std::string& s);
void* aloca(int size);
void* realoca(void* p, int size);
void libera(void* p);

std::string minusc(std::string s);
std::string maiusc(std::string s);
