/*
 * Finds the k-th smallest of a[l..r] by partitioning around the value at k. Each pass narrows [l,
 * r] to the side still holding k until one element remains, and all three element types share one
 * template.
 */
#include "core/selection.h"
#include <utility>

template <class T>
static T kmenort(VETOR<T>& a, int l, int k, int r) {
  if (!(l <= k && k <= r)) fatalError("Erro: deveria ter l<=k<=r", "");
  while (l < r) {
    T x = a(k);
    int i = l, j = r;
    do {
      while (a(i) < x) i++;
      while (x < a(j)) j--;
      if (i <= j) {
        std::swap(a(i), a(j));
        i++;
        j--;
      }
    } while (i <= j);
    if (j < k) l = i;
    if (k < i) r = j;
  }
  return a(k);
}

double kmenor(VETOR<double>& a, int l, int k, int r) { return kmenort(a, l, k, r); }
FLT kmenor(VETOR<FLT>& a, int l, int k, int r) { return kmenort(a, l, k, r); }
BYTE kmenor(VETOR<BYTE>& a, int l, int k, int r) { return kmenort(a, l, k, r); }
