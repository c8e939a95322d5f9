/*
 * Tests the 48-cell amplifier network from the bottom up: scalar activations, the mapping of
 * stored weights to memory, state storage, then whole runs. The runs build models from JSON
 * documents of random or embedded weights, feed them a repeatable signal and read the inner state
 * through the probe. Runs that differ only in block size must match bit for bit, while runs on
 * different vector paths must agree within a small tolerance. Plain loops with the same
 * activations serve as the reference for every path, and the SSE run as the one for the wider
 * paths.
 */
#include "AmpEngine.h"
#include "AmpEngineProbe.h"
#include "AmpModel.h"
#include "AmpModelProbe.h"
#include "CabModelProbe.h"
#include "AmpModelReference.h"
#include "EmbeddedText.h"

#include <ModelData.h>
#include <juce_core/juce_core.h>

#include <gtest/gtest.h>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

namespace
{
// ReferenceLstm takes its activations as template arguments, so the free functions are wrapped as
// types here and in the next struct. The reference then shares the model's approximation error,
// and a comparison shows only differences in the arithmetic around it.
struct SigmoidApprox
{
    float operator() (float v) const { return sigmoidApprox (v); }
};

struct TanhApprox
{
    float operator() (float v) const { return tanhApprox (v); }
};

// The vector codes this CPU can run; a machine without AVX-512 or AVX2 tests the others.
std::vector<AmpModel::Path> availablePaths()
{
    // SSE goes in unconditionally and first, and the wider paths follow in order of width.
    // VectorPathsAgree relies on this when it takes entry 0 as its reference.
    std::vector<AmpModel::Path> paths { AmpModel::Path::sse };
    if (CpuFeatures::hasAvx2Fma())
        paths.push_back (AmpModel::Path::avx2);
    if (CpuFeatures::hasAvx512())
        paths.push_back (AmpModel::Path::avx512);
    return paths;
}

// Sums a slow sine under a slower envelope and a faster sine, with no random part, so each call
// with the same arguments gives the same samples. The envelope stays between 0.2 and 1.0, which
// bounds the peak at 1.2 times the level: 0.96 for the default 0.8, and 4.8 for a level of 4.
std::vector<float> testSignal (int n, float level = 0.8f)
{
    std::vector<float> x ((size_t) n);
    for (int i = 0; i < n; ++i)
        x[(size_t) i] = level * std::sin (0.013f * (float) i) * (0.6f + 0.4f * std::sin (0.0007f * (float) i))
                        + 0.2f * level * std::sin (0.31f * (float) i);
    return x;
}

// Ends with prepare, which clears the states and sizes the histories to the delay, so two models
// made with equal arguments start out identical. Tests that compare runs need a new model for each
// run, because processing leaves state behind.
std::unique_ptr<AmpModel> makeModel (const nlohmann::json& doc, AmpModel::Path path, int delay)
{
    auto m = std::make_unique<AmpModel>();
    m->loadWeights (doc);
    m->setPath (path);
    m->prepare (delay);
    return m;
}
}

TEST (AmpModelActivations, LimitsAreExact)
{
    struct Case
    {
        const char* name;
        std::function<float (float)> fn;
        float v, expected;
    };

    // The comparison is exact on purpose. The true sigmoid of -88.37626 is about 4e-39, which a
    // float can hold only as a subnormal, and the approximation has to return a plain zero there.
    // The far points at 100 and -100 show that the result stays at its limit beyond that and does
    // not overflow.
    const Case cases[] = {
        { "sigmoid (100)", sigmoidApprox, 100.0f, 1.0f },
        { "sigmoid (-100)", sigmoidApprox, -100.0f, 0.0f },
        { "sigmoid (88.37626)", sigmoidApprox, 88.37626f, 1.0f },
        { "sigmoid (-88.37626)", sigmoidApprox, -88.37626f, 0.0f },
        { "sigmoid (0)", sigmoidApprox, 0.0f, 0.5f },
        { "tanh (50)", tanhApprox, 50.0f, 1.0f },
        { "tanh (-50)", tanhApprox, -50.0f, -1.0f },
        { "tanh (0)", tanhApprox, 0.0f, 0.0f },
        { "exp (0)", expApprox, 0.0f, 1.0f },
    };

    for (const auto& c : cases)
        EXPECT_EQ (c.fn (c.v), c.expected) << c.name;
}

