// Built with -mavx512f -mavx2 -mfma; reached only after the CPU and the operating system have
// been found to support the ZMM state.

#include "simd/Avx512Ops.h"

#include "CabModelKernel.h"

void CabModel::processAvx512 (CabModel& c, float* x, int n)
{
    run<Avx512Ops> (c, x, n);
}
