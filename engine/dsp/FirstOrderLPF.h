#pragma once

/** First-order low-pass, bilinear transform of wc / (s + wc) with the cutoff pre-warped. */
class FirstOrderLPF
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
