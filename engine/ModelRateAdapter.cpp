#include "ModelRateAdapter.h"

#include "AmpModel.h"

void ModelRateAdapter::prepare (double sampleRate, double ratio, int maxBlockSize)
{
    // A host rate so low that the network's rate is out of reach is refused: process() then
    // gives silence instead of sizing buffers for thousands of samples per input sample.
    usable = ratio > 0.0 && ratio <= maxRatio;

    // Room for the resampled block in either direction: at least 20 blocks, and more when the
    // ratio needs it (the resampler writes at most n * ratio + 2).
    const int capacity = usable ? std::max (20 * maxBlockSize, (int) std::ceil ((double) maxBlockSize * ratio) + 8) : 1;

    upResamplers.clear();
    upResamplers.add (new LanczosResampler());
    upResamplers[0]->prepare (sampleRate, ratio);
    upBuffer.setSize (1, capacity);
    upBuffer.clear();

    downResamplers.clear();
    downResamplers.add (new LanczosResampler());
    downResamplers[0]->prepare (sampleRate, 1.0 / ratio);
    downBuffer.setSize (1, capacity);
    downBuffer.clear();

    leftover.resize (1, 0.0f);
    leftoverPending = false;
    previousOutput = 0.0f;
}

void ModelRateAdapter::reset()
{
    for (auto* r : upResamplers)
        r->reset();

    for (auto* r : downResamplers)
        r->reset();

    std::fill (leftover.begin(), leftover.end(), 0.0f);
    leftoverPending = false;
    previousOutput = 0.0f;
}

void ModelRateAdapter::process (AmpModel& model, float* x, int n)
{
    if (n <= 0)
        return;

    if (! usable)
    {
        juce::FloatVectorOperations::clear (x, n);
        return;
    }

    if (upResamplers.isEmpty() || downResamplers.isEmpty())
        return;

    auto* up = upBuffer.getWritePointer (0);
    const int m = upResamplers.getUnchecked (0)->process (x, up, n);

    model.process (up, up, m);

    auto* down = downBuffer.getWritePointer (0);
    const int k = downResamplers.getUnchecked (0)->process (up, down, m);

    fit (down, k, x, n);
}

void ModelRateAdapter::fit (const float* resampled, int k, float* out, int n)
{
    using FVO = juce::FloatVectorOperations;

    if (n <= 0)
        return;

    jassert (! leftover.empty());
    auto& carried = leftover[0];

    if (k <= n - 2 || k >= n + 2)
    {
        // Too far from the block length to place without audible damage.
        FVO::clear (out, n);
        ++clearedBlocks;
        previousOutput = 0.0f;
        return;
    }

    if (! leftoverPending)
    {
        if (k == n)
        {
            FVO::copy (out, resampled, n);
        }
        else if (k == n + 1)
        {
            FVO::copy (out, resampled, n);
            carried = resampled[n];
            leftoverPending = true;
        }
        else // k == n - 1
        {
            // One short and nothing carried: hold the previous block's last sample for one
            // step so the stream stays continuous; a later surplus sample evens it out.
            out[0] = previousOutput;
            FVO::copy (out + 1, resampled, k);
            ++repeatedBlocks;
        }
    }
    else
    {
        out[0] = carried;

        if (k == n - 1)
        {
            FVO::copy (out + 1, resampled, k);
            leftoverPending = false;
        }
        else
        {
            // k is n or n + 1: the last sample is carried on; with n + 1 the one before it
            // is dropped.
            FVO::copy (out + 1, resampled, n - 1);
            carried = resampled[k - 1];
        }
    }

    previousOutput = out[n - 1];
}
