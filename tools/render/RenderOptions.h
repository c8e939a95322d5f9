#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <utility>
#include <vector>

/** The command line of vexa-render: IN.wav OUT.wav [--param ID=VALUE]... [--rate R] [--block B] [--mono|--stereo]. */
struct RenderOptions
{
    juce::File input;
    juce::File output;
    std::vector<std::pair<juce::String, float>> parameters; // plain values, in the order given
    std::optional<double> sampleRate; // the file's own rate when absent
    int blockSize = 512;
    std::optional<bool> mono; // the processor's default when absent

    /** Parses the arguments after the program name; on failure returns nothing and sets error. */
    static std::optional<RenderOptions> parse (const juce::StringArray& args, juce::String& error);

    static juce::String usage();

    /** The rates the processor is run at. */
    static constexpr double minimumRate = 8000.0;
    static constexpr double maximumRate = 384000.0;
    static bool isProcessingRate (double rate) { return rate >= minimumRate && rate <= maximumRate; }
    static juce::String processingRateRange() { return "8000 to 384000 Hz"; }
};
