#pragma once

#include "AmpModel.h"
#include "AudioThread.h"
#include "CabModel.h"
#include "ModelRateAdapter.h"
#include "dsp/BypassProcessor.h"
#include "dsp/EqualiserBand.h"
#include "dsp/LevelDetector.h"
#include "dsp/SecondOrderHPF.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <memory>
#include <vector>

/** One channel of guitar signal through drive, silence detection, oversampling, soft clipping,
    the amplifier network, the cabinet (or the no-cabinet equaliser), high-pass and output trim.

    Construction loads all embedded data; prepare and reset run on the message thread,
    process on the audio thread.
*/
class AmpEngine
{
public:
    AmpEngine();
    ~AmpEngine();

    void prepare (double sampleRate, int samplesPerBlock);
    void reset();

    /** Processes one channel in place; at most the block size of the last prepare. Samples that
        are not finite, or far beyond full scale, are repaired first (see SampleGuard). */
    VEXA_AUDIO_THREAD void process (juce::dsp::AudioBlock<float>& block);

    /** How the chain runs at a host rate. */
    struct RateDecision
    {
        int oversamplingFactor = 1;
        double oversampledRate = 0.0;
        int delay = 1;
        double ratio = 1.0;
        bool needsResampling = false;
    };

    static RateDecision decideRates (double sampleRate, double modelRate);

    /** Chooses the vector code of both networks; see AmpModel::setPath. */
    void setPath (VectorPath path);
    VectorPath getPath() const noexcept { return ampModel.getPath(); }

    /** False until the convolution's loader thread has handed over the impulse response. */
    bool isImpulseResponseInstalled() const { return convolution.getCurrentIRSize() > 1; }

private:
    friend struct AmpEngineProbe;

    /** The gain knob's drive law in decibels, before the offset. */
    static float driveDecibels (float knobValue);

    /** In place; scratch holds at least n values. */
    static void softClip (float* x, float* scratch, int n);

    static constexpr float silenceThreshold = 1.1920929e-7f; // 2^-23

    bool isPrepared() const noexcept { return oversampling != nullptr; }

public:
    // The two settings the processor writes before every block, in their place among the members.
    float ampGain = 0.0f;

private:
    float inputGainOffsetDb = 0.0f;
    float outputGainOffsetDb = 0.0f;
    bool softClipOn = true;
    float cabMakeupDb = 20.0f;

public:
    bool cabOn = true;

private:
    AmpModel ampModel;
    ModelRateAdapter modelRateAdapter;
    double modelRate = 96000.0;
    bool needsResampling = true;
    std::unique_ptr<juce::dsp::Oversampling<float>> oversampling;
    juce::dsp::Gain<float> inputGain;
    juce::dsp::Gain<float> outputGain;
    std::vector<float> softClipScratch;
    juce::dsp::Convolution convolution;
    CabModel cabModel;
    bool activeCabOn = true;
    SecondOrderHPF highPass;
    LevelDetector levelDetector;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> silenceFade;
    std::array<EqualiserBand, 3> eqBands;
    std::array<BypassProcessor, 3> eqBypasses;
    std::array<bool, 3> eqBandOn {};

    // What the last prepare decided, for diagnostics.
    RateDecision rates;
    int preparedBlockSize = 0;
    int warmUpBlocks = 0;

    void loadEmbeddedData();

    /** Clears the filters', networks' and detector's states; reset and the recovery from a
        bad output share it. */
    void clearChainStates();

    // The steps of process, in their order.
    void followCabinetSwitch();
    bool detectSilence (const float* x, int n);
    void applyDrive (juce::dsp::AudioBlock<float>& block);
    void runOversampledStages (juce::dsp::AudioBlock<float>& block);
    void runAmpModel (juce::dsp::AudioBlock<float>& high);
    void runCabinet (juce::dsp::AudioBlock<float>& high);
    void runEqualiser (juce::dsp::AudioBlock<float>& high);
    void applyOutputTrim (juce::dsp::AudioBlock<float>& block);
    void recoverFromNonFiniteOutput (float* x, int n);

    JUCE_DECLARE_NON_COPYABLE (AmpEngine)
};
