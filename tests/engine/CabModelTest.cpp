/*
 * Tests the activation function, the loading and the sample processing of CabModel. Documents are
 * either built in memory with recognisable weights or read from the source tree, then handed to
 * loadCabModel; CabModelProbe sets single weights and shows the members of the last step. The
 * processing tests repeat their checks for the vector codes the CPU offers and choose the path
 * before feeding samples, because processSample carries state from one sample to the next. Loader
 * messages go to stdout, where the tests capture them and compare the text.
 */
#include "CabModel.h"
#include "CabModelProbe.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>
#include <cmath>
#include <fstream>

namespace
{
// A cabinet document of the right shapes whose every weight tells where it belongs.
nlohmann::json makeCabDocument()
{
    // Kernel entry [i][j] is base + 0.001 * (i * outputs + j), so no two entries of a layer are
    // equal and a swapped row and column shows. In the second layer [15][0] is 0.2 + 0.240, while
    // [0][15] is 0.2 + 0.015. Biases are negative and cannot be mistaken for kernel values.
    const auto dense = [] (int inputs, int outputs, float base, const char* activation)
    {
        nlohmann::json kernel = nlohmann::json::array(), bias = nlohmann::json::array();
        for (int i = 0; i < inputs; ++i)
        {
            nlohmann::json row = nlohmann::json::array();
            for (int j = 0; j < outputs; ++j)
                row.push_back (base + 0.001f * (float) (i * outputs + j));
            kernel.push_back (row);
        }
        for (int j = 0; j < outputs; ++j)
            bias.push_back (-base - 0.01f * (float) j);
        // The JSON library turns a braced list into an object only if each element is a pair that
        // starts with a string. The shape pair starts with null and the weights pair with an
        // array, so both stay arrays.
        return nlohmann::json { { "type", "dense" },
                                { "activation", activation },
                                { "shape", { nullptr, outputs } },
                                { "weights", { kernel, bias } } };
    };

    // The last layer has an empty activation name, which the expected logs further down rely on:
    // no activation line is printed for it.
    return { { "in_shape", { nullptr, 2 } },
             { "layers", { dense (2, 16, 0.1f, "tanh"), dense (16, 16, 0.2f, "tanh"), dense (16, 1, 0.3f, "") } } };
}

struct Loaded
{
    // One flag per layer: true if the sampled kernel and bias entries hold the values of
    // makeCabDocument.
    bool layer1, layer2, layer3;
};

// Samples one kernel entry and one bias per layer instead of comparing them all. The indices
// follow the document's numbering: [1][15] is 1 * 16 + 15 = 31 and [15][0] is 15 * 16 = 240.
Loaded whatLoaded (CabModel& m)
{
    // Must stay the same float expression as in makeCabDocument, since the results are compared
    // with ==. JSON keeps numbers as doubles, which hold a float exactly, so the way through the
    // document loses nothing.
    const auto weight = [] (float base, int index)
    { return base + 0.001f * (float) index; };
    const auto bias = [] (float base, int j)
    { return -base - 0.01f * (float) j; };
    return { CabModelProbe::layer1Kernel (m)[1][15] == weight (0.1f, 31) && CabModelProbe::layer1Bias (m)[3] == bias (0.1f, 3),
             CabModelProbe::layer2Kernel (m)[15][0] == weight (0.2f, 240) && CabModelProbe::layer2Bias (m)[15] == bias (0.2f, 15),
             CabModelProbe::layer3Weights (m)[15] == weight (0.3f, 15) && CabModelProbe::layer3Bias (m) == bias (0.3f, 0) };
}

// The vector codes this CPU can run; every processing test covers each of them.
std::vector<CabModel::Path> availablePaths()
{
    // The order matters to VectorPathsAgree: index 0 is its SSE reference and index 1 the first
    // fused path. The two CPU checks are independent, so index 1 can be either of the wider codes.
    std::vector<CabModel::Path> paths { CabModel::Path::sse };
    if (CpuFeatures::hasAvx2Fma())
        paths.push_back (CabModel::Path::avx2);
    if (CpuFeatures::hasAvx512())
        paths.push_back (CabModel::Path::avx512);
    return paths;
}

// Gives a null document if the file cannot be opened, which callers test before use; a file that
// opens but is not valid JSON throws from parse.
nlohmann::json readJson (const std::string& relative)
{
    std::ifstream in (std::string (VEXA_SOURCE_DIR) + "/" + relative);
    if (! in)
        return nullptr;
    return nlohmann::json::parse (in);
}
}

