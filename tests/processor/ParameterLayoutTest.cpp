/*
 * Pins down the parameters that hosts and saved sessions see: their order, identifiers, versions,
 * ranges, defaults and texts. The first test walks a table in step with the processor's own
 * parameter list, and the text tests go through the value tree or build a separate layout where
 * the bypass wording has to vary. A change to an expected value here means that existing sessions
 * or automation may read differently.
 */
#include "KorvelParameters.h"
#include "ProcessorTestSupport.h"

namespace
{
struct ExpectedParameter
{
    // Points at the shared constant, while the identifier beside it is spelled out, so a changed
    // constant is caught instead of being compared with itself.
    const juce::ParameterID* id;
    const char* identifier;
    int version;
    const char* name;
    float start, end, interval, skew, defaultValue;
    bool isBool;
};

// Row order is part of the expectation: row i is held against the processor's parameter i.
const ExpectedParameter expectedLayout[] = {
    { &ParameterIDs::gateEnable, "Gate-Enable", 1, "Gate Enable", 0, 1, 1, 1, 1, true },
    { &ParameterIDs::gateThreshold, "Gate-Threshold", 1, "Gate Threshold", -127, 20, 0.5f, 1, -60, false },
    { &ParameterIDs::bypass, "Bypass", 1, "Bypass", 0, 1, 1, 1, 1, true },
    { &ParameterIDs::ampGain, "Amp-Gain", 1, "Amp Gain", 0, 1.3f, 0.01f, 1.8f, 0, false },
    { &ParameterIDs::inputVolume, "Input-Volume", 1, "Input Volume", -24, 12, 0.1f, 1, 0, false },
    { &ParameterIDs::outputVolume, "Output-Volume", 1, "Output Volume", -12, 6, 0.1f, 1, 0, false },
    { &ParameterIDs::cabOn, "Cab-On", 2, "Cab On", 0, 1, 1, 1, 1, true },
    { &ParameterIDs::tunerPitch, "Tuner-Pitch", 2, "Tuner Pitch", 400, 480, 1, 1, 440, false },
};
} // namespace

TEST (ParameterLayout, EightParametersInOrderWithRangesDefaultsAndVersions)
{
    auto processor = ProcessorTestSupport::makeProcessor();
    const auto& params = processor->getParameters();
    // Stops the test on a wrong count, since the loop below indexes both lists up to 7.
    ASSERT_EQ (params.size(), 8);

    for (int index = 0; index < 8; ++index)
    {
        const auto& expected = expectedLayout[index];
        SCOPED_TRACE (expected.identifier);

        EXPECT_EQ (expected.id->getParamID(), juce::String (expected.identifier));
        EXPECT_EQ (expected.id->getVersionHint(), expected.version);

        // The base class has no range or identifier to compare, so a parameter of another kind
        // ends the test here.
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (params[index]);
        ASSERT_NE (ranged, nullptr);
        EXPECT_EQ (ranged->getParameterID(), juce::String (expected.identifier));
        EXPECT_EQ (ranged->getVersionHint(), expected.version);
        EXPECT_EQ (ranged->getName (100), juce::String (expected.name));
        EXPECT_EQ (ranged->getLabel(), juce::String (expected.id == &ParameterIDs::bypass ? "Bypass" : ""));
        EXPECT_EQ (dynamic_cast<juce::AudioParameterBool*> (ranged) != nullptr, expected.isBool);

        const auto& range = ranged->getNormalisableRange();
        EXPECT_FLOAT_EQ (range.start, expected.start);
        EXPECT_FLOAT_EQ (range.end, expected.end);
        EXPECT_FLOAT_EQ (range.interval, expected.interval);
        EXPECT_FLOAT_EQ (range.skew, expected.skew);
        EXPECT_FALSE (range.symmetricSkew);

        // The default is compared in plain units, such as -60 for the gate threshold, not as a 0
        // to 1 position.
        EXPECT_FLOAT_EQ (ProcessorTestSupport::rawValue (*processor, *expected.id), expected.defaultValue);
        EXPECT_TRUE (ranged->isAutomatable());
        EXPECT_FALSE (ranged->isMetaParameter());
    }
}

