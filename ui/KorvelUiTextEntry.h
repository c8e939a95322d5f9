#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The accessibility texts of one control. */
struct KorvelUiTextEntry
{
    juce::String name;
    juce::String description;
    juce::String helpText;

    /** Gives the texts to a control: name, then description, then help text. */
    void applyTo (juce::Component& control) const
    {
        control.setName (name);
        control.setDescription (description);
        control.setHelpText (helpText);
    }
};
