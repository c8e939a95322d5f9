#pragma once

#include "FirstOrderFilter.h"

/** First-order high-pass, bilinear transform of s / (s + wc) with the cutoff pre-warped. */
class FirstOrderHPF : public FirstOrderFilter
{
public:
    void calcCoefs (float fc, float fs);
};
