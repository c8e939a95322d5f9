/*
 * Works out which vector code the machine can run and maps a requested path to one of those. The
 * first query reads CPUID and, if permitted, XCR0; fromRegisters turns the raw values into flags,
 * and later queries reuse the cached result. A wide path needs both the CPU's instructions and the
 * operating system's saving of the registers.
 */
#include "CpuFeatures.h"

#include <cpuid.h>

namespace
{
// XGETBV with ECX = 0 (the XCR0 register), written out so that no target attribute is needed.
uint64_t enabledStateComponents()
{
    uint32_t eax = 0, edx = 0;
    __asm__ volatile("xgetbv"
                     : "=a"(eax), "=d"(edx)
                     : "c"(0));
    return ((uint64_t) edx << 32) | eax;
}

const CpuFeatures& thisMachine()
{
    // Initialised once, even when several threads make the first call together.
    static const CpuFeatures features = []
    {
        unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
        if (__get_cpuid_max (0, nullptr) < 7 || ! __get_cpuid (1, &eax, &ebx, &ecx, &edx))
            return CpuFeatures {};

        // Kept aside because the leaf 7 query overwrites ecx.
        const auto leaf1Ecx = ecx;
        __cpuid_count (7, 0, eax, ebx, ecx, edx);

        // XGETBV itself faults unless the operating system has enabled XSAVE.
        const auto xcr0 = (leaf1Ecx & bit_OSXSAVE) != 0 ? enabledStateComponents() : 0;
        return CpuFeatures::fromRegisters (leaf1Ecx, ebx, xcr0);
    }();
    return features;
}
}

CpuFeatures CpuFeatures::fromRegisters (uint32_t leaf1Ecx, uint32_t leaf7Ebx, uint64_t xcr0)
{
    constexpr uint64_t xmmYmm = 0x6; // SSE and AVX state
    constexpr uint64_t zmm = 0xe0; // opmask, upper halves of ZMM0-15, ZMM16-31

    CpuFeatures f;
    if ((leaf1Ecx & bit_OSXSAVE) == 0)
        return f;

    // All masked bits must be set: an xcr0 of 0x7 passes here, but fails the zmm test below and
    // leaves AVX2 as the widest path.
    f.avx2Fma = (leaf1Ecx & bit_FMA) != 0 && (leaf7Ebx & bit_AVX2) != 0 && (xcr0 & xmmYmm) == xmmYmm;
    f.avx512 = f.avx2Fma && (leaf7Ebx & bit_AVX512F) != 0 && (xcr0 & zmm) == zmm;
    return f;
}

bool CpuFeatures::hasAvx2Fma() { return thisMachine().avx2Fma; }

bool CpuFeatures::hasAvx512() { return thisMachine().avx512; }

VectorPath CpuFeatures::runnable (VectorPath wanted)
{
    if ((wanted == VectorPath::automatic || wanted == VectorPath::avx512) && hasAvx512())
        return VectorPath::avx512;
    // An AVX-512 request that failed above also lands here, so it drops one step at a time.
    if (wanted != VectorPath::sse && hasAvx2Fma())
        return VectorPath::avx2;
    return VectorPath::sse;
}

const char* CpuFeatures::nameOf (VectorPath path)
{
    switch (path)
    {
        case VectorPath::automatic:
            return "automatic";
        case VectorPath::sse:
            return "sse";
        case VectorPath::avx2:
            return "avx2";
        case VectorPath::avx512:
            return "avx512";
    }
    return "?";
}
