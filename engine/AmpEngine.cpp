/*
 * Turns a block of guitar signal into amplified sound: the input is repaired, measured and driven,
 * then oversampled for the clipper and the networks, and finally filtered and trimmed at the host
 * rate. The constructor loads weights, impulse response and equaliser settings; prepare picks the
 * rates, sizes the buffers and runs process itself as a warm-up, so it must come before the first
 * block. cabOn is read near the block's start, and activeCabOn holds the path the rest of the
 * block follows. Lasting silence skips the costly middle of the chain.
 */
#include "AmpEngine.h"

#include "EmbeddedText.h"
#include "EqSettings.h"
#include "dsp/SampleGuard.h"

#include <ModelData.h>
#include <nlohmann/json.hpp>

#include <cmath>

namespace
{
using FVO = juce::FloatVectorOperations;

constexpr double cabinetNetworkRate = 96000.0;
constexpr float cabinetMix = 0.53f;
constexpr float cabinetInputTrim = 0.12589254f; // -18 dB
// Scaling by 14/15 before and 15/14 after gives small signals unity gain, while the clipped peak
// of 1 - 1/15 comes out as 1.
constexpr float softClipIn = 0.93333334f; // 14 / 15
constexpr float softClipCube = 0.06666667f; // 1 / 15
constexpr float softClipOut = 1.0714285f; // 15 / 14
constexpr float warmUpLevel = 1.0e-6f;

nlohmann::json parseEmbedded (const char* name)
{
    int size = 0;
    const auto* data = ModelData::getNamedResource (name, size);
    return nlohmann::json::parse (embeddedText (data, size));
}

float toGain (float decibels)
{
    return juce::Decibels::decibelsToGain (decibels, -100.0f);
}
} // namespace

AmpEngine::AmpEngine()
{
    inputGain.setGainLinear (1.0f);
    outputGain.setGainLinear (1.0f);
    loadEmbeddedData();
}

AmpEngine::~AmpEngine() = default;

void AmpEngine::loadEmbeddedData()
{
    // The network documents are trusted; a malformed one makes construction throw.
    loadCabModel (cabModel, parseEmbedded ("Cab1960Vintage_best_data_2x16_json"));

    activeCabOn = true;

    modelRate = 96000.0;
    ampModel.loadWeights (parseEmbedded ("LSTM48_load_96k_json"));

    // Decoded on the convolution's own loader thread; until installed it passes its input.
    convolution.loadImpulseResponse (ModelData::OrigV4mod_Sense3_wav,
                                     (size_t) ModelData::OrigV4mod_Sense3_wavSize,
                                     juce::dsp::Convolution::Stereo::no,
                                     juce::dsp::Convolution::Trim::no,
                                     0,
                                     juce::dsp::Convolution::Normalise::no);

    const auto bands = readEqSettings (embeddedText (ModelData::Torvane_NoCab_EQSettings_eqparams,
                                                     ModelData::Torvane_NoCab_EQSettings_eqparamsSize));

    for (size_t k = 0; k < bands.size(); ++k)
    {
        eqBands[k].setCutoffFrequency (bands[k].frequencyHz);
        eqBands[k].setQValue (bands[k].q);
        eqBands[k].setGain (toGain (bands[k].gainDb));
        eqBands[k].setFilterType (bands[k].filterType);
        eqBandOn[k] = bands[k].on;
    }
}

void AmpEngine::setPath (VectorPath path)
{
    ampModel.setPath (path);
    cabModel.setPath (path);
}

