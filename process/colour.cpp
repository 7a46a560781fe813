#include "process/colour.h"

#include "core/base.h"

IMGCOR iprisma(IMGGRY p0, IMGGRY p1, IMGGRY p2) {
  if (p0.nl != p1.nl || p0.nl != p2.nl || p0.nc != p1.nc || p0.nc != p2.nc)
    fatalError("Erro iprisma: Dimensoes diferentes", "");
  IMGCOR r(p0.nl, p0.nc);
  r.lc = p0.lc;
  r.cc = p0.cc;
  r.fundo = COR(0, 0, 0);
  for (int k = 0; k < r.n; k++) r.buf[k] = COR(p0.buf[k], p1.buf[k], p2.buf[k]);
  return r;
}
