// The kit's buttons and toggles in each of their states.
#include "GalleryRegistry.h"

#include "BypassButton.h"
#include "CabOnButton.h"
#include "ImageLoaders.h"
#include "KorvelGateDotButton.h"
#include "KorvelTickToggleButton.h"
#include "LinkButton.h"
#include "MenuButton.h"
#include "TunerButton.h"

namespace
{
// Each row fixes the press state and the toggle state together, so a shot does not depend on the
// row before it.
struct StateShot
{
    const char* name;
    juce::Button::ButtonState state;
    bool on;
};

const StateShot pressStates[] = {
    { "normal", juce::Button::buttonNormal, false },
    { "hover", juce::Button::buttonOver, false },
    { "down", juce::Button::buttonDown, false },
};

const StateShot toggleStates[] = {
    { "off", juce::Button::buttonNormal, false },
    { "off-hover", juce::Button::buttonOver, false },
    { "off-down", juce::Button::buttonDown, false },
    { "on", juce::Button::buttonNormal, true },
    { "on-hover", juce::Button::buttonOver, true },
    { "on-down", juce::Button::buttonDown, true },
};

// Takes one picture per row of states and then a disabled one. It is a template because
// setFloatBounds is not part of juce::Button, and because N lets the loop cover exactly the rows
// of the array passed in. The prefix keeps a second run on the same class from overwriting the
// files of the first.
template <typename ButtonType, size_t N>
void shoot (GallerySink& sink, const juce::String& className, ButtonType& button, float w, float h, const StateShot (&states)[N], const juce::String& prefix = {})
{
    // Rounds the size up before adding 16, so a margin of about 8 px is left on each side. A width
    // of 172.5 gives a stage of 189, with the button reaching from 8.5 to 181.
    GalleryStage stage (button, (int) std::ceil (w) + 16, (int) std::ceil (h) + 16);
    button.setFloatBounds (8.5f, 8.0f, w, h);

    for (const auto& s : states)
    {
        button.setToggleState (s.on, juce::dontSendNotification);
        button.setState (s.state);
        // Captures the stage rather than the button, so the margin, and whatever shows in it, is
        // part of the picture.
        sink.snapshot (className, prefix + s.name, stage);
    }

    // Clears the last row's state, which may be pressed and on, so the disabled picture shows a
    // released button that is off.
    button.setState (juce::Button::buttonNormal);
    button.setToggleState (false, juce::dontSendNotification);
    stage.setEnabled (false);
    sink.snapshot (className, prefix + "disabled", stage);
}

const GalleryRegistration tapButton ("KorvelTapButton", [] (GallerySink& sink)
                                     {
    KorvelTapButton button;
    button.setName ("Settings");
    shoot (sink, "KorvelTapButton", button, 200.0f, 56.0f, pressStates); });

const GalleryRegistration toggleButton ("KorvelToggleButton", [] (GallerySink& sink)
                                        {
    KorvelToggleButton button;
    button.setName ("Mute");
    shoot (sink, "KorvelToggleButton", button, 200.0f, 48.0f, toggleStates); });

const GalleryRegistration menuButton ("MenuButton", [] (GallerySink& sink)
                                      {
    MenuButton button;
    button.normalImage = loadImageAsset ("SettingsUp");
    button.hoverImage = loadImageAsset ("SettingsHover");
    shoot (sink, "MenuButton", button, 99.0f, 92.0f, pressStates);
    // The second run gets a fresh, enabled stage, so the disabled state from the end of the first
    // run does not carry over. Its files are named "MenuButton-dot-normal.png" and so on.
    button.showNotificationDot = true;
    shoot (sink, "MenuButton", button, 99.0f, 92.0f, pressStates, "dot-"); });

const GalleryRegistration tunerButton ("TunerButton", [] (GallerySink& sink)
                                       {
    TunerButton button;
    button.normalImage = loadImageAsset ("TunerIcon");
    button.hoverImage = loadImageAsset ("TunerIcon_hover");
    button.downImage = loadImageAsset ("TunerIcon_down");
    shoot (sink, "TunerButton", button, 90.0f, 90.0f, pressStates); });

const GalleryRegistration bypassButton ("BypassButton", [] (GallerySink& sink)
                                        {
    BypassButton button;
    // One image is set for all the shots, unlike the cab button below, which gets separate images
    // for on, off and their hover states.
    button.image = loadImageAsset ("BypassButtonOn");
    shoot (sink, "BypassButton", button, 172.5f, 213.5f, toggleStates); });

const GalleryRegistration cabOnButton ("CabOnButton", [] (GallerySink& sink)
                                       {
    CabOnButton button;
    button.offImage = loadImageAsset ("CAB_off");
    button.onHoverImage = loadImageAsset ("CAB_hover");
    button.onImage = loadImageAsset ("CAB");
    button.offHoverImage = loadImageAsset ("CAB_off_hover");
    shoot (sink, "CabOnButton", button, 110.0f, 103.0f, toggleStates); });

const GalleryRegistration tickToggle ("KorvelTickToggleButton", [] (GallerySink& sink)
                                      {
    KorvelTickToggleButton button;
    shoot (sink, "KorvelTickToggleButton", button, 40.0f, 40.0f, toggleStates); });

const GalleryRegistration gateDot ("KorvelGateDotButton", [] (GallerySink& sink)
                                   {
    KorvelGateDotButton dot;
    KorvelButtonTooltip tooltip ("Reset gate");
    // Does not use shoot, because the tooltip needs room on the same stage: the dot ends at x =
    // 38.5 and the tooltip runs from 44 to 184.
    GalleryStage stage (dot, 200, 60);
    // addChildComponent leaves the tooltip's visibility alone, so it stays hidden until the loop
    // shows it.
    stage.addChildComponent (tooltip);
    dot.tooltip = &tooltip;
    dot.setFloatBounds (8.5f, 20.0f, 30.0f, 30.0f);
    tooltip.setFloatBounds (44.0f, 24.0f, 140.0f, 22.0f);

    for (const auto& s : pressStates)
    {
        // There is no mouse here, so the loop itself shows the tooltip for hover and down and
        // hides it for normal.
        tooltip.setVisible (s.state != juce::Button::buttonNormal);
        dot.setState (s.state);
        sink.snapshot ("KorvelGateDotButton", s.name, stage);
    } });

const GalleryRegistration linkButton ("LinkButton", [] (GallerySink& sink)
                                      {
    LinkButton link ("www.tarnwick-digital.invalid");
    shoot (sink, "LinkButton", link, 420.0f, 36.0f, pressStates); });
} // namespace
