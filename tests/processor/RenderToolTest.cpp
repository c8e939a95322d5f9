/*
 * Runs the vexa-render program as a child process and checks its exit code, its printed text and
 * the file it writes. The RenderTool fixture gives each test a fresh folder holding a half-second
 * tone, and the byte-level helpers build the damaged or unusual files that tests add to it.
 * runTool merges stdout and stderr for checks that only look for a text, while ProgramRunner keeps
 * the streams apart and measures the run time. Tests of refusals also check that no output file
 * appears.
 */
#include "ProgramRunner.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <juce_audio_formats/juce_audio_formats.h>

namespace
{
juce::File renderTool()
{
    return juce::File (VEXA_BINARY_DIR).getChildFile ("bin/vexa-render");
}

struct Run
{
    // Stays at -1 when the program could not be started, which no check here takes for success.
    int exitCode = -1;
    juce::String output;
};

Run runTool (const juce::StringArray& args);

struct ErrorCase
{
    // Arguments after the program's own path, which runTool puts in front.
    juce::StringArray args;
    const char* message;
};

// Each run fails with a non-zero exit and a message that says why.
void expectErrors (const std::vector<ErrorCase>& cases)
{
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.args.joinIntoString (" "));
        const auto run = runTool (c.args);
        // Any non-zero code passes, even the -1 of a program that never started; the message check
        // is what catches that case, because the output is then empty.
        EXPECT_NE (run.exitCode, 0);
        EXPECT_TRUE (run.output.contains (c.message)) << run.output;
    }
}

Run runTool (const juce::StringArray& args)
{
    juce::StringArray command { renderTool().getFullPathName() };
    command.addArray (args);

    juce::ChildProcess process;
    Run run;

    if (process.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
    {
        // Output is read to its end before the wait. Waiting first could block both sides, with
        // the child stuck on a full pipe and the test stuck on the child.
        run.output = process.readAllProcessOutput();
        process.waitForProcessToFinish (60000);
        run.exitCode = (int) process.getExitCode();
    }

    return run;
}

class RenderTool : public testing::Test
{
protected:
    void SetUp() override
    {
        // Skipping in SetUp keeps the test body from running, so a build without the tool reports
        // skipped tests rather than failures.
        if (! renderTool().existsAsFile())
            GTEST_SKIP() << "vexa-render is not built";

        // createTempFile only picks an unused name; the folder itself is made by the next call.
        folder = juce::File::createTempFile ("vexa-render-test");
        folder.createDirectory();
        input = folder.getChildFile ("in.wav");
        // 22050 frames at 44100 Hz are half a second, the length the expected frame counts in the
        // tests are derived from.
        writeTone (input, 44100.0, 1, 22050);
    }

    void TearDown() override { folder.deleteRecursively(); }

    // Writes a 16-bit WAV with a different pitch per channel: 110 Hz on the first, 220 Hz on the
    // second. The path should be new, since a FileOutputStream on an existing file starts at its
    // end. The writer owns the stream and completes the file when it is destroyed on return, so
    // the tool can read it straight afterwards.
    static void writeTone (const juce::File& file, double rate, int channels, int length)
    {
        juce::AudioBuffer<float> tone (channels, length);

        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < length; ++i)
                tone.setSample (c, i, 0.3f * (float) std::sin (juce::MathConstants<double>::twoPi * 110.0 * (c + 1) * i / rate));

        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (new juce::FileOutputStream (file), rate, (unsigned int) channels, 16, {}, 0));
        writer->writeFromAudioSampleBuffer (tone, 0, length);
    }

    juce::File folder, input;
};
} // namespace

