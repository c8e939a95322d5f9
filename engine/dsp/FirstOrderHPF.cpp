#include "FirstOrderHPF.h"

#include <cmath>

void FirstOrderHPF::calcCoefs (float fc, float fs)
{
    // With g = tan (wc / 2 fs) the bilinear transform of s / (s + wc) is (1 - z^-1) / ((1 + g) + (g - 1) z^-1).
    const auto g = std::tan (M_PI * (double) fc / (double) fs);
    const auto a0 = 1.0 + g;

    b[0] = (float) (1.0 / a0);
    b[1] = (float) (-1.0 / a0);
    a[0] = 1.0f;
    a[1] = (float) ((g - 1.0) / a0);
}

void FirstOrderHPF::processBlock (float* x, int n) noexcept
{
    for (int i = 0; i < n; ++i)
        x[i] = processSample (x[i]);
}
