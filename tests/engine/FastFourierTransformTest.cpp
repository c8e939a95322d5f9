/*
 * Compares the transforms with the definition of the discrete Fourier transform, summed directly
 * in double precision. Accuracy is checked within a tolerance, but wherever two paths should do
 * the same arithmetic the results have to be identical. All transforms work in place on floats
 * with real and imaginary parts alternating, and neither direction divides by n, so callers scale
 * for themselves.
 */
#include <fft/FastFourierTransform.h>
#include <juce_dsp/juce_dsp.h>

#include <gtest/gtest.h>
#include <cmath>
#include <algorithm>
#include <complex>
#include <thread>
#include <vector>

namespace
{
// Sums the definition directly, which takes n * n steps and suits only the small sizes used here.
// The product j * k is reduced modulo n first, which leaves the value unchanged but keeps the
// angle below one turn, where it loses less precision.
std::vector<std::complex<double>> naiveDft (const std::vector<std::complex<double>>& x, bool inverse)
{
    const auto n = x.size();
    std::vector<std::complex<double>> y (n);
    const double sign = inverse ? 1.0 : -1.0;
    for (size_t k = 0; k < n; ++k)
        for (size_t j = 0; j < n; ++j)
            y[k] += x[j] * std::polar (1.0, sign * 2.0 * M_PI * (double) ((j * k) % n) / (double) n);
    return y;
}

// Gives the same values for the same seed on every run; the unsigned arithmetic wraps by
// definition. Sixteen bits of the state are mapped to the range from -1 up to but not including 1,
// in steps of 1 / 32768, so a conversion to float loses nothing.
std::vector<double> testValues (int n, unsigned seed)
{
    std::vector<double> v ((size_t) n);
    for (auto& x : v)
    {
        seed = seed * 1664525u + 1013904223u;
        x = (double) ((seed >> 8) & 0xffff) / 32768.0 - 1.0;
    }
    return v;
}

// Errors are measured against the largest value of the exact result: a transform of n values
// in single precision is good to a few times 1e-7 of that.
double tolerance (const std::vector<std::complex<double>>& exact)
{
    // Starting at 1 keeps the tolerance from shrinking towards zero when the exact result is
    // small.
    double largest = 1.0;
    for (auto& v : exact)
        largest = std::max (largest, std::abs (v));
    return 2.0e-6 * largest;
}
}

TEST (FastFourierTransform, ComplexMatchesTheDefinition)
{
    // Order 0 is a single value, which the transform has to leave as it is; order 11 is 2048
    // values.
    for (int order = 0; order <= 11; ++order)
        for (bool inverse : { false, true })
        {
            const int n = 1 << order;
            const auto re = testValues (n, 7u + (unsigned) order), im = testValues (n, 99u + (unsigned) order);
            std::vector<std::complex<double>> x ((size_t) n);
            std::vector<float> data ((size_t) (2 * n));
            for (int i = 0; i < n; ++i)
            {
                x[(size_t) i] = { re[(size_t) i], im[(size_t) i] };
                data[(size_t) (2 * i)] = (float) re[(size_t) i];
                data[(size_t) (2 * i + 1)] = (float) im[(size_t) i];
            }

            FastFourierTransform (order).complexTransform (data.data(), inverse);
            const auto exact = naiveDft (x, inverse);
            const auto tol = tolerance (exact);
            for (int k = 0; k < n; ++k)
            {
                ASSERT_NEAR (data[(size_t) (2 * k)], exact[(size_t) k].real(), tol) << "n " << n << " bin " << k << " inverse " << inverse;
                ASSERT_NEAR (data[(size_t) (2 * k + 1)], exact[(size_t) k].imag(), tol) << "n " << n << " bin " << k << " inverse " << inverse;
            }
        }
}

