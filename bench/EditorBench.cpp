// The editor's drawing cost in software rendering at its default size, 1000 x 713: one full
// repaint, the repaint a meter tick asks for (the two meter strips only) and the one of a lamp
// animation step (the lamp only), of a knob turn (a new frame each time) or of the open tuner
// showing a note (the tuner window).
#include "KorvelAudioProcessorEditor.h"

#include <benchmark/benchmark.h>

#include <memory>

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

    KorvelAudioProcessor processor;
    KorvelAudioProcessorEditor editor { processor };
    juce::Image image { juce::Image::RGB, 1000, 713, true, juce::SoftwareImageType() };
};

// Built once and deleted by the framework's shut-down in main. Its owner registers for that
// after everything the editor brings up (the desktop, shared fonts), so it goes first, while all
// of that still exists.
EditorFixture& fixture()
{
    struct Owner : juce::DeletedAtShutdown
    {
        std::unique_ptr<EditorFixture> fixture;
    };

    static auto* owner = []
    {
        auto built = std::make_unique<EditorFixture>();
        auto* o = new Owner();
        o->fixture = std::move (built);
        return o;
    }();

    return *owner->fixture;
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

void BM_EditorLampStepRepaint (benchmark::State& state)
{
    auto& f = fixture();
    auto& led = f.editor.bypassLed;
    led.animatingUp = false;

    for (auto _ : state)
    {
        // One animation step, then the repaint it asks for (the lamp's bounds only).
        led.animating = true;
        led.animatingUp = led.counter == led.maxFrame ? false : (led.counter == 0 ? true : led.animatingUp);
        KorvelAudioProcessorEditor::stepBypassLed (led);

        juce::Graphics g (f.image);
        g.reduceClipRegion (led.getBounds());
        f.editor.paintEntireComponent (g, true);
        benchmark::DoNotOptimize (f.image.getPixelData());
    }
}

void BM_EditorKnobTurnRepaint (benchmark::State& state)
{
    auto& f = fixture();
    auto& knob = f.editor.gainKnob;
    int step = 0;

    for (auto _ : state)
    {
        // A new film-strip frame on every repaint, as while the knob is dragged back and forth
        // over a few frames (already decoded: a first decode of a frame costs ~10 ms more).
        knob.setValue (knob.getMinimum() + (knob.getMaximum() - knob.getMinimum()) * (double) (60 + step++ % 8) / 126.0, juce::dontSendNotification);

        juce::Graphics g (f.image);
        g.reduceClipRegion (knob.getBounds());
        f.editor.paintEntireComponent (g, true);
        benchmark::DoNotOptimize (f.image.getPixelData());
    }
}

void BM_EditorTunerNoteRepaint (benchmark::State& state)
{
    auto& f = fixture();
    auto& tuner = f.editor.tunerWindow;
    tuner.setVisible (true);
    f.editor.resizedMainUI();
    tuner.noNote = false;
    tuner.noteName = "A";
    tuner.currentNoteImage = tuner.noteImages[5];
    int step = 0;

    for (auto _ : state)
    {
        // A new deviation on every repaint, as the timer writes one for each analysed window
        // while a note sounds; the repaint it asks for covers the whole tuner window.
        tuner.deviation = 0.01f * (float) (step++ % 40 - 20);
        tuner.ledOffset = juce::roundToInt (tuner.deviation * 20.0f);

        juce::Graphics g (f.image);
        g.reduceClipRegion (tuner.getBounds());
        f.editor.paintEntireComponent (g, true);
        benchmark::DoNotOptimize (f.image.getPixelData());
    }

    tuner.setVisible (false);
}

BENCHMARK (BM_EditorFullRepaint)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_EditorMeterTickRepaint)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_EditorLampStepRepaint)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_EditorKnobTurnRepaint)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_EditorTunerNoteRepaint)->Unit (benchmark::kMicrosecond);
} // namespace
