#include "CpuFeatures.h"

#include <cpuid.h>
#include <cstdint>

namespace
{
struct Support
{
    bool avx2Fma = false;
    bool avx512 = false;
};

// XGETBV with ECX = 0 (the XCR0 register), written out so that no target attribute is needed.
uint64_t enabledStateComponents()
{
    uint32_t eax = 0, edx = 0;
    __asm__ volatile("xgetbv"
                     : "=a"(eax), "=d"(edx)
                     : "c"(0));
    return ((uint64_t) edx << 32) | eax;
}

Support detect()
{
    Support s;
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;

    if (__get_cpuid_max (0, nullptr) < 7 || ! __get_cpuid (1, &eax, &ebx, &ecx, &edx))
        return s;

    const bool fma = (ecx & bit_FMA) != 0;
    const bool osSavesState = (ecx & bit_OSXSAVE) != 0;
    if (! osSavesState)
        return s; // XGETBV itself would fault

    __cpuid_count (7, 0, eax, ebx, ecx, edx);
    const bool avx2 = (ebx & bit_AVX2) != 0;
    const bool avx512f = (ebx & bit_AVX512F) != 0;

    const auto xcr0 = enabledStateComponents();
    constexpr uint64_t xmmYmm = 0x6; // SSE and AVX state
    constexpr uint64_t zmm = 0xe0; // opmask, upper halves of ZMM0-15, ZMM16-31

    s.avx2Fma = avx2 && fma && (xcr0 & xmmYmm) == xmmYmm;
    s.avx512 = s.avx2Fma && avx512f && (xcr0 & zmm) == zmm;
    return s;
}

const Support& support()
{
    static const Support s = detect();
    return s;
}
}

bool CpuFeatures::hasAvx2Fma() { return support().avx2Fma; }

bool CpuFeatures::hasAvx512() { return support().avx512; }