// The output keeps the duration of the input whatever the rate, block size or channel option, and
// the last printed line reports the latency.
TEST_F (RenderTool, WritesAFloatFileAtTheProcessingRateAndEndsWithTheLatency)
{
    struct Case
    {
        juce::StringArray options;
        double rate;
        int length;
        int latency;
    };

    // The expected length is half a second at the processing rate: 22050 * 48000 / 44100 = 24000
    // frames, and 11025 at 22050 Hz. The case that switches Cab-On off expects a latency of 0.
    const Case cases[] = {
        { {}, 44100.0, 22050, 21 },
        { { "--rate", "48000", "--block", "128", "--param", "Amp-Gain=0.8" }, 48000.0, 24000, 17 },
        { { "--rate", "22050", "--stereo", "--param", "Cab-On=0" }, 22050.0, 11025, 0 },
        { { "--rate", "96000", "--block", "1000", "--mono" }, 96000.0, 48000, 31 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.options.joinIntoString (" "));
        const auto output = folder.getChildFile ("out.wav");
        // The two paths come first and the options follow. out.wav is the same for all cases, so
        // later runs also show that an existing output is replaced.
        juce::StringArray args { input.getFullPathName(), output.getFullPathName() };
        args.addArray (c.options);

        const auto run = runTool (args);
        ASSERT_EQ (run.exitCode, 0) << run.output;

        auto lines = juce::StringArray::fromLines (run.output.trim());
        // runTool merges both streams, so nothing may be printed after the latency line on either
        // of them.
        EXPECT_EQ (lines[lines.size() - 1], "latency: " + juce::String (c.latency));

        juce::AudioFormatManager formats;
        formats.registerBasicFormats();
        std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (output));
        ASSERT_NE (reader, nullptr);
        EXPECT_EQ (reader->sampleRate, c.rate);
        // Two channels are expected even with --mono and from the mono input.
        EXPECT_EQ (reader->numChannels, 2u);
        EXPECT_EQ (reader->bitsPerSample, 32u);
        EXPECT_TRUE (reader->usesFloatingPointData);
        // The latency is not added to the length: the first case reports 21 samples and still has
        // 22050 frames.
        EXPECT_EQ (reader->lengthInSamples, c.length);

        juce::AudioBuffer<float> rendered (2, (int) reader->lengthInSamples);
        reader->read (&rendered, 0, rendered.getNumSamples(), 0, true, true);
        // Looks at the second half only, so a render that sounds at the start and then falls
        // silent fails here.
        EXPECT_GT (rendered.getMagnitude (0, rendered.getNumSamples() / 2, rendered.getNumSamples() / 2), 1.0e-5f);
    }
}

// Covers mistakes in paths, parameters and options. The input is compared byte for byte at the end
// because two of the runs name it as their own output, once directly and once through a link.
TEST_F (RenderTool, ClearErrorsAndTheInputIsNeverOverwritten)
{
    juce::MemoryBlock before;
    input.loadFileAsData (before);
    const auto link = folder.getChildFile ("link.wav");
    // The link sits at another path but leads to the input, so comparing path strings alone would
    // not notice that writing to it destroys the source.
    input.createSymbolicLink (link, true);
    const auto junk = folder.getChildFile ("junk.wav");
    junk.replaceWithText ("not audio");
    const auto out = folder.getChildFile ("o.wav").getFullPathName();

    const std::vector<ErrorCase> cases = {
        { { folder.getChildFile ("missing.wav").getFullPathName(), out }, "input file not found" },
        { { junk.getFullPathName(), out }, "cannot read audio" },
        { { input.getFullPathName(), out, "--param", "Amp-Volume=1" }, "unknown parameter ID \"Amp-Volume\"" },
        { { input.getFullPathName(), out, "--param", "Amp-Gain=1.5" }, "out of range" },
        { { input.getFullPathName(), out, "--param", "Tuner-Pitch=399" }, "out of range" },
        { { input.getFullPathName(), out, "--param", "Amp-Gain" }, "ID=VALUE" },
        { { input.getFullPathName(), out, "--block", "0" }, "--block" },
        { { input.getFullPathName(), out, "--rate", "fast" }, "--rate" },
        { { input.getFullPathName(), out, "--loud" }, "unknown option" },
        { { input.getFullPathName() }, "expected an input and an output" },
        { { input.getFullPathName(), input.getFullPathName() }, "overwrite the input" },
        { { input.getFullPathName(), link.getFullPathName() }, "overwrite the input" },
    };

    expectErrors (cases);

    juce::MemoryBlock after;
    input.loadFileAsData (after);
    EXPECT_EQ (after, before);
    // The refused runs that name this path must leave no file there, not even an empty or partial
    // one.
    EXPECT_FALSE (juce::File (out).exists());
}

