#pragma once

#include <cfloat>
#include <limits>

namespace bad_samples
{
struct BadSamples
{
    const char* name;
    float value;
    int count; // how many in a row
};

// What a broken driver, a damaged file or a faulty plug-in upstream can hand over.
inline const BadSamples cases[] = {
    { "one NaN", std::numeric_limits<float>::quiet_NaN(), 1 },
    { "one +inf", std::numeric_limits<float>::infinity(), 1 },
    { "one -inf", -std::numeric_limits<float>::infinity(), 1 },
    { "64 x 1e30", 1.0e30f, 64 },
    { "8 x FLT_MAX", FLT_MAX, 8 },
    { "8 x -FLT_MAX", -FLT_MAX, 8 },
};
} // namespace bad_samples