TEST (CabModelActivation, FastTanh)
{
    // Zero must map to exactly zero, otherwise a network without weights would still push the
    // integrator.
    EXPECT_EQ (fastTanh (0.0f), 0.0f);
    // The curve is flat at its ends: 10 and 5.7 have to give the identical value, not just a close
    // one.
    EXPECT_EQ (fastTanh (10.0f), fastTanh (5.7f));
    EXPECT_EQ (fastTanh (-10.0f), fastTanh (-5.7f));

    double worst = 0.0;
    // Walks 12001 points from -6 to 6 in steps of 0.001, which takes in the curved part and the
    // start of the flat ends. The largest error against std::tanh is kept in double precision, so
    // the reference adds no rounding of its own.
    for (int i = -6000; i <= 6000; ++i)
    {
        const auto x = (float) i * 0.001f;
        // Odd symmetry is demanded bit for bit, not within a tolerance.
        EXPECT_EQ (fastTanh (-x), -fastTanh (x));
        worst = std::max (worst, std::abs ((double) fastTanh (x) - std::tanh ((double) x)));
    }
    EXPECT_LT (worst, 4.0e-5);

    // The 16-value form is the same function on every value.
    float in[16], out[16];
    // The inputs run from -7.0 to 6.5, so one call mixes clamped values on both sides with
    // unclamped ones.
    for (int k = 0; k < 16; ++k)
        in[k] = -7.0f + 0.9f * (float) k;
    fastTanh (out, in);
    for (int k = 0; k < 16; ++k)
        EXPECT_EQ (out[k], fastTanh (in[k])) << k;
}

// A request for a code the CPU lacks falls back to the next narrower one it has: asking for avx512
// on a CPU with only AVX2 and FMA must give avx2.
TEST (CabModelProcess, PathChoice)
{
    const auto best = CpuFeatures::hasAvx512() ? CabModel::Path::avx512 : CpuFeatures::hasAvx2Fma() ? CabModel::Path::avx2
                                                                                                    : CabModel::Path::sse;
    const auto avx2OrLess = CpuFeatures::hasAvx2Fma() ? CabModel::Path::avx2 : CabModel::Path::sse;
    // A newly constructed model has already chosen the widest code without a call to setPath.
    EXPECT_EQ (CabModel().getPath(), best);

    struct Case
    {
        CabModel::Path wanted, expected;
    };
    const Case cases[] = { { CabModel::Path::sse, CabModel::Path::sse },
                           { CabModel::Path::avx2, avx2OrLess },
                           { CabModel::Path::avx512, best },
                           { CabModel::Path::automatic, best } };

    // One model serves the whole table, so a choice made earlier must not limit a later one: after
    // sse, automatic has to return to the widest code.
    CabModel m;
    for (const auto& c : cases)
    {
        m.setPath (c.wanted);
        EXPECT_EQ (m.getPath(), c.expected) << CpuFeatures::nameOf (c.wanted);
    }
}

