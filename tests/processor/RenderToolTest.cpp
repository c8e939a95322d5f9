/*
 * Tests the vexa-render command-line tool from outside: each run starts it as a child process and
 * judges it by its exit code, its printed text and the files it leaves. The RenderTool fixture
 * gives every test its own temporary folder with a half-second tone as input. Successful renders
 * are checked through a JUCE reader and byte by byte; failing ones go through expectErrors as a
 * table of arguments and expected messages. The FIFO and /dev/null cases need a POSIX system.
 */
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
    // Stays at -1 if the tool cannot be started, so such a run does not look like a success.
    int exitCode = -1;
    juce::String output;
};

Run runTool (const juce::StringArray& args);

// The message is a fragment to be found anywhere in the combined standard output and error text.
struct ErrorCase
{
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
        EXPECT_NE (run.exitCode, 0);
        // The exit code is not enough by itself, since a tool that failed to start also gives a
        // non-zero one; its output would be empty and fail here.
        EXPECT_TRUE (run.output.contains (c.message)) << run.output;
    }
}

Run runTool (const juce::StringArray& args)
{
    // The arguments go over as a list and not as one command line, so a path with spaces stays one
    // argument.
    juce::StringArray command { renderTool().getFullPathName() };
    command.addArray (args);

    juce::ChildProcess process;
    Run run;

    if (process.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
    {
        // Reading comes before waiting: a child that fills the pipe blocks until someone reads it
        // and would never finish.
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
        // Without the binary the tests are skipped and not failed, so the rest of the suite can
        // run without the tool.
        if (! renderTool().existsAsFile())
            GTEST_SKIP() << "vexa-render is not built";

        // createTempFile only picks an unused name, so the directory has to be created separately.
        folder = juce::File::createTempFile ("vexa-render-test");
        folder.createDirectory();
        input = folder.getChildFile ("in.wav");
        // One channel and 22050 samples at 44.1 kHz, half a second; the lengths and frame counts
        // expected further down follow from this.
        writeTone (input, 44100.0, 1, 22050);
    }

    void TearDown() override { folder.deleteRecursively(); }

    // Channel c carries 110 * (c + 1) Hz, so a second channel would be told apart by its 220 Hz.
    // The file is 16-bit.
    static void writeTone (const juce::File& file, double rate, int channels, int length)
    {
        juce::AudioBuffer<float> tone (channels, length);

        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < length; ++i)
                tone.setSample (c, i, 0.3f * (float) std::sin (juce::MathConstants<double>::twoPi * 110.0 * (c + 1) * i / rate));

        juce::WavAudioFormat wav;
        // The writer takes over the stream and completes the file when it is destroyed on return,
        // so the WAV can be read only after this function ends.
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (new juce::FileOutputStream (file), rate, (unsigned int) channels, 16, {}, 0));
        writer->writeFromAudioSampleBuffer (tone, 0, length);
    }

    juce::File folder, input;
};
} // namespace

TEST_F (RenderTool, WritesAFloatFileAtTheProcessingRateAndEndsWithTheLatency)
{
    struct Case
    {
        juce::StringArray options;
        double rate;
        int length;
        int latency;
    };

    // Each length is half a second at the output rate, for example 0.5 * 48000 = 24000, with no
    // samples added for latency. The latencies are those of the processor's own table. 24000
    // samples in blocks of 128 make 187.5 blocks, so that case also renders a partial last block.
    const Case cases[] = {
        { {}, 44100.0, 22050, 21 },
        { { "--rate", "48000", "--block", "128", "--param", "Amp-Gain=0.8" }, 48000.0, 24000, 17 },
        { { "--rate", "22050", "--stereo", "--param", "Cab-On=0" }, 22050.0, 11025, 0 },
        { { "--rate", "96000", "--block", "1000", "--mono" }, 96000.0, 48000, 31 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.options.joinIntoString (" "));
        // The cases share one output name, so from the second case on the tool has to replace an
        // existing file.
        const auto output = folder.getChildFile ("out.wav");
        juce::StringArray args { input.getFullPathName(), output.getFullPathName() };
        args.addArray (c.options);

        const auto run = runTool (args);
        ASSERT_EQ (run.exitCode, 0) << run.output;

        // Trimming removes the final line break, which could otherwise leave an empty last line in
        // place of the latency.
        auto lines = juce::StringArray::fromLines (run.output.trim());
        EXPECT_EQ (lines[lines.size() - 1], "latency: " + juce::String (c.latency));

        juce::AudioFormatManager formats;
        formats.registerBasicFormats();
        std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (output));
        ASSERT_NE (reader, nullptr);
        EXPECT_EQ (reader->sampleRate, c.rate);
        // The input is mono and one case asks for --mono, yet the file has two channels in every
        // case.
        EXPECT_EQ (reader->numChannels, 2u);
        EXPECT_EQ (reader->bitsPerSample, 32u);
        EXPECT_TRUE (reader->usesFloatingPointData);
        EXPECT_EQ (reader->lengthInSamples, c.length);

        juce::AudioBuffer<float> rendered (2, (int) reader->lengthInSamples);
        reader->read (&rendered, 0, rendered.getNumSamples(), 0, true, true);
        // Looks at the second half only, so sound at the very start cannot hide a render that dies
        // away into silence.
        EXPECT_GT (rendered.getMagnitude (0, rendered.getNumSamples() / 2, rendered.getNumSamples() / 2), 1.0e-5f);
    }
}

