#pragma once

/** Second-order high-pass: bilinear transform of s^2 / (s^2 + s wc / Q + wc^2) with the
    cutoff pre-warped, run in transposed direct form II.
*/
class SecondOrderHPF
{
public:
    void calcCoefs (float fc, float q, float fs);
    void processBlock (float* x, int n) noexcept;

    float processSample (float x) noexcept
    {
        const auto y = b[0] * x + z[1];
        z[1] = b[1] * x + z[2] - a[1] * y;
        z[2] = b[2] * x - a[2] * y;
        return y;
    }

    void reset() noexcept { z[1] = z[2] = 0.0f; }

    float b[3] { 1.0f, 0.0f, 0.0f };
    float a[3] { 1.0f, 0.0f, 0.0f };

private:
    float z[3] {};
};
