/*
 * Derives normalised biquad coefficients and filters blocks in place; new coefficients leave the
 * filter state as it is.
 */
#include "SecondOrderHPF.h"

#include <cmath>

void SecondOrderHPF::calcCoefs (float fc, float q, float fs)
{
    const auto wc = 2.0 * M_PI * (double) fc;
    const auto K = wc / std::tan (wc / (2.0 * (double) fs)); // pre-warped so that wc maps to fc
    const auto KK = K * K;
    const auto kq = K * wc / (double) q;
    const auto ww = wc * wc;
    const auto a0 = KK + kq + ww;

    b[0] = (KK / a0);
    b[1] = (-2.0 * KK / a0);
    b[2] = (KK / a0);
    // The division by a0 makes this 1, which is why processSample() never reads it.
    a[0] = 1.0;
    a[1] = ((2.0 * ww - 2.0 * KK) / a0);
    a[2] = ((KK - kq + ww) / a0);
}

void SecondOrderHPF::processBlock (float* x, int n) noexcept
{
    for (int i = 0; i < n; ++i)
        x[i] = processSample (x[i]);
}
