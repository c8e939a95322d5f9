/*
 * Runs a single-layer LSTM with one input and a dense output over a block of samples. loadWeights
 * rearranges the stored matrices into one block per gate, prepare sizes the delay histories and
 * clears the state, and process hands a view of raw pointers to the SSE, AVX2 or AVX-512 code.
 * State carries over from block to block until reset or prepare clears it.
 */
#include "AmpModel.h"

#define VEXA_AMP_MODEL_KERNEL_BODY 1
#include "AmpModelKernel.h"
#include "simd/SseOps.h"

#include <cmath>
#include <cstring>
#include <stdexcept>
#include <xmmintrin.h>

namespace
{
// Indexed by gate: gate 0 reads stored block 1 (forget), gate 1 block 0 (input), gate 2 block 3
// (output) and gate 3 block 2 (candidate).
const int storedBlockOfGate[AmpModel::numGates] = { 1, 0, 3, 2 }; // stored: input, forget, candidate, output

// at() throws for a missing member; the const operator[] would read past the document.
template <typename T>
T fetch (const nlohmann::json& doc, const char* pointer)
{
    return doc.at (nlohmann::json::json_pointer (pointer)).get<T>();
}

void requireSize (bool ok, const char* what)
{
    if (! ok)
        throw std::invalid_argument (std::string ("Amplifier network: unexpected shape of ") + what);
}
}

float expApprox (float v)
{
    // Splits v into k ln 2 + r, so that e^v = 2^k e^r with a small r. For v = 1, k is 1 and r is
    // 0.307, and 1.359 x 2 gives 2.718.
    const auto k = std::nearbyint (v * 1.442695f); // ties to even in the default rounding mode
    // ln 2 is subtracted in two parts: the first has few significant bits, so k times it is exact
    // and little precision is lost.
    const auto r = (v - k * 0.693359375f) + k * 0.00021219444f;

    auto p = 0.008395563f + r * 0.0013997796f;
    p = 0.0416654f + r * p;
    p = 0.16666277f + r * p;
    p = 0.5f + r * p;
    p = (1.0f + r) + (r * r) * p;

    // Adds k to the exponent field of 1.0f, which works for k from -127 (scale 0) to 127. The
    // limit of 88.37626 in sigmoidApprox and tanhApprox keeps k there.
    const auto bits = (int32_t) ((uint32_t) (int32_t) k << 23) + 0x3f800000;
    float scale;
    std::memcpy (&scale, &bits, sizeof (scale));
    return p * scale;
}

float sigmoidApprox (float v)
{
    if (v <= -88.37626f)
        return 0.0f;
    if (v >= 88.37626f)
        return 1.0f;
    return 1.0f / (1.0f + expApprox (-v));
}

float tanhApprox (float v)
{
    const auto a = std::abs (v);
    float t;

    // Near 0 the exponential form would subtract two almost equal numbers, so a polynomial is
    // used. From 0.625 up, 1 - 2 / (e^2a + 1) applies: a = 1 gives 1 - 2 / 8.389 = 0.762.
    if (a < 0.625f)
    {
        const auto z = a * a;
        auto p = 0.020639088f + z * -0.0057049887f;
        p = -0.053739715f + z * p;
        p = 0.13331442f + z * p;
        p = -0.3333328f + z * p;
        t = a + (a * z) * p;
    }
    else
    {
        const auto e = a + a;
        t = e >= 88.37626f ? 1.0f : 1.0f - 2.0f / (expApprox (e) + 1.0f);
    }

    return std::copysign (t, v);
}

std::vector<std::vector<float>> transposeWeights (const std::vector<std::vector<float>>& matrix)
{
    if (matrix.empty())
        return {};

    const auto rows = matrix.size();
    const auto columns = matrix[0].size();

    for (const auto& row : matrix)
        requireSize (row.size() == columns, "a matrix with rows of unequal length");

    std::vector<std::vector<float>> result (columns, std::vector<float> (rows));

    for (size_t i = 0; i < rows; ++i)
        for (size_t j = 0; j < columns; ++j)
            result[j][i] = matrix[i][j];

    return result;
}

AmpModel::AmpModel()
    : cellHistory (1)
    , hiddenHistory (1)
{
    setPath (Path::automatic);
}

void AmpModel::setPath (Path path)
{
    activePath = CpuFeatures::runnable (path);
}

