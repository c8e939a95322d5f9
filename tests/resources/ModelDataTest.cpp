/*
 * Checks the resources compiled into the program: that a name leads to the right address and size,
 * and that the contents have the expected layout. The lookup tests rest on referenceHash, a
 * separate implementation of the name hash, which is pinned to fixed numbers and then used to
 * confirm that made-up names collide with a real one. The content tests parse the two network
 * documents, decode the impulse response and compare the equaliser text byte for byte.
 */
#include <ModelData.h>
#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>
#include <nlohmann/json.hpp>

namespace
{
struct LookupCase
{
    const char* name;
    const char* expectedData; // null: not found
    int expectedSize;
};

// The loaders turn every embedded text into a string the same way.
std::string textOf (const char* data, int size)
{
    // With false the stream reads the embedded bytes in place instead of copying them first.
    juce::MemoryInputStream stream (data, (size_t) size, false);
    return stream.readEntireStreamAsString().toStdString();
}

int32_t referenceHash (const char* name)
{
    // Unsigned, because longer names overflow and the result must wrap modulo 2^32; "ab" gives 97
    // * 31 + 98 = 3105. The cast through signed char makes bytes from 0x80 up count as negative.
    uint32_t h = 0;
    for (auto* p = name; *p != 0; ++p)
        h = h * 31u + (uint32_t) (int32_t) (signed char) *p;
    return (int32_t) h;
}
}

TEST (ModelData, LookupByName)
{
    // The misses include a name in the wrong case and one without its last letter; a miss must
    // give null and also set the size to 0.
    const LookupCase cases[] = {
        { "LSTM48_load_96k_json", ModelData::LSTM48_load_96k_json, ModelData::LSTM48_load_96k_jsonSize },
        { "Cab1960Vintage_best_data_2x16_json", ModelData::Cab1960Vintage_best_data_2x16_json, ModelData::Cab1960Vintage_best_data_2x16_jsonSize },
        { "OrigV4mod_Sense3_wav", ModelData::OrigV4mod_Sense3_wav, ModelData::OrigV4mod_Sense3_wavSize },
        { "Torvane_NoCab_EQSettings_eqparams", ModelData::Torvane_NoCab_EQSettings_eqparams, 206 },
        { "lstm48_load_96k_json", nullptr, 0 },
        { "LSTM48_load_96k_jso", nullptr, 0 },
        { "background_png", nullptr, 0 },
        { "", nullptr, 0 },
        { "\xc3\xa9\xff", nullptr, 0 },
    };

    for (const auto& c : cases)
    {
        // -1 is neither a real size nor the 0 of a miss, so a lookup that leaves the size
        // untouched fails.
        int size = -1;
        const auto* data = ModelData::getNamedResource (c.name, size);
        // Compares addresses, not text: the lookup must return the embedded array itself.
        EXPECT_EQ (data, c.expectedData) << c.name;
        EXPECT_EQ (size, c.expectedSize) << c.name;
    }

    int size = -1;
    EXPECT_EQ (ModelData::getNamedResource (nullptr, size), nullptr);
    EXPECT_EQ (size, 0);
}

TEST (ModelData, SizesAreThoseOfTheEmbeddedFiles)
{
    EXPECT_GT (ModelData::LSTM48_load_96k_jsonSize, 0);
    EXPECT_GT (ModelData::Cab1960Vintage_best_data_2x16_jsonSize, 0);
    EXPECT_GT (ModelData::OrigV4mod_Sense3_wavSize, 0);
    EXPECT_EQ (ModelData::Torvane_NoCab_EQSettings_eqparamsSize, 206);
}

TEST (ModelData, NameHashTreatsHighBytesAsSigned)
{
    // These fixed numbers check the reference itself; the second hash has its top bit set and so
    // comes out negative.
    EXPECT_EQ (referenceHash ("LSTM48_load_96k_json"), 1475259543);
    EXPECT_EQ (referenceHash ("OrigV4mod_Sense3_wav"), -849021458);

    // 0xFF counts as -1, not 255: "a\xff" is 97 * 31 - 1.
    EXPECT_EQ (referenceHash ("a\xff"), 97 * 31 - 1);
}

