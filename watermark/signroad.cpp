#include "core/base.h"
#include "watermark/roads.h"

void signroad(const char*, const char*, const char*, int, int, int, int, int) {
  fatalError("Erro: assinatura ainda nao implementada", "");
}
