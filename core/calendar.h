// Calendar of dates and times between the years 1900 and 3000.
#pragma once
#include <cstdint>

struct DATAHORA {
  int32_t ano, mes, dia, hora, minuto, segundo;
};

bool bissexto(int ano);
// Days in d's month; a month outside 1..12 is fatal.
int diasmes(DATAHORA d);
DATAHORA proxdia(DATAHORA d);
bool datavalida(DATAHORA d);
// d plus s seconds, every field carried; the date never moves back.
DATAHORA normdata(DATAHORA d, int s);
void impdata(DATAHORA d);
// Splits cs hundredths of a second by floor division.
void cs2hms(int cs, int& h, int& m, int& s, int& c);
