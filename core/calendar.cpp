/*
 * Gregorian dates between the years 1900 and 3000: a leap-year test, month lengths taken from two
 * 13-entry tables indexed by month (entry 0 unused), one-day steps, field validation, adding
 * seconds with carries through minute, hour and day, and splitting hundredths of a second. Floor
 * division and a non-negative remainder keep negative sums in range at every carry.
 */
#include "core/calendar.h"
#include <cstdio>
#include "core/base.h"

static const int32_t diasnormal[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
static const int32_t diasbissexto[13] = {0, 31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// Floor division and non-negative remainder.
static inline int64_t divpiso(int64_t a, int64_t b) {
  // Rounds toward minus infinity: for a = -1, b = 60, C++ gives q = 0 with remainder -1, so q
  // becomes -1; restopos(-1, 60) gives 59.
  int64_t q = a / b;
  if (a % b < 0) q--;
  return q;
}
static inline int64_t restopos(int64_t a, int64_t b) {
  int64_t r = a % b;
  return r < 0 ? r + b : r;
}

bool bissexto(int ano) { return (ano % 4 == 0 && ano % 100 != 0) || ano % 400 == 0; }

int diasmes(DATAHORA d) {
  if (d.mes < 1 || d.mes > 12) fatalError("Erro: Mes inexistente", "");
  return bissexto(d.ano) ? diasbissexto[d.mes] : diasnormal[d.mes];
}

DATAHORA proxdia(DATAHORA d) {
  d.dia++;
  if (d.dia > diasmes(d)) {
    d.dia = 1;
    d.mes++;
    if (d.mes > 12) {
      d.mes = 1;
      d.ano++;
    }
  }
  return d;
}

bool datavalida(DATAHORA d) {
  // Cast to unsigned, a negative field becomes huge and fails the same upper test. The month is
  // checked before diasmes is called, so that call cannot reach its fatal error.
  if (unsigned(d.ano) < 1900u || unsigned(d.ano) > 3000u) return false;
  if (unsigned(d.mes) < 1u || unsigned(d.mes) > 12u) return false;
  if (unsigned(d.dia) < 1u || unsigned(d.dia) > unsigned(diasmes(d))) return false;
  if (unsigned(d.hora) > 23u) return false;
  if (unsigned(d.minuto) > 59u) return false;
  if (unsigned(d.segundo) > 59u) return false;
  return true;
}

DATAHORA normdata(DATAHORA d, int s) {
  int64_t t = int64_t(d.segundo) + s;
  int seg = int(restopos(t, 60));
  // For 23:59:30 plus 45 s: t = 75 gives 15 s with carry 1, minute 60 gives 0 with carry 1, hour
  // 24 gives 0 and dias = 1, so the date moves to the next day. A negative dias skips the loop.
  int64_t carry = divpiso(t, 60);
  t = d.minuto + carry;
  int minuto = int(restopos(t, 60));
  carry = divpiso(t, 60);
  t = d.hora + carry;
  int hora = int(restopos(t, 24));
  int64_t dias = divpiso(t, 24);
  for (int64_t i = 0; i < dias; i++) d = proxdia(d);
  d.hora = hora;
  d.minuto = minuto;
  d.segundo = seg;
  return d;
}

void impdata(DATAHORA d) {
  printf("%04d-%02d-%02d %02d:%02d:%02d\n", d.ano, d.mes, d.dia, d.hora, d.minuto, d.segundo);
}

void cs2hms(int cs, int& h, int& m, int& s, int& c) {
  // For cs = -1: c = 99, t = -1, s = 59, u = -1, m = 59, h = -1.
  c = int(restopos(cs, 100));
  int64_t t = divpiso(cs, 100);
  s = int(restopos(t, 60));
  int64_t u = divpiso(t, 60);
  m = int(restopos(u, 60));
  h = int(divpiso(u, 60));
}
