/*
 * Feeds hand-made CPUID and XCR0 words to CpuFeatures::fromRegisters and compares both resulting
 * flags with a table, then asks the same class about the machine running the test.
 */
#include "CpuFeatures.h"

#include <gtest/gtest.h>

// Which vector code the CPUID words and the operating system's enabled register state allow.
TEST (CpuFeatures, InstructionSetsNeedTheirRegisterStateEnabled)
{
    constexpr uint32_t osxsave = 1u << 27, fma = 1u << 12;
    constexpr uint32_t avx2 = 1u << 5, avx512f = 1u << 16;
    // XCR0 bits 0 to 2 are the x87, SSE and AVX state, bits 5 to 7 the opmask and the two ZMM
    // parts. So 0xe7 is 0x7 plus 0xe0, and the row with 0x27 shows that the opmask bit alone is
    // not enough.
    constexpr uint64_t ymmState = 0x7, zmmState = 0xe7;

    struct Case
    {
        const char* name;
        uint32_t leaf1Ecx, leaf7Ebx;
        uint64_t xcr0;
        // The rows without FMA, AVX2 or YMM state expect both flags false, even when AVX-512F is
        // reported.
        bool avx2Fma, avx512;
    };

    const Case cases[] = {
        { "everything", osxsave | fma, avx2 | avx512f, zmmState, true, true },
        { "ZMM state not enabled", osxsave | fma, avx2 | avx512f, ymmState, true, false },
        { "only the opmask state", osxsave | fma, avx2 | avx512f, ymmState | 0x20, true, false },
        { "no AVX-512F", osxsave | fma, avx2, zmmState, true, false },
        { "AVX-512F without FMA", osxsave, avx2 | avx512f, zmmState, false, false },
        { "no AVX2", osxsave | fma, avx512f, zmmState, false, false },
        { "YMM state not enabled", osxsave | fma, avx2 | avx512f, 0x3, false, false },
        { "no XSAVE in the operating system", fma, avx2 | avx512f, zmmState, false, false },
    };

    for (const auto& c : cases)
    {
        const auto f = CpuFeatures::fromRegisters (c.leaf1Ecx, c.leaf7Ebx, c.xcr0);
        EXPECT_EQ (f.avx2Fma, c.avx2Fma) << c.name;
        EXPECT_EQ (f.avx512, c.avx512) << c.name;
    }

    // This machine's answer is one of those combinations.
    EXPECT_TRUE (! CpuFeatures::hasAvx512() || CpuFeatures::hasAvx2Fma());
}
