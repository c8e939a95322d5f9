#include "CabModel.h"

#include <algorithm>
#include <iostream>
#include <xmmintrin.h>

namespace
{
inline __m128 fastTanh4 (__m128 x) noexcept
{
    const auto v = _mm_min_ps (_mm_max_ps (x, _mm_set1_ps (-5.7f)), _mm_set1_ps (5.7f));
    const auto m = _mm_mul_ps (v, v);

    // v * (2027025 + m * (270270 + m * (6930 + 36 m))) / (2027025 + m * (945945 + m * (51975 + m * (630 + m))))
    auto num = _mm_add_ps (_mm_set1_ps (6930.0f), _mm_mul_ps (m, _mm_set1_ps (36.0f)));
    num = _mm_add_ps (_mm_set1_ps (270270.0f), _mm_mul_ps (m, num));
    num = _mm_add_ps (_mm_set1_ps (2027025.0f), _mm_mul_ps (m, num));
    num = _mm_mul_ps (v, num);

    auto den = _mm_add_ps (_mm_set1_ps (630.0f), m);
    den = _mm_add_ps (_mm_set1_ps (51975.0f), _mm_mul_ps (m, den));
    den = _mm_add_ps (_mm_set1_ps (945945.0f), _mm_mul_ps (m, den));
    den = _mm_add_ps (_mm_set1_ps (2027025.0f), _mm_mul_ps (m, den));

    return _mm_div_ps (num, den);
}

struct DenseTarget
{
    float* kernel; // inputs rows of `outputs` floats
    float* bias;
    int inputs, outputs;
};

struct Loader
{
    const nlohmann::json& layers;
    bool diagnostics;
    const std::vector<std::string>& skipTypes;
    int index = 0;

    void say (const std::string& text) const
    {
        if (diagnostics)
            std::cout << text << "\n";
    }

    static int lastAsInt (const nlohmann::json& shape) { return shape.back().get<int>(); }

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
            for (int i = 0; i < target.inputs && i < (int) kernel.size(); ++i)
            {
                const auto& row = kernel[(size_t) i];
                for (int j = 0; j < target.outputs && j < (int) row.size(); ++j)
                    target.kernel[i * target.outputs + j] = row[(size_t) j].get<float>();
            }

            const auto& bias = weights[1];
            for (int j = 0; j < target.outputs && j < (int) bias.size(); ++j)
                target.bias[j] = bias[(size_t) j].get<float>();
        }

        if (! l.is_object() || ! l.contains ("activation") || l["activation"] == "")
            ++index;
    }
};
}

void fastTanh (float* out, const float* in)
{
    for (int k = 0; k < CabModel::numUnits; k += 4)
        _mm_storeu_ps (out + k, fastTanh4 (_mm_loadu_ps (in + k)));
}

float fastTanh (float x)
{
    return _mm_cvtss_f32 (fastTanh4 (_mm_set1_ps (x)));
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
    const auto dims = l["shape"].back().get<int>();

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
        return doc.is_object() && doc.contains (name) ? doc[name] : nlohmann::json();
    };

    const auto shape = member ("in_shape");
    const auto layers = member ("layers");
    if (! shape.is_array() || ! layers.is_array())
        return;

    const auto n = shape.back().get<int>();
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

float CabModel::processSample (float x)
{
    constexpr int units = numUnits;
    const auto y = state;

    inputVector[0] = x;
    inputVector[1] = y;
    inputVector[2] = 0.0f;
    inputVector[3] = 0.0f;

    const auto vx = _mm_set1_ps (x);
    const auto vy = _mm_set1_ps (y);
    for (int g = 0; g < units; g += 4)
    {
        auto acc = _mm_load_ps (layer1Bias + g);
        acc = _mm_add_ps (acc, _mm_mul_ps (_mm_load_ps (layer1Kernel[0] + g), vx));
        acc = _mm_add_ps (acc, _mm_mul_ps (_mm_load_ps (layer1Kernel[1] + g), vy));
        _mm_store_ps (layer1Outputs + g, acc);
        _mm_store_ps (tanh1Outputs + g, fastTanh4 (acc));
    }

    // Two partial sums per group halve the length of the dependency chain through layer 2;
    // the integrator makes every sample wait for the previous one, so latency is what counts.
    __m128 even[4], odd[4];
    for (int g = 0; g < 4; ++g)
    {
        even[g] = _mm_load_ps (layer2Bias + 4 * g);
        odd[g] = _mm_setzero_ps();
    }
    for (int i = 0; i < units; i += 2)
    {
        const auto h0 = _mm_set1_ps (tanh1Outputs[i]);
        const auto h1 = _mm_set1_ps (tanh1Outputs[i + 1]);
        for (int g = 0; g < 4; ++g)
        {
            even[g] = _mm_add_ps (even[g], _mm_mul_ps (_mm_load_ps (layer2Kernel[i] + 4 * g), h0));
            odd[g] = _mm_add_ps (odd[g], _mm_mul_ps (_mm_load_ps (layer2Kernel[i + 1] + 4 * g), h1));
        }
    }

    __m128 acc2[4];
    for (int g = 0; g < 4; ++g)
        acc2[g] = _mm_add_ps (even[g], odd[g]);

    __m128 t2[4];
    for (int g = 0; g < 4; ++g)
    {
        _mm_store_ps (layer2Outputs + 4 * g, acc2[g]);
        t2[g] = fastTanh4 (acc2[g]);
        _mm_store_ps (tanh2Outputs + 4 * g, t2[g]);
    }
    const auto acc3 = _mm_add_ps (_mm_add_ps (_mm_mul_ps (t2[0], _mm_load_ps (layer3Weights)), _mm_mul_ps (t2[1], _mm_load_ps (layer3Weights + 4))),
                                  _mm_add_ps (_mm_mul_ps (t2[2], _mm_load_ps (layer3Weights + 8)), _mm_mul_ps (t2[3], _mm_load_ps (layer3Weights + 12))));

    // Horizontal sum of the four lanes.
    auto sum = _mm_add_ps (acc3, _mm_movehl_ps (acc3, acc3));
    sum = _mm_add_ss (sum, _mm_shuffle_ps (sum, sum, 0x55));
    const auto o = _mm_cvtss_f32 (sum) + layer3Bias;

    _mm_store_ps (lastOutput, _mm_set1_ps (o));
    _mm_store_ps (layer3Output, _mm_set1_ps (o));

    state = y + o * step;
    return x + (state - x) * mix;
}
