// Popup window, its close button and the background veil.
#include "GalleryRegistry.h"

#include "KorvelPopupWindow.h"
#include "VelariBackgroundVeil.h"

namespace
{
const GalleryRegistration popupWindow ("KorvelPopupWindow", [] (GallerySink& sink)
                                       {
    struct Variant
    {
        const char* name;
        bool shadow, logo, small;
    };

    // The entries spell out Variant because the range-for has to deduce one element type from the
    // braced list.
    for (const auto& v : { Variant { "normal", true, true, false }, Variant { "small-logo", true, true, true }, Variant { "no-logo", true, false, false }, Variant { "no-shadow", false, true, false } })
    {
        KorvelPopupWindow popup;
        popup.drawShadow = v.shadow;
        popup.drawLogo = v.logo;
        popup.smallLogo = v.small;
        GalleryStage editor (popup, 900, 600);
        // Leaves about 50 px at the sides and 30 px above and below, so what the popup draws near
        // its edges can be compared between the variants.
        popup.setFloatBounds (50.3f, 30.0f, 800.0f, 540.0f);
        sink.snapshot ("KorvelPopupWindow", v.name, editor);
    } });

const GalleryRegistration quitButton ("KorvelQuitButton", [] (GallerySink& sink)
                                      {
    KorvelQuitButton button;
    GalleryStage stage (button, 64, 64);
    button.setFloatBounds (8.5f, 8.5f, 47.0f, 47.0f);

    // std::pair deduces const char* for the names whatever their length, so the three entries
    // share one type and can form a list.
    for (const auto& [name, state] : { std::pair { "normal", juce::Button::buttonNormal }, std::pair { "hover", juce::Button::buttonOver }, std::pair { "down", juce::Button::buttonDown } })
    {
        button.setState (state);
        sink.snapshot ("KorvelQuitButton", name, stage);
    } });

const GalleryRegistration veil ("VelariBackgroundVeil", [] (GallerySink& sink)
                                {
    for (const bool rounded : { false, true })
    {
        // The label is there to show how the veil changes what lies beneath it.
        juce::Label behind ("behind", "Controls behind the veil");
        behind.setFont (juce::Font (40.0f));
        behind.setColour (juce::Label::textColourId, juce::Colours::white);
        VelariBackgroundVeil layer;
        layer.rounded = rounded;
        layer.cornerProportion = 0.05f;
        GalleryStage stage (behind, 600, 300);
        // Added after the label, which the stage's constructor has already taken in, so the veil
        // lies in front.
        stage.addAndMakeVisible (layer);
        behind.setBounds (0, 0, 600, 300);
        // Stops 20.5 px short of each edge, so every picture also shows a strip without the veil.
        layer.setFloatBounds (20.5f, 20.5f, 559.0f, 259.0f);
        sink.snapshot ("VelariBackgroundVeil", rounded ? "rounded" : "plain", stage);
    } });
} // namespace
