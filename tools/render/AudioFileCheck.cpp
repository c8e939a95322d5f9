/*
 * Refuses audio files whose headers claim more than the file can hold, in two stages. The first
 * follows the chunk headers on disk from one declared size to the next, before any decoder is
 * involved; the second tests the figures a JUCE reader took from the same file. Both share one
 * channel limit and put the file's path in their messages. An ok from the first stage can also
 * mean that the file was of another kind or ended early, so the second is still needed.
 */
#include "AudioFileCheck.h"

namespace
{
juce::Result fail (const juce::String& message, const juce::File& file)
{
    return juce::Result::fail (message + ": " + file.getFullPathName());
}

// Needs four readable bytes. The order matters: 00 00 00 10 is 16 in big-endian form and 268435456
// in little-endian form.
juce::uint32 read32 (const char* bytes, bool bigEndian)
{
    return bigEndian ? juce::ByteOrder::bigEndianInt (bytes) : juce::ByteOrder::littleEndianInt (bytes);
}

juce::uint16 read16 (const char* bytes, bool bigEndian)
{
    return bigEndian ? juce::ByteOrder::bigEndianShort (bytes) : juce::ByteOrder::littleEndianShort (bytes);
}

// A chunk's identifier as text, whatever bytes a hostile file puts there.
juce::String chunkId (const char* bytes)
{
    juce::String id;

    // Bytes outside printable ASCII become '?', which keeps the identifier fit for a one-line
    // message. None of the identifiers compared below contains '?', so a replaced byte cannot
    // create a match.
    for (int i = 0; i < 4; ++i)
        id << (bytes[i] >= 32 && bytes[i] < 127 ? bytes[i] : '?');

    return id;
}

// Takes 64 bits so that a 16-bit header field and a reader's unsigned count both arrive unchanged.
// Refusing zero also protects the division in checkReader.
juce::Result checkChannelCount (juce::int64 channels, const juce::File& file)
{
    if (channels >= 1 && channels <= AudioFileCheck::maximumChannels)
        return juce::Result::ok();

    return fail ("the file declares " + juce::String (channels) + " channels; files with 1 to "
                     + juce::String (AudioFileCheck::maximumChannels) + " channels are read",
                 file);
}
} // namespace

