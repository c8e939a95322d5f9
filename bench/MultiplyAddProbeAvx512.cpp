// Built with -mavx512f -mavx2 -mfma.

#define VEXA_MULTIPLY_ADD_PROBE_BODY 1
#include "MultiplyAddProbe.h"

// GCC 12 warns about the deliberately undefined start values inside its own AVX-512 header.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#ifndef __clang__ // a GCC-only warning; clang would warn about the unknown name
    #pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <immintrin.h>
#pragma GCC diagnostic pop

namespace
{
struct Avx512
{
    using V = __m512;
    static V set1 (float x) { return _mm512_set1_ps (x); }
    static V add (V a, V b) { return _mm512_add_ps (a, b); }
    static V madd (V a, V b, V c) { return _mm512_fmadd_ps (a, b, c); }
    static float first (V v) { return _mm512_cvtss_f32 (v); }
};
}

float multiply_add_probe::run512 (long rounds) { return runChains<Avx512> (rounds); }
