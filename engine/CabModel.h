#pragma once

#include "CpuFeatures.h"

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

/** The dense cabinet network (2 -> 16 tanh -> 16 tanh -> 1) run as the rate of change of an
    integrator; the output blends the integrator with the input by `mix`.

    The 16-value arrays are 64-byte aligned so that they also read as two groups of 8 or as one
    of 16.
*/
class CabModel
{
public:
    static constexpr int numInputs = 2;
    static constexpr int numUnits = 16;

    /** Which vector code `processSample` uses; `automatic` picks the best the CPU offers. */
    using Path = VectorPath;

    CabModel();

    float processSample (float x);

    /** Chooses the vector code. A path the CPU cannot run falls back to the widest one below
        it that it can (AVX-512 to AVX2 to SSE); `getPath` tells which one was taken.
    */
    void setPath (Path path);
    Path getPath() const noexcept { return activePath; }

    alignas (16) float inputVector[4] {};
    alignas (16) float lastOutput[4] {};
    alignas (64) float layer1Outputs[numUnits] {};
    alignas (64) float layer1Bias[numUnits] {};
    alignas (64) float layer1Kernel[numInputs][numUnits] {};
    alignas (64) float tanh1Outputs[numUnits] {};
    alignas (64) float layer2Outputs[numUnits] {};
    alignas (64) float layer2Bias[numUnits] {};
    alignas (64) float layer2Kernel[numUnits][numUnits] {};
    alignas (64) float tanh2Outputs[numUnits] {};
    alignas (16) float layer3Output[4] {};
    float layer3Bias = 0.0f;
    alignas (64) float layer3Weights[numUnits] {};

    float step = 1.0f;
    float state = 0.0f;
    float mix = 1.0f;

private:
    float processSampleSse (float x);

    Path activePath = Path::sse;
};

/** The AVX2 and FMA form of `CabModel::processSample`; call it only when the CPU has both. */
float processCabSampleAvx2 (CabModel& model, float x);

/** The AVX-512 form of `CabModel::processSample`; call it only when the CPU and the operating
    system support it.
*/
float processCabSampleAvx512 (CabModel& model, float x);

/** Fills the three dense layers from a cabinet document ("in_shape", "layers"). Structural
    problems leave the affected layer at zero; with `diagnostics` they are written to stdout.
*/
void loadCabModel (CabModel& model,
                   const nlohmann::json& doc,
                   bool diagnostics = false,
                   const std::vector<std::string>& skipTypes = {});

/** The loader's step for a tanh layer: checks the document layer at `layerIndex` and advances it. */
void checkCabActivation (int& layerIndex, const nlohmann::json& layers, bool diagnostics);

/** Rational tanh approximation on 16 values. */
void fastTanh (float* out, const float* in);
float fastTanh (float x);