TEST (AmpModelActivations, CloseToTheLibraryFunctions)
{
    struct Case
    {
        const char* name;
        std::function<float (float)> approx;
        std::function<double (double)> exact;
        float from, to;
        bool relative;
        double tolerance;
    };

    // The error of exp is taken relative to the exact value, since its results span some 76
    // decades over this range and an absolute bound would mean nothing at either end. Sigmoid and
    // tanh stay within 1 in size, so an absolute bound suits them.
    const Case cases[] = {
        { "exp", expApprox, [] (double v)
          { return std::exp (v); },
          -87.0f,
          88.0f,
          true,
          3.0e-7 },
        { "sigmoid", sigmoidApprox, [] (double v)
          { return 1.0 / (1.0 + std::exp (-v)); },
          -30.0f,
          30.0f,
          false,
          2.0e-7 },
        { "tanh", tanhApprox, [] (double v)
          { return std::tanh (v); },
          -12.0f,
          12.0f,
          false,
          3.0e-7 },
    };

    for (const auto& c : cases)
    {
        double worst = 0.0;
        for (int i = 0; i <= 200000; ++i)
        {
            // Visits 200001 evenly spaced points with both ends included; for exp the step is 175
            // / 200000 = 0.000875. The exact function gets the same rounded float widened to
            // double, so rounding of the argument does not count as an error.
            const auto v = c.from + (c.to - c.from) * (float) i / 200000.0f;
            const auto e = c.exact ((double) v);
            const auto err = std::abs ((double) c.approx (v) - e) / (c.relative ? e : 1.0);
            worst = std::max (worst, err);
        }
        EXPECT_LT (worst, c.tolerance) << c.name;
    }

    // The negative side must mirror the positive one bit for bit, for a small and for a larger
    // argument.
    EXPECT_EQ (tanhApprox (-0.3f), -tanhApprox (0.3f));
    EXPECT_EQ (tanhApprox (-3.0f), -tanhApprox (3.0f));
}

