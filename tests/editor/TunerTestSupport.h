#pragma once

#include "EditorTestSupport.h"
#include "KorvelAudioProcessor.h"
#include "KorvelTunerWindow.h"
#include "ParameterIDs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

// A processor (the suite keeps its settings and news check away from the user's files and the
// network) and a shown tuner window on its parameter tree, at the window's proportions in a 2430-wide editor.
struct TunerRig
{
    ~TunerRig()
    {
        window.reset();
        processor.reset();
    }

    void pump() { editortest::runLoop (30); }

    float parameterValue() const { return editortest::raw (*processor, ParameterIDs::tunerPitch); }

    // A window as the audio thread hands it over: every other sample of a tone played at the
    // detector's rate, so the detector reports twice the played frequency.
    void handOver (double playedHz, float amplitude = 0.4f)
    {
        auto* samples = processor->tunerBuffer.getWritePointer (0);
        const double rate = processor->pitchDetector.sampleRate;

        for (int k = 0; k < processor->tunerBuffer.getNumSamples(); ++k)
            samples[k] = amplitude * (float) std::sin (2.0 * juce::MathConstants<double>::pi * playedHz * (double) (2 * k) / rate);

        processor->tunerNoSignal = false;
        processor->tunerBufferReady = true;
    }

    std::unique_ptr<KorvelAudioProcessor> processor { std::make_unique<KorvelAudioProcessor>() };
    std::unique_ptr<KorvelTunerWindow> window { makeWindow (*processor) };

    static constexpr float width = 0.957f * 2430.0f * 0.5f;
    static constexpr float height = 0.405f * 1733.0f * 0.5f;

private:
    static std::unique_ptr<KorvelTunerWindow> makeWindow (KorvelAudioProcessor& p)
    {
        auto w = std::make_unique<KorvelTunerWindow> (p.apvts);
        w->setFloatBounds (0.0f, 0.0f, width, height);
        w->setVisible (true);
        return w;
    }
};
