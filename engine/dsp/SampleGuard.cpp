#include "SampleGuard.h"

#include <cmath>

bool SampleGuard::isClean (const float* x, int n) noexcept
{
    // A NaN fails the comparison, an infinity exceeds the limit; no branch in the loop.
    bool clean = true;

    for (int i = 0; i < n; ++i)
        clean &= std::abs (x[i]) <= limit;

    return clean;
}

bool SampleGuard::clean (float* x, int n) noexcept
{
    if (isClean (x, n))
        return false;

    for (int i = 0; i < n; ++i)
        if (! (std::abs (x[i]) <= limit))
            x[i] = 0.0f;

    return true;
}
