// Built with -mavx2 -mfma; reached only after the CPU has been found to support both.

#include "simd/Avx2Ops.h"

#define VEXA_AMP_MODEL_KERNEL_BODY 1
#include "AmpModelKernel.h"

// The one function here with external linkage; the loop it instantiates stays internal to this
// source.
void runAmpModelAvx2 (const AmpModelView& m, const float* in, float* out, int n)
{
    runSteps<Avx2Ops> (m, in, out, n);
}
