/*
 * Static forwarders hand calls and reads straight to KorvelAudioProcessor, so a test works on a
 * real processor without creating a probe. The ring, delay and gain accessors return references,
 * which show later processing and end with the processor; the "last" values and the ring index
 * come back as copies.
 */
#pragma once

#include "KorvelAudioProcessor.h"

/** The tests' way to the processor's internals: its block road's states and helpers. */
struct KorvelAudioProcessorProbe
{
    using Processor = KorvelAudioProcessor;

    static constexpr float monoSumGain = Processor::monoSumGain;

    static int latencyForSampleRate (double sampleRate) { return Processor::latencyForSampleRate (sampleRate); }

    static std::unique_ptr<juce::XmlElement> readStateText (const void* data, int sizeInBytes)
    {
        return Processor::readStateText (data, sizeInBytes);
    }

    /* The caller owns lastDb and keeps the same variable from block to block, since the
       processor's function takes it by reference and can update it. */
    static void applyVolumeDb (juce::AudioBuffer<float>& buffer, float& lastDb, float newDb)
    {
        Processor::applyVolumeDb (buffer, lastDb, newDb);
    }

    static void feedTuner (Processor& p, juce::AudioBuffer<float>& buffer) { p.feedTuner (buffer); }
    static const auto& tunerRing (const Processor& p) { return p.tunerRing; }
    static int tunerRingIndex (const Processor& p) { return p.tunerRingIndex; }

    static const auto& dryDelay (const Processor& p) { return p.dryDelay; }
    static const auto& dryGain (const Processor& p) { return p.dryGain; }
    static const auto& wetGain (const Processor& p) { return p.wetGain; }

    static bool lastCabOn (const Processor& p) { return p.lastCabOn; }
    static float lastGateThresholdDb (const Processor& p) { return p.lastGateThresholdDb; }
    static float lastInputVolumeDb (const Processor& p) { return p.lastInputVolumeDb; }
    static float lastOutputVolumeDb (const Processor& p) { return p.lastOutputVolumeDb; }
};