TEST (ModelData, LookupDecidesByHashAlone)
{
    // "...on" -> "...pO" keeps h * 31 + b: ('o' + 1) * 31 + ('n' - 31) == 'o' * 31 + 'n'.
    const char* collidingName = "LSTM48_load_96k_jspO";
    // Without a true collision the lookup below would prove nothing. Both endings add up to 3551:
    // 111 * 31 + 110 and 112 * 31 + 79.
    ASSERT_EQ (referenceHash (collidingName), referenceHash ("LSTM48_load_96k_json"));

    int size = 0;
    EXPECT_EQ (ModelData::getNamedResource (collidingName, size), ModelData::LSTM48_load_96k_json);
    EXPECT_EQ (size, ModelData::LSTM48_load_96k_jsonSize);

    // With the high byte taken as -14 this name collides too ('s' * 31 - 14 == 'o' * 31 + 'n');
    // taken as 242 it would not, so finding the resource shows the lookup reads bytes as signed.
    const char* highByteName = "LSTM48_load_96k_jss\xf2";
    ASSERT_EQ (referenceHash (highByteName), referenceHash ("LSTM48_load_96k_json"));
    // Reset, so that the size left by the first lookup cannot pass for the result of this one.
    size = 0;
    EXPECT_EQ (ModelData::getNamedResource (highByteName, size), ModelData::LSTM48_load_96k_json);
    EXPECT_EQ (size, ModelData::LSTM48_load_96k_jsonSize);
}

TEST (ModelData, AmplifierDocumentHasTheExpectedShapes)
{
    const auto doc = nlohmann::json::parse (textOf (ModelData::LSTM48_load_96k_json, ModelData::LSTM48_load_96k_jsonSize));
    const auto& modelData = doc.at ("model_data");
    EXPECT_EQ (modelData.at ("unit_type"), "LSTM");
    EXPECT_EQ (modelData.at ("hidden_size"), 48);
    EXPECT_EQ (modelData.at ("skip"), 1);

    const auto& sd = doc.at ("state_dict");
    const auto rows = [&] (const char* key)
    { return sd.at (key).size(); };
    // 192 is 4 * 48: PyTorch stacks the weights of an LSTM's four gates in one matrix, with a
    // column per input (here 1) or per hidden unit (48).
    EXPECT_EQ (rows ("rec.weight_ih_l0"), 192u);
    EXPECT_EQ (sd.at ("rec.weight_ih_l0")[0].size(), 1u);
    EXPECT_EQ (rows ("rec.weight_hh_l0"), 192u);
    for (const auto& row : sd.at ("rec.weight_hh_l0"))
        ASSERT_EQ (row.size(), 48u);
    EXPECT_EQ (rows ("rec.bias_ih_l0"), 192u);
    EXPECT_EQ (rows ("rec.bias_hh_l0"), 192u);
    EXPECT_EQ (rows ("lin.weight"), 1u);
    EXPECT_EQ (sd.at ("lin.weight")[0].size(), 48u);
    EXPECT_EQ (rows ("lin.bias"), 1u);

    // One line of text (a single trailing line break at most).
    auto text = textOf (ModelData::LSTM48_load_96k_json, ModelData::LSTM48_load_96k_jsonSize);
    if (! text.empty() && text.back() == '\n')
        text.pop_back();
    EXPECT_EQ (text.find ('\n'), std::string::npos);
}

