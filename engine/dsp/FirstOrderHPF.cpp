/*
 * Designs a high-pass whose opposite numerator terms cancel at DC.
 */
#include "FirstOrderHPF.h"

#include <cmath>

void FirstOrderHPF::calcCoefs (float fc, float fs)
{
    const auto g = std::tan (M_PI * (double) fc / (double) fs);
    setBilinear (g, 1.0, -1.0);
}
