/*
 * Checks how equaliser settings are read from JSON text, from the embedded model data down to
 * single fields. Damage to the overall shape turns all three bands off, while damage inside one
 * band record stays within that band. The readers take an index by reference and move it on
 * whether or not they found a value, which lets fields be read one after another.
 */
#include "EmbeddedText.h"
#include "EqSettings.h"

#include <ModelData.h>
#include <gtest/gtest.h>
#include <cmath>

namespace
{
// Turns decibels into a linear factor, with -100 dB and below counting as silence: 3 dB gives
// about 1.41, exactly -100 gives 0.
float linearGainOf (const EqBandSettings& b)
{
    return b.gainDb > -100.0f ? std::pow (10.0f, b.gainDb / 20.0f) : 0.0f;
}

// Off means 0 Hz, Q 0 and type 0, but a gain factor of 1 and not 0, so a switched-off band never
// stands for silence.
void expectAllOff (const std::array<EqBandSettings, 3>& bands, const std::string& what)
{
    for (const auto& b : bands)
    {
        EXPECT_FALSE (b.on) << what;
        EXPECT_EQ (b.frequencyHz, 0.0f) << what;
        EXPECT_EQ (b.q, 0.0f) << what;
        EXPECT_EQ (linearGainOf (b), 1.0f) << what;
        EXPECT_EQ (b.filterType, 0) << what;
    }
}
}

TEST (EqSettingsEmbedded, ReadsTheThreeBands)
{
    // The text is exactly 206 bytes long, and the size check shows that embeddedText dropped none
    // of them.
    const auto text = embeddedText (ModelData::Torvane_NoCab_EQSettings_eqparams, 206);
    ASSERT_EQ (text.size(), 206u);

    const auto bands = readEqSettings (text);

    struct Expected
    {
        float hz, q, db;
        int type;
    };
    const Expected expected[] = { { 895.23f, 0.5f, 0.96f, 3 }, { 290.07f, 0.387f, -0.83f, 2 }, { 5666.3f, 0.387f, -1.16f, 5 } };

    for (size_t k = 0; k < 3; ++k)
    {
        EXPECT_NEAR (bands[k].frequencyHz, expected[k].hz, 0.01f) << k;
        EXPECT_NEAR (bands[k].q, expected[k].q, 0.001f) << k;
        EXPECT_NEAR (bands[k].gainDb, expected[k].db, 0.001f) << k;
        EXPECT_EQ (bands[k].filterType, expected[k].type) << k;
        EXPECT_TRUE (bands[k].on) << k;
    }
    EXPECT_FLOAT_EQ (linearGainOf (bands[0]), std::pow (10.0f, 0.9599990844726563f / 20.0f));
}

TEST (EqSettingsText, MalformedTextsTurnEverythingOff)
{
    const std::string band = "[[1000,0.7,3,3,true]]";
    // Some texts are no JSON at all, others are valid JSON of the wrong shape. With two or four
    // bands in place of three, even the well-formed ones are refused.
    const char* texts[] = {
        "[]",
        "{}",
        "null",
        "42",
        "not json at all",
        "[[[[1000,0.7,3,3,true",
        "[[[[1000,0.7,3,3,true]],[[2000,0.7,3,3,true]]]]",
        "[[[[1,1,1,1,true]],[[1,1,1,1,true]],[[1,1,1,1,true]],[[1,1,1,1,true]]]]",
        "[{\"a\":1}]",
        "[5]",
        "",
    };

    for (const auto* t : texts)
        expectAllOff (readEqSettings (t), t);
}