// Each shape is checked before the first member is written, so a throw leaves the previous weights
// intact.
void AmpModel::loadWeights (const nlohmann::json& doc)
{
    constexpr int n = numCells;
    constexpr int rows = numGates * numCells;

    const auto inputT = transposeWeights (fetch<std::vector<std::vector<float>>> (doc, "/state_dict/rec.weight_ih_l0"));
    requireSize (inputT.size() == 1 && inputT[0].size() == (size_t) rows, "rec.weight_ih_l0");

    const auto recurrent = fetch<std::vector<std::vector<float>>> (doc, "/state_dict/rec.weight_hh_l0");
    requireSize (recurrent.size() == (size_t) rows, "rec.weight_hh_l0");
    for (const auto& row : recurrent)
        requireSize (row.size() == (size_t) n, "rec.weight_hh_l0");
    const auto recurrentT = transposeWeights (recurrent);

    const auto biasIh = fetch<std::vector<float>> (doc, "/state_dict/rec.bias_ih_l0");
    const auto biasHh = fetch<std::vector<float>> (doc, "/state_dict/rec.bias_hh_l0");
    requireSize (biasIh.size() == (size_t) rows && biasHh.size() == (size_t) rows, "the gate biases");

    const auto dense = fetch<std::vector<std::vector<float>>> (doc, "/state_dict/lin.weight");
    requireSize (dense.size() == 1 && dense[0].size() == (size_t) n, "lin.weight");
    const auto denseB = fetch<std::vector<float>> (doc, "/state_dict/lin.bias");
    requireSize (denseB.size() == 1, "lin.bias");

    for (int gate = 0; gate < numGates; ++gate)
    {
        const auto base = storedBlockOfGate[gate] * n;
        for (int k = 0; k < n; ++k)
        {
            inputWeights[(size_t) gate][k] = inputT[0][(size_t) (base + k)];
            // An LSTM gate adds both of its stored biases, so one sum serves.
            gateBias[(size_t) gate][k] = biasHh[(size_t) (base + k)] + biasIh[(size_t) (base + k)];
            for (int j = 0; j < n; ++j)
                recurrentWeights[(size_t) gate][(size_t) j][k] = recurrentT[(size_t) j][(size_t) (base + k)];
        }
    }

    for (int k = 0; k < n; ++k)
        denseWeights[k] = dense[0][(size_t) k];
    denseBias = denseB[0];
}

void AmpModel::prepare (int delay)
{
    // At least one slot must exist, because view and shiftDelayedStates read history[0].
    const auto d = delay < 1 ? 1 : delay;
    historyWriteIndex = d - 1;
    cellHistory.resize ((size_t) d);
    hiddenHistory.resize ((size_t) d);
    reset();
}

void AmpModel::reset()
{
    for (auto& v : cellHistory)
        v = {};
    for (auto& v : hiddenHistory)
        v = {};
    hidden = {};
    cell = {};
    walkBackwards = false;
}

// Hands out the oldest state and frees the last slot. With a delay of 2, history {A, B} and
// writeIndex 1, target becomes A and history {B, B}, so slot 1 can take the new state. With a
// delay of 1 nothing moves.
void AmpModel::shiftDelayedStates (std::vector<CellVector>& history, CellVector& target, int writeIndex)
{
    target = history[0];
    for (int j = 0; j < writeIndex; ++j)
        history[(size_t) j] = history[(size_t) j + 1];
}

// The pointers lead into the history vectors, which prepare may reallocate, so a view is made for
// each process call and must not be kept.
AmpModelView AmpModel::view()
{
    return { inputVector,
             lastOutput,
             hidden.values,
             inputWeights[0].values,
             recurrentWeights[0][0].values,
             gateBias[0].values,
             gates[0].values,
             cell.values,
             cellHistory[0].values,
             hiddenHistory[0].values,
             historyWriteIndex,
             denseOutput,
             denseBias,
             denseWeights.values,
             &walkBackwards };
}

void AmpModel::processSse (AmpModel& m, const float* in, float* out, int n)
{
    runSteps<SseOps> (m.view(), in, out, n);
}

void AmpModel::processAvx2 (AmpModel& m, const float* in, float* out, int n)
{
    runAmpModelAvx2 (m.view(), in, out, n);
}

void AmpModel::processAvx512 (AmpModel& m, const float* in, float* out, int n)
{
    runAmpModelAvx512 (m.view(), in, out, n);
}

void AmpModel::process (const float* in, float* out, int n)
{
    if (n <= 0)
        return;

    // Flush denormals to zero while the network runs: a decaying state must not slow it down.
    const auto csr = _mm_getcsr();
    _mm_setcsr (csr | 0x8040);

    if (activePath == Path::avx512)
        processAvx512 (*this, in, out, n);
    else if (activePath == Path::avx2)
        processAvx2 (*this, in, out, n);
    else
        processSse (*this, in, out, n);

    // Gives the calling thread its own floating-point mode back.
    _mm_setcsr (csr);
}
