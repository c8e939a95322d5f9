#pragma once

#include <cstdint>

/** Which vector code the networks run; `automatic` picks the widest the machine runs. */
enum class VectorPath
{
    automatic,
    sse,
    avx2,
    avx512
};

/** What the vector code may use on this machine: the instruction sets the CPU reports and
    the register state the operating system saves on a context switch. Asked once.
*/
struct CpuFeatures
{
    /** AVX2 and FMA, with the YMM state enabled by the operating system. */
    bool avx2Fma = false;

    /** AVX-512F beside AVX2 and FMA, with the opmask and full ZMM state enabled. */
    bool avx512 = false;

    /** What CPUID leaf 1's ECX, leaf 7's EBX and the XCR0 register allow; xcr0 is read only
        when leaf 1 reports that the operating system uses XSAVE.
    */
    static CpuFeatures fromRegisters (uint32_t leaf1Ecx, uint32_t leaf7Ebx, uint64_t xcr0);

    static bool hasAvx2Fma();
    static bool hasAvx512();

    /** The path taken for `wanted` on this machine: one it cannot run falls back to the widest
        one below it that it can (AVX-512 to AVX2 to SSE).
    */
    static VectorPath runnable (VectorPath wanted);

    static const char* nameOf (VectorPath path);
};
