/*
 * Shows the tuner as a band of LEDs, a note picture and an in-tune arrow along the bottom of the
 * window, with close, mute and reference-pitch controls on it. The constructor loads the pictures
 * and wires the controls, layoutComponents turns the window's size into the areas that painting
 * relies on, and paint draws the background below the child components. The note, arrow and LEDs
 * go on top in paintOverChildren, which reads the current note, deviation and LED offset on each
 * repaint.
 */
#include "KorvelTunerWindow.h"

#include "TunerLedLayout.h"
#include "ImageLoaders.h"
#include "ImageShrinker.h"
#include "ParameterIDs.h"

#include <cmath>

namespace
{
bool canDraw (const juce::Image& image, const juce::Graphics& g)
{
    return image.isValid() && ! g.getClipBounds().isEmpty();
}
}

KorvelTunerWindow::KorvelTunerWindow (juce::AudioProcessorValueTreeState& parameterTree)
    : parameters (parameterTree)
{
    for (int i = 0; i < (int) noteImages.size(); ++i)
        noteImages[(size_t) i] = loadTunerNoteImage (i);

    for (int i = 0; i < ledCount; ++i)
    {
        const auto strip = loadTunerDiodeImage (i);
        // Each strip stacks its frames vertically, and the division drops any leftover rows. A
        // strip that failed to load leaves its frames null, which canDraw later skips.
        const int frameHeight = strip.getHeight() / ledFrames;

        if (strip.isValid() && frameHeight > 0)
            for (int frame = 0; frame < ledFrames; ++frame)
                ledFrameImages[(size_t) i][(size_t) frame] = strip.getClippedImage ({ 0, frame * frameHeight, strip.getWidth(), frameHeight });
    }

    backgroundImage = loadTunerImageAsset ("TunerBackground");
    inTuneImage = loadTunerImageAsset ("TunerArrow");

    // The band has its own close button and no logo.
    drawLogo = false;
    quitButton.setVisible (false);

    texts->tunerMute.applyTo (tunerMuteButton);
    texts->tunerPitch.applyTo (fineTuneSlider);

    addAndMakeVisible (tunerQuitButton);
    addAndMakeVisible (tunerMuteButton);
    addAndMakeVisible (fineTuneSlider);

    // A drag moves the reference from where it was, wherever it starts.
    fineTuneSlider.setSliderSnapsToMousePosition (false);

    pitchAttachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (parameters, ParameterIDs::tunerPitch.getParamID(), fineTuneSlider);

    tunerQuitButton.onClick = [this]
    {
        setVisible (false);
        onWindowClose();
    };
    fineTuneSlider.onValueChangeExtra = [this]
    { setReferencePitch (fineTuneSlider.getValue()); };
    tunerMuteButton.onClick = [this]
    { muteButtonClicked (tunerMuteButton.getToggleState()); };

    // The attachment has already moved the slider to the parameter's value, before
    // onValueChangeExtra was set, so the starting pitch must be fetched by hand.
    setReferencePitch (fineTuneSlider.getValue());
    fineTuneSlider.pitchValueLabel.setText (juce::String ((int) referencePitch) + " Hz", juce::dontSendNotification);
}

KorvelTunerWindow::~KorvelTunerWindow() = default;

void KorvelTunerWindow::setReferencePitch (double value)
{
    // NaN would pass through jlimit unchanged, so non-finite values are replaced before the clamp.
    referencePitch = std::isfinite (value) ? juce::jlimit (lowestReferencePitch, highestReferencePitch, (float) value)
                                           : defaultReferencePitch;
}

bool KorvelTunerWindow::isInTune() const
{
    // With the offset at 0, the last test compares the deviation in LED steps, 20 to a unit, with
    // the tolerance.
    return ! noNote && ledOffset == 0 && noteName != "-"
           && std::abs (deviation * 20.0f - (float) ledOffset) <= inTuneTolerance;
}

//==============================================================================
void KorvelTunerWindow::layoutComponents()
{
    const auto& b = localFloatBounds;
    const float x = b.getX(), y = b.getY(), w = b.getWidth(), h = b.getHeight();

    // The band keeps the background picture's aspect (670 / 2329) across the full width.
    const float bandHeight = 0.2877f * w;
    backgroundArea = { x, y + h - bandHeight, w, bandHeight };
    ledArea = { x + 0.011f * w, backgroundArea.getY() + 0.037f * h, w - 2.0f * 0.011f * w, bandHeight - 2.0f * 0.037f * h };

    for (int i = 0; i < ledCount; ++i)
        ledBounds[(size_t) i] = TunerLedLayout::led (ledArea, i);

    const float s = 0.0725f * h;
    tunerQuitButton.setFloatBounds (x + w - 0.35f * s - s, y, s, s);

    // The controls are placed by window height but the band's height follows the width, so they
    // stay in place on the band only while the window keeps its proportions.
    const float m = 0.11f * h;
    tunerMuteButton.setFloatBounds (x + w - 0.12475f * w - 2.57f * m, y + 0.789f * h, 2.57f * m, m);

    const float k = 0.078f * h;
    fineTuneSlider.setFloatBounds (x + 0.13f * w, y + 0.805f * h, 3.8f * k, k);
}

