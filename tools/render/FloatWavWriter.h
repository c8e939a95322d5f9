#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

/** Writes 32-bit float WAV files in the form other tools read without warnings: a format chunk of
    18 bytes (format 3, its extension size 0) and a fact chunk with the frame count before the
    data (the framework's writer leaves both out).
*/
class FloatWavWriter
{
public:
    /** Interleaves the buffer's channels; fails when the stream fails or the data would not fit
        the format's 32-bit sizes.
    */
    static juce::Result write (juce::OutputStream& out, const juce::AudioBuffer<float>& audio, double sampleRate);
};