TEST (AmpModelWeights, TransposeShapes)
{
    struct Case
    {
        std::vector<std::vector<float>> in, expected;
    };

    // No rows at all must give an empty result, so the row length may not be taken from a first
    // row that is not there.
    const Case cases[] = {
        { {}, {} },
        { { { 1, 2, 3 }, { 4, 5, 6 } }, { { 1, 4 }, { 2, 5 }, { 3, 6 } } },
        { { { 7 } }, { { 7 } } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (transposeWeights (c.in), c.expected);

    // This is the shape of the stored input weights: 4 gates times 48 cells make 192 rows of a
    // single column. Transposed, they become one row of 192 values.
    std::vector<std::vector<float>> column (192, std::vector<float> (1));
    for (int r = 0; r < 192; ++r)
        column[(size_t) r][0] = (float) r;
    const auto row = transposeWeights (column);
    ASSERT_EQ (row.size(), 1u);
    ASSERT_EQ (row[0].size(), 192u);
    EXPECT_EQ (row[0][191], 191.0f);
}

TEST (AmpModelWeights, RowsOfUnequalLengthAreRefusedBeforeTheyAreRead)
{
    // The second row is in turn too short, too long and empty. Trusting the first row's length
    // would read past the end of a shorter row and silently drop values of a longer one.
    const std::vector<std::vector<std::vector<float>>> ragged = {
        { { 1, 2, 3 }, { 4 } },
        { { 1 }, { 2, 3 } },
        { { 1, 2 }, {} },
    };

    for (const auto& m : ragged)
        EXPECT_THROW (transposeWeights (m), std::invalid_argument);
}

TEST (AmpModelWeights, StoredGateBlocksMapToMemoryOrder)
{
    // Every stored value encodes where it came from: row r of weight_hh, column j holds r * 100 + j.
    nlohmann::json ih = nlohmann::json::array(), hh = nlohmann::json::array(), bih, bhh;
    // A column index stays below 100, so r * 100 + j is different for each pair. The largest
    // value, 19147, is still an exact float, which allows the checks below to use equality.
    for (int r = 0; r < 192; ++r)
    {
        ih.push_back ({ (float) r });
        nlohmann::json row = nlohmann::json::array();
        for (int j = 0; j < 48; ++j)
            row.push_back ((float) (r * 100 + j));
        hh.push_back (row);
        // Both bias documents start as null, and the first push_back turns them into arrays.
        bih.push_back ((float) r);
        bhh.push_back (1000.0f);
    }
    nlohmann::json lw = nlohmann::json::array();
    for (int k = 0; k < 48; ++k)
        lw.push_back ((float) -k);
    // The dense weight is wrapped once more because it is stored as a matrix with one row of 48
    // columns.
    const nlohmann::json doc { { "state_dict",
                                 { { "rec.weight_ih_l0", ih },
                                   { "rec.weight_hh_l0", hh },
                                   { "rec.bias_ih_l0", bih },
                                   { "rec.bias_hh_l0", bhh },
                                   { "lin.weight", { lw } },
                                   { "lin.bias", { 0.25f } } } } };

    auto m = std::make_unique<AmpModel>();
    m->loadWeights (doc);

    struct Case
    {
        AmpModel::Gate gate;
        int storedBlock;
    };
    const Case cases[] = { { AmpModel::forgetGate, 1 }, { AmpModel::inputGate, 0 }, { AmpModel::outputGate, 3 }, { AmpModel::candidateGate, 2 } };

    for (const auto& c : cases)
    {
        for (int k : { 0, 5, 47 })
        {
            // For the forget gate and cell 5, the stored row is 1 * 48 + 5 = 53. Its input weight
            // is therefore 53, and its bias 1053, because loading adds the two stored bias vectors
            // together. The recurrent weight from column 17 is 5317 and is found at [17][5]:
            // memory runs by source column first and by cell within it, the transpose of the
            // stored layout.
            const auto r = c.storedBlock * 48 + k;
            EXPECT_EQ (AmpModelProbe::inputWeights (*m)[(size_t) c.gate][k], (float) r) << "gate " << c.gate << " cell " << k;
            EXPECT_EQ (AmpModelProbe::gateBias (*m)[(size_t) c.gate][k], (float) r + 1000.0f);
            for (int j : { 0, 17, 47 })
                EXPECT_EQ (AmpModelProbe::recurrentWeights (*m)[(size_t) c.gate][(size_t) j][k], (float) (r * 100 + j)) << "row " << j;
        }
    }

    EXPECT_EQ (AmpModelProbe::denseWeights (*m)[0], 0.0f);
    EXPECT_EQ (AmpModelProbe::denseWeights (*m)[47], -47.0f);
    EXPECT_EQ (AmpModelProbe::denseBias (*m), 0.25f);
}

TEST (AmpModelWeights, MissingOrWrongKindThrows)
{
    auto doc = makeRandomAmpDocument (3);
    AmpModel m;

    // Each case starts from its own copy of the good document, so it carries one defect only.
    auto missing = doc;
    missing["state_dict"].erase ("lin.bias");
    EXPECT_ANY_THROW (m.loadWeights (missing));

    auto notNumber = doc;
    notNumber["state_dict"]["rec.bias_ih_l0"][4] = "x";
    EXPECT_THROW (m.loadWeights (notNumber), nlohmann::json::type_error);

    // Erasing the first entry leaves 191 biases, one too few for the four blocks of 48.
    auto shortBias = doc;
    shortBias["state_dict"]["rec.bias_hh_l0"].erase (0);
    EXPECT_ANY_THROW (m.loadWeights (shortBias));
}

TEST (AmpModelState, ShiftDelayedStates)
{
    std::vector<AmpModel::CellVector> history (3);
    for (int e = 0; e < 3; ++e)
        history[(size_t) e][7] = (float) (e + 1);

    AmpModel::CellVector target;
    // The oldest entry goes to the target and the later ones move down by one, so 1, 2, 3 becomes
    // 2, 3, 3 with 1 in the target. The entry at the write index keeps its old value, since the
    // shift only copies from it.
    AmpModelProbe::shiftDelayedStates (history, target, 2);
    EXPECT_EQ (target[7], 1.0f);
    EXPECT_EQ (history[0][7], 2.0f);
    EXPECT_EQ (history[1][7], 3.0f);
    EXPECT_EQ (history[2][7], 3.0f);

    // With write index 0 there is nothing to move: the single entry in use is copied out and stays
    // where it is.
    AmpModelProbe::shiftDelayedStates (history, target, 0);
    EXPECT_EQ (target[7], 2.0f);
    EXPECT_EQ (history[0][7], 2.0f);
}

TEST (AmpModelState, StorageIsAlignedForTheWidestVectors)
{
    // The vector code loads 48-vectors and the cabinet's 16-value arrays as 64-byte groups.
    const auto aligned = [] (const void* p)
    { return reinterpret_cast<std::uintptr_t> (p) % 64 == 0; };

    // Alignment has to hold both for a model that is a member of the engine, where it depends on
    // the layout around it, and for one allocated alone, where it depends on the allocation.
    auto engine = std::make_unique<AmpEngine>();
    auto model = std::make_unique<AmpModel>();
    for (auto* m : { &AmpEngineProbe::ampModel (*engine), model.get() })
    {
        m->prepare (3);
        // Picks entries behind the first of their arrays as well, since those are aligned only if
        // the element size is a multiple of 64. A vector of 48 floats takes 192 bytes, three
        // groups of 64.
        for (const auto* v : { &AmpModelProbe::hidden (*m), &AmpModelProbe::cell (*m), &AmpModelProbe::denseWeights (*m), &AmpModelProbe::inputWeights (*m)[1], &AmpModelProbe::gateBias (*m)[3], &AmpModelProbe::gates (*m)[2], &AmpModelProbe::recurrentWeights (*m)[2][47] })
            EXPECT_TRUE (aligned (v));
        // The history entries live in vectors that prepare allocates, apart from the model object,
        // so they are checked one by one.
        for (const auto& v : AmpModelProbe::cellHistory (*m))
            EXPECT_TRUE (aligned (&v));
        for (const auto& v : AmpModelProbe::hiddenHistory (*m))
            EXPECT_TRUE (aligned (&v));
    }

    auto cab = std::make_unique<CabModel>();
    for (auto* c : { &AmpEngineProbe::cabModel (*engine), cab.get() })
        for (const float* p : { CabModelProbe::layer1Outputs (*c), CabModelProbe::layer1Bias (*c), CabModelProbe::layer1Kernel (*c)[1], CabModelProbe::tanh1Outputs (*c), CabModelProbe::layer2Outputs (*c), CabModelProbe::layer2Bias (*c), CabModelProbe::layer2Kernel (*c)[15], CabModelProbe::tanh2Outputs (*c), CabModelProbe::layer3Weights (*c) })
            EXPECT_TRUE (aligned (p));
}

TEST (AmpModelState, PrepareSizesAndClearsHistories)
{
    const auto doc = makeRandomAmpDocument (5);
    auto m = makeModel (doc, AmpModel::Path::automatic, 1);

    // The order makes the histories grow, shrink and grow again. Processing before each prepare
    // fills the states, so that zeros afterwards prove a clear and not just an untouched start.
    for (int d : { 2, 3, 1, 2 })
    {
        auto x = testSignal (64);
        m->process (x.data(), x.data(), 64);
        m->prepare (d);
        // The write index is the last slot of the history, which is 0 for a delay of one sample.
        EXPECT_EQ (AmpModelProbe::historyWriteIndex (*m), d - 1);
        ASSERT_EQ (AmpModelProbe::cellHistory (*m).size(), (size_t) d);
        ASSERT_EQ (AmpModelProbe::hiddenHistory (*m).size(), (size_t) d);
        for (int k = 0; k < 48; ++k)
        {
            EXPECT_EQ (AmpModelProbe::hidden (*m)[k], 0.0f);
            EXPECT_EQ (AmpModelProbe::cell (*m)[k], 0.0f);
            for (int e = 0; e < d; ++e)
                EXPECT_EQ (AmpModelProbe::cellHistory (*m)[(size_t) e][k] + AmpModelProbe::hiddenHistory (*m)[(size_t) e][k], 0.0f);
        }
    }

    auto x = testSignal (64);
    m->process (x.data(), x.data(), 64);
    // Unlike prepare, reset takes no delay: it has to keep the two history entries and only clear
    // what they hold.
    m->reset();
    EXPECT_EQ (AmpModelProbe::hiddenHistory (*m).size(), 2u);
    EXPECT_EQ (AmpModelProbe::hidden (*m)[3], 0.0f);
    EXPECT_EQ (AmpModelProbe::cellHistory (*m)[1][3], 0.0f);
}

TEST (AmpModelProcess, ZeroWeightsPassTheInput)
{
    for (auto path : availablePaths())
        for (int d : { 1, 2 })
        {
            // No weights are loaded, so the model runs on its initial zeros. Each gate is then
            // sigmoid (0) = 0.5 and the candidate tanh (0) = 0, which keeps the cell, the hidden
            // state and the dense output at 0. The output still equals the input, because the
            // network's result is added to the dry sample.
            AmpModel m;
            m.setPath (path);
            m.prepare (d);
            auto x = testSignal (300);
            std::vector<float> y (x.size());
            m.process (x.data(), y.data(), (int) x.size());
            EXPECT_EQ (y, x) << CpuFeatures::nameOf (path) << " d " << d;
            EXPECT_EQ (AmpModelProbe::gates (m)[AmpModel::forgetGate][11], 0.5f);
            EXPECT_EQ (AmpModelProbe::gates (m)[AmpModel::outputGate][40], 0.5f);
            EXPECT_EQ (AmpModelProbe::cell (m)[20], 0.0f);
            EXPECT_EQ (AmpModelProbe::denseOutput (m)[0], 0.0f);
        }
}

TEST (AmpModelProcess, CountZeroChangesNothing)
{
    auto m = makeModel (makeRandomAmpDocument (9), AmpModel::Path::automatic, 1);
    auto x = testSignal (50);
    m->process (x.data(), x.data(), 50);
    const auto hidden = AmpModelProbe::hidden (*m);
    float sample = 0.3f;
    m->process (&sample, &sample, 0);
    EXPECT_EQ (sample, 0.3f);
    // Compares the bytes of the hidden state, which also catches a change that float equality
    // would miss, such as 0 turning into -0.
    EXPECT_EQ (std::memcmp (&hidden, &AmpModelProbe::hidden (*m), sizeof (hidden)), 0);
}

TEST (AmpModelProcess, BlockEqualsSampleBySample)
{
    const auto doc = makeRandomAmpDocument (11);
    for (auto path : availablePaths())
        for (int d : { 1, 2 })
        {
            auto a = makeModel (doc, path, d);
            auto b = makeModel (doc, path, d);
            auto x = testSignal (777);
            std::vector<float> blockOut (x.size()), sampleOut (x.size());
            a->process (x.data(), blockOut.data(), (int) x.size());
            for (size_t i = 0; i < x.size(); ++i)
                b->process (&x[i], &sampleOut[i], 1);
            EXPECT_EQ (blockOut, sampleOut) << CpuFeatures::nameOf (path) << " d " << d;

            // Blocks of uneven sizes, starting anywhere, give the same too.
            auto e = makeModel (doc, path, d);
            std::vector<float> unevenOut (x.size());
            const int sizes[] = { 1, 2, 3, 5, 4, 7 };
            // The sizes add up to 22 per round. After 35 rounds 770 of the 777 samples are done;
            // blocks of 1, 2 and 3 follow, and the block of 5 is cut to the one sample left. State
            // carried over a block edge wrongly would show up as a difference from the single long
            // block.
            for (size_t i = 0, k = 0; i < x.size(); ++k)
            {
                const auto count = std::min ((size_t) sizes[k % 6], x.size() - i);
                e->process (&x[i], &unevenOut[i], (int) count);
                i += count;
            }
            EXPECT_EQ (unevenOut, blockOut) << CpuFeatures::nameOf (path) << " d " << d;

            // In place gives the same too.
            auto c = makeModel (doc, path, d);
            // This has to be the last run on x, because it overwrites the input the others read.
            c->process (x.data(), x.data(), (int) x.size());
            EXPECT_EQ (x, blockOut);
        }
}

TEST (AmpModelProcess, DelayedStateLagsTheImpulse)
{
    // Zero biases keep the state at zero until the impulse arrives, so the output equals
    // the input exactly until the impulse has reached the exposed hidden state.
    auto doc = makeRandomAmpDocument (13, 0.3f, 0.0f);
    // The dense bias would be added to each output sample even with the hidden state at zero, and
    // the first difference would then appear at sample 0 for any delay.
    doc["state_dict"]["lin.bias"][0] = 0.0f;

    struct Case
    {
        int delay, firstChangedSample;
    };
    // A delay of d exposes a state d - 1 samples after it was computed. With a delay of 3, what
    // the impulse causes at sample 0 reaches the output at sample 2; a delay of 1 adds no lag.
    const Case cases[] = { { 1, 0 }, { 2, 1 }, { 3, 2 } };

    for (const auto& c : cases)
    {
        auto m = makeModel (doc, AmpModel::Path::automatic, c.delay);
        std::vector<float> x (16, 0.0f), y (16);
        x[0] = 1.0f;
        m->process (x.data(), y.data(), 16);

        int first = -1;
        // Stops at the first sample that differs. If none does, first stays -1 and matches no
        // case.
        for (int i = 0; i < 16 && first < 0; ++i)
            if (y[(size_t) i] != x[(size_t) i])
                first = i;
        EXPECT_EQ (first, c.firstChangedSample) << "d " << c.delay;
    }
}

TEST (AmpModelProcess, MatchesPlainLoopsWithTheSameActivations)
{
    const auto doc = makeRandomAmpDocument (17, 0.35f, 0.5f);
    ReferenceLstm<SigmoidApprox, TanhApprox> reference (doc);
    const auto x = testSignal (4000, 1.2f);

    for (auto path : availablePaths())
    {
        auto m = makeModel (doc, path, 1);
        // The one reference is shared by all paths and carries its state along, so it must start
        // from zero for each of them.
        reference.reset();
        std::vector<float> y (x.size());
        m->process (x.data(), y.data(), (int) x.size());

        double worst = 0.0;
        // The reference advances by one sample per call, so step has to be called exactly once for
        // each sample and in order.
        for (size_t i = 0; i < x.size(); ++i)
            worst = std::max (worst, (double) std::abs (y[i] - reference.step (x[i])));

        // Only the order of accumulation (and FMA rounding) differs.
        EXPECT_LT (worst, 1.0e-5) << CpuFeatures::nameOf (path);
    }
}

TEST (AmpModelProcess, PathChoiceFallsBackToWhatTheCpuRuns)
{
    const auto best = CpuFeatures::hasAvx512() ? AmpModel::Path::avx512 : CpuFeatures::hasAvx2Fma() ? AmpModel::Path::avx2
                                                                                                    : AmpModel::Path::sse;
    const auto avx2OrLess = CpuFeatures::hasAvx2Fma() ? AmpModel::Path::avx2 : AmpModel::Path::sse;

    struct Case
    {
        AmpModel::Path wanted, expected;
    };
    // A request the CPU cannot run falls to the next narrower code. Without AVX-512 but with AVX2,
    // asking for avx512 gives avx2; with neither it gives sse. Asking for less than the best is
    // honoured, which is what lets the tests compare the paths.
    const Case cases[] = { { AmpModel::Path::automatic, best },
                           { AmpModel::Path::avx512, best },
                           { AmpModel::Path::avx2, avx2OrLess },
                           { AmpModel::Path::sse, AmpModel::Path::sse } };

    // A model that was never given a path has already settled on the best one.
    EXPECT_EQ (AmpModel().getPath(), best);
    AmpModel m;
    for (const auto& c : cases)
    {
        m.setPath (c.wanted);
        EXPECT_EQ (m.getPath(), c.expected) << CpuFeatures::nameOf (c.wanted);
        EXPECT_EQ (CpuFeatures::runnable (c.wanted), c.expected) << CpuFeatures::nameOf (c.wanted);
    }

    // AVX-512 is only ever offered together with AVX2 and FMA.
    EXPECT_TRUE (! CpuFeatures::hasAvx512() || CpuFeatures::hasAvx2Fma());
}

TEST (AmpModelProcess, VectorPathsAgree)
{
    const auto paths = availablePaths();
    if (paths.size() < 2)
        GTEST_SKIP() << "this CPU runs the SSE code only";

    struct Case
    {
        std::string name;
        nlohmann::json doc;
    };
    // Gate sums far beyond the range of the exponential: only the input weights are set, so every
    // sum is exactly 120 x times a weight in (-1, 1) and the activations sweep through their limits.
    auto saturated = makeRandomAmpDocument (31, 60.0f, 0.0f);
    for (auto& row : saturated["state_dict"]["rec.weight_hh_l0"])
        for (auto& w : row)
            w = 0.0f;

    std::vector<Case> cases { { "random 19", makeRandomAmpDocument (19, 0.35f, 0.5f) },
                              { "random 23", makeRandomAmpDocument (23, 0.35f, 0.5f) },
                              { "saturated gates", saturated } };

    int size = 0;
    const auto* data = ModelData::getNamedResource ("LSTM48_load_96k_json", size);
    const auto embedded = nlohmann::json::parse (embeddedText (data, size));
    // An embedded document without a state_dict has no weights to load, so the case is left out
    // and the random networks still run.
    if (embedded.contains ("state_dict"))
        cases.push_back ({ "embedded network", embedded });

    const auto x = testSignal (48000, 1.5f);

    for (const auto& c : cases)
        for (int d : { 1, 2, 3 })
        {
            auto sse = makeModel (c.doc, AmpModel::Path::sse, d);
            std::vector<float> expected (x.size());
            sse->process (x.data(), expected.data(), (int) x.size());

            // Starts at 1 because entry 0 is the SSE code, which has just produced the expected
            // output.
            for (size_t p = 1; p < paths.size(); ++p)
            {
                const auto where = c.name + " " + CpuFeatures::nameOf (paths[p]) + " d " + std::to_string (d);
                auto vector = makeModel (c.doc, paths[p], d);
                // Had the model fallen back to another path, the comparison would pass without
                // running the code it is meant for.
                ASSERT_EQ (vector->getPath(), paths[p]);

                std::vector<float> y (x.size());
                vector->process (x.data(), y.data(), (int) x.size());

                double worst = 0.0;
                for (size_t i = 0; i < x.size(); ++i)
                {
                    // This check is needed beside the worst error: std::max keeps its first
                    // argument when the second is NaN, so a NaN sample would leave the maximum
                    // unchanged.
                    ASSERT_TRUE (std::isfinite (y[i])) << where << " sample " << i;
                    worst = std::max (worst, (double) std::abs (expected[i] - y[i]));
                }
                EXPECT_LT (worst, 1.0e-6) << where;

                // The exposed state after the run agrees as well; with saturated gates the cells
                // integrate to large values, so theirs is a relative bound.
                for (int k = 0; k < 48; ++k)
                {
                    EXPECT_NEAR (AmpModelProbe::hidden (*vector)[k], AmpModelProbe::hidden (*sse)[k], 1.0e-6) << where << " hidden " << k;
                    // With the forget and input gates near 1, a cell can grow by up to about 1 per
                    // sample. The bound grows with it: a cell at 1000 may differ by about 1e-3,
                    // and one near 0 by 1e-6.
                    EXPECT_NEAR (AmpModelProbe::cell (*vector)[k], AmpModelProbe::cell (*sse)[k], 1.0e-6 * (1.0 + std::abs (AmpModelProbe::cell (*sse)[k]))) << where << " cell " << k;
                }
                RecordProperty ("worst " + where, juce::String (worst, 3, true).toStdString());
            }
        }
}

TEST (AmpModelProcess, SilenceAfterABurstHasNoDenormals)
{
    // With zero biases the gates return to about 0.5 as the states die away, so the cells shrink
    // again and again and head for the subnormal range, where arithmetic can be many times slower
    // on common processors.
    const auto doc = makeRandomAmpDocument (29, 0.3f, 0.0f);
    for (auto path : availablePaths())
    {
        auto m = makeModel (doc, path, 2);
        auto burst = testSignal (2000, 4.0f);
        m->process (burst.data(), burst.data(), (int) burst.size());

        // The burst and the silence run through the same model without a reset, since it is the
        // decay of the state left by the burst that matters. The silence is long enough for the
        // decay to pass below the smallest normal float, about 1.2e-38.
        std::vector<float> zeros (96000, 0.0f);
        m->process (zeros.data(), zeros.data(), (int) zeros.size());

        const auto normalOrZero = [] (float v)
        { return std::isfinite (v) && std::fpclassify (v) != FP_SUBNORMAL; };
        for (auto v : zeros)
            ASSERT_TRUE (normalOrZero (v)) << CpuFeatures::nameOf (path);
        for (int k = 0; k < 48; ++k)
        {
            // The states are checked as well as the output, because a subnormal hidden value can
            // vanish in the dense sum and never show in a sample.
            EXPECT_TRUE (normalOrZero (AmpModelProbe::hidden (*m)[k])) << CpuFeatures::nameOf (path) << " hidden " << k << " " << AmpModelProbe::hidden (*m)[k];
            EXPECT_TRUE (normalOrZero (AmpModelProbe::cell (*m)[k])) << CpuFeatures::nameOf (path) << " cell " << k;
        }
    }
}
