/*
 * Closes a written file and ends the program with the message and name if flushing, the error flag
 * or closing failed.
 */
#include "image/formats/arqutil.h"

#include "core/base.h"

namespace arq {

void fechaimp(Arquivo& f, const char* msg, const std::string& nome) {
  bool ok = fflush(f) == 0 && !ferror(f);
  if (f.fecha() != 0) ok = false;
  if (!ok) fatalError(msg, nome);
}

void fechaimp(FILE* f, const char* msg, const std::string& nome) {
  Arquivo a(f);
  fechaimp(a, msg, nome);
}

}  // namespace arq