TEST_F (RenderTool, ClearErrorsAndTheInputIsNeverOverwritten)
{
    // The bytes are kept so that the end of the test can show that no run changed the input, not
    // even through the link.
    juce::MemoryBlock before;
    input.loadFileAsData (before);
    const auto link = folder.getChildFile ("link.wav");
    input.createSymbolicLink (link, true);
    const auto junk = folder.getChildFile ("junk.wav");
    junk.replaceWithText ("not audio");
    const auto out = folder.getChildFile ("o.wav").getFullPathName();

    // Covers unreadable input, bad parameters, bad options and an output that is the input. The
    // last two cases name the same file, once directly and once through a symbolic link, so
    // comparing path strings would catch only the first.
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
    // None of the failing runs may leave an output file behind, not even a partial one.
    EXPECT_FALSE (juce::File (out).exists());
}

namespace
{
// These helpers read at a byte offset without checking the size, so the caller must first make
// sure the block is long enough. The byte order is fixed to little-endian, as WAV requires,
// whatever the machine uses.
juce::uint32 le32 (const juce::MemoryBlock& b, size_t at) { return juce::ByteOrder::littleEndianInt (static_cast<const char*> (b.getData()) + at); }
juce::uint16 le16 (const juce::MemoryBlock& b, size_t at) { return juce::ByteOrder::littleEndianShort (static_cast<const char*> (b.getData()) + at); }
juce::String tag (const juce::MemoryBlock& b, size_t at) { return juce::String (static_cast<const char*> (b.getData()) + at, 4); }

// A 16-bit WAV header whose rate and data size say what the test wants, followed by real bytes.
void writeWavWithHeader (const juce::File& file, juce::uint32 rate, juce::uint32 declaredDataBytes, size_t realDataBytes, short channels = 1)
{
    juce::MemoryOutputStream out;
    out.write ("RIFF", 4);
    // The 36 is 4 bytes of WAVE, 24 of format chunk and 8 of data chunk header. The sum is
    // unsigned and may wrap: with 0xfffffffc declared bytes it becomes 32.
    out.writeInt ((int) (36 + declaredDataBytes));
    out.write ("WAVEfmt ", 8);
    out.writeInt (16);
    out.writeShort (1);
    out.writeShort (channels);
    out.writeInt ((int) rate);
    // Bytes per second, at two bytes per sample: 1200 Hz mono gives 2400.
    out.writeInt ((int) (rate * 2 * (juce::uint32) channels));
    out.writeShort ((short) (2 * channels));
    out.writeShort (16);
    out.write ("data", 4);
    out.writeInt ((int) declaredDataBytes);
    // The real data may be far shorter than the header claims, which lets a small file declare
    // gigabytes.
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
    // The header is 12 bytes of RIFF, 26 of format chunk, 12 of fact chunk and 8 of data chunk
    // header, 58 in all. This must hold before the fixed offsets below are read.
    ASSERT_GE (bytes.getSize(), 58u);

    // Mono input comes out as stereo with the same frame count. At 4 bytes per sample the data
    // takes 22050 * 2 * 4 = 176400 bytes and the whole file 176458.
    const juce::uint32 frames = 22050, channels = 2;
    EXPECT_EQ (tag (bytes, 0), "RIFF");
    EXPECT_EQ (le32 (bytes, 4), bytes.getSize() - 8);
    EXPECT_EQ (tag (bytes, 8), "WAVE");
    EXPECT_EQ (tag (bytes, 12), "fmt ");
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
    // One second of silence: 2400 bytes are 1200 mono frames at 1200 Hz.
    writeWavWithHeader (lowRate, 1200, 2400, 2400);
    const auto tinyRate = folder.getChildFile ("tiny.wav");
    writeWavWithHeader (tinyRate, 1, 2400, 2400);
    const auto hugeData = folder.getChildFile ("huge.wav");
    // At 4 bytes per frame, 4294967292 / 4 = 1073741823 frames are declared, while the 400 real
    // bytes hold 100.
    writeWavWithHeader (hugeData, 44100, 0xfffffffcu, 400, 2); // exactly INT_MAX / 2 frames

    const auto fifo = folder.getChildFile ("fifo.wav");
    // Opening a FIFO for writing normally blocks until a reader appears, so the tool has to look
    // at the file type before it opens the output.
    ASSERT_EQ (mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);
    const auto directory = folder.getChildFile ("dir.wav");
    ASSERT_TRUE (directory.createDirectory());
    const auto device = folder.getChildFile ("null.wav");
    // The path is a link, but what it leads to is a device, so the type that counts is the
    // target's.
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

    EXPECT_FALSE (juce::File (out).exists());
    // The struct keyword is needed because stat is also the name of the function called next.
    struct stat info
    {
    };
    ASSERT_EQ (stat (fifo.getFullPathName().toRawUTF8(), &info), 0);
    // The refused outputs must still be what they were: a tool that deleted and recreated its
    // output would leave a regular file here.
    EXPECT_TRUE (S_ISFIFO (info.st_mode));
    EXPECT_TRUE (directory.isDirectory());
    EXPECT_TRUE (device.isSymbolicLink());

    // A low-rate file is rendered once it is resampled to a processing rate.
    const auto run = runTool ({ lowRate.getFullPathName(), out, "--rate", "48000" });
    // Going from 1200 Hz to 48000 Hz is a factor of 40, which the tool accepts; the 1 Hz file
    // would need a factor of 48000 and is refused above.
    EXPECT_EQ (run.exitCode, 0) << run.output;
}
