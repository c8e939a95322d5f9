#pragma once

#include <juce_core/juce_core.h>

/** The tuner's pitch estimator (McLeod pitch method): a normalised square difference function
    over all lags, the highest maximum of each positive lobe, parabolic interpolation of those
    maxima, and the first one that is nearly as clear as the clearest.

    Used only on the message thread: the editor's timer analyses the window the audio thread
    hands over; the processor sets sampleRate when it is prepared.
*/
class PitchDetector
{
public:
    PitchDetector();

    /** Analyses windowSize samples. Returns the frequency in Hz (always above lowestFrequency),
        or 0 when there is no pitch.
    */
    float detectFrequency (const float* samples);

    static constexpr float smallCutoff = 0.5f;
    static constexpr double relativeCutoff = 0.93;
    static constexpr float lowestFrequency = 42.0f;

    int windowSize = 2048;
    float sampleRate = 44100.0f; // the rate that turns a lag into Hz
    float lastPeriod = 0.0f;
    float lastClarity = 0.0f;
    juce::Array<float> nsdf;
    juce::Array<int> keyMaxPositions;
    juce::Array<float> keyMaxPeriods;
    juce::Array<float> keyMaxClarities;

private:
    void computeNsdf (const float* x);
    int findStartPosition() const;
    void findKeyMaxima (int pos);
    float interpolateKeyMaxima(); // returns the highest key maximum
};
