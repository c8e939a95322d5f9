#include "AmpEngine.h"

#include "EmbeddedText.h"
#include "EqSettings.h"

#include <ModelData.h>
#include <nlohmann/json.hpp>

#include <cmath>

namespace
{
using FVO = juce::FloatVectorOperations;

constexpr double cabinetNetworkRate = 96000.0;
constexpr float cabinetMix = 0.53f;
constexpr float cabinetInputTrim = 0.12589254f; // -18 dB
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
    const float upperSpan = 1.3f - 1.0f;
    return v <= 1.0f ? 60.0f * v - 60.0f : (v - 1.0f) * 12.0f / upperSpan;
}

void AmpEngine::softClip (float* x, float* scratch, int n)
{
    FVO::multiply (x, softClipIn, n);
    FVO::clip (x, x, -1.0f, 1.0f, n);

    for (int i = 0; i < n; ++i)
    {
        const auto v = x[i];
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

    rates = decideRates (sampleRate, modelRate);
    preparedBlockSize = samplesPerBlock;

    using OS = juce::dsp::Oversampling<float>;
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
    const auto warmUpSamples = (int) (0.25 * sampleRate);

    if (warmUpSamples > 0)
    {
        juce::AudioBuffer<float> warmUp (1, samplesPerBlock);
        juce::dsp::AudioBlock<float> warmUpBlock (warmUp);

        for (int count = samplesPerBlock;; count += samplesPerBlock)
        {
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
    outputGain.setGainLinear (0.0f);
    outputGain.setRampDurationSeconds (0.15);

    activeCabOn = cabOn;
}

void AmpEngine::reset()
{
    oversampling.reset();
    ampModel.reset();
    modelRateAdapter.reset();
    cabModel.state = 0.0f;

    // Gain::reset jumps to the target once the gain has been prepared.
    inputGain.reset();
    outputGain.reset();

    convolution.reset();
    highPass.reset();
    levelDetector.reset();
    silenceFade.setCurrentAndTargetValue (0.0f);

    for (auto& band : eqBands)
        band.reset();

    activeCabOn = cabOn;
}

void AmpEngine::process (juce::dsp::AudioBlock<float>& block)
{
    juce::ScopedNoDenormals noDenormals;

    jassert (block.getNumChannels() == 1);
    jassert ((int) block.getNumSamples() <= preparedBlockSize);

    const auto n = (int) block.getNumSamples();
    auto* x = block.getChannelPointer (0);
    juce::dsp::ProcessContextReplacing<float> hostContext (block);

    // 1. Clear the path being left when the cabinet is switched.
    const bool cabinet = cabOn;

    if (cabinet != activeCabOn)
    {
        if (cabinet)
        {
            for (auto& band : eqBands)
                band.reset();
        }
        else
        {
            convolution.reset();
            cabModel.state = 0.0f;
        }

        activeCabOn = cabinet;
    }

    // 2, 3. Silence detection on the input as it arrives.
    levelDetector.processBlock (x, n);
    const bool silent = ! (n > 0 && levelDetector.getLevel() >= silenceThreshold);

    if (silent)
        silenceFade.setTargetValue (0.0f);
    else
        silenceFade.setCurrentAndTargetValue (1.0f);

    // 4. Drive.
    inputGain.setGainLinear (toGain (driveDecibels (ampGain) + inputGainOffsetDb));
    inputGain.process (hostContext);

    // 5. Once faded out, silence skips the chain and keeps its state.
    if (silent && ! silenceFade.isSmoothing())
    {
        block.clear();
    }
    else
    {
        // 6 to 10 need an oversampling stage, which a reset discards until the next prepare.
        if (oversampling != nullptr && n > 0)
        {
            auto high = oversampling->processSamplesUp (block);
            const auto highN = (int) high.getNumSamples();
            const auto numHighChannels = high.getNumChannels();

            if (softClipOn)
                for (size_t ch = 0; ch < numHighChannels; ++ch)
                    softClip (high.getChannelPointer (ch), softClipScratch.data(), highN);

            auto* h = high.getChannelPointer (0);

            if (needsResampling)
                modelRateAdapter.process (ampModel, h, highN);
            else
                ampModel.process (h, h, highN);

            if (cabinet)
            {
                juce::dsp::ProcessContextReplacing<float> highContext (high);
                convolution.process (highContext);

                const auto makeup = toGain (cabMakeupDb);
                const auto unmakeup = toGain (-cabMakeupDb);

                for (size_t ch = 0; ch < numHighChannels; ++ch)
                {
                    FVO::multiply (high.getChannelPointer (ch), cabinetInputTrim, highN);
                    FVO::multiply (high.getChannelPointer (ch), makeup, highN);
                }

                for (int i = 0; i < highN; ++i)
                    h[i] = cabModel.processSample (h[i]);

                for (size_t ch = 0; ch < numHighChannels; ++ch)
                    FVO::multiply (high.getChannelPointer (ch), unmakeup, highN);
            }
            else
            {
                for (size_t k = 0; k < eqBands.size(); ++k)
                {
                    if (eqBypasses[k].processBlockIn (high, eqBandOn[k]))
                        eqBands[k].processBlock (high);

                    eqBypasses[k].processBlockOut (high, eqBandOn[k]);
                }
            }

            oversampling->processSamplesDown (block);
        }

        // 11. Sub-sonic content.
        highPass.processBlock (x, n);
    }

    // 12. Silence fade.
    silenceFade.applyGain (x, n);

    // 13. Output trim.
    outputGain.setGainLinear (toGain (outputGainOffsetDb + 3.0f));
    outputGain.process (hostContext);
}