TEST (ModelData, CabinetDocumentHasTheExpectedShapes)
{
    const auto text = textOf (ModelData::Cab1960Vintage_best_data_2x16_json, ModelData::Cab1960Vintage_best_data_2x16_jsonSize);
    EXPECT_NE (text.find ("\n    \"in_shape\""), std::string::npos) << "pretty-printed with four spaces";

    const auto doc = nlohmann::json::parse (text);
    EXPECT_TRUE (doc.at ("in_shape")[0].is_null());
    EXPECT_EQ (doc.at ("in_shape")[1], 2);

    struct Layer
    {
        const char* activation;
        size_t inputs, outputs;
    };
    // Each layer takes as many inputs as the one before it gives outputs: 2 to 16, 16 to 16, 16 to
    // 1.
    const Layer expected[] = { { "tanh", 2, 16 }, { "tanh", 16, 16 }, { "", 16, 1 } };
    const auto& layers = doc.at ("layers");
    // Has to end the test on a mismatch, since the loop indexes three layers.
    ASSERT_EQ (layers.size(), 3u);

    for (size_t i = 0; i < 3; ++i)
    {
        const auto& l = layers[i];
        EXPECT_EQ (l.at ("type"), "dense");
        EXPECT_EQ (l.at ("activation"), expected[i].activation);
        EXPECT_EQ (l.at ("shape")[1], expected[i].outputs);
        // weights[0] has a row per input and a column per output, weights[1] one bias per output;
        // the first layer is thus 2 rows of 16 and 16 biases.
        const auto& kernel = l.at ("weights")[0];
        ASSERT_EQ (kernel.size(), expected[i].inputs);
        for (const auto& row : kernel)
            EXPECT_EQ (row.size(), expected[i].outputs);
        EXPECT_EQ (l.at ("weights")[1].size(), expected[i].outputs);
    }
}

TEST (ModelData, ImpulseResponseIsMono96kHz24Bit)
{
    juce::WavAudioFormat wav;
    // The final true makes the format delete the stream if it cannot open it; on success the
    // reader owns the stream.
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (
        new juce::MemoryInputStream (ModelData::OrigV4mod_Sense3_wav, (size_t) ModelData::OrigV4mod_Sense3_wavSize, false),
        true));
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->numChannels, 1u);
    EXPECT_EQ (reader->sampleRate, 96000.0);
    EXPECT_EQ (reader->bitsPerSample, 24u);
    EXPECT_FALSE (reader->usesFloatingPointData);
    // At least 43 ms, so the box's low resonance and its tail are not cut short.
    EXPECT_GE (reader->lengthInSamples, 4096);

    juce::AudioBuffer<float> ir (1, (int) reader->lengthInSamples);
    ASSERT_TRUE (reader->read (&ir, 0, ir.getNumSamples(), 0, true, false));
    // The response must be neither silent nor beyond full scale.
    EXPECT_GT (ir.getMagnitude (0, ir.getNumSamples()), 0.01f);
    EXPECT_LE (ir.getMagnitude (0, ir.getNumSamples()), 1.0f);

    // The response has died away before its end: no step where it is cut.
    const int samplesPerMs = 96;
    const auto n = ir.getNumSamples();
    const auto* x = ir.getReadPointer (0);
    double total = 0.0, end = 0.0;
    for (int i = 0; i < n; ++i)
        total += (double) x[i] * x[i];
    // The last 5 * 96 = 480 samples may hold less than a millionth of the energy, 60 dB below the
    // total.
    for (int i = n - 5 * samplesPerMs; i < n; ++i)
        end += (double) x[i] * x[i];
    EXPECT_LT (end, 1.0e-6 * total) << "energy of the last 5 ms";
    // The very last sample must also lie 80 dB below the peak, as a small energy sum alone could
    // still hide a single step.
    EXPECT_LT (std::abs (x[n - 1]), 1.0e-4f * ir.getMagnitude (0, n));
}

TEST (ModelData, EqualiserTextIsByteExact)
{
    const std::string expected = "[[[[895.2300415039063,0.5000000596046448,0.9599990844726563,3,true]],[[290.07000732421875,0.3869999349117279,-0.8299999237060547,2,true]],[[5666.29931640625,0.3869999349117279,-1.1599998474121094,5,true]]]]";
    // Built with the explicit size, so that an extra byte such as a final line break would show up
    // as a difference.
    EXPECT_EQ (std::string (ModelData::Torvane_NoCab_EQSettings_eqparams, (size_t) ModelData::Torvane_NoCab_EQSettings_eqparamsSize), expected);
}
