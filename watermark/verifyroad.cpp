#include "core/base.h"
#include "watermark/roads.h"

void verifyroad(const char*, const char*, int) {
  fatalError("Erro: verificacao ainda nao implementada", "");
}