TEST (CabModelProcess, VectorPathsAgree)
{
    const auto paths = availablePaths();
    // With one path there is nothing to compare, and index 1 below would not exist.
    if (paths.size() < 2)
        GTEST_SKIP() << "this CPU runs the SSE code only";

    const auto trained = readJson ("resources/models/Cab1960Vintage_best_data_2x16.json");
    if (! trained.is_object())
        GTEST_SKIP() << "the committed cabinet network is missing";

    // The trained network, and the same with its hidden layers scaled far up so that both tanh
    // layers sit on their clamps much of the time.
    auto saturated = trained;
    // Only the kernels, weights[0], of the two hidden layers are scaled; their biases and the
    // whole last layer keep the trained values.
    for (int layer : { 0, 1 })
        for (auto& row : saturated["layers"][(size_t) layer]["weights"][0])
            for (auto& v : row)
                v = v.get<float>() * 25.0f;

    const std::pair<std::string, nlohmann::json> cases[] = { { "trained", trained }, { "saturated", saturated } };

    // Two sines of unrelated frequency, together at most 1.7 in size, drive the network through
    // many combinations of input and state.
    std::vector<float> x (20000);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = 1.4f * std::sin (0.011f * (float) i) + 0.3f * std::sin (0.37f * (float) i);

    // The integrator carries every rounding difference along (and the saturated network is
    // chaotic), so each step starts from the state the SSE code reached: per sample, the paths
    // agree from the same state. The fused paths sum in one order and give the same bits for any
    // weights; against the separately rounded SSE products of the wide hidden sums they differ
    // by up to about 1e-5 of the state's size.
    for (const auto& [name, doc] : cases)
        for (float step : { 1.0f, 0.5f })
        {
            std::vector<CabModel> models (paths.size());
            for (size_t p = 0; p < paths.size(); ++p)
            {
                models[p].setPath (paths[p]);
                loadCabModel (models[p], doc);
                models[p].step = step;
                models[p].mix = 0.53f;
            }

            std::vector<double> worstAgainstSse (paths.size(), 0.0), worstAgainstFused (paths.size(), 0.0);
            for (auto v : x)
            {
                // Taken before the inner loop, because models[0] is the first to advance and would
                // otherwise hand its new state to the others.
                const auto start = models[0].state;
                std::vector<float> out (paths.size()), state (paths.size());
                for (size_t p = 0; p < paths.size(); ++p)
                {
                    models[p].state = start;
                    out[p] = models[p].processSample (v);
                    state[p] = models[p].state;
                }

                // Differences are absolute while the state is within 1 and relative beyond it: an
                // error of 5e-5 at a state of 5 counts as 1e-5.
                const auto scale = std::max (1.0, (double) std::abs (state[0]));
                // Compares both the output and the state, since the output takes only the mix
                // share of the state and would show a state error reduced to 53 %.
                const auto difference = [&] (size_t a, size_t b)
                { return std::max (std::abs ((double) out[a] - out[b]), std::abs ((double) state[a] - state[b])) / scale; };
                for (size_t p = 1; p < paths.size(); ++p)
                {
                    worstAgainstSse[p] = std::max (worstAgainstSse[p], difference (p, 0));
                    // For p = 1 this compares the path with itself and gives 0; the comparison
                    // between two fused codes happens at p = 2.
                    worstAgainstFused[p] = std::max (worstAgainstFused[p], difference (p, 1));
                }
            }

            for (size_t p = 1; p < paths.size(); ++p)
            {
                EXPECT_LT (worstAgainstSse[p], 2.0e-5) << name << " " << CpuFeatures::nameOf (paths[p]) << " step " << step;
                EXPECT_EQ (worstAgainstFused[p], 0.0) << name << " " << CpuFeatures::nameOf (paths[p]) << " step " << step;
            }
        }
}

// A model that has loaded no document must have all weights at zero, so the network adds nothing
// and the state stays at 0.
TEST (CabModelProcess, ZeroWeightsGiveTheInputShare)
{
    for (auto path : availablePaths())
    {
        CabModel m;
        m.setPath (path);
        m.mix = 0.53f;
        for (float x : { 0.0f, 1.0f, -0.25f, 3.0f })
        {
            // The output is x + (state - x) * mix. With state 0 and mix 0.53 that leaves 0.47 * x,
            // so -0.25 gives -0.1175.
            EXPECT_FLOAT_EQ (m.processSample (x), 0.47f * x) << CpuFeatures::nameOf (path);
            EXPECT_EQ (m.state, 0.0f) << CpuFeatures::nameOf (path);
        }

        CabModel unprepared; // mix 1 until the engine prepares it
        unprepared.setPath (path);
        // With mix at 1 the input share vanishes and the output is the state alone, here 0.
        EXPECT_EQ (unprepared.processSample (0.5f), 0.0f) << CpuFeatures::nameOf (path);
    }
}