// The interval sets the number of decimals: 0.5 and 0.1 give one, 0.01 gives two and 1 gives none,
// so -60 reads "-60.0" but 442 reads "442".
TEST (ParameterLayout, ValueTextsFollowTheInterval)
{
    struct Case
    {
        const juce::ParameterID* id;
        float plain;
        const char* text;
    };

    const Case cases[] = {
        { &ParameterIDs::gateThreshold, -60.0f, "-60.0" },
        { &ParameterIDs::gateThreshold, -12.5f, "-12.5" },
        { &ParameterIDs::ampGain, 0.37f, "0.37" },
        { &ParameterIDs::inputVolume, 3.2f, "3.2" },
        { &ParameterIDs::outputVolume, -6.0f, "-6.0" },
        { &ParameterIDs::tunerPitch, 442.0f, "442" },
        { &ParameterIDs::bypass, 1.0f, "On" },
        { &ParameterIDs::bypass, 0.0f, "Bypass" },
    };

    auto processor = ProcessorTestSupport::makeProcessor();

    for (const auto& c : cases)
    {
        auto* parameter = processor->apvts.getParameter (c.id->getParamID());
        // getText takes the normalised position, so the plain value is converted first.
        EXPECT_EQ (parameter->getText (parameter->convertTo0to1 (c.plain), 100), juce::String (c.text)) << c.id->getParamID();
    }
}

TEST (ParameterLayout, BypassTextsIgnoreTheLengthLimit)
{
    auto processor = ProcessorTestSupport::makeProcessor();
    auto* bypass = processor->apvts.getParameter (ParameterIDs::bypass.getParamID());

    // A limit of 2 would cut the word to "By" if it were obeyed.
    EXPECT_EQ (bypass->getText (0.0f, 2), "Bypass");
    EXPECT_EQ (bypass->getText (1.0f, 2), "On");
    EXPECT_EQ (bypass->getLabel(), "Bypass");
}

TEST (ParameterLayout, StandbyNamesReplaceBypassEverywhereButTheOnText)
{
    for (const bool standby : { false, true })
    {
        // Built anew on each pass, because the tree takes the layout over by move.
        auto layout = KorvelParameters::createParameterLayout (standby);
        juce::AudioProcessorGraph holder; // any processor can own the tree
        juce::AudioProcessorValueTreeState tree (holder, nullptr, "PARAMETERS", std::move (layout));

        // The identifier stays "Bypass" with either wording; a session is matched by it, so only
        // what the user reads may change.
        auto* bypass = tree.getParameter ("Bypass");
        const juce::String word = standby ? "Standby" : "Bypass";
        EXPECT_EQ (bypass->getName (100), word);
        EXPECT_EQ (bypass->getLabel(), word);
        EXPECT_EQ (bypass->getText (0.0f, 100), word);
        EXPECT_EQ (bypass->getText (1.0f, 100), "On");
        EXPECT_FLOAT_EQ (bypass->getDefaultValue(), 1.0f);
    }
}

TEST (ParameterLayout, DisplayNameReplacesEveryHyphen)
{
    EXPECT_EQ (KorvelParameters::displayNameFromId (juce::ParameterID { "Gate-Threshold", 1 }), "Gate Threshold");
    // Two hyphens in a row become two spaces: runs are not merged, and the case of the letters is
    // kept.
    EXPECT_EQ (KorvelParameters::displayNameFromId (juce::ParameterID { "a-B--c", 1 }), "a B  c");
    EXPECT_EQ (KorvelParameters::displayNameFromId (juce::ParameterID { "Bypass", 1 }), "Bypass");
}

TEST (ParameterLayout, ThisHostIsNotReaper)
{
    EXPECT_FALSE (KorvelParameters::isHostReaper());
}
