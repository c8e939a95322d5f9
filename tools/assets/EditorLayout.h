/*
 * Computes the pixel rectangles of the editor's controls on a canvas of 2430 by 1733. reference()
 * derives each of them from fractions of that width and height, and callers read the finished
 * struct to draw pictures at the same spots.
 */
#pragma once

#include <juce_graphics/juce_graphics.h>

/** Where the editor places its overlays at its reference size, so the background can be
    drawn around them at 1:1. Mirrors the editor's proportional layout. */
struct EditorLayout
{
    static constexpr int width = 2430;
    static constexpr int height = 1733;

    juce::Rectangle<float> bypassButton, bypassLed, gainKnob, menuButton, cabOnButton, tunerButton;
    juce::Rectangle<float> inputMeter, outputMeter, inputFader, outputFader;

    static EditorLayout reference()
    {
        const float W = (float) width, H = (float) height;
        /* The three square buttons are laid out from the right edge: m is a margin of 35.5 px, s a
           side of 121.3 px, and step leaves a gap of 0.4 m, about 14 px, between neighbours. */
        const float m = 0.0205f * H, s = 0.07f * H, step = 0.4f * m + s;
        EditorLayout l;

        auto centred = [] (float cx, float cy, float w, float h)
        { return juce::Rectangle<float> (cx - w / 2, cy - h / 2, w, h); };

        l.bypassButton = centred (0.26f * W, 0.5253f * H, 0.808f * 0.2465f * H, 0.2465f * H);
        l.bypassLed = centred (0.4637f * W, 0.5575f * H, 0.5105f * H, 1.075f * 0.5105f * H);
        l.menuButton = { W - m - s, H - m - s, s, s };
        l.cabOnButton = { W - m - s - step, H - m - s, s, s };
        l.tunerButton = { W - m - s - 2 * step, H - m - s, s, s };
        l.gainKnob = centred (0.7011f * W, 0.504f * H, 0.8426f * 0.5835f * H, 0.5835f * H);

        const float meterW = 0.179f * W, meterH = 0.0032f * H, meterY = 0.9435f * H - 0.365f * meterH;
        l.inputMeter = { 0.0737f * W, meterY, meterW, meterH };
        l.outputMeter = { 0.326f * W, meterY, meterW, meterH };

        const float faderW = meterW * 0.92f * 1.08f, faderH = 0.028f * H, faderY = 0.9435f * H - faderH / 2;
        l.inputFader = { 0.0737f * W - 0.04f * 0.92f * meterW, faderY, faderW, faderH };
        l.outputFader = { 0.326f * W - 0.04f * 0.92f * meterW, faderY, faderW, faderH };
        return l;
    }
};
