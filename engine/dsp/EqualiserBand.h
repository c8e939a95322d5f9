#pragma once

#include "FirstOrderHPF.h"
#include "FirstOrderLPF.h"
#include <juce_dsp/juce_dsp.h>
#include <vector>

/** One equaliser band with eight filter types:
    0 first-order high-pass, 1 second-order high-pass, 2 low shelf, 3 bell, 4 notch,
    5 high shelf, 6 first-order low-pass, 7 second-order low-pass.
    Types 1 to 5 and 7 are trapezoidal state-variable filters, g = tan (pi f / fs), k = 1 / Q;
    the bell and shelves take A = sqrt (linear gain). Frequency, Q and gain are smoothed.

    Settings that cannot give a stable finite filter (Q <= 0, gain <= 0, frequency <= 0 or at
    or above half the rate, anything not finite) make the band pass its input unchanged.
*/
class EqualiserBand
{
public:
    enum FilterType
    {
        firstOrderHighPass = 0,
        secondOrderHighPass,
        lowShelf,
        bell,
        notch,
        highShelf,
        firstOrderLowPass,
        secondOrderLowPass,
        numFilterTypes
    };

    void prepare (const juce::dsp::ProcessSpec& spec);
    void setCutoffFrequency (float hz);
    void setQValue (float q);
    void setGain (float linear);
    void setFilterType (int type);
    void processBlock (juce::dsp::AudioBlock<float>& block) noexcept;

    /** Clears the filter state and puts the smoothed parameters at their targets. */
    void reset();

    /** Magnitude of the current settings' response at `hz` (for tests and displays). */
    float getMagnitudeForFrequency (float hz) const;

    float getCutoffFrequency() const noexcept { return freq.target; }
    float getQValue() const noexcept { return qVal.target; }
    float getGain() const noexcept { return gain.target; }
    int getFilterType() const noexcept { return filterType; }

private:
    struct Smoothed
    {
        float current = 0.0f, target = 0.0f, increment = 0.0f;
        int stepsLeft = 0;

        void setTarget (float newTarget, int rampSteps) noexcept;
        void snap() noexcept
        {
            current = target;
            stepsLeft = 0;
        }
        float next() noexcept;
        bool isSmoothing() const noexcept { return stepsLeft > 0; }
    };

    struct Coefficients
    {
        bool passThrough = true;
        float a1 = 0, a2 = 0, a3 = 0, k = 0, m0 = 1, m1 = 0, m2 = 0;
        float fb[2] { 1.0f, 0.0f }, fa1 = 0.0f; // first-order types
    };

    static Coefficients design (int type, float f, float q, float linearGain, double sampleRate);

    /** The first-order types use the coefficients of the stand-alone first-order filters. */
    template <typename Filter>
    static Coefficients withFirstOrder (Coefficients c, float f, double sampleRate);

    void updateCoefficients (float f, float q, float g) noexcept;

    double fs = 48000.0;
    int rampLength = 2400;
    Smoothed freq, qVal, gain;
    int filterType = 0;
    Coefficients coefs;

    struct ChannelState
    {
        float ic1 = 0.0f, ic2 = 0.0f, z1 = 0.0f;
    };
    std::vector<ChannelState> states;
};
