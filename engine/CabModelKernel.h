#pragma once

// The cabinet network's step for the AVX2+FMA and AVX-512 builds. It is included by one source
// per instruction set and instantiated there with that set's vector operations; everything
// has internal linkage, so that no code compiled for a wider set reaches baseline callers.

#include "CabModel.h"

#include <immintrin.h>

namespace
{
template <typename Ops>
struct CabKernel
{
    using V = typename Ops::V;
    static constexpr int lanes = Ops::lanes;
    static constexpr int groups = CabModel::numUnits / lanes;

    // The same rational tanh as fastTanh, its polynomials split in powers of m^2 and formed
    // with fused multiply-adds.
    static V fastTanh (V x) noexcept
    {
        const auto v = Ops::min (Ops::max (x, Ops::set1 (-5.7f)), Ops::set1 (5.7f));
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

    // Units 2k and 2k + 1 of tanh 1 times their kernel rows, for outputs lanes * g onwards;
    // quads[q] holds units 4q .. 4q + 3 in every 128-bit lane.
    template <int k>
    static V pairProducts (const CabModel& c, int g, const V (&quads)[4]) noexcept
    {
        const auto first = Ops::mul (Ops::load (c.layer2Kernel[2 * k] + lanes * g), Ops::template unit<(2 * k) % 4> (quads[(2 * k) / 4]));
        return Ops::madd (Ops::load (c.layer2Kernel[2 * k + 1] + lanes * g), Ops::template unit<(2 * k + 1) % 4> (quads[(2 * k + 1) / 4]), first);
    }

    // init + the sum of h[i] * w[i] * r over the 16 units: unit i and unit i + 8 fused into lane
    // i of eight, then the lanes added pairwise. Both builds sum in this one order, so they give
    // the same bits whatever the weights.
    static float dot (const V (&h)[(size_t) groups], const float* w, float r, float init) noexcept
    {
        __m256 low, high;
        Ops::halves (h, low, high);
        const auto vr = _mm256_set1_ps (r);
        auto acc = _mm256_setr_ps (init, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
        acc = _mm256_fmadd_ps (low, _mm256_mul_ps (_mm256_load_ps (w), vr), acc);
        acc = _mm256_fmadd_ps (high, _mm256_mul_ps (_mm256_load_ps (w + 8), vr), acc);
        const auto quad = _mm_add_ps (_mm256_castps256_ps128 (acc), _mm256_extractf128_ps (acc, 1));
        const auto pair = _mm_add_ps (quad, _mm_movehl_ps (quad, quad));
        return _mm_cvtss_f32 (_mm_add_ss (pair, _mm_shuffle_ps (pair, pair, 1)));
    }

    static float processSample (CabModel& c, float x) noexcept
    {
        const auto y = c.state;
        _mm_store_ps (c.inputVector, _mm_setr_ps (x, y, 0.0f, 0.0f));

        const auto vx = Ops::set1 (x);
        const auto vy = Ops::set1 (y);
        V h1[(size_t) groups];
        for (int g = 0; g < groups; ++g)
        {
            // The x term is known before y, so only y's product is left on the chain.
            const auto fromX = Ops::madd (Ops::load (c.layer1Kernel[0] + lanes * g), vx, Ops::load (c.layer1Bias + lanes * g));
            const auto acc = Ops::madd (Ops::load (c.layer1Kernel[1] + lanes * g), vy, fromX);
            Ops::store (c.layer1Outputs + lanes * g, acc);
            h1[g] = fastTanh (acc);
            Ops::store (c.tanh1Outputs + lanes * g, h1[g]);
        }

        V quads[4];
        Ops::quads (h1, quads);

        // Sixteen products per output group, summed as a tree: the chain is one product and
        // four adds.
        V h2[(size_t) groups];
        for (int g = 0; g < groups; ++g)
        {
            const auto p0 = Ops::add (pairProducts<0> (c, g, quads), Ops::load (c.layer2Bias + lanes * g));
            const auto s01 = Ops::add (p0, pairProducts<1> (c, g, quads));
            const auto s23 = Ops::add (pairProducts<2> (c, g, quads), pairProducts<3> (c, g, quads));
            const auto s45 = Ops::add (pairProducts<4> (c, g, quads), pairProducts<5> (c, g, quads));
            const auto s67 = Ops::add (pairProducts<6> (c, g, quads), pairProducts<7> (c, g, quads));
            const auto acc = Ops::add (Ops::add (s01, s23), Ops::add (s45, s67));
            Ops::store (c.layer2Outputs + lanes * g, acc);
            h2[g] = fastTanh (acc);
            Ops::store (c.tanh2Outputs + lanes * g, h2[g]);
        }

        // The integrator takes the step folded into the weights and the bias into its old
        // value, so the products go straight into the new state.
        c.state = dot (h2, c.layer3Weights, c.step, y + c.layer3Bias * c.step);

        // The network output itself, off the chain, for the members that show it.
        const auto o = _mm_set1_ps (dot (h2, c.layer3Weights, 1.0f, 0.0f) + c.layer3Bias);
        _mm_store_ps (c.lastOutput, o);
        _mm_store_ps (c.layer3Output, o);

        return x + (c.state - x) * c.mix;
    }
};
}