TEST (FastFourierTransform, RealTransformsMatchTheDefinitionAndInvert)
{
    for (int order = 0; order <= 11; ++order)
    {
        const int n = 1 << order;
        const auto x = testValues (n, 31u + (unsigned) order);
        std::vector<std::complex<double>> xc (x.begin(), x.end());
        const auto exact = naiveDft (xc, false);
        const auto tol = tolerance (exact);

        // The spectrum needs two floats more than the input, since n / 2 + 1 bins of two floats
        // are stored: n = 8 gives 5 bins and 10 floats. The odd filler shows whether the places
        // beyond the input really get written.
        std::vector<float> data ((size_t) (n + 2), 12345.0f);
        for (int i = 0; i < n; ++i)
            data[(size_t) i] = (float) x[(size_t) i];

        const FastFourierTransform fft (order);
        fft.realForward (data.data());
        for (int k = 0; k <= n / 2; ++k)
        {
            ASSERT_NEAR (data[(size_t) (2 * k)], exact[(size_t) k].real(), tol) << "n " << n << " bin " << k;
            ASSERT_NEAR (data[(size_t) (2 * k + 1)], exact[(size_t) k].imag(), tol) << "n " << n << " bin " << k;
        }

        // Back again, unnormalised: n times the input.
        fft.realInverse (data.data());
        // The permitted error grows with the square root of n, from 2.0e-6 at the smallest size to
        // about 9.0e-5 at 2048.
        for (int i = 0; i < n; ++i)
            ASSERT_NEAR (data[(size_t) i] / (float) n, x[(size_t) i], 2.0e-6 * std::max (1.0, std::sqrt ((double) n))) << "n " << n << " sample " << i;
    }
}

// JUCE's own FFT class goes through our transform: its real-only transforms, in place and
// with the mirrored negative frequencies, still give the textbook result, and the way back
// is normalised as JUCE documents.
TEST (FastFourierTransform, JuceFftUsesIt)
{
    for (int order : { 1, 4, 9, 12 })
    {
        const int n = 1 << order;
        const auto x = testValues (n, 5u + (unsigned) order);
        std::vector<std::complex<double>> xc (x.begin(), x.end());
        const auto exact = naiveDft (xc, false);
        const auto tol = tolerance (exact);

        juce::dsp::FFT fft (order);
        // JUCE's real-only transforms want room for 2 * n floats, as they also write the mirrored
        // bins.
        std::vector<float> data ((size_t) (2 * n), 0.0f);
        for (int i = 0; i < n; ++i)
            data[(size_t) i] = (float) x[(size_t) i];

        // The copy is taken before JUCE transforms data in place, so both start from the same
        // input.
        std::vector<float> ours (data.begin(), data.begin() + n + 2);
        FastFourierTransform (order).realForward (ours.data());

        fft.performRealOnlyForwardTransform (data.data());
        for (int k = 0; k <= n / 2; ++k)
        {
            // the very same numbers: JUCE did not fall back to a transform of its own
            ASSERT_EQ (data[(size_t) (2 * k)], ours[(size_t) (2 * k)]) << "n " << n << " bin " << k;
            ASSERT_EQ (data[(size_t) (2 * k + 1)], ours[(size_t) (2 * k + 1)]) << "n " << n << " bin " << k;
        }
        // This goes over all n bins, including the mirrored upper half that the loop before does
        // not reach.
        for (int k = 0; k < n; ++k)
        {
            ASSERT_NEAR (data[(size_t) (2 * k)], exact[(size_t) k].real(), tol) << "n " << n << " bin " << k;
            ASSERT_NEAR (data[(size_t) (2 * k + 1)], exact[(size_t) k].imag(), tol) << "n " << n << " bin " << k;
        }

        fft.performRealOnlyInverseTransform (data.data());
        for (int i = 0; i < n; ++i)
            ASSERT_NEAR (data[(size_t) i], x[(size_t) i], 1.0e-5) << "n " << n << " sample " << i;

        // The general complex transform takes separate input and output buffers, a different way
        // in from the real-only calls above.
        std::vector<juce::dsp::Complex<float>> in ((size_t) n), out ((size_t) n);
        for (int i = 0; i < n; ++i)
            in[(size_t) i] = { (float) x[(size_t) i], 0.0f };
        fft.perform (in.data(), out.data(), false);
        for (int k = 0; k < n; ++k)
            ASSERT_NEAR (out[(size_t) k].real(), exact[(size_t) k].real(), tol) << "n " << n << " bin " << k;
    }
}

