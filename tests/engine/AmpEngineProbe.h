/*
 * Gives tests static access to an engine's stages and prepared state, and holds no state of its
 * own. The functions that return a reference hand out the engine's own member, so a change made
 * through one changes that engine, and the reference must not outlive it.
 */
#pragma once

#include <AmpEngine.h>

/** The tests' way to the engine's internals: its stages and what the last prepare decided. */
struct AmpEngineProbe
{
    static constexpr float silenceThreshold = AmpEngine::silenceThreshold;

    static float driveDecibels (float knobValue) { return AmpEngine::driveDecibels (knobValue); }
    static void softClip (float* x, float* scratch, int n) { AmpEngine::softClip (x, scratch, n); }
    static bool isPrepared (const AmpEngine& e) { return e.isPrepared(); }

    static AmpModel& ampModel (AmpEngine& e) { return e.ampModel; }
    static CabModel& cabModel (AmpEngine& e) { return e.cabModel; }
    static ModelRateAdapter& modelRateAdapter (AmpEngine& e) { return e.modelRateAdapter; }
    static bool needsResampling (const AmpEngine& e) { return e.needsResampling; }
    /* Returns a borrowed pointer: the engine stays the owner, and the result is null while it
       holds no oversampler. */
    static juce::dsp::Oversampling<float>* oversampling (AmpEngine& e) { return e.oversampling.get(); }
    static juce::dsp::Gain<float>& inputGain (AmpEngine& e) { return e.inputGain; }
    static juce::dsp::Gain<float>& outputGain (AmpEngine& e) { return e.outputGain; }
    static const std::vector<float>& softClipScratch (const AmpEngine& e) { return e.softClipScratch; }
    static juce::dsp::Convolution& convolution (AmpEngine& e) { return e.convolution; }
    static bool activeCabOn (const AmpEngine& e) { return e.activeCabOn; }
    static LevelDetector& levelDetector (AmpEngine& e) { return e.levelDetector; }
    /* The return type is deduced, with a reference so that tests see the live fade and not a copy. */
    static auto& silenceFade (AmpEngine& e) { return e.silenceFade; }
    static auto& eqBands (AmpEngine& e) { return e.eqBands; }
    static int warmUpBlocks (const AmpEngine& e) { return e.warmUpBlocks; }
};