namespace
{
// These three readers do no bounds check, so the caller first makes sure the block reaches past
// the offset: 4 bytes for le32 and tag, 2 for le16.
juce::uint32 le32 (const juce::MemoryBlock& b, size_t at) { return juce::ByteOrder::littleEndianInt (static_cast<const char*> (b.getData()) + at); }
juce::uint16 le16 (const juce::MemoryBlock& b, size_t at) { return juce::ByteOrder::littleEndianShort (static_cast<const char*> (b.getData()) + at); }
juce::String tag (const juce::MemoryBlock& b, size_t at) { return juce::String (static_cast<const char*> (b.getData()) + at, 4); }

// A 16-bit WAV header whose rate and data size say what the test wants, followed by real bytes.
void writeWavWithHeader (const juce::File& file, juce::uint32 rate, juce::uint32 declaredDataBytes, size_t realDataBytes, short channels = 1)
{
    juce::MemoryOutputStream out;
    out.write ("RIFF", 4);
    // The RIFF size counts what follows it: 4 for WAVE, 24 for the format chunk and 8 for the data
    // header, 36 in all, plus the data. The sum is unsigned and wraps for huge sizes: 36 +
    // 0xfffffffc gives 32.
    out.writeInt ((int) (36 + declaredDataBytes));
    out.write ("WAVEfmt ", 8);
    out.writeInt (16);
    out.writeShort (1);
    out.writeShort (channels);
    out.writeInt ((int) rate);
    out.writeInt ((int) (rate * 2 * (juce::uint32) channels));
    out.writeShort ((short) (2 * channels));
    out.writeShort (16);
    out.write ("data", 4);
    out.writeInt ((int) declaredDataBytes);
    // The real length is independent of the declared one, so a header can promise far more than
    // the file holds.
    out.writeRepeatedByte (0, realDataBytes);
    file.replaceWithData (out.getData(), out.getDataSize());
}
} // namespace

// Our own output, read back byte by byte: a float WAV as other tools expect it (a format chunk
// carrying its extension size, and a fact chunk with the frame count).
TEST_F (RenderTool, TheOutputHeaderIsACompleteFloatWav)
{
    const auto output = folder.getChildFile ("out.wav");
    const auto run = runTool ({ input.getFullPathName(), output.getFullPathName() });
    ASSERT_EQ (run.exitCode, 0) << run.output;

    juce::MemoryBlock bytes;
    ASSERT_TRUE (output.loadFileAsData (bytes));
    // The last field checked starts at 54 and takes 4 bytes, so 58 bytes cover every read below.
    ASSERT_GE (bytes.getSize(), 58u);

    const juce::uint32 frames = 22050, channels = 2;
    EXPECT_EQ (tag (bytes, 0), "RIFF");
    // The RIFF size leaves out its own 8-byte header. Here the file has 58 + 22050 * 2 * 4 =
    // 176458 bytes and the field holds 176450.
    EXPECT_EQ (le32 (bytes, 4), bytes.getSize() - 8);
    EXPECT_EQ (tag (bytes, 8), "WAVE");
    EXPECT_EQ (tag (bytes, 12), "fmt ");
    // 18 rather than 16, because the extension size field adds 2 bytes. That moves the next chunk
    // to 12 + 8 + 18 = 38.
    EXPECT_EQ (le32 (bytes, 16), 18u);
    EXPECT_EQ (le16 (bytes, 20), 3u); // IEEE float
    EXPECT_EQ (le16 (bytes, 22), channels);
    EXPECT_EQ (le32 (bytes, 24), 44100u);
    EXPECT_EQ (le32 (bytes, 28), 44100u * channels * 4);
    EXPECT_EQ (le16 (bytes, 32), channels * 4);
    EXPECT_EQ (le16 (bytes, 34), 32u);
    EXPECT_EQ (le16 (bytes, 36), 0u); // extension size
    EXPECT_EQ (tag (bytes, 38), "fact");
    EXPECT_EQ (le32 (bytes, 42), 4u);
    EXPECT_EQ (le32 (bytes, 46), frames);
    EXPECT_EQ (tag (bytes, 50), "data");
    EXPECT_EQ (le32 (bytes, 54), frames * channels * 4);
    EXPECT_EQ (bytes.getSize(), 58u + frames * channels * 4);
}

