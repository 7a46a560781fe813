#include "image/formats/arqutil.h"

#include "core/base.h"

namespace arq {

FILE* abre(const std::string& nome, const char* modo, const char* msgabre, const char* msgbuf) {
  Arquivo f(fopen((modo[0] == 'r' ? caminho(nome) : nome).c_str(), modo));
  if (f == nullptr) fatalError(msgabre, nome);
  if (setvbuf(f, nullptr, _IOFBF, tambuf) != 0) fatalError(msgbuf, "");
  return f.solta();
}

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
