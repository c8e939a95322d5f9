#include "../ui/UiTestSupport.h"
#include "TunerTestSupport.h"

#include <vector>

namespace
{
// Each LED strip is replaced by four solid frames of separable colours, so a pixel of an LED
// tells which frames were drawn at which opacity.
const juce::Colour frameColours[4] = { juce::Colour (0xffff0000), juce::Colour (0xff00ff00), juce::Colour (0xff0000ff), juce::Colour (0xffffff00) };

struct SeededLeds
{
    SeededLeds()
    {
        juce::ImageCache::releaseUnusedImages();

        for (int i = 0; i < KorvelTunerWindow::ledCount; ++i)
        {
            const auto real = loadTunerDiodeImage (i);
            const int w = real.getWidth(), fh = real.getHeight() / 4;
            juce::Image strip (juce::Image::ARGB, w, 4 * fh, false);

            for (int f = 0; f < 4; ++f)
                strip.clear ({ 0, f * fh, w, fh }, frameColours[f]);

            strips.push_back (strip);
        }

        juce::ImageCache::releaseUnusedImages();

        for (int i = 0; i < KorvelTunerWindow::ledCount; ++i)
            juce::ImageCache::addImageToCache (strips[(size_t) i], imageAssetCacheKey ("Tuner_Diode_" + juce::String (i)));
    }

    ~SeededLeds()
    {
        strips.clear();
        juce::ImageCache::releaseUnusedImages();
    }

    std::vector<juce::Image> strips;
};

// Frames drawn in order over black, each at its opacity.
juce::Colour composite (std::initializer_list<std::pair<int, float>> frames)
{
    float r = 0, g = 0, b = 0;

    for (auto [frame, opacity] : frames)
    {
        const auto c = frameColours[frame];
        r = c.getRed() * opacity + r * (1.0f - opacity);
        g = c.getGreen() * opacity + g * (1.0f - opacity);
        b = c.getBlue() * opacity + b * (1.0f - opacity);
    }

    return juce::Colour ((juce::uint8) juce::roundToInt (r), (juce::uint8) juce::roundToInt (g), (juce::uint8) juce::roundToInt (b));
}

void showNote (KorvelTunerWindow& window, float deviation, int ledOffset)
{
    window.noNote = false;
    window.noteName = "A";
    window.deviation = deviation;
    window.ledOffset = ledOffset;
}

juce::Point<int> centreOf (juce::Rectangle<float> r)
{
    return r.getCentre().roundToInt();
}
}

