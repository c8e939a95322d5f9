/*
 * Writes a float buffer as a complete WAV stream in one forward pass. The header comes before the
 * samples and is not revisited, so its sizes are computed and checked before the first byte goes
 * out. One flag then carries a failed write through to the result.
 */
#include "FloatWavWriter.h"

#include <vector>

juce::Result FloatWavWriter::write (juce::OutputStream& out, const juce::AudioBuffer<float>& audio, double sampleRate)
{
    constexpr juce::uint64 bytesPerSample = 4;
    // The outer header, format chunk, fact chunk and data chunk header: 12 + 26 + 12 + 8 = 58
    // bytes.
    constexpr juce::uint64 headerBytes = 12 + (8 + 18) + (8 + 4) + 8;

    const auto channels = (juce::uint64) audio.getNumChannels();
    const auto frames = (juce::uint64) audio.getNumSamples();
    const auto dataBytes = frames * channels * bytesPerSample;

    if (channels == 0 || channels > 0xffff || sampleRate < 1.0 || sampleRate > 4294967295.0)
        return juce::Result::fail ("cannot write a WAV file with " + juce::String ((int) channels) + " channels at " + juce::String (sampleRate) + " Hz");

    // The outer size omits its first 8 bytes: 100 stereo frames hold 800 bytes and declare 850.
    // Passing this test also means that the data size fits its own 32-bit field.
    if (headerBytes + dataBytes - 8 > 0xffffffffu)
        return juce::Result::fail ("the result is too long for a WAV file");

    // A fraction is dropped, so 44100.5 is stored as 44100.
    const auto rate = (juce::uint32) sampleRate;
    const auto blockAlign = (juce::uint16) (channels * bytesPerSample);

    // The chain stops at the first failed write. JUCE writes these integers in little-endian
    // order, as WAV needs.
    bool ok = out.write ("RIFF", 4)
              && out.writeInt ((int) (juce::uint32) (headerBytes + dataBytes - 8))
              && out.write ("WAVE", 4)
              && out.write ("fmt ", 4)
              && out.writeInt (18)
              && out.writeShort (3) // IEEE float
              && out.writeShort ((short) channels)
              && out.writeInt ((int) rate)
              && out.writeInt ((int) (rate * (juce::uint32) blockAlign))
              && out.writeShort ((short) blockAlign)
              && out.writeShort (32)
              && out.writeShort (0) // no extension
              && out.write ("fact", 4)
              && out.writeInt (4)
              && out.writeInt ((int) (juce::uint32) frames)
              && out.write ("data", 4)
              && out.writeInt ((int) (juce::uint32) dataBytes);

    std::vector<float> interleaved;
    constexpr int chunk = 4096;

    // Blocks keep the extra memory small: 10000 frames go out as 4096, 4096 and 1808.
    for (int start = 0; ok && start < audio.getNumSamples(); start += chunk)
    {
        const auto n = juce::jmin (chunk, audio.getNumSamples() - start);
        interleaved.resize ((size_t) n * (size_t) channels);

        // Frames are the outer loop, so the channels of one moment lie side by side; in stereo,
        // frame 3 of channel 1 goes to index 7.
        for (int i = 0; i < n; ++i)
            for (int c = 0; c < (int) channels; ++c)
                interleaved[(size_t) i * (size_t) channels + (size_t) c] = juce::ByteOrder::swapIfBigEndian (audio.getSample (c, start + i));

        ok = out.write (interleaved.data(), interleaved.size() * sizeof (float));
    }

    out.flush();

    if (! ok)
        return juce::Result::fail ("the write failed");

    return juce::Result::ok();
}
