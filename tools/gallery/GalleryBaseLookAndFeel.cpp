// The framework widgets as the base look-and-feel draws them.
#include "GalleryRegistry.h"

#include "BaseLookAndFeel.h"

namespace
{
// The snapshots are of the button itself, not of the stage, so these pictures have no margin. All
// of them share one button, so each step has to undo what the step before left behind.
void buttonStates (GallerySink& sink, const juce::String& className, juce::Button& button, int w, int h)
{
    GalleryStage stage (button, w, h);
    button.setBounds (0, 0, w, h);

    const std::pair<const char*, juce::Button::ButtonState> states[] = {
        { "normal", juce::Button::buttonNormal },
        { "hover", juce::Button::buttonOver },
        { "down", juce::Button::buttonDown }
    };

    for (auto& [name, state] : states)
    {
        button.setState (state);
        sink.snapshot (className, name, button);
    }

    // The loop ends with the button held down. Without this reset the toggle pictures would show
    // it pressed.
    button.setState (juce::Button::buttonNormal);
    button.setToggleState (true, juce::dontSendNotification);
    sink.snapshot (className, "on", button);
    button.setToggleState (false, juce::dontSendNotification);
    sink.snapshot (className, "off", button);

    // Disabling the parent is enough, because a JUCE component counts as enabled only while its
    // parents are enabled too.
    stage.setEnabled (false);
    sink.snapshot (className, "disabled", button);
}

const GalleryRegistration textButton ("TextButton", [] (GallerySink& sink)
                                      {
    // The second argument is the tooltip; the button's text is the first one.
    juce::TextButton button ("Apply", "the button text is not shown");
    buttonStates (sink, "TextButton", button, 220, 64); });

const GalleryRegistration toggleButton ("ToggleButton", [] (GallerySink& sink)
                                        {
    juce::ToggleButton toggle ("Mute");
    buttonStates (sink, "ToggleButton", toggle, 220, 56); });

const GalleryRegistration lookAndFeelRules ("BaseLookAndFeel", [] (GallerySink& sink)
                                            {
    BaseLookAndFeel lf;
    juce::Component dummy;

    // The flags are ticked, hovered and pressed, in that order.
    const std::tuple<const char*, bool, bool, bool> ticks[] = {
        { "tick-off", false, false, false }, { "tick-on", true, false, false },
        { "tick-hover", true, true, false }, { "tick-down", true, false, true },
    };
    // Structured bindings cannot be captured by a plain [&] before C++20, so the lambda copies
    // them into t, o and d.
    for (auto& [name, ticked, over, down] : ticks)
        sink.paint ("BaseLookAndFeel", name, 60, 60, [&, t = ticked, o = over, d = down] (juce::Graphics& g) {
            lf.drawTickBox (g, dummy, 0, 0, 60, 60, t, true, o, d);
        });

    // Two decimals go into the picture's name, so 0.3 becomes "meter-0.30". The last value tries a
    // level above 1.
    for (auto level : { 0.0f, 0.3f, 0.6f, 0.95f, 1.2f })
        sink.paint ("BaseLookAndFeel", "meter-" + juce::String (level, 2), 280, 40, [&, level] (juce::Graphics& g) {
            lf.drawLevelMeter (g, 280, 40, level);
        });

    // The category row has the same flags as the normal one, so any difference between those two
    // pictures comes from the label text.
    const std::tuple<const char*, const char*, bool, bool> items[] = {
        { "menuitem-normal", "Speakers", false, false },
        { "menuitem-highlighted", "Speakers", true, false },
        { "menuitem-ticked", "Speakers", false, true },
        { "menuitem-category", "Outputs_category", false, false },
    };
    for (auto& [name, label, highlighted, ticked] : items)
        sink.paint ("BaseLookAndFeel", name, 300, 44, [&, l = label, hi = highlighted, ti = ticked] (juce::Graphics& g) {
            lf.drawPopupMenuItem (g, { 0, 0, 300, 44 }, false, true, hi, ti, false, l, {}, nullptr, nullptr);
        }); });

const GalleryRegistration comboBox ("ComboBox", [] (GallerySink& sink)
                                    {
    juce::ComboBox box ("device");
    box.addItem ("Built-in Output", 1);
    // Has to follow addItem, because the id must belong to an existing item. In a ComboBox id 0
    // means that nothing is selected.
    box.setSelectedId (1, juce::dontSendNotification);
    GalleryStage stage (box, 320, 48);
    box.setBounds (0, 0, 320, 48);
    sink.snapshot ("ComboBox", "normal", box);
    stage.setEnabled (false);
    sink.snapshot ("ComboBox", "disabled", box); });

const GalleryRegistration textEditor ("TextEditor", [] (GallerySink& sink)
                                      {
    juce::TextEditor editor ("name");
    editor.setText ("512");
    GalleryStage stage (editor, 200, 44);
    editor.setBounds (0, 0, 200, 44);
    sink.snapshot ("TextEditor", "normal", editor);
    // Text, size and parent stay as they were, so any difference from the first picture is due to
    // the component's name.
    editor.setName ("pitchValueEditor");
    sink.snapshot ("TextEditor", "pitchValueEditor", editor); });
} // namespace