TEST (CabModelProcess, IntegratesTheNetworkOutput)
{
    for (auto path : availablePaths())
    {
        // Only the last bias set: o is that bias at every sample, y grows by o * step.
        CabModel m;
        m.setPath (path);
        CabModelProbe::layer3Bias (m) = 0.1f;
        m.step = 0.5f;
        m.mix = 0.53f;
        // The state is advanced before it is mixed: 0 + 0.1 * 0.5 = 0.05, then 1 + (0.05 - 1) *
        // 0.53 = 0.4965. Mixing the old state would give 0.47.
        EXPECT_FLOAT_EQ (m.processSample (1.0f), 1.0f + (0.05f - 1.0f) * 0.53f) << CpuFeatures::nameOf (path);
        EXPECT_FLOAT_EQ (m.state, 0.05f) << CpuFeatures::nameOf (path);
        // Called only for its effect on the state, which grows by another 0.05.
        m.processSample (1.0f);
        EXPECT_FLOAT_EQ (m.state, 0.1f) << CpuFeatures::nameOf (path);
        EXPECT_EQ (CabModelProbe::lastOutput (m)[3], 0.1f) << CpuFeatures::nameOf (path);
        // The input vector keeps the state from before the step, so after the second sample it
        // shows 0.05 while the state is already 0.1.
        EXPECT_EQ (CabModelProbe::inputVector (m)[1], 0.05f) << CpuFeatures::nameOf (path);
    }
}

TEST (CabModelProcess, LayerMembersShowTheStep)
{
    // Every shown member is recomputed here in double precision from the ones before it.
    for (auto path : availablePaths())
    {
        CabModel m;
        m.setPath (path);
        // Keeps loader output away from the test log. GoogleTest allows one stdout capture at a
        // time, so it has to be ended before the next path starts another.
        testing::internal::CaptureStdout();
        loadCabModel (m, makeCabDocument());
        testing::internal::GetCapturedStdout();
        m.step = 0.5f;
        m.mix = 0.53f;

        // The state carries over between these inputs: only the first step starts from y = 0, the
        // later ones use the second kernel row as well.
        for (float x : { 0.8f, -1.5f, 0.0f, 2.5f, -0.3f })
        {
            // Has to be read before processSample, which replaces the state.
            const auto y = m.state;
            const auto out = m.processSample (x);
            const auto where = std::string (CpuFeatures::nameOf (path)) + " x " + std::to_string (x);

            EXPECT_EQ (CabModelProbe::inputVector (m)[0], x) << where;
            EXPECT_EQ (CabModelProbe::inputVector (m)[1], y) << where;
            // Only two of the four lanes carry network inputs; the other two must stay zero.
            EXPECT_EQ (CabModelProbe::inputVector (m)[2], 0.0f) << where;
            EXPECT_EQ (CabModelProbe::inputVector (m)[3], 0.0f) << where;

            // Starts at the bias and collects one weighted unit per turn of the loop below.
            double o = CabModelProbe::layer3Bias (m);
            for (int j = 0; j < 16; ++j)
            {
                // Kernel row 0 weighs the input sample and row 1 the previous state; the column is
                // the unit.
                const auto pre1 = (double) CabModelProbe::layer1Bias (m)[j] + (double) CabModelProbe::layer1Kernel (m)[0][j] * x + (double) CabModelProbe::layer1Kernel (m)[1][j] * y;
                EXPECT_NEAR (CabModelProbe::layer1Outputs (m)[j], pre1, 1.0e-6) << where << " unit " << j;
                // Recomputed from the shown sums, not from pre1, so rounding in one layer does not
                // use up the tolerance of the next.
                EXPECT_NEAR (CabModelProbe::tanh1Outputs (m)[j], fastTanh (CabModelProbe::layer1Outputs (m)[j]), 1.0e-6) << where << " unit " << j;

                double pre2 = CabModelProbe::layer2Bias (m)[j];
                // The sum runs over the first index, the input unit. Its 16 products allow more
                // rounding than the two of the first layer, hence the wider tolerance.
                for (int i = 0; i < 16; ++i)
                    pre2 += (double) CabModelProbe::layer2Kernel (m)[i][j] * CabModelProbe::tanh1Outputs (m)[i];
                EXPECT_NEAR (CabModelProbe::layer2Outputs (m)[j], pre2, 1.0e-5) << where << " unit " << j;
                EXPECT_NEAR (CabModelProbe::tanh2Outputs (m)[j], fastTanh (CabModelProbe::layer2Outputs (m)[j]), 1.0e-6) << where << " unit " << j;

                o += (double) CabModelProbe::layer3Weights (m)[j] * CabModelProbe::tanh2Outputs (m)[j];
            }

            for (int lane = 0; lane < 4; ++lane)
            {
                // All four lanes must hold the network output, not just the first.
                EXPECT_NEAR (CabModelProbe::lastOutput (m)[lane], o, 1.0e-5) << where;
                EXPECT_EQ (CabModelProbe::layer3Output (m)[lane], CabModelProbe::lastOutput (m)[0]) << where;
            }
            EXPECT_NEAR (m.state, y + o * 0.5, 1.0e-5) << where;
            // Uses the advanced state, so it checks the mixing separately from the integration on
            // the line before.
            EXPECT_NEAR (out, x + (m.state - x) * 0.53, 1.0e-6) << where;
        }
    }
}

