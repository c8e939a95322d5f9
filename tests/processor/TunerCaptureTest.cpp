/*
 * Feeds known sample patterns to the tuner's capture and checks what ends up in its ring, its
 * hand-over buffer, the no-signal flag and the muted output. Blocks go in either straight through
 * feedTuner or through process, where gain, bypass and mono take part. The capture fills a ring of
 * 4096 samples and hands every second one, 2048 in all, to tunerBuffer. From then on
 * tunerBufferReady belongs to the reader: until it is reset, no further window is handed over.
 */
#include "ProcessorTestSupport.h"

using namespace ProcessorTestSupport;

namespace
{
constexpr int block = 512;

// Returns a prepared processor with the gate off and the tuner open; a test that needs it closed
// resets tunerActive itself.
std::unique_ptr<KorvelAudioProcessor> tunerProcessor (int ins = 2)
{
    auto p = makeProcessor (ins, 2);
    setParameter (*p, ParameterIDs::gateEnable, 0.0f);
    prepare (*p, 44100.0, block);
    p->tunerActive = true;
    return p;
}

// Channel 0 carries a recognisable value per sample index, well above the silence threshold.
juce::AudioBuffer<float> countingBlock (int firstSample, int channels = 2)
{
    juce::AudioBuffer<float> b (channels, block);
    // The second channel stays at zero, so a capture that took it would not match countingValue.
    b.clear();

    for (int i = 0; i < block; ++i)
        b.setSample (0, i, 0.01f + 1.0e-5f * (float) (firstSample + i));

    return b;
}

// Must stay the same float expression as in countingBlock, since the tests compare exactly and not
// with a tolerance.
float countingValue (int sampleIndex)
{
    return 0.01f + 1.0e-5f * (float) sampleIndex;
}

juce::AudioBuffer<float> constantBlock (float left, float right)
{
    juce::AudioBuffer<float> b (2, block);

    for (int i = 0; i < block; ++i)
    {
        b.setSample (0, i, left);
        b.setSample (1, i, right);
    }

    return b;
}
} // namespace

TEST (TunerCapture, FirstWindowIsHandedOverInTheNinthBlockWithEveryOtherSample)
{
    auto p = tunerProcessor();

    for (int b = 0; b < 9; ++b)
    {
        auto host = countingBlock (b * block);
        KorvelAudioProcessorProbe::feedTuner (*p, host);
        // Eight blocks fill the ring (8 * 512 = 4096), but the flag rises only with the first
        // sample of the next one, so b == 7 still expects false.
        EXPECT_EQ (p->tunerBufferReady.load(), b == 8) << "block " << b;
    }

    EXPECT_FALSE (p->tunerNoSignal.load());
    EXPECT_EQ (KorvelAudioProcessorProbe::tunerRingIndex (*p), block); // the ninth block restarted the ring

    // Window sample k is ring sample 2 * k, so the last one, k = 2047, comes from input sample
    // 4094.
    for (int k = 0; k < 2048; ++k)
        ASSERT_EQ (p->tunerBuffer.getSample (0, k), countingValue (2 * k)) << k;

    EXPECT_EQ (KorvelAudioProcessorProbe::tunerRing (*p)[0], countingValue (8 * block));
    // No counting value is below 0.01, so a zero here cannot be left over from the first ring.
    EXPECT_EQ (KorvelAudioProcessorProbe::tunerRing (*p)[(size_t) block], 0.0f); // cleared after the hand-over
}

TEST (TunerCapture, AnUntakenWindowIsKeptAndLaterRingsAreDropped)
{
    auto p = tunerProcessor();

    for (int b = 0; b < 17; ++b)
    {
        auto host = countingBlock (b * block);
        KorvelAudioProcessorProbe::feedTuner (*p, host);
    }

    // The second ring completed at block 16 but the editor still held the first window.
    EXPECT_TRUE (p->tunerBufferReady.load());
    // A window overwritten by the second ring would hold countingValue (4098) here.
    EXPECT_EQ (p->tunerBuffer.getSample (0, 1), countingValue (2));

    // Resetting the flag plays the part of the editor taking the window. Block 16 has already
    // begun the third ring, which blocks 17 to 23 complete.
    p->tunerBufferReady = false;

    for (int b = 17; b < 25; ++b)
    {
        auto host = countingBlock (b * block);
        KorvelAudioProcessorProbe::feedTuner (*p, host);
    }

    // Hand-over at the first sample of block 24: the ring that started with block 16.
    EXPECT_TRUE (p->tunerBufferReady.load());
    EXPECT_EQ (p->tunerBuffer.getSample (0, 0), countingValue (16 * block));
    EXPECT_EQ (p->tunerBuffer.getSample (0, 2047), countingValue (16 * block + 4094));
}

