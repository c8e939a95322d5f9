#include "AmpModel.h"
#include "AmpModelReference.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>
#include <fstream>

// The committed amplifier network against the training tool's PyTorch forward pass.
//
// Tolerance: the approximations of exp and tanh are within about 2e-7 of the exact
// functions, so each pre-activation and state value differs by a few float ulps; the
// recurrence carries these along without growing them (the network forgets), and the dense
// layer sums 48 of them. 1e-4 on outputs of order 1 leaves ample room for that and is still
// two orders below what a wrong gate order or a missing transpose produces (checked below).

namespace
{
constexpr double goldenTolerance = 1.0e-4;

nlohmann::json readJson (const std::string& relative)
{
    std::ifstream in (std::string (VEXA_SOURCE_DIR) + "/" + relative);
    if (! in)
        return nullptr;
    return nlohmann::json::parse (in);
}

double worstError (const nlohmann::json& modelDoc, const nlohmann::json& golden, AmpModel::Path path)
{
    auto model = std::make_unique<AmpModel>();
    model->loadWeights (modelDoc);
    model->setPath (path);
    model->prepare (1);

    const auto x = golden.at ("input").get<std::vector<float>>();
    const auto expected = golden.at ("output").get<std::vector<float>>();
    EXPECT_EQ (x.size(), expected.size());

    std::vector<float> y (x.size());
    model->process (x.data(), y.data(), (int) x.size());

    double worst = 0.0;
    for (size_t i = 0; i < x.size() && i < expected.size(); ++i)
        worst = std::max (worst, (double) std::abs (y[i] - expected[i]));
    return worst;
}

// Exchanges two stored gate blocks of every per-row array.
nlohmann::json swapStoredBlocks (nlohmann::json doc, int a, int b)
{
    auto& sd = doc["state_dict"];
    for (const char* key : { "rec.weight_ih_l0", "rec.weight_hh_l0", "rec.bias_ih_l0", "rec.bias_hh_l0" })
        for (int k = 0; k < 48; ++k)
            std::swap (sd[key][(size_t) (a * 48 + k)], sd[key][(size_t) (b * 48 + k)]);
    return doc;
}

// What a loader that forgot to transpose would use: each gate's 48 x 48 block transposed.
nlohmann::json transposeRecurrentBlocks (nlohmann::json doc)
{
    auto& hh = doc["state_dict"]["rec.weight_hh_l0"];
    const auto original = hh;
    for (int g = 0; g < 4; ++g)
        for (int k = 0; k < 48; ++k)
            for (int j = 0; j < 48; ++j)
                hh[(size_t) (g * 48 + k)][(size_t) j] = original[(size_t) (g * 48 + j)][(size_t) k];
    return doc;
}
}

TEST (AmpModelGolden, CommittedNetworkReproducesTheTrainingTool)
{
    const auto golden = readJson ("tests/data/amp_golden.json");
    if (golden.is_null())
        GTEST_SKIP() << "tests/data/amp_golden.json is not there yet (written by tools/ampdata/export_amp.py)";

    const auto doc = readJson ("resources/models/LSTM48_load_96k.json");
    ASSERT_TRUE (doc.is_object() && doc.contains ("state_dict")) << "the committed amplifier network is missing";

    struct PathCase
    {
        AmpModel::Path path;
        bool runs;
        const char* name;
    };
    const PathCase paths[] = { { AmpModel::Path::sse, true, "Sse" },
                               { AmpModel::Path::avx2, CpuFeatures::hasAvx2Fma(), "Avx2" },
                               { AmpModel::Path::avx512, CpuFeatures::hasAvx512(), "Avx512" } };

    for (const auto& p : paths)
    {
        if (! p.runs)
            continue;
        const auto err = worstError (doc, golden, p.path);
        EXPECT_LT (err, goldenTolerance) << p.name;
        RecordProperty (std::string ("worstError") + p.name, juce::String (err, 3, true).toStdString());
    }

    // The same comparison tells a wrong layout apart.
    struct Mistake
    {
        const char* name;
        nlohmann::json doc;
    };
    const Mistake mistakes[] = {
        { "input and forget gates swapped", swapStoredBlocks (doc, 0, 1) },
        { "candidate and output gates swapped", swapStoredBlocks (doc, 2, 3) },
        { "recurrent weights not transposed", transposeRecurrentBlocks (doc) },
    };

    for (const auto& m : mistakes)
        EXPECT_GT (worstError (m.doc, golden, AmpModel::Path::automatic), 10.0 * goldenTolerance) << m.name;
}