// In each case oversampledRate x ratio / delay equals the model rate, and ratio is never below 1.
// A 44100 Hz host gives 88200 and ratio 1.088; 48000 gives 96000 and needs no resampling; 176400
// is not oversampled and takes delay 2 with ratio 1.088; 192000 takes delay 2 with ratio 1.
AmpEngine::RateDecision AmpEngine::decideRates (double sampleRate, double modelRateToReach)
{
    RateDecision r;
    r.oversamplingFactor = sampleRate <= 48000.0 ? 2 : 1;
    r.oversampledRate = r.oversamplingFactor * sampleRate;

    const auto f = r.oversampledRate;
    const auto g = modelRateToReach;

    if (f == g)
    {
        r.delay = 1;
        r.ratio = 1.0;
    }
    else if (f > g)
    {
        const auto c = std::ceil (f / g);
        r.delay = (int) c;
        r.ratio = g * c / f;
    }
    else
    {
        r.delay = 1;
        r.ratio = g / f;
    }

    r.needsResampling = r.ratio != 1.0;
    return r;
}

float AmpEngine::driveDecibels (float v)
{
    // Two straight lines that meet at 0 dB: knob 0 gives -60, 0.5 gives -30, 1 gives 0 and 1.3
    // gives 12.
    const float upperSpan = 1.3f - 1.0f;
    return v <= 1.0f ? 60.0f * v - 60.0f : (v - 1.0f) * 12.0f / upperSpan;
}

// Computes u - u^15 / 15 on the scaled, clipped input u. The slope 1 - u^14 reaches 0 just where
// the clip at 1 takes over, so the curve has no corner there. An input of 1 gives u = 0.933 and an
// output of about 0.975.
void AmpEngine::softClip (float* x, float* scratch, int n)
{
    FVO::multiply (x, softClipIn, n);
    FVO::clip (x, x, -1.0f, 1.0f, n);

    for (int i = 0; i < n; ++i)
    {
        const auto v = x[i];
        // v^5 cubed is v^15; the odd power keeps the sign.
        const auto v5 = v * v * (v * v) * v;
        scratch[i] = v5 * v5 * v5;
    }

    FVO::multiply (scratch, softClipCube, n);
    FVO::subtract (x, scratch, n);
    FVO::multiply (x, softClipOut, n);
}

void AmpEngine::prepare (double sampleRate, int samplesPerBlock)
{
    jassert (sampleRate > 0.0 && samplesPerBlock >= 1);

    // Comes first, because the oversampler, the buffers and the high-rate filters are all set up
    // from it.
    rates = decideRates (sampleRate, modelRate);
    preparedBlockSize = samplesPerBlock;

    using OS = juce::dsp::Oversampling<float>;
    // The second argument is an exponent: 1 doubles the rate, 0 leaves it unchanged.
    oversampling = std::make_unique<OS> (1,
                                         rates.oversamplingFactor == 2 ? 1u : 0u,
                                         OS::filterHalfBandPolyphaseIIR,
                                         true,
                                         false);
    oversampling->initProcessing ((size_t) samplesPerBlock);

    const auto highRate = rates.oversampledRate;
    const auto highBlock = rates.oversamplingFactor * samplesPerBlock;

    needsResampling = rates.needsResampling;
    modelRateAdapter.prepare (highRate, rates.ratio, highBlock);
    ampModel.prepare (rates.delay);
    softClipScratch.assign ((size_t) highBlock, 0.0f);

    const juce::dsp::ProcessSpec highSpec { highRate, (juce::uint32) highBlock, 1 };
    convolution.prepare (highSpec);

    cabModel.step = (float) (cabinetNetworkRate / highRate);
    cabModel.state = 0.0f;
    cabModel.mix = cabinetMix;

    const juce::dsp::ProcessSpec hostSpec { sampleRate, (juce::uint32) samplesPerBlock, 1 };
    inputGain.prepare (hostSpec);
    inputGain.setRampDurationSeconds (0.1);
    outputGain.prepare (hostSpec);

    highPass.calcCoefs (15.0f, 1.0f / std::sqrt (2.0f), (float) sampleRate);
    highPass.reset();

    levelDetector.prepare (sampleRate, samplesPerBlock);
    levelDetector.setParameters (1.0f, 50.0f);
    levelDetector.reset();

    silenceFade.reset ((int) std::floor (0.05 * sampleRate));
    silenceFade.setCurrentAndTargetValue (1.0f);

    for (size_t k = 0; k < eqBands.size(); ++k)
    {
        eqBands[k].prepare (highSpec);
        eqBypasses[k].prepare (highSpec, eqBandOn[k]);
    }

    // Warm-up: settles the networks, filters and ramps before the first real block.
    warmUpBlocks = 0;
    // At 48000 Hz this is 12000 samples; with blocks of 512 the loop runs 24 times, since 23
    // blocks make only 11776. A block larger than the target still runs once.
    const auto warmUpSamples = (int) (0.25 * sampleRate);

    if (warmUpSamples > 0)
    {
        juce::AudioBuffer<float> warmUp (1, samplesPerBlock);
        juce::dsp::AudioBlock<float> warmUpBlock (warmUp);

        for (int count = samplesPerBlock;; count += samplesPerBlock)
        {
            // Refilled each time, as process overwrites the block. The level lies above
            // silenceThreshold (about 1.2e-7), because lasting silence would let process skip the
            // stages that are to settle.
            warmUpBlock.fill (warmUpLevel);
            process (warmUpBlock);
            ++warmUpBlocks;

            if (count >= warmUpSamples)
                break;
        }
    }

    levelDetector.resetLevel();
    silenceFade.setCurrentAndTargetValue (1.0f);

    // The first real block fades in from silence.
    outputGain.setRampDurationSeconds (0.0);
    // Zero is set while the ramp length is 0, so the gain jumps there; with 0.15 s restored, the
    // target set by the next applyOutputTrim is approached gradually. Restoring the ramp first
    // would make the gain glide down to 0 instead.
    outputGain.setGainLinear (0.0f);
    outputGain.setRampDurationSeconds (0.15);

    activeCabOn = cabOn;
}

