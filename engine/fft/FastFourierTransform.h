#pragma once

#include <cstdint>
#include <vector>

/** Power-of-two Fourier transforms in single precision, unnormalised in both directions:
    complex to complex of size n, and real of size n (n reals to the n / 2 + 1 non-negative
    frequencies and back). All transforms work in place; the real forward transform needs
    room for n + 2 floats. Tables are made at construction; the transforms allocate nothing
    and may run on several threads at once.
*/
class FastFourierTransform
{
public:
    explicit FastFourierTransform (int order);

    int getSize() const noexcept { return size; }

    /** data: n interleaved complex values; forward uses e^(-2 pi i jk / n). */
    void complexTransform (float* data, bool inverse) const noexcept;

    /** n reals in, bins 0 .. n / 2 out as interleaved complex values (n + 2 floats). */
    void realForward (float* data) const noexcept;

    /** Bins 0 .. n / 2 in (the imaginary parts of bins 0 and n / 2 are ignored), n reals out. */
    void realInverse (float* data) const noexcept;

private:
    void complexCore (float* data, int m, bool inverse) const noexcept;

    int order = 0, size = 1;
    std::vector<float> twiddles; // e^(-2 pi i k / n), k < n / 2, interleaved
    std::vector<float> stageTwiddles; // per stage length from 8: (wr0, wr0, wr1, wr1, -wi0, wi0, -wi1, wi1) per two butterflies
    std::vector<int> stageOffsets;
    std::vector<uint32_t> swapsFull, swapsHalf; // bit-reversal pairs for n and for n / 2
};
