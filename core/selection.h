// Selection of the k-th smallest element of a[l..r] (Wirth's method); a[l..r]
// is reordered around it.
#pragma once
#include "core/types.h"
#include "core/vetor.h"

double kmenor(VETOR<double>& a, int l, int k, int r);
FLT kmenor(VETOR<FLT>& a, int l, int k, int r);
BYTE kmenor(VETOR<BYTE>& a, int l, int k, int r);