void AmpEngine::reset()
{
    oversampling.reset();
    clearChainStates();

    // Gain::reset jumps to the target once the gain has been prepared.
    inputGain.reset();
    outputGain.reset();
    // From 0 a silent block skips the chain at once, while the first audible one jumps the fade
    // back to 1.
    silenceFade.setCurrentAndTargetValue (0.0f);

    activeCabOn = cabOn;
}

// Leaves the oversampler, the gain ramps and the silence fade alone; each caller deals with those
// it needs to.
void AmpEngine::clearChainStates()
{
    ampModel.reset();
    modelRateAdapter.reset();
    cabModel.state = 0.0f;
    convolution.reset();
    highPass.reset();
    levelDetector.reset();

    for (auto& band : eqBands)
        band.reset();
}

void AmpEngine::process (juce::dsp::AudioBlock<float>& block)
{
    juce::ScopedNoDenormals noDenormals;

    jassert (block.getNumChannels() == 1);
    jassert ((int) block.getNumSamples() <= preparedBlockSize);

    const auto n = (int) block.getNumSamples();
    auto* x = block.getChannelPointer (0);

    // Must precede everything with memory: a non-finite sample would otherwise stay in the
    // recursive filter and network states.
    SampleGuard::clean (x, n);
    followCabinetSwitch();
    const bool silent = detectSilence (x, n);
    applyDrive (block);

    // Once faded out, silence skips the chain, which keeps its state.
    if (silent && ! silenceFade.isSmoothing())
    {
        block.clear();
    }
    else
    {
        runOversampledStages (block);
        highPass.processBlock (x, n);
    }

    silenceFade.applyGain (x, n);
    applyOutputTrim (block);
    recoverFromNonFiniteOutput (x, n);
}

void AmpEngine::followCabinetSwitch()
{
    // The path being left is cleared, so that it starts from silence when it comes back.
    if (cabOn == activeCabOn)
        return;

    if (cabOn)
    {
        for (auto& band : eqBands)
            band.reset();
    }
    else
    {
        convolution.reset();
        cabModel.state = 0.0f;
    }

    activeCabOn = cabOn;
}

