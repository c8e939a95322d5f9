/*
 * Copies the weights of a cabinet network from a JSON document into a CabModel, and runs blocks of
 * samples through the vector code picked for the CPU. Loading walks the document's layers with one
 * shared index: a dense step, then an activation step, and both move the index, so their calls
 * must follow the network's order. Processing works in place, and its path is fixed by `setPath`,
 * which the constructor calls first.
 */
#include "CabModel.h"

#include "CabModelKernel.h"
#include "simd/SseOps.h"

#include <algorithm>
#include <iostream>
#include <xmmintrin.h>

namespace
{
struct DenseTarget
{
    // The weight from input i to output j sits at i * outputs + j: with 16 outputs, input 1 to
    // output 3 is element 19. With one output this is simply element i.
    float* kernel; // inputs rows of `outputs` floats
    float* bias;
    int inputs, outputs;
};

// The last entry of a shape; -1 (a size nothing has) for an empty shape or one beyond the int
// range. Other kinds raise the JSON library's type errors, as before.
int lastShapeEntry (const nlohmann::json& shape)
{
    if (shape.is_array() && shape.empty())
        return -1;

    const auto& last = shape.back();

    if (last.is_number())
    {
        // Read as double so that the range can be tested before the cast, which is undefined for
        // values outside int. A shape of [null, null, 2] gives 2.
        const auto value = last.get<double>();
        return value >= -2147483648.0 && value <= 2147483647.0 ? (int) value : -1;
    }

    return last.get<int>();
}

struct Loader
{
    const nlohmann::json& layers;
    bool diagnostics;
    const std::vector<std::string>& skipTypes;
    // Entry of `layers` to read next; `checkCabActivation` advances it by reference between dense
    // steps.
    int index = 0;

    void say (const std::string& text) const
    {
        if (diagnostics)
            std::cout << text << "\n";
    }

    static int lastAsInt (const nlohmann::json& shape) { return lastShapeEntry (shape); }

    void loadDense (const DenseTarget& target)
    {
        if (index >= (int) layers.size())
        {
            say ("Too many layers!");
            return;
        }

        // A copy, so that missing members read as null and wrong kinds raise type errors.
        nlohmann::json l = layers[(size_t) index];
        const auto type = l["type"].get<std::string>();
        const auto dims = lastAsInt (l["shape"]);

        // A skipped entry uses up this call: the index moves on and the target keeps its values.
        // The notice is printed even without diagnostics.
        if (std::find (skipTypes.begin(), skipTypes.end(), type) != skipTypes.end())
        {
            std::cout << "Skipping loading weights for custom layer: " << type << "\n";
            ++index;
            return;
        }

        say ("Layer: " + type);
        say ("  Dims: " + std::to_string (dims));

        if (type != "dense" && type != "time-distributed-dense")
        {
            say ("Wrong layer type! Expected: Dense");
        }
        else if (dims != target.outputs)
        {
            say ("Wrong layer size! Expected: " + std::to_string (target.outputs));
        }
        else
        {
            auto& weights = l["weights"];
            const auto& kernel = weights[0];
            // Bounded by both the target and the document: a short matrix fills part of the
            // target, and surplus entries are ignored.
            for (int i = 0; i < target.inputs && i < (int) kernel.size(); ++i)
            {
                const auto& row = kernel[(size_t) i];
                for (int j = 0; j < target.outputs && j < (int) row.size(); ++j)
                    target.kernel[i * target.outputs + j] = row[(size_t) j].get<float>();
            }

            // Indexing past the end grows the array with nulls and may move its elements, so
            // `kernel` must not be used from here on. A null bias has size 0 and copies nothing.
            const auto& bias = weights[1];
            for (int j = 0; j < target.outputs && j < (int) bias.size(); ++j)
                target.bias[j] = bias[(size_t) j].get<float>();
        }

        // An entry that names its own activation stays current, so that `checkCabActivation` reads
        // it and then advances. Two dense entries with "tanh" take the index 0, 0, 1, 1, 2; with
        // separate activation entries it goes 0, 1, 2, 3, 4. Rejected layers advance by the same
        // rule, which keeps later layers in step.
        if (! l.is_object() || ! l.contains ("activation") || l["activation"] == "")
            ++index;
    }
};
}