TEST (CabModelLoad, Documents)
{
    // A case edits a valid document in one place, then states which layers still arrive and the
    // exact text printed when diagnostics are on.
    struct Case
    {
        const char* name;
        std::function<void (nlohmann::json&)> change;
        Loaded expected;
        std::string diagnostics;
    };

    const std::string fullLog = "# dimensions: 2\nLayer: dense\n  Dims: 16\n  activation: tanh\nLayer: dense\n  Dims: 16\n  activation: tanh\nLayer: dense\n  Dims: 1\n";

    // A failed check of in_shape ends loading before any layer is read; a dimension that is absent
    // or outside the int range is logged as -1. A layer of the wrong size or type is left out, but
    // the walk goes on and later layers still load. A wrong size in a hidden layer is reported
    // both before and after its activation line. A wrong activation name is only reported, and the
    // weights load all the same.
    const Case cases[] = {
        { "as made", [] (nlohmann::json&) {}, { true, true, true }, fullLog },
        { "input count 3", [] (nlohmann::json& d)
          { d["in_shape"][1] = 3; },
          { false, false, false },
          "# dimensions: 3\nIncorrect input size!\n" },
        { "empty in_shape", [] (nlohmann::json& d)
          { d["in_shape"] = nlohmann::json::array(); },
          { false, false, false },
          "# dimensions: -1\nIncorrect input size!\n" },
        { "in_shape beyond the int range", [] (nlohmann::json& d)
          { d["in_shape"][1] = 1e300; },
          { false, false, false },
          "# dimensions: -1\nIncorrect input size!\n" },
        { "first layer with an empty shape", [] (nlohmann::json& d)
          { d["layers"][0]["shape"] = nlohmann::json::array(); },
          { false, true, true },
          "# dimensions: 2\nLayer: dense\n  Dims: -1\nWrong layer size! Expected: 16\n  activation: tanh\nWrong layer size! Expected: 16\nLayer: dense\n  Dims: 16\n  activation: tanh\nLayer: dense\n  Dims: 1\n" },
        { "no in_shape", [] (nlohmann::json& d)
          { d.erase ("in_shape"); },
          { false, false, false },
          "" },
        { "layers not an array", [] (nlohmann::json& d)
          { d["layers"] = 5; },
          { false, false, false },
          "" },
        { "only two layers", [] (nlohmann::json& d)
          { d["layers"].erase (2); },
          { true, true, false },
          "# dimensions: 2\nLayer: dense\n  Dims: 16\n  activation: tanh\nLayer: dense\n  Dims: 16\n  activation: tanh\nToo many layers!\n" },
        { "time-distributed-dense", [] (nlohmann::json& d)
          { d["layers"][0]["type"] = "time-distributed-dense"; },
          { true, true, true },
          "# dimensions: 2\nLayer: time-distributed-dense\n  Dims: 16\n  activation: tanh\nLayer: dense\n  Dims: 16\n  activation: tanh\nLayer: dense\n  Dims: 1\n" },
        { "first layer of 8", [] (nlohmann::json& d)
          { d["layers"][0]["shape"][1] = 8; },
          { false, true, true },
          "# dimensions: 2\nLayer: dense\n  Dims: 8\nWrong layer size! Expected: 16\n  activation: tanh\nWrong layer size! Expected: 16\nLayer: dense\n  Dims: 16\n  activation: tanh\nLayer: dense\n  Dims: 1\n" },
        { "wrong type", [] (nlohmann::json& d)
          { d["layers"][1]["type"] = "conv1d"; },
          { true, false, true },
          "# dimensions: 2\nLayer: dense\n  Dims: 16\n  activation: tanh\nLayer: conv1d\n  Dims: 16\nWrong layer type! Expected: Dense\n  activation: tanh\nLayer: dense\n  Dims: 1\n" },
        { "wrong activation", [] (nlohmann::json& d)
          { d["layers"][0]["activation"] = "relu"; },
          { true, true, true },
          "# dimensions: 2\nLayer: dense\n  Dims: 16\n  activation: relu\nWrong layer type! Expected: tanh\nLayer: dense\n  Dims: 16\n  activation: tanh\nLayer: dense\n  Dims: 1\n" },
        { "last layer of 2", [] (nlohmann::json& d)
          { d["layers"][2]["shape"][1] = 2; },
          { true, true, false },
          "# dimensions: 2\nLayer: dense\n  Dims: 16\n  activation: tanh\nLayer: dense\n  Dims: 16\n  activation: tanh\nLayer: dense\n  Dims: 2\nWrong layer size! Expected: 1\n" },
    };

    for (const auto& c : cases)
    {
        // The flag may change only what is printed: the same layers must load either way, and
        // without it these cases print nothing.
        for (bool diagnostics : { false, true })
        {
            // Document and model are made anew for each run, since the change edits the document
            // in place and weights left from an earlier load would look loaded.
            auto doc = makeCabDocument();
            c.change (doc);
            CabModel m;
            testing::internal::CaptureStdout();
            loadCabModel (m, doc, diagnostics);
            const auto log = testing::internal::GetCapturedStdout();

            const auto got = whatLoaded (m);
            EXPECT_EQ (got.layer1, c.expected.layer1) << c.name;
            EXPECT_EQ (got.layer2, c.expected.layer2) << c.name;
            EXPECT_EQ (got.layer3, c.expected.layer3) << c.name;
            EXPECT_EQ (log, diagnostics ? c.diagnostics : std::string()) << c.name;
        }
    }
}

