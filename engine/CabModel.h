#pragma once

#include "CpuFeatures.h"

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

class CabModel;

/** Fills the three dense layers from a cabinet document ("in_shape", "layers"). Structural
    problems leave the affected layer at zero; with `diagnostics` they are written to stdout.
*/
void loadCabModel (CabModel& model,
                   const nlohmann::json& doc,
                   bool diagnostics = false,
                   const std::vector<std::string>& skipTypes = {});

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

    /** Which vector code `process` uses; `automatic` picks the best the CPU offers. */
    using Path = VectorPath;

    CabModel();

    /** Replaces the n samples of x by the output; the vector code is chosen once for the block. */
    void process (float* x, int n);

    /** One sample through the same step as process. */
    float processSample (float x);

    /** Chooses the vector code. A path the CPU cannot run falls back to the widest one below
        it that it can (AVX-512 to AVX2 to SSE); `getPath` tells which one was taken.
    */
    void setPath (Path path);
    Path getPath() const noexcept { return activePath; }

private:
    friend struct CabModelProbe;
    friend void loadCabModel (CabModel&, const nlohmann::json&, bool, const std::vector<std::string>&);

    // The step loop, in CabModelKernel.h; each instruction set's source instantiates it with
    // its own table of vector operations.
    template <typename Ops>
    static void run (CabModel& c, float* x, int n) noexcept;

    static void processSse (CabModel& c, float* x, int n);
    static void processAvx2 (CabModel& c, float* x, int n);
    static void processAvx512 (CabModel& c, float* x, int n);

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

public:
    // Set by the engine: the integrator's step per sample at the running rate, its value, and
    // the output's share of it.
    float step = 1.0f;
    float state = 0.0f;
    float mix = 1.0f;

private:
    Path activePath = Path::sse;
};

/** The loader's step for a tanh layer: checks the document layer at `layerIndex` and advances it. */
void checkCabActivation (int& layerIndex, const nlohmann::json& layers, bool diagnostics);

/** Rational tanh approximation on 16 values. */
void fastTanh (float* out, const float* in);
float fastTanh (float x);
