#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

namespace
{
juce::File renderTool()
{
    return juce::File (VEXA_BINARY_DIR).getChildFile ("bin/vexa-render");
}

struct Run
{
    int exitCode = -1;
    juce::String output;
};

Run runTool (const juce::StringArray& args)
{
    juce::StringArray command { renderTool().getFullPathName() };
    command.addArray (args);

    juce::ChildProcess process;
    Run run;

    if (process.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
    {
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
        if (! renderTool().existsAsFile())
            GTEST_SKIP() << "vexa-render is not built";

        folder = juce::File::createTempFile ("vexa-render-test");
        folder.createDirectory();
        input = folder.getChildFile ("in.wav");
        writeTone (input, 44100.0, 1, 22050);
    }

    void TearDown() override { folder.deleteRecursively(); }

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

TEST_F (RenderTool, WritesAFloatFileAtTheProcessingRateAndEndsWithTheLatency)
{
    struct Case
    {
        juce::StringArray options;
        double rate;
        int length;
        int latency;
    };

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
        juce::StringArray args { input.getFullPathName(), output.getFullPathName() };
        args.addArray (c.options);

        const auto run = runTool (args);
        ASSERT_EQ (run.exitCode, 0) << run.output;

        auto lines = juce::StringArray::fromLines (run.output.trim());
        EXPECT_EQ (lines[lines.size() - 1], "latency: " + juce::String (c.latency));

        juce::AudioFormatManager formats;
        formats.registerBasicFormats();
        std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (output));
        ASSERT_NE (reader, nullptr);
        EXPECT_EQ (reader->sampleRate, c.rate);
        EXPECT_EQ (reader->numChannels, 2u);
        EXPECT_EQ (reader->bitsPerSample, 32u);
        EXPECT_TRUE (reader->usesFloatingPointData);
        EXPECT_EQ (reader->lengthInSamples, c.length);

        juce::AudioBuffer<float> rendered (2, (int) reader->lengthInSamples);
        reader->read (&rendered, 0, rendered.getNumSamples(), 0, true, true);
        EXPECT_GT (rendered.getMagnitude (0, rendered.getNumSamples() / 2, rendered.getNumSamples() / 2), 1.0e-5f);
    }
}

TEST_F (RenderTool, ClearErrorsAndTheInputIsNeverOverwritten)
{
    juce::MemoryBlock before;
    input.loadFileAsData (before);
    const auto link = folder.getChildFile ("link.wav");
    input.createSymbolicLink (link, true);
    const auto junk = folder.getChildFile ("junk.wav");
    junk.replaceWithText ("not audio");
    const auto out = folder.getChildFile ("o.wav").getFullPathName();

    struct Case
    {
        juce::StringArray args;
        const char* message;
    };

    const Case cases[] = {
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

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.args.joinIntoString (" "));
        const auto run = runTool (c.args);
        EXPECT_NE (run.exitCode, 0);
        EXPECT_TRUE (run.output.contains (c.message)) << run.output;
    }

    juce::MemoryBlock after;
    input.loadFileAsData (after);
    EXPECT_EQ (after, before);
    EXPECT_FALSE (juce::File (out).exists());
}
