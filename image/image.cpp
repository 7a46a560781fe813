#include "image/image.h"

#include <cstring>

void IMGCOR::carrega(const BYTE* a) {
  if (buf) memcpy(static_cast<void*>(buf), a, size_t(n) * 3);
}

void IMGCPX::carrega(const FLT* a) {
  if (!buf) return;
  for (int i = 0; i < n; i++) buf[i] = CPX(a[2 * i], a[2 * i + 1]);
}

// Every member of the common body compiles for every pixel type.
template class IMGT<BYTE, IMGGRY>;
template class IMGT<COR, IMGCOR>;
template class IMGT<SHT, IMGSHT>;
template class IMGT<FLT, IMGFLT>;
template class IMGT<double, IMGDBL>;
template class IMGT<CPX, IMGCPX>;
