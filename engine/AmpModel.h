#pragma once

#include "CpuFeatures.h"

#include <nlohmann/json.hpp>
#include <array>
#include <vector>

struct AmpModelView;

/** The amplifier network: one LSTM layer of 48 cells, a dense layer to one output and the
    input added back. Runs sample by sample; with a delay d > 1 each step reads the state
    computed d samples earlier, so a network made for 96 kHz can run at d * 96 kHz.

    Per-cell values are 48 floats, cell k at index k, i.e. 12 groups of 4 lanes; the storage
    is 64-byte aligned so that the groups also read as 6 groups of 8 or 3 groups of 16.
*/
class AmpModel
{
public:
    static constexpr int numCells = 48;

    struct alignas (64) CellVector
    {
        float values[numCells] {};

        float& operator[] (int k) noexcept { return values[k]; }
        const float& operator[] (int k) const noexcept { return values[k]; }
    };

    /** Gate order in memory (the trained weights store input, forget, candidate, output). */
    enum Gate
    {
        forgetGate = 0,
        inputGate = 1,
        outputGate = 2,
        candidateGate = 3,
        numGates = 4
    };

    /** Which vector code `process` uses; `automatic` picks the best the CPU offers. */
    using Path = VectorPath;

    AmpModel();

    void loadWeights (const nlohmann::json& doc);
    void prepare (int delay);
    void reset();
    void process (const float* in, float* out, int n);

    /** Chooses the vector code. A path the CPU cannot run falls back to the widest one below
        it that it can (AVX-512 to AVX2 to SSE); `getPath` tells which one was taken.
    */
    void setPath (Path path);
    Path getPath() const noexcept { return activePath; }

private:
    friend struct AmpModelProbe;

    static void shiftDelayedStates (std::vector<CellVector>& history, CellVector& target, int writeIndex);

    /** The kernels' raw view of the members below. */
    AmpModelView view();

    static void processSse (AmpModel& m, const float* in, float* out, int n);
    static void processAvx2 (AmpModel& m, const float* in, float* out, int n);
    static void processAvx512 (AmpModel& m, const float* in, float* out, int n);

    alignas (16) float inputVector[4] {};
    alignas (16) float lastOutput[4] {};
    CellVector hidden;
    std::array<CellVector, numGates> inputWeights {};
    std::array<std::array<CellVector, numCells>, numGates> recurrentWeights {};
    std::array<CellVector, numGates> gateBias {};
    std::array<CellVector, numGates> gates {};
    CellVector cell;
    std::vector<CellVector> cellHistory;
    std::vector<CellVector> hiddenHistory;
    int historyWriteIndex = 0;
    alignas (16) float denseOutput[4] {};
    float denseBias = 0.0f;
    CellVector denseWeights;

    Path activePath = Path::sse;

    // The recurrent weights are a little larger than a typical L1 data cache; walking them in
    // alternate directions on alternate samples keeps the most recently used part cached.
    bool walkBackwards = false;
};

std::vector<std::vector<float>> transposeWeights (const std::vector<std::vector<float>>& matrix);

float expApprox (float v);
float sigmoidApprox (float v);
float tanhApprox (float v);
