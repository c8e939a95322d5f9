#pragma once

/** First-order high-pass, bilinear transform of s / (s + wc) with the cutoff pre-warped. */
class FirstOrderHPF
{
public:
    void calcCoefs (float fc, float fs);
    void processBlock (float* x, int n) noexcept;

    float processSample (float x) noexcept
    {
        const auto y = b[0] * x + z;
        z = b[1] * x - a[1] * y;
        return y;
    }

    void reset() noexcept { z = 0.0f; }

    float b[2] { 1.0f, 0.0f };
    float a[2] { 1.0f, 0.0f };

private:
    float z = 0.0f;
};
