/*
 * Divides a first-order section's coefficients by 1 + g, giving the a[0] of 1 that processSample
 * relies on, and filters blocks in place.
 */
#include "FirstOrderFilter.h"

void FirstOrderFilter::setBilinear (double g, double n0, double n1) noexcept
{
    const auto a0 = 1.0 + g;

    b[0] = (float) (n0 / a0);
    b[1] = (float) (n1 / a0);
    a[0] = 1.0f;
    a[1] = (float) ((g - 1.0) / a0);
}

void FirstOrderFilter::processBlock (float* x, int n) noexcept
{
    for (int i = 0; i < n; ++i)
        x[i] = processSample (x[i]);
}
