/*
 * Filters audio in place through one equaliser band whose frequency, Q and gain glide to new
 * values. The setters start ramps, and design turns a set of values into coefficients.
 * processBlock advances the ramps and redesigns for each sample while one is running, then handles
 * the rest of the block with fixed coefficients. Before prepare there are no channel states, so
 * the setters jump straight to their targets. A change of filter type takes effect at once and
 * keeps the filter state.
 */
#include "EqualiserBand.h"

#include <cmath>
#include <complex>

void EqualiserBand::Smoothed::setTarget (float newTarget, int rampSteps) noexcept
{
    if (newTarget == target && ! isSmoothing())
        return;

    target = newTarget;
    // A non-finite start or target would make the increment non-finite and spoil every later step,
    // so the value jumps instead; design then turns a bad target into pass-through.
    if (rampSteps <= 0 || ! std::isfinite (current) || ! std::isfinite (target))
    {
        snap();
        return;
    }

    stepsLeft = rampSteps;
    increment = (target - current) / (float) rampSteps;
}

float EqualiserBand::Smoothed::next() noexcept
{
    if (stepsLeft <= 0)
        return target;

    // The last step lands exactly on the target, which removes the rounding error summed up by the
    // increments.
    if (--stepsLeft == 0)
        current = target;
    else
        current += increment;

    return current;
}

void EqualiserBand::prepare (const juce::dsp::ProcessSpec& spec)
{
    fs = spec.sampleRate;
    // A ramp lasts 50 ms, 2400 samples at 48 kHz, and at least one step.
    rampLength = juce::jmax (1, (int) (0.05 * fs));
    states.assign (juce::jmax ((size_t) 1, (size_t) spec.numChannels), ChannelState {});
    reset();
}

void EqualiserBand::setCutoffFrequency (float hz)
{
    freq.setTarget (hz, states.empty() ? 0 : rampLength);
    // While a ramp runs, processBlock redesigns the filter for each sample, so coefficients are
    // needed here only after a jump or when nothing changed.
    if (! freq.isSmoothing())
        updateCoefficients (freq.current, qVal.current, gain.current);
}

void EqualiserBand::setQValue (float q)
{
    qVal.setTarget (q, states.empty() ? 0 : rampLength);
    if (! qVal.isSmoothing())
        updateCoefficients (freq.current, qVal.current, gain.current);
}

void EqualiserBand::setGain (float linear)
{
    gain.setTarget (linear, states.empty() ? 0 : rampLength);
    if (! gain.isSmoothing())
        updateCoefficients (freq.current, qVal.current, gain.current);
}

void EqualiserBand::setFilterType (int type)
{
    filterType = juce::jlimit (0, (int) numFilterTypes - 1, type);
    updateCoefficients (freq.current, qVal.current, gain.current);
}

void EqualiserBand::reset()
{
    // Snapping comes before the redesign, so the coefficients belong to the targets and no ramp is
    // left over.
    freq.snap();
    qVal.snap();
    gain.snap();
    for (auto& s : states)
        s = {};
    updateCoefficients (freq.current, qVal.current, gain.current);
}

template <typename Filter>
EqualiserBand::Coefficients EqualiserBand::withFirstOrder (Coefficients c, float f, double sampleRate)
{
    Filter filter;
    filter.calcCoefs (f, (float) sampleRate);
    c.fb[0] = filter.b[0];
    c.fb[1] = filter.b[1];
    // setBilinear has scaled a[0] to 1, so a[1] is the only feedback coefficient to take over.
    c.fa1 = filter.a[1];
    return c;
}

EqualiserBand::Coefficients EqualiserBand::design (int type, float f, float q, float linearGain, double sampleRate)
{
    Coefficients c;

    // Out-of-range settings would give infinite or NaN coefficients that then stay in the
    // filter state for good; such a band passes its input unchanged instead.
    const auto valid = std::isfinite (f) && std::isfinite (q) && std::isfinite (linearGain)
                       && q > 0.0f && linearGain > 0.0f && f > 0.0f && (double) f < 0.5 * sampleRate;
    if (! valid)
        return c;

    c.passThrough = false;

    if (type == firstOrderHighPass)
        return withFirstOrder<FirstOrderHPF> (c, f, sampleRate);

    if (type == firstOrderLowPass)
        return withFirstOrder<FirstOrderLPF> (c, f, sampleRate);

    // For f = 12000 at a rate of 48000 this is tan (pi / 4) = 1; it grows without bound towards
    // half the rate, which the check above excludes.
    auto g = std::tan (M_PI * (double) f / sampleRate);

    auto k = 1.0 / (double) q;
    const auto A = std::sqrt ((double) linearGain);
    double m0 = 1.0, m1 = 0.0, m2 = 0.0;

    // The output is m0 * input + m1 * band-pass + m2 * low-pass, so each type is just a choice of
    // mix, and the shelves also shift g.
    switch (type)
    {
        case secondOrderHighPass:
            m1 = -k;
            m2 = -1.0;
            break;
        case lowShelf:
            g /= std::sqrt (A);
            m1 = k * (A - 1.0);
            m2 = A * A - 1.0;
            break;
        case bell:
            // Makes the peak equal the linear gain: gain 4 and Q 1 give A = 2, k = 0.5, m1 = 1.5,
            // and at the centre 1 + 1.5 / 0.5 = 4.
            k /= A;
            m1 = k * (A * A - 1.0);
            break;
        case notch:
            m1 = -k;
            break;
        case highShelf:
            g *= std::sqrt (A);
            m0 = A * A;
            m1 = k * (1.0 - A) * A;
            m2 = 1.0 - A * A;
            break;
        case secondOrderLowPass:
        default:
            m0 = 0.0;
            m2 = 1.0;
            break;
    }

    const auto a1 = 1.0 / (1.0 + g * (g + k));
    c.a1 = (float) a1;
    c.a2 = (float) (g * a1);
    c.a3 = (float) (g * g * a1);
    c.k = (float) k;
    c.m0 = (float) m0;
    c.m1 = (float) m1;
    c.m2 = (float) m2;
    return c;
}

