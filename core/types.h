// Element types shared by the whole library.
#pragma once
#include <complex>
#include <cstdint>

typedef uint8_t BYTE;
typedef int16_t SHT;
typedef float FLT;
typedef std::complex<double> CPXD;