// The way back reads only the real parts of bins 0 and n / 2, whatever sits in their
// imaginary parts (JUCE leaves its own numbers there).
TEST (FastFourierTransform, RealInverseIgnoresTheImaginaryPartsOfTheEndBins)
{
    for (int order : { 1, 2, 3, 4, 5, 6, 7, 10, 11 })
    {
        const int n = 1 << order;
        // The values are used directly as a spectrum of n / 2 + 1 bins, so no forward transform is
        // needed.
        const auto x = testValues (n + 2, 77u + (unsigned) order);
        std::vector<float> clean (x.begin(), x.end()), dirty (x.begin(), x.end());
        // Index 1 is the imaginary part of bin 0 and index n + 1 that of bin n / 2; for n = 8 the
        // last bin takes floats 8 and 9. The two buffers differ nowhere else, so any use of these
        // places would show.
        clean[1] = clean[(size_t) n + 1] = 0.0f;
        dirty[1] = 1.0e3f;
        dirty[(size_t) n + 1] = -7.5f;

        const FastFourierTransform fft (order);
        fft.realInverse (clean.data());
        fft.realInverse (dirty.data());
        for (int i = 0; i < n; ++i)
            ASSERT_EQ (dirty[(size_t) i], clean[(size_t) i]) << "n " << n << " sample " << i;
    }
}

// Buffers need no particular alignment: one float off gives the very same numbers.
TEST (FastFourierTransform, UnalignedBuffersGiveTheSameResults)
{
    for (int order : { 2, 3, 4, 5, 6, 7, 10 })
    {
        const int n = 1 << order;
        const FastFourierTransform fft (order);
        const auto x = testValues (2 * n, 3u + (unsigned) order);

        // The shifted data begin one float into their vector, so the two starting addresses cannot
        // both be multiples of the same vector width.
        std::vector<float> aligned (x.begin(), x.end()), shifted (2 * (size_t) n + 3, 0.0f);
        std::copy (x.begin(), x.end(), shifted.begin() + 1);
        // Each transform works on the output of the one before it, in the same order for both
        // buffers, so a difference in any step carries on to the comparison at the end.
        fft.complexTransform (aligned.data(), false);
        fft.complexTransform (shifted.data() + 1, false);
        fft.realForward (aligned.data());
        fft.realForward (shifted.data() + 1);
        fft.realInverse (aligned.data());
        fft.realInverse (shifted.data() + 1);
        fft.complexTransform (aligned.data(), true);
        fft.complexTransform (shifted.data() + 1, true);

        for (int i = 0; i < 2 * n; ++i)
            ASSERT_EQ (shifted[(size_t) i + 1], aligned[(size_t) i]) << "n " << n << " value " << i;
    }
}

// One plan shared by several threads at once: the transforms keep no state of their own.
TEST (FastFourierTransform, OnePlanServesSeveralThreadsAtOnce)
{
    const int order = 9, n = 1 << order, threads = 4, rounds = 300;
    const FastFourierTransform fft (order);

    // Each call has its own data and shares only the plan, which is captured by reference and has
    // to outlive the threads.
    const auto run = [&] (unsigned seed)
    {
        const auto x = testValues (n, seed);
        std::vector<float> data (x.begin(), x.end());
        data.resize ((size_t) n + 2);
        for (int r = 0; r < rounds; ++r)
        {
            fft.realForward (data.data());
            fft.realInverse (data.data());
            // Each round trip multiplies the values by n, so they are scaled back at once. Left
            // alone, a factor of 512 per round would overflow a float after about fifteen of the
            // 300 rounds.
            for (int i = 0; i < n; ++i)
                data[(size_t) i] *= 1.0f / (float) n;
        }
        return data;
    };

    // The results get their full size before the threads start, so each thread writes to an
    // element of its own and the outer vector never moves. The expected values are worked out
    // first, on one thread.
    std::vector<std::vector<float>> expected, results ((size_t) threads);
    for (int t = 0; t < threads; ++t)
        expected.push_back (run (100u + (unsigned) t));

    std::vector<std::thread> pool;
    // The thread number is captured by value because the loop goes on changing t while the threads
    // run.
    for (int t = 0; t < threads; ++t)
        pool.emplace_back ([&, t]
                           { results[(size_t) t] = run (100u + (unsigned) t); });
    for (auto& thread : pool)
        thread.join();

    // All threads have been joined by now, so the results can be read. They have to equal the
    // single-threaded ones exactly, since shared scratch memory might disturb only a few values.
    for (int t = 0; t < threads; ++t)
        EXPECT_EQ (results[(size_t) t], expected[(size_t) t]) << "thread " << t;
}
