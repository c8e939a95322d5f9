#pragma once

#include "RenderOptions.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

class KorvelAudioProcessor;

/** Runs a file through a processor prepared as a host would prepare it. */
class OfflineRenderer
{
public:
    struct Outcome
    {
        juce::Result result = juce::Result::ok();
        bool refused = false; // the input or the options were refused, rather than the work failing
        int latencySamples = 0;
        double sampleRate = 0;
        juce::int64 samplesWritten = 0;
    };

    static Outcome render (const RenderOptions& options);

    /** The plain value's check and assignment; fails for an unknown ID or an out-of-range value. */
    static juce::Result setParameter (KorvelAudioProcessor& processor, const juce::String& id, float plainValue);

    /** Resamples every channel from one rate to another (filtered when going down). */
    static juce::AudioBuffer<float> resample (const juce::AudioBuffer<float>& source, double fromRate, double toRate);

    /** The rates of files that are read (resampled when they are no processing rate). */
    static constexpr double minimumFileRate = 1000.0;
    static constexpr double maximumFileRate = 768000.0;

    /** True for an existing regular file (or a link to one). */
    static bool isRegularFile (const juce::File& file);

    /** True when both names lead to the same file on disk. */
    static bool isSameFile (const juce::File& a, const juce::File& b);

    /** The processor is prepared for blocks of at least this size, as a host prepares for its
        largest block and may then send smaller ones: the engines' warm-up at prepare time runs
        in prepared-size blocks, so a smaller preparation would cost far more than the audio.
    */
    static constexpr int minimumPreparedBlock = 64;

private:
    // The steps of render, in their order.
    static juce::Result checkPaths (const RenderOptions& options);
    static juce::Result readInput (const RenderOptions& options, juce::AudioBuffer<float>& audio, double& rate);
    static juce::Result setUpProcessor (KorvelAudioProcessor& processor, const RenderOptions& options, int inputChannels, double rate);
    static juce::AudioBuffer<float> process (KorvelAudioProcessor& processor, const juce::AudioBuffer<float>& input, int block);
    static juce::Result writeFile (const juce::File& output, const juce::AudioBuffer<float>& audio, double rate);
};
