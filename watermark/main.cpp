// Entry of VornJet and VornBeam: command word, size preset, optional numbers.
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/base.h"
#include "watermark/profile.h"
#include "watermark/roads.h"
#include "watermark/settings.h"

namespace {

// Prints the command forms and defaults; main calls it only before a parameter-count error.
void usage() {
  const char* p = profile.name;
  printf("%s: Watermarking for binary Docs based on Dots for %s\n", p, profile.printer);
  printf("  Versao 16 furos por bit\n");
  printf("%s s4s original.bmp vetorbit.vet marked.bmp\n", p);
  printf("         [tamegpos tamegneg] [tamfuropos tamfuroneg] [semente]\n");
  printf("  s=sign; 2=2200pics/4=4400pics; s=silent/d=debug\n");
  printf("  tamegpos = tam aresta de protecao pos (br/pt). Default=9 (erosao 9x9)\n");
  printf("  tamegneg = tam aresta de protecao neg (pt/br). Default=12 (dilat 12x12)\n");
  printf("  tamfuropos = tamanho do furo positivo (br/pt). Default=3\n");
  printf("  tamfuroneg = tamanho do furo negativo (pt/br). Default=2\n");
  printf("  semente default = %d\n", sementedefault);
  printf("  Ex: kvop12 s ori.bmp mar.bmp 9 12 3 2 %d\n", sementedefault);
  printf("%s v4s marked.tga vetorbit.vet [semente]\n", p);
  printf("  v=verify; 2=2200pics/4=4400pics; s=silent/d=debug\n");
  printf("  semente default = %d\n", sementedefault);
}

// Reads an int the way "%d" does (leading blanks and a sign, stops at the
// first non-digit), but a value outside int32 is a read failure.
bool readint(const char* s, int& out) {
  // strtoll sets errno only on failure, so a stale ERANGE from earlier would otherwise reject a
  // good number.
  errno = 0;
  char* end = nullptr;
  long long v = strtoll(s, &end, 10);
  // end == s catches text with no digits at all; "3000000000" fits in long long but is above
  // maxint32, so it fails; trailing text such as "12x" still reads 12.
  if (end == s || errno == ERANGE || v < minint32 || v > maxint32) return false;
  out = int(v);
  return true;
}

int readnumber(const char* arg, const char* name, int minimum) {
  int v = 0;
  if (!readint(arg, v)) fatalError(std::string("Erro: Leitura ") + name, "");
  // The message assumes minimum is 0 or 1: 0 reports "<0", anything else "<=0".
  if (v < minimum) fatalError(std::string("Erro: ") + name + (minimum == 0 ? "<0" : "<=0"), "");
  return v;
}

}  // namespace

int main(int argc, char** argv) {
  char op = 0;
  // A command word that is not exactly three characters leaves op at 0, so the count check below
  // always fails and prints the usage.
  if (argc > 1 && strlen(argv[1]) == 3) {
    op = char(tolower((unsigned char)argv[1][0]));
    if (op != 's' && op != 'v') fatalError("Erro: op deve ser s ou v", "");
    char pics = argv[1][1];
    if (pics != '2' && pics != '4') fatalError("Erro: pics deve ser 2 ou 4", "");
    char deb = char(tolower((unsigned char)argv[1][2]));
    if (deb == 'd')
      debugmode = true;
    else if (deb != 's')
      fatalError("Erro: deb deve ser d ou s", "");
    // The preset must be set before nfreebits is printed and before either road reads the size
    // settings.
    setpreset(pics);
  } else {
    setpreset('2');
  }
  printf("Nota: Numero de bits livres inserivel=%d\n", nfreebits);

  // For s: program, command and three file names make 5, two protection sizes make 7, two hole
  // sizes 9, the key 10; for v: two file names make 4, the key 5.
  bool countok = (op == 's' && (argc == 5 || argc == 7 || argc == 9 || argc == 10)) ||
                 (op == 'v' && (argc == 4 || argc == 5));
  if (!countok) {
    usage();
    fatalError("Erro: Numero de parametros invalido.", "");
  }

  int semente = sementedefault;
  if (op == 's') {
    int tamegpos = 9, tamegneg = 12, tamfuropos = 3, tamfuroneg = 2;
    if (argc >= 7) {
      // Protection sizes may be 0; hole sizes and the key must be at least 1.
      tamegpos = readnumber(argv[5], "tamegpos", 0);
      tamegneg = readnumber(argv[6], "tamegneg", 0);
    }
    if (argc >= 9) {
      tamfuropos = readnumber(argv[7], "tamfuropos", 1);
      tamfuroneg = readnumber(argv[8], "tamfuroneg", 1);
    }
    if (argc == 10) semente = readnumber(argv[9], "semente", 1);
    signroad(argv[2], argv[3], argv[4], tamegpos, tamegneg, tamfuropos, tamfuroneg, semente);
  } else {
    if (argc == 5) semente = readnumber(argv[4], "semente", 1);
    verifyroad(argv[2], argv[3], semente);
  }
  return 0;
}