// The fade-out takes 50 ms, and further silent blocks do not restart it, because setting an
// unchanged target does nothing. Sound returns at full level at once, so the start of a note is
// not softened.
bool AmpEngine::detectSilence (const float* x, int n)
{
    // On the input as it arrives, before the drive.
    levelDetector.processBlock (x, n);
    // Written as a negation so that an empty block, or a level that is not a number, counts as
    // silent.
    const bool silent = ! (n > 0 && levelDetector.getLevel() >= silenceThreshold);

    if (silent)
        silenceFade.setTargetValue (0.0f);
    else
        silenceFade.setCurrentAndTargetValue (1.0f);

    return silent;
}

void AmpEngine::applyDrive (juce::dsp::AudioBlock<float>& block)
{
    inputGain.setGainLinear (toGain (driveDecibels (ampGain) + inputGainOffsetDb));
    juce::dsp::ProcessContextReplacing<float> context (block);
    inputGain.process (context);
}

void AmpEngine::runOversampledStages (juce::dsp::AudioBlock<float>& block)
{
    // A reset discards the oversampling stage until the next prepare.
    if (oversampling == nullptr || block.getNumSamples() == 0)
        return;

    auto high = oversampling->processSamplesUp (block);

    if (softClipOn)
        for (size_t ch = 0; ch < high.getNumChannels(); ++ch)
            softClip (high.getChannelPointer (ch), softClipScratch.data(), (int) high.getNumSamples());

    runAmpModel (high);

    if (activeCabOn)
        runCabinet (high);
    else
        runEqualiser (high);

    oversampling->processSamplesDown (block);
}

void AmpEngine::runAmpModel (juce::dsp::AudioBlock<float>& high)
{
    auto* h = high.getChannelPointer (0);
    const auto highN = (int) high.getNumSamples();

    if (needsResampling)
        modelRateAdapter.process (ampModel, h, highN);
    else
        ampModel.process (h, h, highN);
}

void AmpEngine::runCabinet (juce::dsp::AudioBlock<float>& high)
{
    juce::dsp::ProcessContextReplacing<float> context (high);
    convolution.process (context);

    const auto highN = (int) high.getNumSamples();
    const auto makeup = toGain (cabMakeupDb);
    const auto unmakeup = toGain (-cabMakeupDb);

    for (size_t ch = 0; ch < high.getNumChannels(); ++ch)
    {
        // With the 20 dB makeup the network's input gets -18 + 20 = 2 dB, a factor of 1.26. Only
        // the makeup is undone afterwards, so the -18 dB trim stays in the cabinet path's level.
        FVO::multiply (high.getChannelPointer (ch), cabinetInputTrim, highN);
        FVO::multiply (high.getChannelPointer (ch), makeup, highN);
    }

    cabModel.process (high.getChannelPointer (0), highN);

    for (size_t ch = 0; ch < high.getNumChannels(); ++ch)
        FVO::multiply (high.getChannelPointer (ch), unmakeup, highN);
}

void AmpEngine::runEqualiser (juce::dsp::AudioBlock<float>& high)
{
    for (size_t k = 0; k < eqBands.size(); ++k)
    {
        // The bypass decides whether the filter runs; processBlockOut follows in both cases with
        // the same flag.
        if (eqBypasses[k].processBlockIn (high, eqBandOn[k]))
            eqBands[k].processBlock (high);

        eqBypasses[k].processBlockOut (high, eqBandOn[k]);
    }
}

void AmpEngine::applyOutputTrim (juce::dsp::AudioBlock<float>& block)
{
    outputGain.setGainLinear (toGain (outputGainOffsetDb + 3.0f));
    juce::dsp::ProcessContextReplacing<float> context (block);
    outputGain.process (context);
}

void AmpEngine::recoverFromNonFiniteOutput (float* x, int n)
{
    // With the input guarded nothing should get here; should a state have gone bad all the
    // same, the block is dropped and every state cleared, so that the next block plays again.
    if (SampleGuard::isClean (x, n))
        return;

    FVO::clear (x, n);

    // The arrow clears the filters but keeps the object; the dot form used in reset would destroy
    // it and leave later blocks without the oversampled stages.
    if (oversampling != nullptr)
        oversampling->reset();

    clearChainStates();
}
