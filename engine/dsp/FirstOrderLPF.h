#pragma once

#include "FirstOrderFilter.h"

/** First-order low-pass, bilinear transform of wc / (s + wc) with the cutoff pre-warped. */
class FirstOrderLPF : public FirstOrderFilter
{
public:
    void calcCoefs (float fc, float fs);
};
