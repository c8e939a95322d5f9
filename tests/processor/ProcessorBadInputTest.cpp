/*
 * Plays the same sines through a new processor with and without a run of bad samples written over
 * them, then compares the two runs. Output and meters must stay finite throughout, and from the
 * following block on the level has to match the clean run. The table of configurations feeds one
 * parameterised test, which goes through each kind of bad sample in turn. Since a run builds its
 * own processor, nothing left by one case can reach the next.
 */
#include "ProcessorTestSupport.h"

#include "BadSamples.h"

#include <limits>

using namespace ProcessorTestSupport;

namespace
{
// Decides which path meets the bad samples: the engines, a mix of engines and dry delay, or the
// dry delay alone.
enum class Bypass
{
    off,
    fadingOut, // switched on just before the bad samples arrive
    full,
};

struct Configuration
{
    double rate;
    int ins;
    bool mono, gate, cabinet;
    Bypass bypass;
};

constexpr int block = 256;

// Taken over all channels together for the half-open range from..to, which must not be empty
// because its length is the divisor.
double rms (const juce::AudioBuffer<float>& b, int from, int to)
{
    double sum = 0.0;

    for (int c = 0; c < b.getNumChannels(); ++c)
        for (int i = from; i < to; ++i)
            sum += (double) b.getSample (c, i) * (double) b.getSample (c, i);

    return std::sqrt (sum / (double) (b.getNumChannels() * (to - from)));
}

// Three readings are stored per block, so block b occupies meters 3b to 3b + 2.
struct Run
{
    juce::AudioBuffer<float> output;
    std::vector<float> meters; // input, gate and output level after every block
};

// A null bad pointer gives the clean reference. It still needs the same badStart, because that
// also times the bypass switch of the fadingOut case.
Run play (const Configuration& c, const juce::AudioBuffer<float>& input, int badStart, const bad_samples::BadSamples* bad)
{
    auto p = makeProcessor (c.ins, 2);
    p->monoOn = c.mono;
    p->tunerActive = true;
    setParameter (*p, ParameterIDs::gateEnable, c.gate ? 1.0f : 0.0f);
    setParameter (*p, ParameterIDs::cabOn, c.cabinet ? 1.0f : 0.0f);
    setParameter (*p, ParameterIDs::ampGain, 1.0f);

    // Bypassed from the first block. The bad samples come at about 0.4 s, after the 0.2 s a bypass
    // fade takes.
    if (c.bypass == Bypass::full)
        setParameter (*p, ParameterIDs::bypass, 0.0f);

    prepare (*p, c.rate, block);

    auto x = input;

    if (bad != nullptr)
        for (int ch = 0; ch < c.ins; ++ch)
            for (int i = badStart; i < badStart + bad->count; ++i)
                x.setSample (ch, i, bad->value);

    Run run { juce::AudioBuffer<float> (2, x.getNumSamples()), {} };
    juce::AudioBuffer<float> host (2, block);

    for (int start = 0; start < x.getNumSamples(); start += block)
    {
        // The integer division finds the start of the block that holds badStart: 19300 / 256 * 256
        // is 19200.
        if (c.bypass == Bypass::fadingOut && start == badStart / block * block)
            setParameter (*p, ParameterIDs::bypass, 0.0f);

        // The processor writes its output into this buffer, so with one input the second channel
        // would otherwise carry the last block's output back in.
        host.clear();

        for (int ch = 0; ch < c.ins; ++ch)
            host.copyFrom (ch, 0, x, ch, start, block);

        process (*p, host);

        for (int ch = 0; ch < 2; ++ch)
            run.output.copyFrom (ch, start, host, ch, 0, block);

        // Reading and clearing together makes each entry the peak of one block alone.
        for (auto* level : { &p->inputLevel, &p->gateLevel, &p->outputLevel })
            run.meters.push_back (level->exchange (0.0f)); // as the editor takes them
    }

    return run;
}
} // namespace