//==============================================================================
void KorvelTunerWindow::paint (juce::Graphics& g)
{
    // Only the band: above it the editor shows through.
    if (! canDraw (backgroundImage, g))
        return;

    const int left = juce::roundToInt (backgroundArea.getX()), top = juce::roundToInt (backgroundArea.getY());
    // The edges are rounded, not the size: 0.4 to 10.6 gives 0 to 11, where rounding the width of
    // 10.2 would leave a column uncovered.
    const int w = juce::roundToInt (backgroundArea.getRight()) - left, h = juce::roundToInt (backgroundArea.getBottom()) - top;

    if (w <= 0 || h <= 0)
        return;

    // Shrinking is costly, so it is repeated only when the picture or the pixel size changes.
    if (scaledBackgroundSource != backgroundImage || scaledBackground.getWidth() != w || scaledBackground.getHeight() != h)
    {
        scaledBackgroundSource = backgroundImage;
        scaledBackground = ImageShrinker::shrink (backgroundImage, w, h);
    }

    g.drawImageAt (scaledBackground, left, top);
}

void KorvelTunerWindow::paintOverChildren (juce::Graphics& g)
{
    const auto& b = localFloatBounds;
    const float x = b.getX(), y = b.getY(), w = b.getWidth(), h = b.getHeight();

    if (isInTune() && canDraw (inTuneImage, g))
    {
        const float a = 0.024f * w;
        g.drawImage (inTuneImage, { x + 0.5f * w - 0.5f * a, y + 0.5872f * h, a, 1.143f * a }, juce::RectanglePlacement::stretchToFit);
    }

    if (noteName != "-" && ! noNote && canDraw (currentNoteImage, g))
    {
        const float n = 0.155f * h, noteWidth = 1.481f * n;
        g.drawImage (currentNoteImage, { x + 0.5f * w - 0.3f * noteWidth, y + 0.755f * h - 0.5f * n, noteWidth, n }, juce::RectanglePlacement::stretchToFit);
    }

    if (noNote)
    {
        for (int i = 0; i < ledCount; ++i)
            drawLedOff (g, i);

        return;
    }

    // The LED of the nearest step is lit fully; its neighbour towards the true pitch fades in as the
    // pitch moves away, so the two are equally bright half way between steps.
    const float frac = deviation * 20.0f - (float) ledOffset;
    // For example, deviation 0.12 is 2.4 steps; with ledOffset 2, frac is 0.4, so the LED above
    // the centre one gets brightness 0.4 and the centre 0.6.
    const int centre = ledOffset + centreLed;
    const int neighbour = frac > 0.0f ? centre + 1 : centre - 1;

    // Unlit LEDs come first because drawLedLit leaves the context's opacity changed, and
    // drawLedOff draws with whatever is set.
    for (int i = 0; i < ledCount; ++i)
        if (i != centre && i != neighbour)
            drawLedOff (g, i);

    // At either end of the row there may be no neighbour. With frac 0 it gets brightness 0, which
    // draws its unlit frame.
    if (neighbour >= 0 && neighbour < ledCount)
        drawLedLit (g, neighbour, std::abs (frac));

    drawLedLit (g, centre, 1.0f - std::abs (frac));
}

void KorvelTunerWindow::drawLedOff (juce::Graphics& g, int index)
{
    drawLedFrame (g, index, 0);
}

void KorvelTunerWindow::drawLedLit (juce::Graphics& g, int index, float brightness)
{
    // Half brightness already reaches the brightest frame.
    const float a = juce::jmin (3.0f, 6.0f * brightness);
    const float k = std::floor (a);
    const float t = a - k;

    // Blends two adjacent frames: brightness 0.25 gives a = 1.5, so frame 1 and then frame 2 are
    // drawn at half opacity.
    g.setOpacity (1.0f - t);
    drawLedFrame (g, index, (int) k);
    g.setOpacity (t);
    drawLedFrame (g, index, (int) k + 1);
}

void KorvelTunerWindow::drawLedFrame (juce::Graphics& g, int index, int frame)
{
    // From brightness 0.5 up, drawLedLit also asks for frame 4 at opacity 0, so nothing visible is
    // lost if that index is rejected here.
    if (index < 0 || index >= ledCount || frame < 0 || frame >= ledFrames)
        return;

    const auto& picture = ledFrameImages[(size_t) index][(size_t) frame];

    if (canDraw (picture, g))
        g.drawImage (picture, ledBounds[(size_t) index], juce::RectanglePlacement::stretchToFit);
}