// Hostile WAV files and output paths: a clear message, no crash, nothing that is not a regular
// file deleted.
TEST_F (RenderTool, HostileFilesAndOutputsGetAClearError)
{
    const auto lowRate = folder.getChildFile ("low.wav");
    // 2400 bytes of 16-bit mono are 1200 frames, one second at 1200 Hz. The file is sound in
    // itself; only its rate is too low to process without --rate.
    writeWavWithHeader (lowRate, 1200, 2400, 2400);
    const auto tinyRate = folder.getChildFile ("tiny.wav");
    writeWavWithHeader (tinyRate, 1, 2400, 2400);
    const auto hugeData = folder.getChildFile ("huge.wav");
    // 0xfffffffc bytes at 4 bytes per frame are 1073741823 frames, while only 400 bytes, or 100
    // frames, follow the header.
    writeWavWithHeader (hugeData, 44100, 0xfffffffcu, 400, 2); // exactly INT_MAX / 2 frames

    const auto fifo = folder.getChildFile ("fifo.wav");
    // Opening a fifo for writing blocks until something reads it, so the tool has to look at the
    // kind of file before it opens the output, or this test would hang.
    ASSERT_EQ (mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);
    const auto directory = folder.getChildFile ("dir.wav");
    ASSERT_TRUE (directory.createDirectory());
    const auto device = folder.getChildFile ("null.wav");
    // The link has an ordinary .wav name but leads to a device, so the refusal must come from what
    // the path resolves to.
    ASSERT_TRUE (juce::File ("/dev/null").createSymbolicLink (device, true));
    const auto out = folder.getChildFile ("o.wav").getFullPathName();

    const std::vector<ErrorCase> cases = {
        { { lowRate.getFullPathName(), out }, "give --rate" },
        { { tinyRate.getFullPathName(), out, "--rate", "48000" }, "cannot resample" },
        { { hugeData.getFullPathName(), out }, "more than its" },
        { { input.getFullPathName(), fifo.getFullPathName() }, "not a regular file" },
        { { input.getFullPathName(), directory.getFullPathName() }, "not a regular file" },
        { { input.getFullPathName(), device.getFullPathName() }, "not a regular file" },
    };

    expectErrors (cases);

    // Has to come before the final run, which writes to this same path.
    EXPECT_FALSE (juce::File (out).exists());
    struct stat info
    {
    };
    ASSERT_EQ (stat (fifo.getFullPathName().toRawUTF8(), &info), 0);
    // The refused outputs must still be what they were: a tool that deletes its target before
    // writing would have replaced the fifo or the link with a plain file.
    EXPECT_TRUE (S_ISFIFO (info.st_mode));
    EXPECT_TRUE (directory.isDirectory());
    EXPECT_TRUE (device.isSymbolicLink());

    // A low-rate file is rendered once it is resampled to a processing rate.
    const auto run = runTool ({ lowRate.getFullPathName(), out, "--rate", "48000" });
    EXPECT_EQ (run.exitCode, 0) << run.output;
}

