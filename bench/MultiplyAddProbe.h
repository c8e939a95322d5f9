#pragma once

// What this machine can do at best: the rate of 256-bit fused multiply-adds with no memory
// traffic and no dependency stalls (12 independent chains). On a shared virtual machine it
// moves with the neighbours' load, so the network's figures are printed beside it.
//
// One step of the amplifier network needs about 1554 operations on the two multiply pipes:
// 1152 multiply-adds of the recurrent sums (4 gates x 48 rows x 6 vectors), 24 of the input,
// 9 per sigmoid vector (18 of them), 16 per tanh vector (12), 18 for the cell update and 6
// for the dense layer. That count over the measured rate is a floor: no code runs a step
// faster on this machine at that moment. With 16 lanes every count halves (777 operations on
// 512-bit vectors), and `run512` measures that width's rate the same way.
namespace multiply_add_probe
{
constexpr double operationsPerStep = 1554.0;
constexpr double operationsPerStep512 = 777.0;

inline volatile float seed = 0.001f;

/** Runs rounds x 12 multiply-adds on 256-bit vectors; call only where the CPU has AVX2 and FMA. */
float run (long rounds);

/** The same on 512-bit vectors; call only where the CPU and the operating system support them. */
float run512 (long rounds);
}

// The probe's loop, instantiated by one source per vector width, each built with its own flags.
#ifdef VEXA_MULTIPLY_ADD_PROBE_BODY
namespace multiply_add_probe
{
template <typename Ops>
__attribute__ ((noinline)) float runChains (long rounds)
{
    // Every chain starts elsewhere, so that none can stand in for another; fully unrolled, the
    // twelve stay in registers.
    const auto m = Ops::set1 (0.999f);
    const auto c = Ops::set1 (seed);
    typename Ops::V a[12];
    a[0] = c;
    #pragma GCC unroll 12
    for (int k = 1; k < 12; ++k)
        a[k] = Ops::add (a[k - 1], c);

    for (long i = 0; i < rounds; ++i)
    #pragma GCC unroll 12
        for (int k = 0; k < 12; ++k)
            a[k] = Ops::madd (a[k], m, c);

    auto s = a[0];
    #pragma GCC unroll 12
    for (int k = 1; k < 12; ++k)
        s = Ops::add (s, a[k]);
    return Ops::first (s);
}
}
#endif
