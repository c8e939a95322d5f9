#pragma once

#include <cstdint>
#include <vector>

/** Power-of-two Fourier transforms in single precision, unnormalised in both directions:
    complex to complex of size n, and real of size n (n reals to the n / 2 + 1 non-negative
    frequencies and back). All transforms work in place; the real forward transform needs
    room for n + 2 floats. Tables are made at construction; the transforms allocate nothing
    and may run on several threads at once.

    JUCE's dsp::FFT, and with it the cabinet convolution, runs on this transform rather than on
    Debian's FFTW (libfftw3f), which JUCE could call through the same static-FFTW entry points
    (the VEXA_FFTW build option does that, for measurements). Measured side by side (vexa-bench,
    BM_JuceFft and BM_CabinetConvolution, the same session, best of four runs): through dsp::FFT
    this transform is about twice as fast (512 points forward and back 0.87 against 2.1 us, 4096
    points 9.0 against 15.8 us), in the convolution only 1 to 22 %, about 10 %, faster. That alone
    would not keep it; what does is that FFTW, planned as JUCE plans it (in place, estimated,
    unaligned), allocates and frees a buffer in every execution, so on the audio thread in every
    block (the allocation tests see it).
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
    template <bool inverse>
    void complexPasses (float* data, int m) const noexcept;

    int order = 0, size = 1;
    std::vector<float> twiddles; // e^(-2 pi i k / n), k < n / 2, interleaved, for scalar code
    // The tables below are laid out as the vector multiply wants them, per two neighbouring
    // values: (wr0, wr0, wr1, wr1, -wi0, wi0, -wi1, wi1).
    std::vector<float> eightPointTwiddles; // e^(-2 pi i j / 8), j < 4
    std::vector<float> thirtyTwoPointTwiddles; // e^(-2 pi i t j / 32), j < 4, t = 1 .. 7, per two j
    std::vector<float> splitForwardTwiddles, splitInverseTwiddles; // for the real split step, k = 1 .. n / 4
    std::vector<float> radix4Twiddles; // per length 16 .. n: e^(-2 pi i r j / length), r = 2, 1, 3, per two j
    std::vector<int> radix4Offsets; // indexed by log2 of the length
    std::vector<uint32_t> swapsFull, swapsHalf; // bit-reversal pairs for n and for n / 2 below 16
    std::vector<uint32_t> blocksFull, blocksHalf; // (mid, reversed mid) pairs for n and for n / 2 from 16 on
};
