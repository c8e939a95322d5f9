#include "ProcessorTestSupport.h"

using namespace ProcessorTestSupport;

namespace
{
struct ToggleCase
{
    double rate;
    int ins;
    bool mono;
};

constexpr int block = 256;
constexpr float amplitude = 0.3f;
constexpr double frequencies[] = { 110.0, 165.0 }; // one per input channel

// The largest sample-to-sample step in any channel from the given sample on.
float maxStep (const juce::AudioBuffer<float>& b, int from, int& where)
{
    float largest = 0.0f;

    for (int c = 0; c < b.getNumChannels(); ++c)
        for (int i = juce::jmax (1, from); i < b.getNumSamples(); ++i)
        {
            const float step = std::abs (b.getSample (c, i) - b.getSample (c, i - 1));

            if (step > largest)
            {
                largest = step;
                where = i;
            }
        }

    return largest;
}

// Runs the input in blocks; the bypass switch flips at the start of each listed block.
juce::AudioBuffer<float> runWithToggles (KorvelAudioProcessor& p, const juce::AudioBuffer<float>& input, const std::vector<int>& toggleBlocks)
{
    const int channels = juce::jmax (p.getTotalNumInputChannels(), p.getTotalNumOutputChannels());
    juce::AudioBuffer<float> output (channels, input.getNumSamples());
    juce::AudioBuffer<float> host (channels, block);
    bool processing = true;
    size_t next = 0;

    for (int b = 0; b * block < input.getNumSamples(); ++b)
    {
        if (next < toggleBlocks.size() && toggleBlocks[next] == b)
        {
            processing = ! processing;
            setParameter (p, ParameterIDs::bypass, processing ? 1.0f : 0.0f);
            ++next;
        }

        host.clear();

        for (int c = 0; c < input.getNumChannels(); ++c)
            host.copyFrom (c, 0, input, c, b * block, block);

        process (p, host);

        for (int c = 0; c < channels; ++c)
            output.copyFrom (c, b * block, host, c, 0, block);
    }

    return output;
}
} // namespace

// A bypass toggle moves the output no faster than the signals it fades between move on their
// own: the dry part of the fade is what full bypass plays, at the same delay and gain.
const ToggleCase toggleCases[] = {
    { 44100.0, 1, true },
    { 48000.0, 1, true },
    { 44100.0, 2, false },
    { 48000.0, 2, false },
    { 44100.0, 2, true },
    { 48000.0, 2, true },
};

// One test per case, so that they run side by side.
class BypassToggle : public testing::TestWithParam<ToggleCase>
{
};

TEST_P (BypassToggle, NeverStepsMoreThanTheSignalItself)
{
    const auto& c = GetParam();
    SCOPED_TRACE (juce::String (c.rate) + " Hz, " + juce::String (c.ins) + " inputs, " + (c.mono ? "mono" : "stereo"));

    const double seconds = 6.0;
    const int blocks = (int) (seconds * c.rate) / block;
    juce::AudioBuffer<float> input (c.ins, blocks * block);

    for (int ch = 0; ch < c.ins; ++ch)
        fillSine (input, ch, frequencies[ch], c.rate, amplitude, 0);

    // Waits longer than the 0.2 s fade (so full bypass is reached) alternate with reversals in mid-fade.
    const double waits[] = { 0.5, 0.35, 0.08, 0.3, 0.45, 0.05, 0.4, 0.12, 0.5, 0.3, 0.25, 0.6, 0.15, 0.4 };
    std::vector<int> toggles;
    double at = 0.5;

    for (const double wait : waits)
    {
        toggles.push_back ((int) (at * c.rate) / block);
        at += wait;
    }

    ASSERT_LT (toggles.back(), blocks - (int) (0.4 * c.rate) / block);

    auto toggled = makeProcessor (c.ins, 2);
    auto steady = makeProcessor (c.ins, 2);

    for (auto* p : { toggled.get(), steady.get() })
    {
        p->monoOn = c.mono;
        prepare (*p, c.rate, block);
    }

    const auto output = runWithToggles (*toggled, input, toggles);
    const auto processed = runWithToggles (*steady, input, {});

    // The two pictures the fade joins: the input itself and the steadily processed signal,
    // both after the first block's fade-in.
    const int settled = (int) (0.3 * c.rate);
    int where = 0;
    float reference = 0.0f;

    for (int ch = 0; ch < c.ins; ++ch)
        reference = juce::jmax (reference, (float) (amplitude * juce::MathConstants<double>::twoPi * frequencies[ch] / c.rate));

    reference = juce::jmax (reference, maxStep (processed, settled, where));

    const float worst = maxStep (output, settled, where);
    EXPECT_LE (worst, 1.1f * reference + 1.0e-3f) << "at sample " << where << " (block " << where / block << ", sample " << where % block
                                                  << "); the signals alone step by " << reference;
}

INSTANTIATE_TEST_SUITE_P (Cases, BypassToggle, testing::ValuesIn (toggleCases));
