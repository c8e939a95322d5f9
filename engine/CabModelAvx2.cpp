// Built with -mavx2 -mfma; reached only after the CPU has been found to support both.

#include "simd/Avx2Ops.h"

#include "CabModelKernel.h"

void CabModel::processAvx2 (CabModel& c, float* x, int n)
{
    run<Avx2Ops> (c, x, n);
}
