// Text files of the containers: imp writes, le reads (and re-sizes).
// The ".vet" file of a VETORBIT holds the count, an empty line, then the bits
// bit 0 first, a comma after every fourth, a blank after every eighth and a
// newline after every 32nd. All readers go through the token readers.
#pragma once
#include <string>
#include "core/matriz.h"
#include "core/ponto.h"
#include "core/vetor.h"
#include "core/vetorbit.h"

void imp(VETORBIT v, const std::string& nome);
void le(VETORBIT& v, const std::string& nome);

void imp(VETOR<double> v, const std::string& nome);
void le(VETOR<double>& v, const std::string& nome);
void imp(VETOR<int> v, const std::string& nome);
void le(VETOR<int>& v, const std::string& nome);
void imp(VETOR<PONTO2> v, const std::string& nome);
void le(VETOR<PONTO2>& v, const std::string& nome);
void imp(VETOR<PONTOI2> v, const std::string& nome);
void le(VETOR<PONTOI2>& v, const std::string& nome);

void imp(MATRIZ<double> m, const std::string& nome);
void le(MATRIZ<double>& m, const std::string& nome);
void imp(MATRIZ<int> m, const std::string& nome);
void le(MATRIZ<int>& m, const std::string& nome);
