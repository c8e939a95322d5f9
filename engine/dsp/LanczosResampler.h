#pragma once

#include <cstdint>
#include <vector>

/** Streaming sample-rate converter with a Lanczos kernel of order 4 (normalised per output
    sample, widened for anti-aliasing when the ratio is below 1). The tap weights come from a
    table of 512 fractional positions, interpolated linearly between neighbouring positions.

    `process` takes any number of input samples and writes the output samples that have
    become available: about n * ratio, varying by one from call to call. The kernel looks
    ahead a few input samples, so the first call after a reset yields a few samples less.
*/
class LanczosResampler
{
public:
    static constexpr int order = 4;

    LanczosResampler();

    /** ratio is output rate over input rate. */
    void prepare (double inputRate, double ratio);
    void reset() noexcept;

    /** Returns the number of samples written to out (room for n * ratio + 2 is enough). */
    int process (const float* in, float* out, int n) noexcept;

    double getRatio() const noexcept { return ratio; }

    /** Input samples the kernel needs beyond an output instant. */
    int getLookahead() const noexcept { return support; }

private:
    static constexpr int historySize = 4096;
    static constexpr int tableResolution = 1024;
    static constexpr int phaseBits = 9;
    static constexpr int numPhases = 1 << phaseBits;

    float kernel (double x) const noexcept;
    void buildPhases();

    double ratio = 1.0, step = 1.0, cutoff = 1.0;
    int support = order;
    int rowLength = 2 * order; // 2 * support rounded up to whole vectors of 4
    std::vector<float> table;
    std::vector<float> phases; // numPhases + 1 rows of 2 * support normalised tap weights, zero-padded
    std::vector<float> history; // mirrored: sample i at (i & mask) and (i & mask) + historySize
    int64_t inputCount = 0; // input samples received since reset
    int64_t stepWhole = 1; // 1 / ratio in 32.32 fixed point
    uint32_t stepFraction = 0;
    int64_t nextIndex = 0; // integer part of the next output instant, in input samples
    uint32_t nextFraction = 0; // its fractional part in units of 2^-32
};
