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
};