void fastTanh (float* out, const float* in)
{
    // Unaligned access, so the caller's buffers need no alignment; each group of four is read
    // before it is written, so `out` may equal `in`.
    for (int k = 0; k < CabModel::numUnits; k += 4)
        _mm_storeu_ps (out + k, CabKernel<SseOps>::tanh (_mm_loadu_ps (in + k)));
}

float fastTanh (float x)
{
    return _mm_cvtss_f32 (CabKernel<SseOps>::tanh (_mm_set1_ps (x)));
}

void checkCabActivation (int& layerIndex, const nlohmann::json& layers, bool diagnostics)
{
    const auto say = [diagnostics] (const std::string& text)
    {
        if (diagnostics)
            std::cout << text << "\n";
    };

    if (layerIndex >= (int) layers.size())
    {
        say ("Too many layers!");
        return;
    }

    nlohmann::json l = layers[(size_t) layerIndex];
    const auto dims = lastShapeEntry (l["shape"]);

    if (l.is_object() && l.contains ("activation"))
    {
        const auto a = l["activation"].get<std::string>();
        if (! a.empty())
        {
            say ("  activation: " + a);
            if (dims != CabModel::numUnits)
                say ("Wrong layer size! Expected: " + std::to_string (CabModel::numUnits));
            else if (a != "tanh")
                say ("Wrong layer type! Expected: tanh");
        }
        // Advances even when the check above reported a mismatch, whereas an entry without an
        // activation is left for the next dense step.
        ++layerIndex;
    }
    else
    {
        say ("No activation layer expected!");
    }
}

void loadCabModel (CabModel& model, const nlohmann::json& doc, bool diagnostics, const std::vector<std::string>& skipTypes)
{
    const auto member = [&doc] (const char* name) -> nlohmann::json
    {
        // Tested first because indexing a const object with an absent key is undefined in the JSON
        // library.
        return doc.is_object() && doc.contains (name) ? doc[name] : nlohmann::json();
    };

    const auto shape = member ("in_shape");
    const auto layers = member ("layers");
    if (! shape.is_array() || ! layers.is_array())
        return;

    const auto n = lastShapeEntry (shape);
    if (diagnostics)
        std::cout << "# dimensions: " << n << "\n";

    if (n != CabModel::numInputs)
    {
        if (diagnostics)
            std::cout << "Incorrect input size!\n";
        return;
    }

    Loader loader { layers, diagnostics, skipTypes };
    constexpr int units = CabModel::numUnits;

    loader.loadDense ({ &model.layer1Kernel[0][0], model.layer1Bias, CabModel::numInputs, units });
    checkCabActivation (loader.index, layers, diagnostics);
    loader.loadDense ({ &model.layer2Kernel[0][0], model.layer2Bias, units, units });
    checkCabActivation (loader.index, layers, diagnostics);

    // The last layer is 16 -> 1: its kernel is a column, stored here as 16 weights.
    loader.loadDense ({ model.layer3Weights, &model.layer3Bias, units, 1 });
}

CabModel::CabModel()
{
    setPath (Path::automatic);
}

void CabModel::setPath (Path path)
{
    activePath = CpuFeatures::runnable (path);
}

void CabModel::process (float* x, int n)
{
    if (n <= 0)
        return;

    if (activePath == Path::avx512)
        processAvx512 (*this, x, n);
    else if (activePath == Path::avx2)
        processAvx2 (*this, x, n);
    else
        processSse (*this, x, n);
}

float CabModel::processSample (float x)
{
    process (&x, 1);
    return x;
}

void CabModel::processSse (CabModel& c, float* x, int n)
{
    run<SseOps> (c, x, n);
}
