#pragma once

/** First-order section run in transposed direct form II. The high- and low-pass differ only in
    the numerator that the bilinear transform gives them, so they share this and set it.
*/
class FirstOrderFilter
{
public:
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

protected:
    /** With g = tan (wc / 2 fs) the pre-warped bilinear transform of a first-order section has the
        denominator (1 + g) + (g - 1) z^-1; the numerator n0 + n1 z^-1 is the caller's. */
    void setBilinear (double g, double n0, double n1) noexcept;

private:
    float z = 0.0f;
};