TEST (TunerWindow, LedsFollowTheDeviation)
{
    const SeededLeds seeded;
    const auto dark = composite ({ { 0, 1.0f } });
    const auto full = composite ({ { 3, 1.0f } });

    struct Case
    {
        const char* name;
        bool noNote;
        float deviation;
        int ledOffset;
        std::vector<std::pair<int, juce::Colour>> lit; // every other LED is dark
    };

    const Case cases[] = {
        { "in tune", false, 0.0f, 0, { { 10, full } } },
        { "0.02 sharp: LED 10 at 0.6, LED 11 at 0.4", false, 0.02f, 0, { { 10, full }, { 11, composite ({ { 2, 0.6f }, { 3, 0.4f } }) } } },
        { "0.007 sharp: LED 11 at 0.14", false, 0.007f, 0, { { 10, full }, { 11, composite ({ { 0, 0.16f }, { 1, 0.84f } }) } } },
        { "0.02 flat lights the lower neighbour", false, -0.02f, 0, { { 10, full }, { 9, composite ({ { 2, 0.6f }, { 3, 0.4f } }) } } },
        { "half a semitone flat: LED 0 alone", false, -0.5f, -10, { { 0, full } } },
        { "half a semitone sharp: LEDs 20 and 19 dark", false, 0.5f, 10, { { 20, full } } },
        { "no note, whatever the fields hold", true, 0.02f, 3, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TunerRig rig;
        auto& window = *rig.window;
        window.backgroundImage = uitest::solidImage (juce::Colours::black);
        showNote (window, c.deviation, c.ledOffset);
        window.noNote = c.noNote;

        const auto image = uitest::snapshot (window);

        for (int i = 0; i < KorvelTunerWindow::ledCount; ++i)
        {
            auto expected = dark;

            for (const auto& [index, colour] : c.lit)
                if (index == i)
                    expected = colour;

            const auto p = centreOf (window.ledBounds[(size_t) i]);
            EXPECT_TRUE (uitest::near (image.getPixelAt (p.x, p.y), expected, 4))
                << "LED " << i << " shows " << image.getPixelAt (p.x, p.y).toDisplayString (true) << ", expected " << expected.toDisplayString (true);
        }
    }
}

TEST (TunerWindow, InTuneMarkAndNotePicture)
{
    const auto markColour = juce::Colour (0xffff00ff);
    const auto noteColour = juce::Colour (0xff00ffff);

    struct Case
    {
        const char* name;
        bool noNote;
        juce::String noteName;
        float deviation;
        int ledOffset;
        bool mark, note;
    };

    // The mark needs the centre LED within 0.15 of a step (0.0075 semitone).
    const Case cases[] = {
        { "exact", false, "A", 0.0f, 0, true, true },
        { "0.007 sharp", false, "A", 0.007f, 0, true, true },
        { "0.007 flat", false, "A", -0.007f, 0, true, true },
        { "0.008 sharp", false, "A", 0.008f, 0, false, true },
        { "0.02 sharp", false, "A", 0.02f, 0, false, true },
        { "one step off", false, "A", 0.05f, 1, false, true },
        { "no note", true, "A", 0.0f, 0, false, false },
        { "name cleared", false, "-", 0.0f, 0, false, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TunerRig rig;
        auto& window = *rig.window;
        window.backgroundImage = uitest::solidImage (juce::Colours::black);
        window.inTuneImage = uitest::solidImage (markColour);
        window.currentNoteImage = uitest::solidImage (noteColour);
        showNote (window, c.deviation, c.ledOffset);
        window.noNote = c.noNote;
        window.noteName = c.noteName;

        EXPECT_EQ (window.isInTune(), c.mark);

        const auto image = uitest::snapshot (window);
        const float w = TunerRig::width, h = TunerRig::height;
        const float a = 0.024f * w, n = 0.155f * h;
        const auto markCentre = juce::Point<float> (0.5f * w, 0.5872f * h + 0.5f * 1.143f * a).roundToInt();
        const auto noteCentre = juce::Point<float> (0.5f * w + 0.2f * 1.481f * n, 0.755f * h).roundToInt();

        EXPECT_EQ (uitest::near (image.getPixelAt (markCentre.x, markCentre.y), markColour), c.mark);
        EXPECT_EQ (uitest::near (image.getPixelAt (noteCentre.x, noteCentre.y), noteColour), c.note);
    }
}

TEST (TunerWindow, LayoutAtTheEditorsProportions)
{
    TunerRig rig;
    auto& window = *rig.window;
    const float w = TunerRig::width, h = TunerRig::height;

    // The band spans the width at the background picture's aspect and sits on the bottom edge.
    EXPECT_FLOAT_EQ (window.backgroundArea.getBottom(), h);
    EXPECT_FLOAT_EQ (window.backgroundArea.getHeight(), 0.2877f * w);

    const auto& area = window.ledArea;
    EXPECT_NEAR (area.getX(), 0.011f * w, 1.0e-3f);
    EXPECT_NEAR (area.getY(), h - 0.2877f * w + 0.037f * h, 1.0e-3f);
    EXPECT_NEAR (window.ledBounds[0].getX(), area.getX() + 0.093f * area.getWidth(), 1.0e-3f);
    EXPECT_NEAR (window.ledBounds[20].getY(), area.getY() + 0.611f * area.getHeight(), 1.0e-3f);
    EXPECT_NEAR (window.ledBounds[10].getWidth(), 0.044f * area.getWidth(), 1.0e-3f);

    const float s = 0.0725f * h, m = 0.11f * h, k = 0.078f * h;
    EXPECT_NEAR ((float) window.tunerQuitButton.getX() + window.tunerQuitButton.localFloatBounds.getX(), w - 1.35f * s, 1.0e-3f);
    EXPECT_NEAR ((float) window.tunerMuteButton.getY() + window.tunerMuteButton.localFloatBounds.getY(), 0.789f * h, 1.0e-3f);
    EXPECT_NEAR (window.tunerMuteButton.localFloatBounds.getWidth(), 2.57f * m, 1.0e-3f);
    EXPECT_NEAR ((float) window.fineTuneSlider.getX() + window.fineTuneSlider.floatBounds.getX(), 0.13f * w, 1.0e-3f);
    EXPECT_NEAR (window.fineTuneSlider.floatBounds.getWidth(), 3.8f * k, 1.0e-3f);

    // Its own close button replaces the popup's.
    EXPECT_FALSE (window.quitButton.isVisible());
    EXPECT_TRUE (window.tunerQuitButton.isVisible());
    EXPECT_FALSE (window.drawLogo);
}

TEST (TunerWindow, StartsWithoutANoteAtTheStoredReference)
{
    TunerRig rig;
    auto& window = *rig.window;

    EXPECT_TRUE (window.noNote);
    EXPECT_EQ (window.noteName, "-");
    EXPECT_FLOAT_EQ (window.referencePitch, 440.0f);
    EXPECT_EQ (window.fineTuneSlider.pitchValueLabel.getText(), "440 Hz");
    EXPECT_EQ (window.tunerMuteButton.getName(), "Mute");
    EXPECT_EQ (window.fineTuneSlider.getName(), "Tuner Pitch");

    for (int i = 0; i < 12; ++i)
        EXPECT_TRUE (window.noteImages[(size_t) i].isValid()) << i;
}

TEST (TunerWindow, MuteSwitchReportsItsStateAndShowsIt)
{
    TunerRig rig;
    auto& window = *rig.window;
    std::vector<bool> reported;
    window.muteButtonClicked = [&reported] (bool on)
    { reported.push_back (on); };

    const auto off = juce::Colour (0xff102030), on = juce::Colour (0xffe04040);
    window.tunerMuteButton.offImage = uitest::solidImage (off);
    window.tunerMuteButton.onImage = uitest::solidImage (on);
    auto centre = [&window]
    {
        const auto image = uitest::snapshot (window.tunerMuteButton);
        return image.getPixelAt (image.getWidth() / 2, image.getHeight() / 2);
    };

    EXPECT_TRUE (uitest::near (centre(), off));
    window.tunerMuteButton.triggerClick();
    rig.pump();
    EXPECT_TRUE (uitest::near (centre(), on));
    window.tunerMuteButton.triggerClick();
    rig.pump();

    EXPECT_EQ (reported, (std::vector<bool> { true, false }));
}

TEST (TunerWindow, CloseButtonHidesTheWindowAndReportsIt)
{
    TunerRig rig;
    int closed = 0;
    rig.window->onWindowClose = [&closed]
    { ++closed; };

    rig.window->tunerQuitButton.triggerClick();
    rig.pump();

    EXPECT_FALSE (rig.window->isVisible());
    EXPECT_EQ (closed, 1);
}
