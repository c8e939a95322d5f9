#pragma once

// The cabinet network's step loop, shared by the SSE, AVX2+FMA and AVX-512 builds. It is
// included by one source per instruction set and instantiated there with that set's table of
// vector operations (simd/); every instantiation has internal linkage, so that no code
// compiled for a wider set reaches baseline callers.

#include "CabModel.h"
#include "simd/KernelInline.h"
#include "simd/SseOps.h"

#include <cstddef>

namespace
{
template <typename Ops>
struct CabKernel
{
    using V = typename Ops::V;
    using Eight = typename Ops::Eight;
    static constexpr int units = CabModel::numUnits;
    static constexpr std::size_t lanes = Ops::lanes;
    static constexpr std::size_t groups = units / Ops::lanes;

    // v (2027025 + m (270270 + m (6930 + 36 m))) / (2027025 + m (945945 + m (51975 + m (630 + m)))),
    // v = x clamped to +-5.7, m = v^2, the polynomials split in powers of m^2 so that their terms
    // form side by side: the chain from x to the quotient is what every sample waits on.
    static VEXA_KERNEL_INLINE V tanh (V x) noexcept
    {
        const auto v = Ops::min (Ops::max (x, Ops::set1 (-5.7f)), Ops::set1 (5.7f));
        // x^2 capped at 5.7^2 rounds exactly like the square of the clamped value, one step earlier.
        const auto m = Ops::min (Ops::mul (x, x), Ops::set1 (5.7f * 5.7f));
        const auto m2 = Ops::mul (m, m);

        const auto numLow = Ops::madd (m, Ops::set1 (270270.0f), Ops::set1 (2027025.0f));
        const auto numHigh = Ops::madd (m, Ops::set1 (36.0f), Ops::set1 (6930.0f));
        const auto num = Ops::mul (v, Ops::madd (m2, numHigh, numLow));

        const auto denLow = Ops::madd (m, Ops::set1 (945945.0f), Ops::set1 (2027025.0f));
        const auto denHigh = Ops::add (Ops::madd (m, Ops::set1 (630.0f), Ops::set1 (51975.0f)), m2);
        const auto den = Ops::madd (m2, denHigh, denLow);

        return Ops::div (num, den);
    }

    // Units 4q .. 4q + 3 of tanh 1 times their kernel rows, for every output group, in two pairs:
    // first = units 4q and 4q + 1, second = units 4q + 2 and 4q + 3. Only this quad's four
    // broadcasts are live beside the sums.
    template <int q>
    static VEXA_KERNEL_INLINE void quadProducts (const float (&kernel)[units][units], const V (&h)[groups], V (&first)[groups], V (&second)[groups]) noexcept
    {
        const auto spread = Ops::template spreadQuad<q> (h);
        const auto b0 = Ops::template broadcastLane<0> (spread);
        const auto b1 = Ops::template broadcastLane<1> (spread);
        const auto b2 = Ops::template broadcastLane<2> (spread);
        const auto b3 = Ops::template broadcastLane<3> (spread);

        for (std::size_t g = 0; g < groups; ++g)
        {
            first[g] = Ops::madd (Ops::load (kernel[4 * q + 1] + lanes * g), b1, Ops::mul (Ops::load (kernel[4 * q] + lanes * g), b0));
            second[g] = Ops::madd (Ops::load (kernel[4 * q + 3] + lanes * g), b3, Ops::mul (Ops::load (kernel[4 * q + 2] + lanes * g), b2));
        }
    }

    // init + the sum of h[i] * w[i] * r over the 16 units: unit i and unit i + 8 fused into lane
    // i of eight, then the lanes added pairwise. Every build sums in this one order, so the
    // fused ones give the same bits whatever the weights.
    static VEXA_KERNEL_INLINE float dot (const V (&h)[groups], const float* w, float r, float init) noexcept
    {
        const auto vr = Eight::set1 (r);
        auto acc = Eight::madd (Ops::template eight<0> (h), Eight::mul (Eight::load (w), vr), Eight::setFirst (init));
        acc = Eight::madd (Ops::template eight<1> (h), Eight::mul (Eight::load (w + 8), vr), acc);
        return Eight::horizontalSum (acc);
    }
};
}

