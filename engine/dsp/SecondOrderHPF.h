#pragma once

/** Second-order high-pass: bilinear transform of s^2 / (s^2 + s wc / Q + wc^2) with the
    cutoff pre-warped, run in transposed direct form II. Coefficients and state are kept in
    double precision: at a 15 Hz cutoff and high rates the poles sit so close to z = 1 that
    single-precision coefficients would move the cutoff noticeably.
*/
class SecondOrderHPF
{
public:
    void calcCoefs (float fc, float q, float fs);
    void processBlock (float* x, int n) noexcept;

    float processSample (float x) noexcept
    {
        const auto in = (double) x;
        const auto y = b[0] * in + z[1];
        z[1] = b[1] * in + z[2] - a[1] * y;
        z[2] = b[2] * in - a[2] * y;
        return (float) y;
    }

    void reset() noexcept { z[1] = z[2] = 0.0; }

    double b[3] { 1.0, 0.0, 0.0 };
    double a[3] { 1.0, 0.0, 0.0 };

private:
    double z[3] {};
};
