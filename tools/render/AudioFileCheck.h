#pragma once

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_core/juce_core.h>

/** The checks a file passes before the renderer allocates anything for it.

    The framework's readers trust the header: a chunk may declare more bytes than the file has,
    a channel count may wrap to a huge number, and a bit depth they cannot decode leaves the
    samples unwritten. So the container is walked first, and the reader's answers are checked
    against the file and against what the renderer reads. Each failure is one line.
*/
class AudioFileCheck
{
public:
    /** Files with more channels are refused; of the ones read, the first two are rendered. */
    static constexpr int maximumChannels = 64;

    /** Walks the chunks of a RIFF, RF64 or AIFF file: each must fit in the file, and the format
        chunk must declare 1 to maximumChannels channels. Files of other kinds pass unread (the
        reader decides about them).
    */
    static juce::Result checkContainer (const juce::File& file);

    /** The reader's channel count, sample format and length against the file's size. */
    static juce::Result checkReader (const juce::AudioFormatReader& reader, const juce::File& file);
};
