// The tuner window as the editor shows it at its default size, in a few display states.
#include "GalleryRegistry.h"

#include "../assets/EditorLayout.h"
#include "KorvelAudioProcessor.h"
#include "KorvelTunerWindow.h"

#include <cmath>

namespace
{
// The editor at its default width (1000) and the window's share of it.
constexpr float editorWidth = 1000.0f;
// Derived from the layout's aspect ratio, so a change to the layout's proportions carries through
// to the window's height.
constexpr float editorHeight = editorWidth * (float) EditorLayout::height / (float) EditorLayout::width;

struct DisplayState
{
    const char* name;
    int noteIndex; // -1: no note
    float deviation;
    bool muted = false;
    double reference = 440.0;
};

// Writes the display fields directly, so no audio has to be analysed. A negative index must be
// tested before each array access, because -1 cast to size_t would be a huge index.
void show (KorvelTunerWindow& window, const DisplayState& s)
{
    window.noNote = s.noteIndex < 0;
    window.noteName = s.noteIndex < 0 ? juce::String ("-") : window.noteNames[(size_t) s.noteIndex];
    window.currentNoteImage = s.noteIndex < 0 ? juce::Image() : window.noteImages[(size_t) s.noteIndex];
    window.deviation = s.deviation;
    // One step is 0.05 of deviation: 0.1 gives 2, -0.35 gives -7, and 0.02 rounds to 0.
    window.ledOffset = (int) std::round (s.deviation * 20.0f);
    window.tunerMuteButton.setToggleState (s.muted, juce::dontSendNotification);
    window.fineTuneSlider.setValue (s.reference, juce::sendNotificationSync);
}

const GalleryRegistration tuner ("KorvelTunerWindow", [] (GallerySink& sink)
                                 {
    // Declared first so that it outlives the windows, which are built on its parameter tree.
    KorvelAudioProcessor processor;

    const DisplayState states[] = {
        { "no-note", -1, 0.0f },
        { "A-in-tune", 5, 0.0f },
        { "A-10-cents-sharp", 5, 0.1f },
        { "E-0.02-sharp", 0, 0.02f },
        { "Fsharp-35-cents-flat-muted", 2, -0.35f, true },
        { "D-half-sharp-reference-452", 10, 0.5f, false, 452.0 },
    };

    for (const auto& s : states)
    {
        // Each state gets a new window, so no display field carries over from the state before.
        KorvelTunerWindow window (processor.apvts);
        GalleryStage editor (window, juce::roundToInt (editorWidth), juce::roundToInt (0.405f * editorHeight) + 20);
        // Centred across the width: 21.5 on either side of 957. The stage is 20 taller than the
        // window, which leaves about 10 above and below.
        window.setFloatBounds (0.5f * (1.0f - 0.957f) * editorWidth, 10.0f, 0.957f * editorWidth, 0.405f * editorHeight);
        show (window, s);
        sink.snapshot ("KorvelTunerWindow", s.name, editor, 1.5f);
    }

    // The reference entered by keyboard: the field open over the value.
    KorvelTunerWindow window (processor.apvts);
    GalleryStage editor (window, juce::roundToInt (editorWidth), juce::roundToInt (0.405f * editorHeight) + 20);
    window.setFloatBounds (0.5f * (1.0f - 0.957f) * editorWidth, 10.0f, 0.957f * editorWidth, 0.405f * editorHeight);
    window.fineTuneSlider.onDoubleClick();
    // The pointer is null when no field is open. Nothing here closes the field afterwards, so the
    // picture catches it with the text still being entered.
    if (auto* field = window.fineTuneSlider.pitchValueLabel.getCurrentTextEditor())
        field->setText ("45", true);
    sink.snapshot ("KorvelTunerWindow", "typing-reference", editor, 1.5f); });
} // namespace
