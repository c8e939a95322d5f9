// JUCE's dsp::FFT takes a statically linked transform through seven plain C entry points (its
// "static FFTW" configuration). This file provides them with our own transform, so that every
// juce::dsp::FFT, and with it the cabinet convolution, uses FastFourierTransform instead of
// JUCE's generic fallback. Only power-of-two sizes are asked for; results are unnormalised.

#include "FastFourierTransform.h"

#include <cstring>
#include <memory>

namespace
{
enum class Kind
{
    complexForward,
    complexInverse,
    realForward,
    realInverse
};

struct Plan
{
    Plan (Kind k, int n)
        : kind (k)
        , size (n)
        , transform (orderOf (n))
    {
    }

    static int orderOf (int n)
    {
        int order = 0;
        while ((1 << order) < n)
            ++order;
        return order;
    }

    Kind kind;
    int size;
    FastFourierTransform transform;
};

Plan* asPlan (void* p) { return static_cast<Plan*> (p); }
}

extern "C"
{
    void* fftwf_plan_dft_1d (int n, void*, void*, int sign, int)
    {
        return new Plan (sign > 0 ? Kind::complexInverse : Kind::complexForward, n);
    }

    void* fftwf_plan_dft_r2c_1d (int n, void*, void*, int)
    {
        return new Plan (Kind::realForward, n);
    }

    void* fftwf_plan_dft_c2r_1d (int n, void*, void*, int)
    {
        return new Plan (Kind::realInverse, n);
    }

    void fftwf_destroy_plan (void* p)
    {
        delete asPlan (p);
    }

    void fftwf_execute_dft (void* p, void* in, void* out)
    {
        auto* plan = asPlan (p);
        if (in != out)
            std::memmove (out, in, (size_t) plan->size * 2 * sizeof (float));
        plan->transform.complexTransform (static_cast<float*> (out), plan->kind == Kind::complexInverse);
    }

    // n reals in, n / 2 + 1 complex values out; out has room for n + 2 floats.
    void fftwf_execute_dft_r2c (void* p, void* in, void* out)
    {
        auto* plan = asPlan (p);
        if (in != out)
            std::memmove (out, in, (size_t) plan->size * sizeof (float));
        plan->transform.realForward (static_cast<float*> (out));
    }

    // n / 2 + 1 complex values in (they may be overwritten, as the interface allows), n reals out.
    void fftwf_execute_dft_c2r (void* p, void* in, void* out)
    {
        auto* plan = asPlan (p);
        plan->transform.realInverse (static_cast<float*> (in));
        if (in != out)
            std::memmove (out, in, (size_t) plan->size * sizeof (float));
    }
}
