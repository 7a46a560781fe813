/*
 * The constructor checks even sizes and sizes img to 3 nl/2 rows; inicializa then derives the
 * plane offsets from img alone.
 */
#include "image/image.h"

IMGYUV::IMGYUV(int nl_, int nc_) : offu(0), offv(0), ncuv(0), nl(0), nc(0), img(0, 0) {
  if (nl_ % 2 != 0 || nc_ % 2 != 0) fatalError("Erro: IMGYUV deve ter NL e NC pares", "");
  const int64_t rows = int64_t(nl_) * 3 / 2;
  if (rows > INT32_MAX) fatalError(IMGGRY::msgaloca, "");
  img.redim(int(rows), nc_);
  inicializa();
}

void IMGYUV::inicializa() {
  if (img.nl < 1 || img.nc < 1)
    fatalError("Erro: IMGYUV.img deve ser inicializado antes de chamar inicializa()", "");
  if (img.nl % 3 != 0 || img.nc % 2 != 0) fatalError("Erro: IMGYUV deve ter NL divisivel por 3 e NC par", "");
  const int64_t p = int64_t(img.nl) * img.nc;
  // Example: an img of 6 x 4 gives p 24, offu 16, offv 20, ncuv 2 and nl 4.
  offu = int(2 * p / 3);
  offv = offu + offu / 4;
  ncuv = img.nc / 2;
  nl = int(2 * int64_t(img.nl) / 3);
  nc = img.nc;
}
