/*
 * Both roads stop the program through fatalError as soon as they are called.
 */
#include "watermark/roads.h"

#include "core/base.h"

void signroad(const char*, const char*, const char*, int, int, int, int, int) {
  fatalError("Erro: assinatura ainda nao implementada", "");
}

void verifyroad(const char*, const char*, int) {
  fatalError("Erro: verificacao ainda nao implementada", "");
}
