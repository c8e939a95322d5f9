#pragma once

#include "dsp/LanczosResampler.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

class AmpModel;

/** Runs the amplifier network at its own rate when the oversampled rate differs from it:
    resamples up, runs the network, resamples back and fits the result into the block.
*/
struct ModelRateAdapter
{
    /** Sizes everything for blocks of up to maxBlockSize samples at the given rate. */
    void prepare (double sampleRate, double ratio, int maxBlockSize);
    void reset();

    /** Replaces the n samples of x by the network's output, computed at the model rate. */
    void process (AmpModel& model, float* x, int n);

    /** Places the k resampled samples into a block of n, carrying at most one sample over. */
    void fit (const float* resampled, int k, float* out, int n);

    /** The largest up-resampling ratio prepared for (a host rate of about 750 Hz at 2x oversampling). */
    static constexpr double maxRatio = 64.0;
    bool usable = true;

    juce::OwnedArray<LanczosResampler> upResamplers;
    juce::AudioBuffer<float> upBuffer;
    juce::OwnedArray<LanczosResampler> downResamplers;
    juce::AudioBuffer<float> downBuffer;
    std::vector<float> leftover = std::vector<float> (1, 0.0f);
    bool leftoverPending = false;

    /** Last sample of the previous fitted block; repeated when a block comes up one short. */
    float previousOutput = 0.0f;

    // Diagnostics: blocks cleared because the resampled count strayed by two or more,
    // and blocks completed by repeating the previous sample.
    int clearedBlocks = 0;
    int repeatedBlocks = 0;
};
