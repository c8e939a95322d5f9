#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// Identifiers of the eight automatable parameters. The version hints are part of the
// identity a host stores, so they never change for an existing parameter.
namespace ParameterIDs
{
static const juce::ParameterID gateEnable { "Gate-Enable", 1 };
static const juce::ParameterID gateThreshold { "Gate-Threshold", 1 };
static const juce::ParameterID bypass { "Bypass", 1 };
static const juce::ParameterID ampGain { "Amp-Gain", 1 };
static const juce::ParameterID inputVolume { "Input-Volume", 1 };
static const juce::ParameterID outputVolume { "Output-Volume", 1 };
static const juce::ParameterID cabOn { "Cab-On", 2 };
static const juce::ParameterID tunerPitch { "Tuner-Pitch", 2 };
} // namespace ParameterIDs
