// Hexadecimal dump of a bilevel image for inclusion in C source.
#pragma once
#include <cstdio>
#include <string>
#include "image/image.h"

void ImpHex(const IMGBIN& img, std::string nome);
// One bit into the dump's word accumulator; prints the word when it is full.
void hexbit(FILE* f, bool bit);