// The rows mix rates, inputs, gate and cabinet without covering all combinations. The last two put
// the bad samples into a bypass fade and into full bypass.
const Configuration configurations[] = {
    { 48000.0, 1, true, false, true, Bypass::off },
    { 48000.0, 2, true, true, true, Bypass::off },
    { 48000.0, 2, false, true, false, Bypass::off },
    { 44100.0, 2, false, false, true, Bypass::off },
    { 44100.0, 1, true, true, false, Bypass::off },
    { 96000.0, 2, true, false, false, Bypass::off },
    { 48000.0, 2, true, true, true, Bypass::fadingOut },
    { 48000.0, 2, false, false, true, Bypass::full },
};

// One test per configuration, so that they run side by side (each plays every bad sample).
class ProcessorBadInput : public testing::TestWithParam<Configuration>
{
};

TEST_P (ProcessorBadInput, NonFiniteOrHugeSamplesPoisonNoStateAndTheNextBlockPlaysNormally)
{
    const auto& c = GetParam();
    // Rounded down to whole blocks, since play copies full blocks only: 35280 samples at 44.1 kHz
    // become 137 blocks, or 35072.
    const int length = (int) (0.8 * c.rate) / block * block;
    const int badStart = (int) (0.4 * c.rate) / block * block + 100; // inside a block
    juce::AudioBuffer<float> input (2, length);
    fillSine (input, 0, 220.0, c.rate, 0.3f, 0);
    fillSine (input, 1, 330.0, c.rate, 0.2f, 0);

    const auto reference = play (c, input, badStart, nullptr);

    for (const auto& bad : bad_samples::cases)
    {
        SCOPED_TRACE (testing::Message() << bad.name << " at " << c.rate << ", " << c.ins << " in, mono " << c.mono << ", gate " << c.gate
                                         << ", cabinet " << c.cabinet << ", bypass " << (int) c.bypass);
        const auto run = play (c, input, badStart, &bad);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < length; ++i)
                ASSERT_TRUE (std::isfinite (run.output.getSample (ch, i))) << "channel " << ch << ", sample " << i;

        for (size_t k = 0; k < run.meters.size(); ++k)
        {
            ASSERT_TRUE (std::isfinite (run.meters[k])) << "meter reading " << k;
            // A huge but finite reading would pass the check above, so the size is bounded too.
            ASSERT_LE (run.meters[k], 16.0f) << "meter reading " << k;
        }

        // From the block after the one that held the bad samples, it plays as it did before.
        const int from = (badStart / block + 1) * block;
        // Only the level is compared, not the samples; 0.5 dB allows about 6 percent. At 48 kHz
        // the range starts at 19456, the first block after the one holding sample 19300.
        const auto ratioDb = 20.0 * std::log10 (rms (run.output, from, length) / rms (reference.output, from, length));
        EXPECT_NEAR (ratioDb, 0.0, 0.5);

        // The meters too, once the cabinet's response to the dropout (about 10 ms) has passed.
        const int settled = (from + (int) (0.02 * c.rate)) / block + 1;

        // settled counts blocks, hence the factor 3: at 48 kHz it is 80, so reading 240 is the
        // first one compared. The small absolute term keeps the tolerance above zero where the
        // reference reads 0.
        for (size_t k = (size_t) (3 * settled); k < run.meters.size(); ++k)
            EXPECT_NEAR (run.meters[k], reference.meters[k], 0.1f * reference.meters[k] + 1.0e-6f) << "meter reading " << k;

        if (c.bypass == Bypass::full)
        {
            // The dry path is a plain delay that keeps nothing beyond its latency, so here
            // equality can be exact.
            for (int ch = 0; ch < 2; ++ch)
                for (int i = from; i < length; ++i)
                    ASSERT_EQ (run.output.getSample (ch, i), reference.output.getSample (ch, i)) << "channel " << ch << ", sample " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P (Configurations, ProcessorBadInput, testing::ValuesIn (configurations));
