#include "image/formats/arqutil.h"

#include <sys/stat.h>

#include "core/base.h"

namespace arq {

FILE* abre(const std::string& nome, const char* modo, const char* msgabre, const char* msgbuf) {
  FILE* f = fopen(nome.c_str(), modo);
  if (f == nullptr) fatalError(msgabre, nome);
  if (setvbuf(f, nullptr, _IOFBF, tambuf) != 0) fatalError(msgbuf, "");
  return f;
}

int64_t resta(FILE* f) {
  struct stat st;
  if (fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  long pos = ftell(f);
  if (pos < 0) return -1;
  int64_t r = int64_t(st.st_size) - pos;
  return r < 0 ? 0 : r;
}

void fechaimp(FILE* f, const char* msg, const std::string& nome) {
  bool ok = fflush(f) == 0 && !ferror(f);
  if (fclose(f) != 0) ok = false;
  if (!ok) fatalError(msg, nome);
}

}  // namespace arq