namespace
{
juce::MemoryBlock le32Bytes (juce::uint32 v)
{
    // Lowest byte first: 44100 is 0xac44 and becomes 44 ac 00 00. be32Bytes gives 00 00 ac 44 for
    // the same value.
    const char b[] = { (char) (v & 0xff), (char) ((v >> 8) & 0xff), (char) ((v >> 16) & 0xff), (char) (v >> 24) };
    return { b, 4 };
}

juce::MemoryBlock be32Bytes (juce::uint32 v)
{
    const char b[] = { (char) (v >> 24), (char) ((v >> 16) & 0xff), (char) ((v >> 8) & 0xff), (char) (v & 0xff) };
    return { b, 4 };
}

// A chunk: identifier, the declared size and realBytes of zeros (little- or big-endian size).
juce::MemoryBlock chunk (const char* id, juce::uint32 declared, size_t realBytes, bool bigEndian = false)
{
    // Nothing ties the declared size to realBytes, and no pad byte is added. A caller that wants a
    // valid odd-sized chunk counts the pad itself, as in chunk ("LIST", 5, 6).
    juce::MemoryBlock b (id, 4);
    b.append ((bigEndian ? be32Bytes (declared) : le32Bytes (declared)).getData(), 4);
    juce::MemoryBlock zeros (realBytes, true);
    b.append (zeros.getData(), zeros.getSize());
    return b;
}

juce::MemoryBlock joined (std::initializer_list<juce::MemoryBlock> parts)
{
    juce::MemoryBlock b;

    for (const auto& part : parts)
        b.append (part.getData(), part.getSize());

    return b;
}

juce::MemoryBlock fmtChunk (juce::uint16 format, juce::uint16 channels, juce::uint16 bits, juce::uint32 rate = 44100)
{
    // Sample sizes round up to whole bytes, so 12 bits take 2. The product is cut to the 16-bit
    // field: 65535 channels of 2 bytes give 131070, stored as 65534, and 32768 channels give 0.
    const auto blockAlign = (juce::uint16) (channels * ((bits + 7) / 8));
    juce::MemoryOutputStream out;
    out.write ("fmt ", 4);
    out.writeInt (16);
    out.writeShort ((short) format);
    out.writeShort ((short) channels);
    out.writeInt ((int) rate);
    out.writeInt ((int) (rate * blockAlign));
    out.writeShort ((short) blockAlign);
    out.writeShort ((short) bits);
    return out.getMemoryBlock();
}

// A RIFF file around the chunks; the outer size is the real one unless given.
juce::MemoryBlock riff (const juce::MemoryBlock& chunks, std::optional<juce::uint32> declared = {}, const char* magic = "RIFF")
{
    // The default size is the chunks plus 4 for the WAVE tag. Another magic, such as RF64, changes
    // only the first four bytes.
    return joined ({ juce::MemoryBlock (magic, 4), le32Bytes (declared.value_or ((juce::uint32) chunks.getSize() + 4)), juce::MemoryBlock ("WAVE", 4), chunks });
}

juce::MemoryBlock aiffWithChannels (juce::uint16 channels)
{
    juce::MemoryOutputStream comm;
    comm.write ("COMM", 4);
    // The COMM body is 2 bytes of channels, 4 of frame count, 2 of sample size and a 10-byte rate,
    // 18 in all. AIFF stores its numbers big-endian, hence the separate writers.
    comm.writeIntBigEndian (18);
    comm.writeShortBigEndian ((short) channels);
    comm.writeIntBigEndian (100);
    comm.writeShortBigEndian (16);
    const unsigned char rate44100[] = { 0x40, 0x0e, 0xac, 0x44, 0, 0, 0, 0, 0, 0 };
    comm.write (rate44100, sizeof (rate44100));
    // The sound chunk begins with 8 bytes of offset and block size, so 400 bytes remain for
    // samples.
    const auto chunks = joined ({ comm.getMemoryBlock(), chunk ("SSND", 8 + 400, 8 + 400, true) });
    return joined ({ juce::MemoryBlock ("FORM", 4), be32Bytes ((juce::uint32) chunks.getSize() + 4), juce::MemoryBlock ("AIFF", 4), chunks });
}
} // namespace