juce::Result AudioFileCheck::checkContainer (const juce::File& file)
{
    juce::FileInputStream in (file);

    if (in.failedToOpen())
        return fail ("cannot open the file", file);

    const auto fileSize = in.getTotalLength();
    char header[12] = {};

    // Too short for an outer header, so there are no chunks to walk and the decision is left to
    // the reader.
    if (in.read (header, 12) != 12)
        return juce::Result::ok();

    const auto kind = chunkId (header);
    const bool rf64 = kind == "RF64";
    const bool bigEndian = kind == "FORM";

    if (kind != "RIFF" && ! rf64 && ! bigEndian)
        return juce::Result::ok();

    // RF64 keeps its sizes in the ds64 chunk; the outer size is a placeholder.
    auto end = fileSize;

    if (! rf64)
    {
        // The declared size leaves out the 8 bytes of identifier and size, so a size of 36 ends at
        // 44. Widening before the addition keeps sizes near the 32-bit limit from wrapping to a
        // small number.
        end = (juce::int64) read32 (header + 4, bigEndian) + 8;

        if (end > fileSize)
            return fail ("the \"" + kind + "\" chunk declares " + juce::String (end - 8) + " bytes, more than its file of "
                             + juce::String (fileSize) + " bytes can hold",
                         file);
    }

    // Negative means that no ds64 chunk has been seen; its data size can serve only a data chunk
    // that follows it.
    juce::int64 rf64DataSize = -1;

    // Like the readers, every chunk that starts inside the outer one is looked at.
    for (juce::int64 position = 12; position < end && position + 8 <= fileSize;)
    {
        char chunk[8];
        in.setPosition (position);

        if (in.read (chunk, 8) != 8)
            break;

        const auto id = chunkId (chunk);
        juce::int64 size = read32 (chunk + 4, bigEndian);

        // In RF64 a data size of 0xffffffff refers to the ds64 chunk. Taken literally, it would
        // get a valid file refused as too short.
        if (rf64 && id == "data" && size == 0xffffffff && rf64DataSize >= 0)
            size = rf64DataSize;

        // The limit is the file's end, not the outer chunk's.
        if (position + 8 + size > fileSize)
            return fail ("the \"" + id + "\" chunk declares " + juce::String (size) + " bytes, more than its file of "
                             + juce::String (fileSize) + " bytes can hold",
                         file);

        // Sixteen bytes cover the fields examined below. A shorter chunk fills only the front, and
        // the size tests keep the missing rest from being used.
        char body[16] = {};
        const auto bodyBytes = (int) juce::jmin ((juce::int64) sizeof (body), size);

        if (in.read (body, bodyBytes) != bodyBytes)
            break;

        if (rf64 && id == "ds64" && size >= 16)
        {
            const auto riffSize = (juce::int64) juce::ByteOrder::littleEndianInt64 (body);
            rf64DataSize = (juce::int64) juce::ByteOrder::littleEndianInt64 (body + 8);

            // The outer size excludes its own 8-byte header, hence the 8 taken off. Values with
            // the top bit set turn negative and are refused too, so the position arithmetic cannot
            // overflow later.
            if (riffSize < 0 || riffSize > fileSize - 8 || rf64DataSize < 0 || rf64DataSize > fileSize)
                return fail ("the \"ds64\" chunk declares sizes of " + juce::String (riffSize) + " and " + juce::String (rf64DataSize)
                                 + " bytes, more than its file of " + juce::String (fileSize) + " bytes can hold",
                             file);
        }
        else if (! bigEndian && id == "fmt " && size >= 16)
        {
            // The channel count follows the 2-byte format tag in "fmt ", whereas "COMM" starts
            // with it.
            const auto result = checkChannelCount (read16 (body + 2, false), file);

            if (result.failed())
                return result;
        }
        else if (bigEndian && id == "COMM" && size >= 2)
        {
            const auto result = checkChannelCount (read16 (body, true), file);

            if (result.failed())
                return result;
        }

        // Chunks are padded to even lengths: a size of 5 moves on by 8 + 5 + 1 = 14. A step is at
        // least 8 bytes, so the walk always ends.
        position += 8 + size + (size & 1);
    }

    return juce::Result::ok();
}

juce::Result AudioFileCheck::checkReader (const juce::AudioFormatReader& reader, const juce::File& file)
{
    const auto channels = (juce::int64) reader.numChannels;
    const auto result = checkChannelCount (channels, file);

    if (result.failed())
        return result;

    // The framework's readers decode these depths only; others would leave the samples unwritten.
    const auto bits = reader.bitsPerSample;
    const bool readable = reader.usesFloatingPointData ? bits == 32 : (bits == 8 || bits == 16 || bits == 24 || bits == 32);

    if (! readable)
        return fail ("the file's samples are " + juce::String (bits) + "-bit" + (reader.usesFloatingPointData ? " floating point" : "")
                         + "; 8-, 16-, 24- and 32-bit integer and 32-bit floating-point samples are read",
                     file);

    // Cannot be zero, as channels and bits have passed their checks. Two channels of 24 bits take
    // 6 bytes, so a file of 6044 bytes may declare at most 1007 samples. Dividing the file size
    // avoids multiplying a declared length that might overflow.
    const auto bytesPerFrame = channels * (juce::int64) bits / 8;

    if (reader.lengthInSamples < 0 || reader.lengthInSamples > file.getSize() / bytesPerFrame)
        return fail ("the file declares " + juce::String (reader.lengthInSamples) + " samples, more than its "
                         + juce::String (file.getSize()) + " bytes can hold",
                     file);

    return juce::Result::ok();
}
