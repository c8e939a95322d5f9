#include "ImageShrinker.h"

#include <cmath>
#include <cstring>

ImageShrinker::Taps ImageShrinker::tapsFor (int sourceSize, int targetSize)
{
    Taps taps;
    const double step = (double) sourceSize / (double) targetSize;

    for (int i = 0; i < targetSize; ++i)
    {
        const double start = i * step, end = start + step;
        const int first = (int) start, last = juce::jmin (sourceSize - 1, (int) std::ceil (end) - 1);

        taps.first.push_back (first);
        taps.count.push_back (last - first + 1);
        taps.offset.push_back ((int) taps.weights.size());

        // Weights rounded so that their running sum, not each one, is exact: they add up to 256.
        double covered = 0.0;
        int given = 0;

        for (int s = first; s <= last; ++s)
        {
            covered += juce::jmin (end, s + 1.0) - juce::jmax (start, (double) s);
            const int total = (int) std::lround (256.0 * covered / step);
            taps.weights.push_back (total - given);
            given = total;
        }
    }

    return taps;
}

namespace
{
constexpr juce::uint32 lanes = 0x00ff00ffu;

// Two channels of a packed ARGB pixel at a time in 16-bit lanes: a weight of at most 256 times
// a channel of at most 255 fits, and so does a sum of weights of 256.
inline juce::uint32 load (const juce::uint8* p) noexcept
{
    juce::uint32 v;
    std::memcpy (&v, p, sizeof (v));
    return v;
}

inline juce::uint32 packedResult (juce::uint32 low, juce::uint32 high) noexcept
{
    constexpr juce::uint32 half = 0x00800080u;
    return (((low + half) >> 8) & lanes) | ((high + half) & ~lanes);
}

void shrinkRows (const juce::Image::BitmapData& in, juce::Image::BitmapData& out, const ImageShrinker::Taps& taps)
{
    const int stride = in.pixelStride;

    for (int y = 0; y < out.height; ++y)
    {
        const auto* src = in.getLinePointer (y);
        auto* dest = out.getLinePointer (y);

        for (int x = 0; x < out.width; ++x)
        {
            const auto* w = taps.weights.data() + taps.offset[(size_t) x];
            const auto* p = src + taps.first[(size_t) x] * stride;
            const int n = taps.count[(size_t) x];

            if (stride == 4)
            {
                juce::uint32 low = 0, high = 0;

                for (int k = 0; k < n; ++k)
                {
                    const auto v = load (p + 4 * k);
                    low += (v & lanes) * (juce::uint32) w[k];
                    high += ((v >> 8) & lanes) * (juce::uint32) w[k];
                }

                const auto v = packedResult (low, high);
                std::memcpy (dest + 4 * x, &v, sizeof (v));
                continue;
            }

            for (int c = 0; c < stride; ++c)
            {
                int sum = 128;

                for (int k = 0; k < n; ++k)
                    sum += p[k * stride + c] * w[k];

                dest[x * stride + c] = (juce::uint8) (sum >> 8);
            }
        }
    }
}

void shrinkColumns (const juce::Image::BitmapData& in, juce::Image::BitmapData& out, const ImageShrinker::Taps& taps)
{
    const int stride = in.pixelStride, bytes = out.width * stride;
    std::vector<juce::uint32> low ((size_t) out.width), high ((size_t) out.width);
    std::vector<int> sums ((size_t) bytes);

    for (int y = 0; y < out.height; ++y)
    {
        const auto* w = taps.weights.data() + taps.offset[(size_t) y];
        const int first = taps.first[(size_t) y], n = taps.count[(size_t) y];
        auto* dest = out.getLinePointer (y);

        if (stride == 4)
        {
            std::fill (low.begin(), low.end(), 0u);
            std::fill (high.begin(), high.end(), 0u);

            for (int k = 0; k < n; ++k)
            {
                const auto* src = in.getLinePointer (first + k);
                const auto weight = (juce::uint32) w[k];

                for (int x = 0; x < out.width; ++x)
                {
                    const auto v = load (src + 4 * x);
                    low[(size_t) x] += (v & lanes) * weight;
                    high[(size_t) x] += ((v >> 8) & lanes) * weight;
                }
            }

            for (int x = 0; x < out.width; ++x)
            {
                const auto v = packedResult (low[(size_t) x], high[(size_t) x]);
                std::memcpy (dest + 4 * x, &v, sizeof (v));
            }

            continue;
        }

        std::fill (sums.begin(), sums.end(), 128);

        for (int k = 0; k < n; ++k)
        {
            const auto* src = in.getLinePointer (first + k);

            for (int b = 0; b < bytes; ++b)
                sums[(size_t) b] += src[b] * w[k];
        }

        for (int b = 0; b < bytes; ++b)
            dest[b] = (juce::uint8) (sums[(size_t) b] >> 8);
    }
}
} // namespace

juce::Image ImageShrinker::shrink (const juce::Image& source, int w, int h)
{
    if (! source.isValid() || w <= 0 || h <= 0)
        return {};

    if (w > source.getWidth() || h > source.getHeight())
        return source.rescaled (w, h, juce::Graphics::highResamplingQuality);

    // Down first, over whole rows at once, while the picture is still wide; then across.
    const auto format = source.getFormat();
    juce::Image down (format, source.getWidth(), h, false, juce::SoftwareImageType());
    juce::Image result (format, w, h, false, juce::SoftwareImageType());

    {
        const juce::Image::BitmapData in (source, juce::Image::BitmapData::readOnly);
        juce::Image::BitmapData out (down, juce::Image::BitmapData::writeOnly);
        shrinkColumns (in, out, tapsFor (source.getHeight(), h));
    }

    {
        const juce::Image::BitmapData in (down, juce::Image::BitmapData::readOnly);
        juce::Image::BitmapData out (result, juce::Image::BitmapData::writeOnly);
        shrinkRows (in, out, tapsFor (source.getWidth(), w));
    }

    return result;
}