TEST (CabModelLoad, SkippedLayerTypesAreAlwaysReported)
{
    auto doc = makeCabDocument();
    doc["layers"][1]["type"] = "custom";
    CabModel m;
    testing::internal::CaptureStdout();
    // The last argument lists type names to pass over. The message must appear although
    // diagnostics are off, and it must be the only one.
    loadCabModel (m, doc, false, { "custom" });
    EXPECT_EQ (testing::internal::GetCapturedStdout(), "Skipping loading weights for custom layer: custom\n");

    // The skipped layer still advances the walk: layer 3 then meets the third document layer.
    const auto got = whatLoaded (m);
    EXPECT_TRUE (got.layer1);
    EXPECT_FALSE (got.layer2);
}

TEST (CabModelLoad, ActivationCheckWalk)
{
    // Three entries for three outcomes: a named activation, an empty name and no activation key at
    // all.
    const nlohmann::json layers = { { { "shape", { nullptr, 16 } }, { "activation", "tanh" } },
                                    { { "shape", { nullptr, 16 } }, { "activation", "" } },
                                    { { "shape", { nullptr, 16 } } } };
    struct Case
    {
        int start, end;
        std::string log;
    };
    // An entry with an activation key moves the index on by one, even if the name is empty and
    // nothing is printed. Without the key, or past the last entry, a message appears and the index
    // stays where it was.
    const Case cases[] = {
        { 0, 1, "  activation: tanh\n" },
        { 1, 2, "" },
        { 2, 2, "No activation layer expected!\n" },
        { 3, 3, "Too many layers!\n" },
    };

    for (const auto& c : cases)
    {
        int index = c.start;
        testing::internal::CaptureStdout();
        checkCabActivation (index, layers, true);
        EXPECT_EQ (testing::internal::GetCapturedStdout(), c.log) << c.start;
        EXPECT_EQ (index, c.end) << c.start;
    }
}