// Headers that would make the reader or the renderer allocate, write or read out of bounds, or
// read samples nobody decoded: each is refused before anything is allocated, with one line.
TEST_F (RenderTool, HostileHeadersAreRefusedWithOneLineAndExitTwo)
{
    // Sound parts, mono 16-bit with 200 frames of data, for cases whose fault lies in another
    // chunk or in the outer size.
    const auto pcm = fmtChunk (1, 1, 16);
    const auto data = chunk ("data", 400, 400);

    juce::MemoryOutputStream ds64;
    ds64.write ("ds64", 4);
    // The body is three 8-byte sizes and a 4-byte table length, 28 bytes. In an RF64 file these
    // 64-bit sizes stand in for 32-bit fields set to 0xffffffff, so the oversized value here is
    // the one that counts.
    ds64.writeInt (28);
    ds64.writeInt64 (100);
    ds64.writeInt64 ((juce::int64) 1 << 40); // the data's size
    ds64.writeInt64 (0);
    ds64.writeInt (0);

    struct Case
    {
        const char* name;
        juce::MemoryBlock bytes;
        const char* message;
    };

    // The 65-channel file is otherwise consistent: one byte per sample and 650 bytes make 10 whole
    // frames, so only a limit on the channel count can refuse it. The oversized chunks hold some
    // real bytes, so the check has to compare the declared size with what the file has left.
    const Case cases[] = {
        { "65535 channels", riff (joined ({ fmtChunk (1, 65535, 16), data })), "declares 65535 channels" },
        { "32768 channels", riff (joined ({ fmtChunk (1, 32768, 16), data })), "declares 32768 channels" },
        { "65 channels", riff (joined ({ fmtChunk (1, 65, 8), chunk ("data", 650, 650) })), "declares 65 channels" },
        { "no channels", riff (joined ({ fmtChunk (1, 0, 16), data })), "declares 0 channels" },
        { "12-bit samples", riff (joined ({ fmtChunk (1, 1, 12), data })), "12-bit" },
        { "4-bit samples", riff (joined ({ fmtChunk (1, 2, 4), data })), "4-bit" },
        { "16-bit float samples", riff (joined ({ fmtChunk (3, 1, 16), data })), "16-bit floating point" },
        { "a 2 GB LIST chunk", riff (joined ({ pcm, chunk ("LIST", 0x80000000u, 8000), data })), "\"LIST\" chunk declares 2147483648 bytes" },
        { "a 2 GB smpl chunk", riff (joined ({ pcm, chunk ("smpl", 0x80000000u, 8000), data })), "\"smpl\" chunk declares 2147483648 bytes" },
        { "a 4 GB fmt chunk", riff (joined ({ chunk ("fmt ", 0xffffffffu, 16), data })), "\"fmt \" chunk declares 4294967295 bytes" },
        { "a RIFF size past the end", riff (joined ({ pcm, data }), 0x7ffffff0u), "\"RIFF\" chunk declares" },
        { "a ds64 data size past the end", riff (joined ({ ds64.getMemoryBlock(), pcm, chunk ("data", 0xffffffffu, 400) }), 0xffffffffu, "RF64"), "\"ds64\" chunk declares" },
        { "an AIFF file with 65535 channels", aiffWithChannels (65535), "declares 65535 channels" },
    };

    const auto out = folder.getChildFile ("o.wav");

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto file = folder.getChildFile ("hostile.wav");
        ASSERT_TRUE (file.replaceWithData (c.bytes.getData(), c.bytes.getSize()));

        // runTool would merge the streams; here stdout must be empty and the message must be on
        // stderr.
        const auto run = ProgramRunner::run ({ renderTool().getFullPathName(), file.getFullPathName(), out.getFullPathName() }, folder);
        ASSERT_TRUE (run.started);
        EXPECT_EQ (run.exitCode, 2) << run.err;
        EXPECT_TRUE (run.out.isEmpty()) << run.out;
        EXPECT_TRUE (run.err.startsWith ("vexa-render: ")) << run.err;
        EXPECT_TRUE (run.err.contains (c.message)) << run.err;
        // indexOfChar gives -1 when there is no newline, so the trimmed message is a single line.
        EXPECT_EQ (run.err.trimEnd().indexOfChar ('\n'), -1) << run.err;
        EXPECT_FALSE (out.exists());
    }
}

