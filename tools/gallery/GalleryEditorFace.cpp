// The editor's face as the overlays land on the background at the reference size.
#include "GalleryRegistry.h"

#include "../assets/EditorLayout.h"
#include "ImageLoaders.h"

#include <AssetData.h>

namespace
{
juce::Image resource (const char* name)
{
    int size = 0;
    const auto* data = AssetData::getNamedResource (name, size);
    return juce::ImageFileFormat::loadFrom (data, (size_t) size);
}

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
    draw (resource (("DialWithRef" + juce::String (knobFrame).paddedLeft ('0', 4) + "_png").toRawUTF8()), l.gainKnob);
    draw (resource (("Lamp_" + juce::String (lampFrame).paddedLeft ('0', 4) + "_png").toRawUTF8()), l.bypassLed);
    draw (loadImageAsset ("SettingsUp"), l.menuButton.reduced (0.1f * l.menuButton.getHeight()));
    draw (loadImageAsset ("CAB"), l.cabOnButton.reduced (0.15f * l.cabOnButton.getHeight()));
    draw (loadImageAsset ("TunerIcon"), l.tunerButton.reduced (0.175f * l.tunerButton.getHeight()));

    for (auto [fader, p] : { std::pair (l.inputFader, 0.66f), std::pair (l.outputFader, 0.66f) })
    {
        const auto s = 0.75f * fader.getHeight();
        const auto cx = fader.getX() + (fader.getWidth() - s) * p + s / 2;
        draw (loadImageAsset ("FaderHandle"), { cx - s / 2, fader.getCentreY() - s / 2, s, s });
    }

    return face;
}

const GalleryRegistration face ("EditorFace", [] (GallerySink& sink)
                                {
    sink.write ("EditorFace", "processing", composeFace (false, 63, 23));
    sink.write ("EditorFace", "bypassed", composeFace (true, 0, 0)); });
} // namespace
