/*
 * Designs a low-pass with DC gain 2g / 2g = 1.
 */
#include "FirstOrderLPF.h"

#include <cmath>

void FirstOrderLPF::calcCoefs (float fc, float fs)
{
    const auto g = std::tan (M_PI * (double) fc / (double) fs);
    setBilinear (g, g, g);
}