TEST (TunerCapture, SilenceThresholdAndMute)
{
    struct Case
    {
        float left, right;
        bool noSignal;
    };

    // The limit itself counts as silence: 0.0001 is silent and 0.00011 is signal, whatever the
    // sign and in either channel.
    const Case cases[] = {
        { 0.0f, 0.0f, true },
        { 0.0001f, 0.0f, true },
        { -0.0001f, 0.0001f, true },
        { 0.00011f, 0.0f, false },
        { -0.00011f, 0.0f, false },
        { 0.0f, 0.00011f, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.left, 6) + " / " + juce::String (c.right, 6));
        auto p = tunerProcessor();
        p->tunerMuteOn = true;
        auto host = constantBlock (c.left, c.right);
        KorvelAudioProcessorProbe::feedTuner (*p, host);

        EXPECT_EQ (p->tunerNoSignal.load(), c.noSignal);
        // A silent block is neither captured nor muted; a block with signal is captured from channel 0 and muted.
        EXPECT_EQ (KorvelAudioProcessorProbe::tunerRingIndex (*p), c.noSignal ? 0 : block);
        EXPECT_EQ (host.getSample (0, 5), c.noSignal ? c.left : 0.0f);
        EXPECT_EQ (host.getSample (1, 5), c.noSignal ? c.right : 0.0f);

        if (! c.noSignal)
        {
            // With signal only on the right, the ring is filled with the zeros of the left
            // channel.
            EXPECT_EQ (KorvelAudioProcessorProbe::tunerRing (*p)[5], c.left);
        }
    }
}

TEST (TunerCapture, ClosedTunerTouchesNothing)
{
    auto p = tunerProcessor();
    p->tunerActive = false;
    p->tunerMuteOn = true;
    // A silent block would set this flag if the closed tuner still measured it, so it starts out
    // false.
    p->tunerNoSignal = false;

    auto host = constantBlock (0.0f, 0.0f);
    KorvelAudioProcessorProbe::feedTuner (*p, host);
    EXPECT_FALSE (p->tunerNoSignal.load());

    // With mute on, a loud block would come back as zeros if the tuner took part.
    host = constantBlock (0.3f, 0.3f);
    KorvelAudioProcessorProbe::feedTuner (*p, host);
    EXPECT_EQ (host.getSample (0, 0), 0.3f);
    EXPECT_EQ (KorvelAudioProcessorProbe::tunerRingIndex (*p), 0);
}

TEST (TunerCapture, MuteSilencesTheOutputInMonoAndStereo)
{
    for (const bool mono : { true, false })
    {
        auto p = tunerProcessor();
        p->monoOn = mono;
        p->tunerMuteOn = true;

        // Past the 0.05 s silence fade of the engines, the output is exactly silent.
        for (int b = 0; b < 12; ++b)
        {
            auto host = constantBlock (0.3f, -0.2f);
            process (*p, host);

            // The fade is 2205 samples at 44.1 kHz, a little over four blocks, so block 11 lies
            // well behind it.
            if (b == 11)
            {
                EXPECT_EQ (host.getMagnitude (0, block), 0.0f) << (mono ? "mono" : "stereo");
            }
        }

        // Capture goes on while the output is muted: 12 * 512 = 6144 samples leave the index at
        // 2048.
        EXPECT_EQ (KorvelAudioProcessorProbe::tunerRingIndex (*p), (12 * block) % 4096);
    }
}

TEST (TunerCapture, FullyBypassedBlocksAreNotCaptured)
{
    auto p = tunerProcessor();
    // For this parameter 0 means bypassed: it makes the wet gain fade to zero.
    setParameter (*p, ParameterIDs::bypass, 0.0f);

    // 8820 steps of fade at 44.1 kHz: 18 blocks of 512 are captured, later ones are not.
    for (int b = 0; b < 24; ++b)
    {
        auto host = countingBlock (b * block);
        process (*p, host);
    }

    EXPECT_EQ (KorvelAudioProcessorProbe::wetGain (*p).getCurrentValue(), 0.0f);
    // Block 17 (samples 8704 to 9215) still holds the end of the fade, so 9216 samples went in and
    // the index is 1024.
    EXPECT_EQ (KorvelAudioProcessorProbe::tunerRingIndex (*p), (18 * block) % 4096);
}

TEST (TunerCapture, ProcessedTunerSeesTheRawInputBeforeTheMonoSum)
{
    auto p = tunerProcessor();
    // If the capture ran behind the input gain, the lowered volume would scale the samples and the
    // exact comparison at the end would fail.
    setParameter (*p, ParameterIDs::inputVolume, -24.0f);

    for (int b = 0; b < 9; ++b)
    {
        auto host = countingBlock (b * block);
        process (*p, host);
    }

    ASSERT_TRUE (p->tunerBufferReady.load());
    EXPECT_EQ (p->tunerBuffer.getSample (0, 100), countingValue (200));
}