template <typename Ops>
void CabModel::run (CabModel& c, float* x, int n) noexcept
{
    using K = CabKernel<Ops>;
    using V = typename Ops::V;
    constexpr auto lanes = K::lanes;
    constexpr auto groups = K::groups;

    const auto stepSize = c.step;
    const auto share = c.mix;
    const auto bias3 = c.layer3Bias;
    auto y = c.state;

    for (int s = 0; s < n; ++s)
    {
        const auto in = x[s];
        SseOps::store (c.inputVector, SseOps::set (in, y, 0.0f, 0.0f));

        const auto vx = Ops::set1 (in);
        const auto vy = Ops::set1 (y);
        V h1[groups];
        for (std::size_t g = 0; g < groups; ++g)
        {
            // The x term is known before y, so only y's product is left on the chain.
            const auto fromX = Ops::madd (Ops::load (c.layer1Kernel[0] + lanes * g), vx, Ops::load (c.layer1Bias + lanes * g));
            const auto acc = Ops::madd (Ops::load (c.layer1Kernel[1] + lanes * g), vy, fromX);
            Ops::store (c.layer1Outputs + lanes * g, acc);
            h1[g] = K::tanh (acc);
            Ops::store (c.tanh1Outputs + lanes * g, h1[g]);
        }

        // Sixteen products per output group, in pairs, summed as one tree at every width:
        // ((pair 0 + bias + pair 1) + (pair 2 + pair 3)) + ((pair 4 + pair 5) + (pair 6 + pair 7)),
        // so the chain is one product and four adds.
        V first[groups], second[groups], low[groups], high[groups];
        K::template quadProducts<0> (c.layer2Kernel, h1, first, second);
        for (std::size_t g = 0; g < groups; ++g)
            low[g] = Ops::add (Ops::add (first[g], Ops::load (c.layer2Bias + lanes * g)), second[g]);
        K::template quadProducts<1> (c.layer2Kernel, h1, first, second);
        for (std::size_t g = 0; g < groups; ++g)
            low[g] = Ops::add (low[g], Ops::add (first[g], second[g]));
        K::template quadProducts<2> (c.layer2Kernel, h1, first, second);
        for (std::size_t g = 0; g < groups; ++g)
            high[g] = Ops::add (first[g], second[g]);
        K::template quadProducts<3> (c.layer2Kernel, h1, first, second);
        for (std::size_t g = 0; g < groups; ++g)
            high[g] = Ops::add (high[g], Ops::add (first[g], second[g]));

        V h2[groups];
        for (std::size_t g = 0; g < groups; ++g)
        {
            const auto acc = Ops::add (low[g], high[g]);
            Ops::store (c.layer2Outputs + lanes * g, acc);
            h2[g] = K::tanh (acc);
            Ops::store (c.tanh2Outputs + lanes * g, h2[g]);
        }

        // The integrator takes the step folded into the weights and the bias into its old
        // value, so the products go straight into the new state. The scalar multiply-adds are
        // the table's, so that no hoisting out of the loop decides whether they are fused.
        y = K::dot (h2, c.layer3Weights, stepSize, Ops::maddScalar (bias3, stepSize, y));

        // The network output itself, off the chain, for the members that show it.
        const auto o = SseOps::set1 (K::dot (h2, c.layer3Weights, 1.0f, 0.0f) + bias3);
        SseOps::store (c.lastOutput, o);
        SseOps::store (c.layer3Output, o);

        x[s] = Ops::maddScalar (y - in, share, in);
    }

    c.state = y;
}
