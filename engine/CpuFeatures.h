#pragma once

/** What the vector code may use on this machine: the instruction sets the CPU reports and
    the register state the operating system saves on a context switch. Both are asked once.
*/
struct CpuFeatures
{
    /** AVX2 and FMA, with the YMM state enabled by the operating system. */
    static bool hasAvx2Fma();

    /** AVX-512F beside AVX2 and FMA, with the opmask and full ZMM state enabled. */
    static bool hasAvx512();
};