// The engines settle at prepare time; that work must not grow without bound as the block
// shrinks, so a one-frame file renders about as fast at one sample per block as at the default.
TEST_F (RenderTool, RunTimeFollowsTheAudioNotTheBlockSize)
{
    const auto oneFrame = folder.getChildFile ("one.wav");
    // A single frame leaves almost no audio to process, about nine frames after resampling to
    // 384000 Hz, so the run time is nearly all start-up and preparation.
    writeTone (oneFrame, 44100.0, 1, 1);
    const auto out = folder.getChildFile ("o.wav").getFullPathName();

    const auto usual = ProgramRunner::run ({ renderTool().getFullPathName(), oneFrame.getFullPathName(), out, "--rate", "384000" }, folder);
    ASSERT_EQ (usual.exitCode, 0) << usual.err;

    // Before, this took over 13 s where the usual block took a fraction of one.
    const auto tiny = ProgramRunner::run ({ renderTool().getFullPathName(), oneFrame.getFullPathName(), out, "--rate", "384000", "--block", "1" }, folder);
    ASSERT_EQ (tiny.exitCode, 0) << tiny.err;
    // The limit scales with the usual run so that a slow machine does not fail it: a usual run of
    // 0.3 s allows 5 s. The fixed 2 s absorb scheduling noise when the usual run is very short.
    EXPECT_LT (tiny.seconds, 2.0 + 10.0 * usual.seconds) << "the default block took " << usual.seconds << " s";
}

// The checks refuse only what the file cannot hold: ordinary files with other chunks, other
// sample formats or the other container still render.
TEST_F (RenderTool, OrdinaryFilesPassTheHeaderChecks)
{
    const auto aiff = folder.getChildFile ("in.aiff");
    {
        // The braces end the writer's life here, which completes the AIFF file before the tool
        // reads it.
        juce::AudioBuffer<float> tone (2, 4410);
        tone.clear();
        tone.setSample (0, 100, 0.5f);
        juce::AiffAudioFormat format;
        std::unique_ptr<juce::AudioFormatWriter> writer (format.createWriterFor (new juce::FileOutputStream (aiff), 44100.0, 2, 24, {}, 0));
        ASSERT_NE (writer, nullptr);
        writer->writeFromAudioSampleBuffer (tone, 0, tone.getNumSamples());
    }

    // An odd-sized chunk is followed by its pad byte, as the format wants.
    const auto padded = folder.getChildFile ("padded.wav");
    // LIST declares 5 bytes but takes 6, and a reader that ignores the pad looks for the data
    // chunk one byte too early. The 882 data bytes are 441 mono frames.
    const auto bytes = riff (joined ({ fmtChunk (1, 1, 16), chunk ("LIST", 5, 6), chunk ("data", 882, 882) }));
    ASSERT_TRUE (padded.replaceWithData (bytes.getData(), bytes.getSize()));

    const auto floats = folder.getChildFile ("float.wav");
    // Two channels of 4-byte floats make 8 bytes per frame, so 3528 bytes are 441 frames.
    const auto floatBytes = riff (joined ({ fmtChunk (3, 2, 32), chunk ("data", 8 * 441, 8 * 441) }));
    ASSERT_TRUE (floats.replaceWithData (floatBytes.getData(), floatBytes.getSize()));

    const struct
    {
        juce::File file;
        juce::int64 samples;
    } cases[] = { { aiff, 4410 }, { padded, 441 }, { floats, 441 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.file.getFileName());
        const auto out = folder.getChildFile ("o.wav");
        const auto run = ProgramRunner::run ({ renderTool().getFullPathName(), c.file.getFullPathName(), out.getFullPathName() }, folder);
        ASSERT_EQ (run.exitCode, 0) << run.err;
        // The count is in frames per channel, so the stereo AIFF must report 4410 and not 8820. A
        // wrongly skipped chunk would show up as a wrong count even with exit code 0.
        EXPECT_TRUE (run.out.contains ("(" + juce::String (c.samples) + " samples")) << run.out;
    }
}