TEST (EqSettingsText, BandRecordVariants)
{
    struct Case
    {
        const char* record;
        float hz, q, db;
        int type;
        bool on;
    };

    // A field that is missing or of the wrong kind reads as zero or false without spoiling its
    // neighbours. Types are cut towards zero, so -2.9 becomes -2, and held at the limits of int.
    // The largest unsigned 64-bit value is included because plain narrowing would turn it into -1.
    // Only a JSON true switches a band on; the number 1 does not.
    const Case cases[] = {
        { "[[1000,0.7,3]]", 1000.0f, 0.7f, 3.0f, 0, false },
        { "[[1000,0.7,3,2.9,true]]", 1000.0f, 0.7f, 3.0f, 2, true },
        { "[[1000,0.7,3,-2.9,true]]", 1000.0f, 0.7f, 3.0f, -2, true },
        { "[[1000,0.7,3,4,1]]", 1000.0f, 0.7f, 3.0f, 4, false },
        { "[[\"1000\",0.7,-120,5,false]]", 0.0f, 0.7f, -120.0f, 5, false },
        { "[[1000,null,3,\"3\",true]]", 1000.0f, 0.0f, 3.0f, 0, true },
        { "[]", 0.0f, 0.0f, 0.0f, 0, false },
        { "7", 0.0f, 0.0f, 0.0f, 0, false },
        { "[[]]", 0.0f, 0.0f, 0.0f, 0, false },
        { "[[1000,0.7,3,1e300,true]]", 1000.0f, 0.7f, 3.0f, 2147483647, true },
        { "[[1000,0.7,3,-1e300,true]]", 1000.0f, 0.7f, 3.0f, -2147483647 - 1, true },
        { "[[1000,0.7,3,18446744073709551615,true]]", 1000.0f, 0.7f, 3.0f, 2147483647, true },
    };

    // The two other bands are sound and have to stay on whatever the first record contains.
    const std::string other = "[[500,1,0,3,true]]";
    for (const auto& c : cases)
    {
        const auto text = "[[" + std::string (c.record) + "," + other + "," + other + "]]";
        const auto bands = readEqSettings (text);
        EXPECT_EQ (bands[0].frequencyHz, c.hz) << c.record;
        EXPECT_FLOAT_EQ (bands[0].q, c.q) << c.record;
        EXPECT_FLOAT_EQ (bands[0].gainDb, c.db) << c.record;
        EXPECT_EQ (bands[0].filterType, c.type) << c.record;
        EXPECT_EQ (bands[0].on, c.on) << c.record;
        EXPECT_TRUE (bands[1].on && bands[2].on) << c.record;
    }

    EqBandSettings low;
    low.gainDb = -100.0f;
    EXPECT_EQ (linearGainOf (low), 0.0f);
    EXPECT_FLOAT_EQ (linearGainOf ({ 1000, 0.7f, 3.0f, 0, false }), std::pow (10.0f, 3.0f / 20.0f));
}

TEST (EqSettingsText, ReadersAdvanceTheirIndex)
{
    const auto v = nlohmann::json::parse ("[1.5, 2, \"x\"]");
    struct Case
    {
        int index;
        float expected;
    };
    const Case cases[] = { { 0, 1.5f }, { 1, 2.0f }, { 2, 0.0f }, { 3, 0.0f }, { 9, 0.0f } };
    for (const auto& c : cases)
    {
        int index = c.index;
        // Starting from -1 shows that a failed read stores 0 and does not leave the old value
        // standing.
        float out = -1.0f;
        readEqNumber (v, index, out);
        EXPECT_EQ (out, c.expected) << c.index;
        EXPECT_EQ (index, c.index + 1);
    }

    int index = 0;
    float out = -1.0f;
    readEqNumber (nlohmann::json::object(), index, out);
    EXPECT_EQ (out, 0.0f);

    const auto entry = nlohmann::json::parse ("[[100,1,2,3,true],[200,1,2,7,false]]");
    int entryIndex = 1;
    EqBandSettings band;
    readEqBand (entry, entryIndex, band);
    EXPECT_EQ (entryIndex, 2);
    EXPECT_EQ (band.frequencyHz, 200.0f);
    EXPECT_EQ (band.filterType, 7);
    // The index is now past the end and band still holds 200 Hz from the last read, so the reader
    // has to overwrite it.
    readEqBand (entry, entryIndex, band);
    EXPECT_EQ (entryIndex, 3);
    EXPECT_EQ (band.frequencyHz, 0.0f);
    EXPECT_FALSE (band.on);
}

TEST (EqSettingsText, EmbeddedTextHelper)
{
    struct Case
    {
        std::string bytes;
        std::string expected;
    };
    // The strings with zero bytes need an explicit length, or they would end at the first one. The
    // UTF-16 literal is split because \0 followed by 4 would be read as the single octal escape
    // \04.
    const Case cases[] = {
        { "[1,2]", "[1,2]" },
        { std::string ("[1]\0[2]", 7), "[1]" },
        { "", "" },
        { "\xEF\xBB\xBF[3]", "[3]" },
        { std::string ("\xFF\xFE[\0"
                       "4\0]\0",
                       8),
          "[4]" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (embeddedText (c.bytes.data(), (int) c.bytes.size()), c.expected);
    EXPECT_EQ (embeddedText (nullptr, 0), "");
}
