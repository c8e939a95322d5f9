// The editor's drawing cost in software rendering at its default size, 1000 x 713: one full
// repaint, and the repaint a meter tick asks for (the two meter strips only).
#include "KorvelAudioProcessorEditor.h"

#include <benchmark/benchmark.h>

namespace
{
struct EditorFixture
{
    EditorFixture()
    {
        editor.stopTimer();

        for (int i = 0; i <= editor.bypassLed.maxFrame; ++i)
            KorvelAudioProcessorEditor::stepBypassLed (editor.bypassLed);

        editor.inputMeter.level = 0.5f;
        editor.outputMeter.level = 0.8f;
    }

    juce::ScopedJuceInitialiser_GUI gui;
    KorvelAudioProcessor processor;
    KorvelAudioProcessorEditor editor { processor };
    juce::Image image { juce::Image::RGB, 1000, 713, true, juce::SoftwareImageType() };
};

EditorFixture& fixture()
{
    static EditorFixture f;
    return f;
}

void BM_EditorFullRepaint (benchmark::State& state)
{
    auto& f = fixture();

    for (auto _ : state)
    {
        juce::Graphics g (f.image);
        f.editor.paintEntireComponent (g, true);
        benchmark::DoNotOptimize (f.image.getPixelData());
    }

    state.counters["width"] = (double) f.editor.getWidth();
    state.counters["height"] = (double) f.editor.getHeight();
}

void BM_EditorMeterTickRepaint (benchmark::State& state)
{
    auto& f = fixture();
    juce::RectangleList<int> dirty;
    dirty.add (f.editor.inputMeter.getBounds());
    dirty.add (f.editor.outputMeter.getBounds());

    for (auto _ : state)
    {
        juce::Graphics g (f.image);
        g.reduceClipRegion (dirty);
        f.editor.paintEntireComponent (g, true);
        benchmark::DoNotOptimize (f.image.getPixelData());
    }
}

BENCHMARK (BM_EditorFullRepaint)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_EditorMeterTickRepaint)->Unit (benchmark::kMicrosecond);
} // namespace
