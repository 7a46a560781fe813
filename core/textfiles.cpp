/*
 * Writes and reads vectors and matrices as text. Each writer prints a count header (plus a column
 * count of 2 for points), then the values, and closes through fechaescrita. Each reader reads the
 * counts, has confere check that the rest of the file can hold that many values, and only then
 * resizes and reads with LeNum or LeBool. Readers wrap the FILE in Arquivo and close it with
 * fecha.
 */
#include "core/textfiles.h"

#include <cstdio>

#include "core/base.h"
#include "core/token.h"

namespace {

// A count that the rest of the file cannot hold ends with the message that
// reading it would end with, before anything is allocated: `tokens` values
// of at least one character and one separator each (`colados`: characters
// that may stand run together, as the bits of a ".vet" file).
void confere(FILE* f, int64_t tokens, bool colados, const char* msg, const char* detalhe) {
  // Zero or negative counts skip the check; the size is then left to redim.
  if (tokens <= 0) return;
  const int64_t resta = bytesleft(f);
  // A negative bytesleft skips the test. Run-together values need a byte each, so 20 bits with 10
  // bytes left is fatal; other values are bounded by maxtokens.
  if (resta >= 0 && tokens > (colados ? resta : maxtokens(f))) fatalError(msg, detalhe);
}

// Closes a written file; a failed write or close is fatal.
void fechaescrita(FILE* f, const char* msg, const std::string& nome) {
  // ferror is read before fclose, since the stream cannot be queried once closed; fclose still
  // runs after a write error.
  bool falhou = ferror(f) != 0;
  if (fclose(f) != 0) falhou = true;
  if (falhou) fatalError(msg, nome);
}

const char* const bufvetor = "Erro VETOR<T>::ImpTxt - Faltou memoria setvbuf";

}  // namespace

void imp(VETORBIT v, const std::string& nome) {
  FILE* f = abrearq(nome, "wt", "Erro imp(VETORBIT,nome) - abertura de ",
                 "Erro imp(VETORBIT,nome) - Faltou memoria setvbuf");
  fprintf(f, "%d\n\n", v.n);
  for (int i = 0; i < v.n; i++) {
    fprintf(f, "%d", v(i) ? 1 : 0);
    // After every 4 bits comes a comma, after 8 a blank and after 32 a newline: "0101,1100
    // 0011,...".
    if (i % 32 == 31)
      fputc('\n', f);
    else if (i % 8 == 7)
      fputc(' ', f);
    else if (i % 4 == 3)
      fputc(',', f);
  }
  fechaescrita(f, "Erro imp(VETORBIT,nome) - escrita de ", nome);
}

void le(VETORBIT& v, const std::string& nome) {
  Inteira inteira(nome, "Erro VETORBIT::aloca - Falta memoria");  // a pipe: its size known
  Arquivo f(abrearq(nome, "rt", "Erro le(VETORBIT - Abertura ", "Erro le(VETORBIT - Faltou memoria setvbuf"));
  int n;
  LeNum(f, n);
  // Bits may stand run together, as written by imp.
  confere(f, n, true, "Erro: LeBool ", "eof");
  v.redim(n);
  for (int i = 0; i < n; i++) {
    bool b;
    LeBool(f, b);
    v(i) = b;
  }
  f.fecha();
}

void imp(VETOR<double> v, const std::string& nome) {
  FILE* f = abrearq(nome, "wt", "Erro imp(VETOR<double>,nome) - abertura de ", bufvetor);
  fprintf(f, "%d\n\n", v.n());
  // %lg gives six significant digits, so 3.14159265 is written as 3.14159.
  for (int i = 0; i < v.n(); i++) fprintf(f, "%lg\n", v(i));
  fechaescrita(f, "Erro imp(VETOR<double>,nome) - escrita de ", nome);
}

void le(VETOR<double>& v, const std::string& nome) {
  Arquivo f(abrearq(nome, "rt", "Erro le(VETOR<double> - Abertura ", "Erro le(VETOR<double> - Faltou memoria setvbuf"));
  int n;
  LeNum(f, n);
  confere(f, n, false, "LeNum(double)", "");
  v.redim(n);
  for (int i = 0; i < n; i++) LeNum(f, v(i));
  f.fecha();
}

void imp(VETOR<int> v, const std::string& nome) {
  FILE* f = abrearq(nome, "wt", "Erro imp(VETOR<int>,nome) - abertura de ", bufvetor);
  fprintf(f, "%d\n\n", v.n());
  for (int i = 0; i < v.n(); i++) fprintf(f, "%d\n", v(i));
  fechaescrita(f, "Erro imp(VETOR<int>,nome) - escrita de ", nome);
}

void le(VETOR<int>& v, const std::string& nome) {
  Arquivo f(abrearq(nome, "rt", "Erro le(VETOR<int>,nome) - abertura de ",
                 "Erro le(VETOR<int>,nome) - Faltou memoria setvbuf"));
  int n;
  LeNum(f, n);
  confere(f, n, false, "LeNum(int)", "");
  v.redim(n);
  for (int i = 0; i < n; i++) LeNum(f, v(i));
  f.fecha();
}

