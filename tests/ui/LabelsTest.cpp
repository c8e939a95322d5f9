/*
 * Checks how labels get their name, text and justification from their constructors, and how
 * placeLabelCentred turns a centre and a size into bounds and a font height. The placing test also
 * makes sure the font passed in from the shared set stays as it was.
 */
#include <gtest/gtest.h>

#include "VelariCentredLabel.h"
#include "VelariFontSet.h"

TEST (Labels, NamesAndJustification)
{
    struct Case
    {
        const char* what;
        std::unique_ptr<VelariLabel> label;
        const char* name;
        const char* text;
        int flags;
    };

    // Without a name of its own a label is named after its text in lower case plus "_label";
    // spaces and the colon stay, as in "input mode:_label". The flag value 36 is JUCE's centred,
    // horizontal 4 plus vertical 32.
    Case cases[] = {
        { "text only, right", std::make_unique<VelariLabel> ("Input Mode:", juce::Justification::right), "input mode:_label", "Input Mode:", juce::Justification::right },
        { "name and text, left", std::make_unique<VelariLabel> ("title", "Gate", juce::Justification::left), "title", "Gate", juce::Justification::left },
        { "centred from text", std::make_unique<VelariCentredLabel> ("Audio Settings"), "audio settings_label", "Audio Settings", 36 },
        { "centred with name", std::make_unique<VelariCentredLabel> ("version", "1.2.1"), "version", "1.2.1", 36 },
    };

    for (auto& c : cases)
    {
        EXPECT_EQ (c.label->getName(), juce::String (c.name)) << c.what;
        EXPECT_EQ (c.label->getText(), juce::String (c.text)) << c.what;
        EXPECT_EQ (c.label->getJustificationType().getFlags(), c.flags) << c.what;
        EXPECT_FALSE (c.label->isEditable()) << c.what;
    }
}

TEST (Labels, PlaceLabelCentredSetsBoundsAndFontHeight)
{
    juce::SharedResourcePointer<VelariFontSet> fonts;
    const auto before = fonts->regular;

    struct Case
    {
        float cx, cy, w, h;
        juce::Rectangle<int> bounds;
        float offsetX;
    };
    const Case cases[] = {
        { 100.0f, 50.0f, 80.0f, 20.0f, { 60, 40, 80, 20 }, 0.0f },
        { 100.3f, 50.0f, 80.0f, 20.0f, { 60, 40, 81, 20 }, 0.3f },
    };

    // For the second case the left edge is 100.3 - 80 / 2 = 60.3 and the right edge 140.3. The
    // whole-pixel bounds run from 60 to 141, so they are 81 wide, and the 0.3 survives in
    // floatBounds.
    for (auto& c : cases)
    {
        VelariCentredLabel label ("Gain");
        placeLabelCentred (label, fonts->regular, c.cx, c.cy, c.w, c.h);
        EXPECT_EQ (label.getBounds(), c.bounds);
        EXPECT_NEAR (label.floatBounds.getX(), c.offsetX, 1.0e-4f);
        EXPECT_FLOAT_EQ (label.floatBounds.getWidth(), c.w);
        EXPECT_FLOAT_EQ (label.floatBounds.getHeight(), c.h);
        // The font takes the height of the rectangle, whatever height the shared font has.
        EXPECT_FLOAT_EQ (label.getFont().getHeight(), c.h);
        EXPECT_EQ (label.getFont().getTypefaceStyle(), "Regular");
    }

    EXPECT_EQ (fonts->regular, before); // the shared font is not changed
}
