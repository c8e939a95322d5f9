#include "CabModel.h"

#include <algorithm>
#include <iostream>
#include <xmmintrin.h>

namespace
{
inline __m128 fastTanh4 (__m128 x) noexcept
{
    // v * (2027025 + m * (270270 + m * (6930 + 36 m))) / (2027025 + m * (945945 + m * (51975 + m * (630 + m)))),
    // v = x clamped to +-5.7, m = v^2. Both polynomials are split in powers of m^2 so that their
    // terms are formed side by side; the chain from x to the quotient is what every sample waits on.
    const auto limit = _mm_set1_ps (5.7f);
    const auto v = _mm_min_ps (_mm_max_ps (x, _mm_set1_ps (-5.7f)), limit);
    // x^2 capped at 5.7^2 rounds exactly like the square of the clamped value, one step earlier.
    const auto m = _mm_min_ps (_mm_mul_ps (x, x), _mm_mul_ps (limit, limit));
    const auto m2 = _mm_mul_ps (m, m);

    const auto numLow = _mm_add_ps (_mm_set1_ps (2027025.0f), _mm_mul_ps (m, _mm_set1_ps (270270.0f)));
    const auto numHigh = _mm_add_ps (_mm_set1_ps (6930.0f), _mm_mul_ps (m, _mm_set1_ps (36.0f)));
    const auto num = _mm_add_ps (_mm_mul_ps (v, numLow), _mm_mul_ps (_mm_mul_ps (v, m2), numHigh));

    const auto denLow = _mm_add_ps (_mm_set1_ps (2027025.0f), _mm_mul_ps (m, _mm_set1_ps (945945.0f)));
    const auto denHigh = _mm_add_ps (_mm_set1_ps (51975.0f), _mm_mul_ps (m, _mm_set1_ps (630.0f)));
    const auto den = _mm_add_ps (_mm_add_ps (denLow, _mm_mul_ps (m2, m2)), _mm_mul_ps (m2, denHigh));

    return _mm_div_ps (num, den);
}

template <int lane>
inline __m128 broadcastLane (__m128 v) noexcept
{
    return _mm_shuffle_ps (v, v, _MM_SHUFFLE (lane, lane, lane, lane));
}

// Adds the products of kernel rows `first`, `first` + 1, ... of one input group to the two
// partial sums of every output group.
template <int first>
inline void addGroupProducts (const float (&kernel)[CabModel::numUnits][CabModel::numUnits], __m128 h, __m128 (&even)[4], __m128 (&odd)[4]) noexcept
{
    const auto h0 = broadcastLane<0> (h), h1 = broadcastLane<1> (h), h2 = broadcastLane<2> (h), h3 = broadcastLane<3> (h);
    for (int g = 0; g < 4; ++g)
    {
        const auto a = _mm_add_ps (_mm_mul_ps (_mm_load_ps (kernel[first] + 4 * g), h0), _mm_mul_ps (_mm_load_ps (kernel[first + 1] + 4 * g), h1));
        const auto b = _mm_add_ps (_mm_mul_ps (_mm_load_ps (kernel[first + 2] + 4 * g), h2), _mm_mul_ps (_mm_load_ps (kernel[first + 3] + 4 * g), h3));
        even[g] = _mm_add_ps (even[g], a);
        odd[g] = _mm_add_ps (odd[g], b);
    }
}

struct DenseTarget
{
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

float CabModel::processSample (float x)
{
    if (activePath == Path::avx512)
        return processCabSampleAvx512 (*this, x);
    return activePath == Path::avx2 ? processCabSampleAvx2 (*this, x) : processSampleSse (x);
}

float CabModel::processSampleSse (float x)
{
    const auto y = state;
    const auto vx = _mm_set1_ps (x);
    const auto vy = _mm_set1_ps (y);
    _mm_store_ps (inputVector, _mm_unpacklo_ps (_mm_set_ss (x), _mm_set_ss (y)));

    __m128 h1[4];
    for (int g = 0; g < 4; ++g)
    {
        // The x term is known before y, so y's product is the only one left on the chain.
        const auto fromX = _mm_add_ps (_mm_load_ps (layer1Bias + 4 * g), _mm_mul_ps (_mm_load_ps (layer1Kernel[0] + 4 * g), vx));
        const auto acc = _mm_add_ps (fromX, _mm_mul_ps (_mm_load_ps (layer1Kernel[1] + 4 * g), vy));
        _mm_store_ps (layer1Outputs + 4 * g, acc);
        h1[g] = fastTanh4 (acc);
        _mm_store_ps (tanh1Outputs + 4 * g, h1[g]);
    }

    // Products are summed in pairs into two sums per output group, so no add waits on a long chain.
    __m128 even[4], odd[4];
    for (int g = 0; g < 4; ++g)
    {
        even[g] = _mm_load_ps (layer2Bias + 4 * g);
        odd[g] = _mm_setzero_ps();
    }
    addGroupProducts<0> (layer2Kernel, h1[0], even, odd);
    addGroupProducts<4> (layer2Kernel, h1[1], even, odd);
    addGroupProducts<8> (layer2Kernel, h1[2], even, odd);
    addGroupProducts<12> (layer2Kernel, h1[3], even, odd);

    __m128 h2[4];
    for (int g = 0; g < 4; ++g)
    {
        const auto acc = _mm_add_ps (even[g], odd[g]);
        _mm_store_ps (layer2Outputs + 4 * g, acc);
        h2[g] = fastTanh4 (acc);
        _mm_store_ps (tanh2Outputs + 4 * g, h2[g]);
    }

    const auto w0 = _mm_load_ps (layer3Weights), w1 = _mm_load_ps (layer3Weights + 4);
    const auto w2 = _mm_load_ps (layer3Weights + 8), w3 = _mm_load_ps (layer3Weights + 12);
    const auto bias3 = _mm_set_ss (layer3Bias);
    const auto hsum = [] (__m128 v)
    {
        const auto s = _mm_add_ps (v, _mm_movehl_ps (v, v));
        return _mm_add_ss (s, broadcastLane<1> (s));
    };

    // The integrator takes the step folded into the weights and the bias into its old value, so
    // that the sum of the products reaches the new state in one add.
    const auto r = _mm_set1_ps (step);
    const auto scaled = _mm_add_ps (_mm_add_ps (_mm_mul_ps (h2[0], _mm_mul_ps (w0, r)), _mm_mul_ps (h2[1], _mm_mul_ps (w1, r))),
                                    _mm_add_ps (_mm_mul_ps (h2[2], _mm_mul_ps (w2, r)), _mm_mul_ps (h2[3], _mm_mul_ps (w3, r))));
    const auto start = _mm_add_ss (_mm_set_ss (y), _mm_mul_ss (bias3, r));
    state = _mm_cvtss_f32 (_mm_add_ss (start, hsum (scaled)));

    // The network output itself, off the chain, for the members that show it.
    const auto sum3 = _mm_add_ps (_mm_add_ps (_mm_mul_ps (h2[0], w0), _mm_mul_ps (h2[1], w1)),
                                  _mm_add_ps (_mm_mul_ps (h2[2], w2), _mm_mul_ps (h2[3], w3)));
    const auto o = broadcastLane<0> (_mm_add_ss (hsum (sum3), bias3));
    _mm_store_ps (lastOutput, o);
    _mm_store_ps (layer3Output, o);

    return x + (state - x) * mix;
}