void imp(VETOR<PONTO2> v, const std::string& nome) {
  FILE* f = abrearq(nome, "wt", "Erro imp(VETOR<PONTO2>,nome) - abertura de ", bufvetor);
  // The 2 is the column count that le checks.
  fprintf(f, "%d 2\n\n", v.n());
  for (int i = 0; i < v.n(); i++) fprintf(f, "%lg %lg\n", v(i).x, v(i).y);
  fechaescrita(f, "Erro imp(VETOR<PONTO2>,nome) - escrita de ", nome);
}

void le(VETOR<PONTO2>& v, const std::string& nome) {
  Arquivo f(abrearq(nome, "rt", "Erro le(VETOR<PONTO2>,nome) - abertura de ",
                 "Erro le(VETOR<PONTO2>,nome) - Faltou memoria setvbuf"));
  int n, nc;
  LeNum(f, n);
  LeNum(f, nc);
  if (nc != 2) fatalError("Erro: Numero de colunas != 2", "");
  // The two coordinates per point are counted in 64 bits, so a large n does not wrap.
  confere(f, 2 * int64_t(n), false, "LeNum(double)", "");
  v.redim(n);
  for (int i = 0; i < n; i++) {
    LeNum(f, v(i).x);
    LeNum(f, v(i).y);
  }
  f.fecha();
}

void imp(VETOR<PONTOI2> v, const std::string& nome) {
  FILE* f = abrearq(nome, "wt", "Erro imp(VETOR<PONTOI2>,nome) - abertura de ", bufvetor);
  fprintf(f, "%d 2\n\n", v.n());
  for (int i = 0; i < v.n(); i++) fprintf(f, "%d %d\n", v(i).l, v(i).c);
  fechaescrita(f, "Erro imp(VETOR<PONTOI2>,nome) - escrita de ", nome);
}

void le(VETOR<PONTOI2>& v, const std::string& nome) {
  Arquivo f(abrearq(nome, "rt", "Erro le(VETOR<PONTOI2>,nome) - abertura de ",
                 "Erro le(VETOR<PONTOI2>,nome) - Faltou memoria setvbuf"));
  int n, nc;
  LeNum(f, n);
  LeNum(f, nc);
  if (nc != 2) fatalError("Erro: Numero de colunas != 2", "");
  confere(f, 2 * int64_t(n), false, "LeNum(int)", "");
  v.redim(n);
  for (int i = 0; i < n; i++) {
    LeNum(f, v(i).l);
    LeNum(f, v(i).c);
  }
  f.fecha();
}

void imp(MATRIZ<double> m, const std::string& nome) {
  FILE* f = abrearq(nome, "wt", "Erro imp(MATRIZ<double> - Abertura ", "Erro imp(MATRIZ<double> - Faltou memoria setvbuf");
  // Each value is followed by a blank, and every row ends with a newline.
  fprintf(f, "%d %d\n", m.nl, m.nc);
  for (int l = 0; l < m.nl; l++) {
    for (int c = 0; c < m.nc; c++) fprintf(f, "%lg ", m(l, c));
    fputc('\n', f);
  }
  fechaescrita(f, "Erro imp(MATRIZ<double> - Escrita ", nome);
}

void le(MATRIZ<double>& m, const std::string& nome) {
  Arquivo f(abrearq(nome, "rt", "Erro le(MATRIZ<double> - Abertura ", "Erro le(MATRIZ<double> - Faltou memoria setvbuf"));
  int nl, nc;
  LeNum(f, nl);
  LeNum(f, nc);
  // Only positive sizes are checked; the product is taken in 64 bits.
  if (nl > 0 && nc > 0) confere(f, int64_t(nl) * nc, false, "LeNum(double)", "");
  m.redim(nl, nc);
  // Values fill v in row-major order, the order imp writes them.
  for (int i = 0; i < m.n; i++) LeNum(f, m.v[i]);
  f.fecha();
}

void imp(MATRIZ<int> m, const std::string& nome) {
  FILE* f = abrearq(nome, "wt", "Erro imp(MATRIZ<int>,nome) - abertura de ",
                 "Erro MATRIZ<T>::ImpTxt - Faltou memoria setvbuf");
  fprintf(f, "%d %d\n\n", m.nl, m.nc);
  for (int l = 0; l < m.nl; l++) {
    for (int c = 0; c < m.nc; c++) fprintf(f, "%d ", m(l, c));
    fputc('\n', f);
  }
  fechaescrita(f, "Erro imp(MATRIZ<int>,nome) - escrita de ", nome);
}

void le(MATRIZ<int>& m, const std::string& nome) {
  Arquivo f(abrearq(nome, "rt", "Erro le(MATRIZ<int>,nome) - abertura de ",
                 "Erro le(MATRIZ<int>,nome) - Faltou memoria setvbuf"));
  int nl, nc;
  LeNum(f, nl);
  LeNum(f, nc);
  // Same check as for MATRIZ<double>; the values are read as integers.
  if (nl > 0 && nc > 0) confere(f, int64_t(nl) * nc, false, "LeNum(int)", "");
  m.redim(nl, nc);
  for (int i = 0; i < m.n; i++) LeNum(f, m.v[i]);
  f.fecha();
}