// Values of the wrong JSON kind inside a layer throw, unlike wrong sizes or type names, which the
// loader reports and survives.
TEST (CabModelLoad, WrongKindsThrow)
{
    struct Case
    {
        const char* name;
        std::function<void (nlohmann::json&)> change;
    };
    const Case cases[] = {
        { "type not a string", [] (nlohmann::json& d)
          { d["layers"][0]["type"] = 3; } },
        { "weight not a number", [] (nlohmann::json& d)
          { d["layers"][1]["weights"][0][2][3] = "w"; } },
        { "layer not an object", [] (nlohmann::json& d)
          { d["layers"][0] = 7; } },
    };

    for (const auto& c : cases)
    {
        auto doc = makeCabDocument();
        c.change (doc);
        CabModel m;
        EXPECT_THROW (loadCabModel (m, doc), nlohmann::json::type_error) << c.name;
    }
}

TEST (CabModelGolden, CommittedNetworkReproducesTheTrainingTool)
{
    const auto golden = readJson ("tests/data/cab_golden.json");
    if (golden.is_null())
        GTEST_SKIP() << "tests/data/cab_golden.json is not there yet (written by tools/ampdata/cab_model.py)";

    const auto doc = readJson ("resources/models/Cab1960Vintage_best_data_2x16.json");
    // The network itself is required here, so its absence fails the test instead of skipping it.
    ASSERT_TRUE (doc.is_object()) << "the committed cabinet network is missing";

    const auto x = golden.at ("input").get<std::vector<float>>();
    const auto expected = golden.at ("output").get<std::vector<float>>();
    // The loop in run indexes both arrays with one counter, so it must not start if their lengths
    // differ.
    ASSERT_EQ (x.size(), expected.size());

    // Makes a new model per call, so each run starts from state 0. Returns the largest output
    // error and the loader's log.
    const auto run = [&] (const nlohmann::json& d, CabModel::Path path)
    {
        CabModel m;
        m.setPath (path);
        testing::internal::CaptureStdout();
        loadCabModel (m, d, true);
        const auto log = testing::internal::GetCapturedStdout();
        // Step and mix come from the golden file, because its output belongs to exactly these
        // settings.
        m.step = golden.at ("step").get<float>();
        m.mix = golden.at ("mix").get<float>();

        double worst = 0.0;
        for (size_t i = 0; i < x.size(); ++i)
            worst = std::max (worst, (double) std::abs (m.processSample (x[i]) - expected[i]));
        return std::make_pair (worst, log);
    };

    // A kernel read the wrong way round does not pass.
    auto transposed = doc;
    // The second layer is chosen because its kernel is square: transposed, it keeps a valid shape
    // and loads, so only the output can reveal it.
    auto& kernel = transposed["layers"][1]["weights"][0];
    // A copy is needed: transposing in place would overwrite [0][1] with [1][0] and later read it
    // back, which leaves a symmetric matrix.
    const auto original = kernel;
    for (size_t i = 0; i < 16; ++i)
        for (size_t j = 0; j < 16; ++j)
            kernel[i][j] = original[j][i];

    // The golden output uses the exact tanh; fastTanh is within 4e-5 of it (and much closer
    // below |x| = 4), the integrator contracts, and the output takes 53 % of it: 1e-4 holds.
    constexpr double tolerance = 1.0e-4;
    for (auto path : availablePaths())
    {
        const auto [worst, log] = run (doc, path);
        EXPECT_LT (worst, tolerance) << CpuFeatures::nameOf (path);
        // Size and type complaints of the loader contain this word; the log is available because
        // run loads with diagnostics on.
        EXPECT_EQ (log.find ("Wrong"), std::string::npos) << log;
        RecordProperty (std::string ("worstError ") + CpuFeatures::nameOf (path), juce::String (worst, 3, true).toStdString());

        // The wrong orientation must miss by more than 1e-3, which shows that the tolerance can
        // tell the two apart.
        EXPECT_GT (run (transposed, path).first, 10.0 * tolerance) << CpuFeatures::nameOf (path);
    }
}
