#pragma once

#include "AmpEngine.h"
#include "AudioThread.h"
#include "KorvelParameters.h"
#include "PitchDetector.h"
#include "VelariProcessorBase.h"
#include "WebsiteNews.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>
#include <functional>
#include <future>
#include <memory>

/** The amp's audio processor: two amp engines (one per work channel), input and output volume,
    noise gate, bypass crossfade with a latency-matched dry path, the meters' peak levels, the
    tuner capture and the saved state.

    Threads: construction, prepare, release and the state calls on the message thread,
    processBlock on the audio thread. The editor shares only the atomics below and the tuner
    window handed over by tunerBufferReady.
*/
class KorvelAudioProcessor : public VelariProcessorBase<KorvelParameters>
{
public:
    KorvelAudioProcessor();
    ~KorvelAudioProcessor() override;

    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;

    VEXA_AUDIO_THREAD void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    VEXA_AUDIO_THREAD void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using VelariProcessorBase<KorvelParameters>::processBlock;
    using VelariProcessorBase<KorvelParameters>::processBlockBypassed;

    /** The editor comes from editorFactory: without one installed there is no editor. */
    bool hasEditor() const override { return editorFactory != nullptr; }
    juce::AudioProcessorEditor* createEditor() override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    /** The state's XML when the bytes are a state this processor saved, else null (they would be ignored). */
    static std::unique_ptr<juce::XmlElement> parseSavedState (const void* data, int sizeInBytes);

    void initialiseProcessor() override {}

    /** The editor's width limits, and uiWidth brought into them (a restored state may hold any number). */
    static constexpr int minUiWidth = 500;
    static constexpr int maxUiWidth = 5000;
    int getClampedUiWidth() const { return clampUiWidth (uiWidth); }

    /** Set by the editor library to create the editor. */
    static std::function<juce::AudioProcessorEditor*(KorvelAudioProcessor&)> editorFactory;

    /** Message thread. True while the news worker's result has not been taken yet. */
    bool hasWebsiteNewsPending() const { return newsFuture.valid(); }

    /** Message thread, never blocks. True when the worker's result can be taken now. */
    bool isWebsiteNewsReady() const;

    /** Message thread, never blocks. Takes the worker's result out of newsFuture when it is
        ready (newsFuture then holds no state); empty when there is none, or none yet (a result
        still to come stays in newsFuture). */
    WebsiteNews::WebsiteNewsInfo getWebsiteNews();

private:
    friend struct KorvelAudioProcessorProbe;

    /** The latency the chain has at a host rate; 0 for a rate the chain was not measured at. */
    static int latencyForSampleRate (double sampleRate);

    static int clampUiWidth (int width) { return juce::jlimit (minUiWidth, maxUiWidth, width); }

    static constexpr float monoSumGain = 0.5011872f; // -6 dB per input in the mono sum
    static constexpr float tunerSilenceThreshold = 0.0001f;
    static constexpr int tunerRingSize = 4096;
    static constexpr int tunerWindowSize = tunerRingSize / 2;
    static constexpr int maxDryDelaySamples = 100;

    // The members in the order that construction and destruction follow; what the editor, the
    // holder, the tools and the benchmarks share is public, the rest private.
    juce::URL newsUrl;

public:
    std::future<WebsiteNews::WebsiteNewsInfo> newsFuture;

    std::atomic<float> inputLevel { 0.0f };
    std::atomic<float> gateLevel { 0.0f };
    std::atomic<float> outputLevel { 0.0f };

private:
    juce::AudioBuffer<float> workBuffer;
    juce::AudioBuffer<float> wetBuffer;
    juce::AudioBuffer<float> dryBuffer; // the delayed input, the crossfade's dry part
    juce::AudioBuffer<float> leftEngineBuffer;
    juce::AudioBuffer<float> rightEngineBuffer;

    juce::dsp::NoiseGate<float> monoGate;
    juce::dsp::NoiseGate<float> stereoGate;

public:
    // The benchmarks choose their vector code.
    std::unique_ptr<AmpEngine> leftEngine;
    std::unique_ptr<AmpEngine> rightEngine;

private:
    std::atomic<float>* ampGainParameter = nullptr;
    std::atomic<float>* cabOnParameter = nullptr;
    bool lastCabOn = true;

    juce::dsp::DelayLine<float, juce::dsp::DelayLineInterpolationTypes::Linear> dryDelay { maxDryDelaySamples };
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> dryGain;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> wetGain;

    std::atomic<float>* bypassParameter = nullptr;
    std::atomic<float>* gateEnableParameter = nullptr;
    std::atomic<float>* gateThresholdParameter = nullptr;
    std::atomic<float>* inputVolumeParameter = nullptr;
    std::atomic<float>* outputVolumeParameter = nullptr;

public:
    std::atomic<bool> monoOn { true };

private:
    float lastGateThresholdDb = -130.0f;
    float lastInputVolumeDb = -100.0f;
    float lastOutputVolumeDb = -100.0f;

public:
    int uiWidth = 1000; // message thread only; see getClampedUiWidth()

    std::atomic<bool> tunerNoSignal { true };
    std::atomic<bool> tunerActive { false };
    std::atomic<bool> tunerMuteOn { false };
    std::atomic<bool> tunerBufferReady { false };

private:
    std::array<float, tunerRingSize> tunerRing {};
    int tunerRingIndex = 0;

public:
    PitchDetector pitchDetector;
    juce::AudioBuffer<float> tunerBuffer;

private:
    /** Audio thread: tuner capture of the raw input; may silence the block (tuner mute). */
    VEXA_AUDIO_THREAD void feedTuner (juce::AudioBuffer<float>& buffer);

    /** Ramps the buffer from the gain of lastDb to that of newDb over the block; lastDb := newDb. */
    static void applyVolumeDb (juce::AudioBuffer<float>& buffer, float& lastDb, float newDb);

    /** Writes destination channels 0 and 1 from the work signal. */
    static void copyToOutput (const juce::AudioBuffer<float>& work, juce::AudioBuffer<float>& destination);

    /** The first bytes of a state chunk ("VC2!" read as a little-endian number). */
    static constexpr juce::uint32 stateMagic = 0x21324356;

    /** The document element of a state chunk's text, read without trusting it; null when the
        chunk is not one or its text is refused.
    */
    static std::unique_ptr<juce::XmlElement> readStateText (const void* data, int sizeInBytes);

    juce::ValueTree definedState (const juce::XmlElement& xml) const;
    void keepFiniteParameterValues (juce::ValueTree& state);
    void writeLiveParameterValues (juce::ValueTree& state) const;

    // The steps of processBlock, in their order.
    void guardInput (juce::AudioBuffer<float>& buffer);
    void formWorkSignal (juce::AudioBuffer<float>& buffer, int ins, bool mono);
    float runGate (bool mono, float inputPeak); // the work signal's peak after it
    void runEngines();
    void writeOutput (juce::AudioBuffer<float>& buffer, bool bypassed);

    void runDryDelay (juce::AudioBuffer<float>& buffer);
    void takeDelayedDry (const juce::AudioBuffer<float>& buffer);
    void feedDryDelay (const juce::AudioBuffer<float>& buffer);
    static void raiseLevel (std::atomic<float>& level, float peak);

    int dryDelayChannels = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KorvelAudioProcessor)
};
