// Built with -mavx512f -mavx2 -mfma; reached only after the CPU and the operating system have
// been found to support the ZMM state.

#include "simd/Avx512Ops.h"

#define VEXA_AMP_MODEL_KERNEL_BODY 1
#include "AmpModelKernel.h"

// With 16 lanes the 12 accumulators hold all four gates, so the shared loop makes one pass
// over the rows per sample.
void runAmpModelAvx512 (const AmpModelView& m, const float* in, float* out, int n)
{
    runSteps<Avx512Ops> (m, in, out, n);
}
