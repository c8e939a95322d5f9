#include "FirstOrderLPF.h"

#include <cmath>

void FirstOrderLPF::calcCoefs (float fc, float fs)
{
    // With g = tan (wc / 2 fs) the bilinear transform of wc / (s + wc) is g (1 + z^-1) / ((1 + g) + (g - 1) z^-1).
    const auto g = std::tan (M_PI * (double) fc / (double) fs);
    const auto a0 = 1.0 + g;

    b[0] = (float) (g / a0);
    b[1] = (float) (g / a0);
    a[0] = 1.0f;
    a[1] = (float) ((g - 1.0) / a0);
}

void FirstOrderLPF::processBlock (float* x, int n) noexcept
{
    for (int i = 0; i < n; ++i)
        x[i] = processSample (x[i]);
}
