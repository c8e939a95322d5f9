// The editor's face as the overlays land on the background at the reference size.
#include "GalleryRegistry.h"

#include "../assets/EditorLayout.h"
#include "../../editor/TunerLedLayout.h"
#include "ImageLoaders.h"

#include <AssetData.h>

namespace
{
// The lookup fills in size along with the data pointer, and the decoder needs both. Data that
// cannot be decoded gives a null image, and drawing one leaves the face as it was.
juce::Image resource (const char* name)
{
    int size = 0;
    const auto* data = AssetData::getNamedResource (name, size);
    return juce::ImageFileFormat::loadFrom (data, (size_t) size);
}

// Paints in stacking order, so a later picture covers an earlier one. The canvas has exactly the
// reference size, so the layout's rectangles are used without scaling.
juce::Image composeFace (bool bypassed, int knobFrame, int lampFrame)
{
    const auto l = EditorLayout::reference();
    juce::Image face (juce::Image::RGB, EditorLayout::width, EditorLayout::height, true);
    juce::Graphics g (face);

    auto draw = [&g] (const juce::Image& image, juce::Rectangle<float> r)
    {
        g.drawImage (image, r, juce::RectanglePlacement::stretchToFit);
    };

    draw (loadImageAsset ("Background"), face.getBounds().toFloat());
    if (bypassed)
        draw (loadImageAsset ("BypassButtonOn"), l.bypassButton);
    // Frame numbers are padded to four digits to match the resource names: knob frame 63 asks for
    // "DialWithRef0063_png".
    draw (resource (("DialWithRef" + juce::String (knobFrame).paddedLeft ('0', 4) + "_png").toRawUTF8()), l.gainKnob);
    draw (resource (("Lamp_" + juce::String (lampFrame).paddedLeft ('0', 4) + "_png").toRawUTF8()), l.bypassLed);
    // The margin is a share of the button's height and comes off all four sides: a button 40 high
    // loses 4 at each edge, so its icon is 32 high.
    draw (loadImageAsset ("SettingsUp"), l.menuButton.reduced (0.1f * l.menuButton.getHeight()));
    draw (loadImageAsset ("CAB"), l.cabOnButton.reduced (0.15f * l.cabOnButton.getHeight()));
    draw (loadImageAsset ("TunerIcon"), l.tunerButton.reduced (0.175f * l.tunerButton.getHeight()));

    for (auto [fader, p] : { std::pair (l.inputFader, 0.66f), std::pair (l.outputFader, 0.66f) })
    {
        // The handle is a square of side s, and p moves it over the width that is left, so it
        // stays inside the fader for p from 0 to 1. With a fader of 200 x 40, s is 30 and the
        // centre lies 170 * 0.66 + 15 = 127.2 from the left.
        const auto s = 0.75f * fader.getHeight();
        const auto cx = fader.getX() + (fader.getWidth() - s) * p + s / 2;
        draw (loadImageAsset ("FaderHandle"), { cx - s / 2, fader.getCentreY() - s / 2, s, s });
    }

    return face;
}

/** The tuner's band as its window lays it out at the reference size, with a note in tune. */
juce::Image composeTuner()
{
    const float W = 0.957f * EditorLayout::width, H = 0.405f * EditorLayout::height;
    juce::Image face (juce::Image::RGB, juce::roundToInt (W), juce::roundToInt (H), true);
    juce::Graphics g (face);
    g.fillAll (juce::Colour (0xff08080a));

    // The band's height follows from the width, and its lower edge sits on the bottom of the
    // picture.
    const juce::Rectangle<float> band (0, H - 0.2877f * W, W, 0.2877f * W);
    g.drawImage (loadTunerImageAsset ("TunerBackground"), band, juce::RectanglePlacement::stretchToFit);

    const juce::Rectangle<float> leds (0.011f * W, band.getY() + 0.037f * H, W - 0.022f * W, 0.2877f * W - 0.074f * H);
    for (int i = 0; i <= 20; ++i)
    {
        const auto strip = loadTunerDiodeImage (i);
        // A strip holds four frames stacked downwards. The middle diode, 10, takes the last frame,
        // its neighbour 11 the second and the others the first; in a strip 80 high, diode 10 is
        // cut from y = 60.
        const int fh = strip.getHeight() / 4, frame = i == 10 ? 3 : (i == 11 ? 1 : 0);
        g.drawImage (strip.getClippedImage ({ 0, frame * fh, strip.getWidth(), fh }), TunerLedLayout::led (leds, i), juce::RectanglePlacement::stretchToFit);
    }

    const float a = 0.024f * W, n = 0.155f * H;
    g.drawImage (loadTunerImageAsset ("TunerArrow"), { 0.5f * W - 0.5f * a, 0.5872f * H, a, 1.143f * a }, juce::RectanglePlacement::stretchToFit);
    g.drawImage (loadTunerNoteImage (5), { 0.5f * W - 0.3f * 1.481f * n, 0.755f * H - 0.5f * n, 1.481f * n, n }, juce::RectanglePlacement::stretchToFit);

    const float b = 0.11f * H;
    const auto mute = loadTunerImageAsset ("TunerMuteButton");
    // The crop of 198 x 77 has the proportion 2.57 that the target rectangle uses, so the button
    // is not distorted.
    g.drawImage (mute.getClippedImage ({ 0, 0, 198, 77 }), { W - 0.12475f * W - 2.57f * b, 0.789f * H, 2.57f * b, b }, juce::RectanglePlacement::stretchToFit);
    return face;
}

// The registration stores the function; drawing waits until the entry is rendered. This one entry
// writes pictures under two class names.
const GalleryRegistration face ("EditorFace", [] (GallerySink& sink)
                                {
    sink.write ("EditorFace", "processing", composeFace (false, 63, 23));
    sink.write ("EditorFace", "bypassed", composeFace (true, 0, 0));
    sink.write ("TunerFace", "inTune", composeTuner()); });
} // namespace