void EqualiserBand::updateCoefficients (float f, float q, float g) noexcept
{
    coefs = design (filterType, f, q, g, fs);
}

float EqualiserBand::getMagnitudeForFrequency (float hz) const
{
    // Designed from the targets, so during a ramp this gives the response the band is heading for,
    // not the momentary one.
    const auto c = design (filterType, freq.target, qVal.target, gain.target, fs);
    if (c.passThrough)
        return 1.0f;

    // Both structures are bilinear transforms: evaluate the analog prototype at the warped frequency.
    const auto w = std::tan (M_PI * (double) hz / fs);
    const std::complex<double> j (0.0, 1.0);

    if (filterType == firstOrderHighPass || filterType == firstOrderLowPass)
    {
        // The first-order types are evaluated from their digital coefficients on the unit circle,
        // so this branch needs no warped frequency.
        const auto z = std::exp (j * 2.0 * M_PI * (double) hz / fs);
        const auto h = ((double) c.fb[0] + (double) c.fb[1] / z) / (1.0 + (double) c.fa1 / z);
        return (float) std::abs (h);
    }

    // a2 / a1 gives back g, including the shift that the shelves apply to it.
    const auto g = (double) c.a2 / (double) c.a1;
    const auto s = j * w / g;
    const auto d = s * s + (double) c.k * s + 1.0;
    const auto h = (double) c.m0 + (double) c.m1 * s / d + (double) c.m2 / d;
    return (float) std::abs (h);
}

void EqualiserBand::processBlock (juce::dsp::AudioBlock<float>& block) noexcept
{
    // Filter state decaying after the input goes silent would otherwise reach denormal values,
    // which can be very slow to compute.
    juce::ScopedNoDenormals noDenormals;

    const auto channels = juce::jmin (block.getNumChannels(), states.size());
    const auto n = (int) block.getNumSamples();
    const bool firstOrder = filterType == firstOrderHighPass || filterType == firstOrderLowPass;

    const auto tick = [firstOrder] (const Coefficients& c, ChannelState& s, float x) noexcept
    {
        if (c.passThrough)
            return x;

        if (firstOrder)
        {
            const auto y = c.fb[0] * x + s.z1;
            s.z1 = c.fb[1] * x - c.fa1 * y;
            return y;
        }

        // Solves both integrators for the current sample without a delay in the loop: v1 is the
        // band-pass and v2 the low-pass output, while ic1 and ic2 carry the integrator state on.
        const auto v3 = x - s.ic2;
        const auto v1 = c.a1 * s.ic1 + c.a2 * v3;
        const auto v2 = s.ic2 + c.a2 * s.ic1 + c.a3 * v3;
        s.ic1 = 2.0f * v1 - s.ic1;
        s.ic2 = 2.0f * v2 - s.ic2;
        return c.m0 * x + c.m1 * v1 + c.m2 * v2;
    };

    const auto smoothing = [this]
    { return freq.isSmoothing() || qVal.isSmoothing() || gain.isSmoothing(); };

    int i = 0;
    // Samples are the outer loop here because the channels share one set of ramps, which may
    // advance only once per sample.
    for (; i < n && smoothing(); ++i)
    {
        const auto f = freq.next();
        const auto q = qVal.next();
        const auto g = gain.next();
        updateCoefficients (f, q, g);

        for (size_t ch = 0; ch < channels; ++ch)
        {
            auto* x = block.getChannelPointer (ch);
            x[i] = tick (coefs, states[ch], x[i]);
        }
    }

    // When the ramps end inside the block, their last step has left coefs at the final values, so
    // the samples from i on need no redesign.
    if (i >= n || coefs.passThrough)
        return;

    const auto c = coefs;
    for (size_t ch = 0; ch < channels; ++ch)
    {
        auto* x = block.getChannelPointer (ch);
        // The state is worked on as a local copy and must be written back after the loop, or the
        // next block would start from old values.
        auto s = states[ch];
        for (int k = i; k < n; ++k)
            x[k] = tick (c, s, x[k]);
        states[ch] = s;
    }
}
