/*
 * Supplies a scalar LSTM to compare the vector code with, and a generator of random weight
 * documents that both can load. The constructor flattens the JSON matrices into plain arrays and
 * clears the state; each step then takes one sample and carries h and c to the next. Samples must
 * therefore arrive in order, with a reset between separate runs.
 */
#pragma once

// A plain LSTM step on the document's own layout (PyTorch order input, forget, candidate,
// output; weight_hh as stored, rows = gate outputs), written as straight loops. Used to check
// the vector code's layout and as the speed reference in the benchmarks.

#include <nlohmann/json.hpp>
#include <cmath>
#include <vector>

// The activations are template parameters, so the same loops can run on the fast approximations,
// which leaves only arithmetic differences to the model, or on the library functions.
template <typename Sigmoid, typename Tanh>
struct ReferenceLstm
{
    static constexpr int cells = 48;

    explicit ReferenceLstm (const nlohmann::json& doc, Sigmoid s = {}, Tanh t = {})
        : sigmoid (s)
        , tanh (t)
    {
        const auto& sd = doc.at ("state_dict");
        // The network has one input, so each of the 192 rows holds a single weight.
        for (const auto& row : sd.at ("rec.weight_ih_l0"))
            wih.push_back (row.at (0).get<float>());
        for (const auto& row : sd.at ("rec.weight_hh_l0"))
            for (const auto& v : row)
                whh.push_back (v.get<float>());
        const auto bih = sd.at ("rec.bias_ih_l0").get<std::vector<float>>();
        const auto bhh = sd.at ("rec.bias_hh_l0").get<std::vector<float>>();
        // The two stored biases only ever occur as a sum, so they are merged once here.
        for (size_t r = 0; r < bih.size(); ++r)
            bias.push_back (bih[r] + bhh[r]);
        lw = sd.at ("lin.weight").at (0).get<std::vector<float>>();
        lb = sd.at ("lin.bias").at (0).get<float>();
        reset();
    }

    void reset()
    {
        h.assign (cells, 0.0f);
        c.assign (cells, 0.0f);
    }

    float step (float x)
    {
        // All 192 sums are finished before h is touched, because every row reads the h of the
        // previous sample.
        float z[4 * cells];
        for (int r = 0; r < 4 * cells; ++r)
        {
            float s = wih[(size_t) r] * x + bias[(size_t) r];
            for (int j = 0; j < cells; ++j)
                s += whh[(size_t) (r * cells + j)] * h[(size_t) j];
            z[r] = s;
        }

        for (int k = 0; k < cells; ++k)
        {
            const auto i = sigmoid (z[k]);
            const auto f = sigmoid (z[cells + k]);
            const auto g = tanh (z[2 * cells + k]);
            const auto o = sigmoid (z[3 * cells + k]);
            // The right-hand side needs the old cell value, and the next line needs the new one.
            c[(size_t) k] = g * i + f * c[(size_t) k];
            h[(size_t) k] = tanh (c[(size_t) k]) * o;
        }

        float y = lb;
        for (int k = 0; k < cells; ++k)
            y += lw[(size_t) k] * h[(size_t) k];
        // The network's result is added to the input, so all-zero weights pass x through
        // unchanged.
        return y + x;
    }

    Sigmoid sigmoid;
    Tanh tanh;
    std::vector<float> wih, whh, bias, lw, h, c;
    float lb = 0.0f;
};

struct ExactSigmoid
{
    float operator() (float v) const { return 1.0f / (1.0f + std::exp (-v)); }
};

struct ExactTanh
{
    float operator() (float v) const { return std::tanh (v); }
};

/** A document of the amplifier's shapes with reproducible pseudo-random values. */
inline nlohmann::json makeRandomAmpDocument (unsigned seed, float weightScale = 0.3f, float biasScale = 0.3f)
{
    // Values depend on the seed and the order of the draws; moving a call to next changes the
    // numbers that follow.
    auto next = [state = seed * 2654435761u + 12345u]() mutable
    {
        state = state * 1664525u + 1013904223u;
        // Keeps the upper 24 bits, which a float holds exactly: 0 maps to -1 and 0xffffff to just
        // below 1.
        return (float) ((state >> 8) & 0xffffff) / (float) 0x800000 - 1.0f; // [-1, 1)
    };

    nlohmann::json ih = nlohmann::json::array(), hh = nlohmann::json::array(), bih, bhh, lw = nlohmann::json::array();
    for (int r = 0; r < 192; ++r)
    {
        ih.push_back ({ next() * 2.0f * weightScale });
        nlohmann::json row = nlohmann::json::array();
        for (int j = 0; j < 48; ++j)
            row.push_back (next() * weightScale);
        hh.push_back (row);
        bih.push_back (next() * biasScale);
        // With biasScale 0 the draws still happen, so a seed keeps its weights with or without
        // biases.
        bhh.push_back (next() * biasScale);
    }
    nlohmann::json lrow = nlohmann::json::array();
    for (int k = 0; k < 48; ++k)
        lrow.push_back (next() * 0.5f);
    lw.push_back (lrow);

    // lin.bias has its own fixed scale, so biasScale 0 does not clear it.
    return { { "model_data", { { "hidden_size", 48 } } },
             { "state_dict",
               { { "rec.weight_ih_l0", ih },
                 { "rec.weight_hh_l0", hh },
                 { "rec.bias_ih_l0", bih },
                 { "rec.bias_hh_l0", bhh },
                 { "lin.weight", lw },
                 { "lin.bias", { next() * 0.1f } } } } };
}
