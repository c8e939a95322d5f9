// Built with -mavx2 -mfma.

#define VEXA_MULTIPLY_ADD_PROBE_BODY 1
#include "MultiplyAddProbe.h"

#include <immintrin.h>

namespace
{
// The operation set that runChains is instantiated with here: eight floats per vector, and a madd
// that gives a * b + c with a single rounding.
struct Avx2
{
    using V = __m256;
    static V set1 (float x) { return _mm256_set1_ps (x); }
    static V add (V a, V b) { return _mm256_add_ps (a, b); }
    static V madd (V a, V b, V c) { return _mm256_fmadd_ps (a, b, c); }
    static float first (V v) { return _mm256_cvtss_f32 (v); }
};
}

float multiply_add_probe::run (long rounds) { return runChains<Avx2> (rounds); }
