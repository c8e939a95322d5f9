/*
 * Fills, lays out and paints a panel of stacked entries. The constructor gives the entries their
 * texts, icon and shape flags; resized() then derives the margin and corner size from the panel
 * height and splits the rest evenly. paint() reuses those two values, so a layout has to come
 * before a useful paint.
 */
#include "BurgerDropDownMenu.h"

#include "ImageLoaders.h"
#include "SoftShadowPanel.h"

static void giveTexts (juce::Component& control, const KorvelUiTextEntry& entry)
{
    control.setName (entry.name);
    control.setDescription (entry.description);
    control.setHelpText (entry.helpText);
}

BurgerDropDownMenu::BurgerDropDownMenu()
{
    giveTexts (gateAndSettingsEntry, texts->gateAndSettings);
    addAndMakeVisible (gateAndSettingsEntry);
    giveTexts (seeOurProductsEntry, texts->seeOurProducts);
    addAndMakeVisible (seeOurProductsEntry);
    giveTexts (aboutEntry, texts->about);
    addAndMakeVisible (aboutEntry);

    gateAndSettingsEntry.roundTop = true;
    gateAndSettingsEntry.resized();

    seeOurProductsEntry.hideArrow = true;
    seeOurProductsEntry.icon = loadImageAsset ("MainMenu");
    seeOurProductsEntry.resized();

    aboutEntry.roundBottom = true;
    aboutEntry.resized();
}

void BurgerDropDownMenu::resized()
{
    const auto& b = localFloatBounds;
    auto list = entries();
    const float n = (float) list.size();

    // At a height of 500 the margin is 10, the inner height 480 and the corner size 12; three
    // entries are then 160 high and start 10, 170 and 330 below the top.
    margin = 0.02f * b.getHeight();
    const float inner = b.getHeight() - 2.0f * margin;
    cornerSize = 0.025f * inner;

    for (auto* entry : list)
        entry->cornerSize = cornerSize;

    for (size_t i = 0; i < list.size(); ++i)
        list[i]->setFloatBounds (b.getX() + margin,
                                 b.getY() + margin + (float) i * inner / n,
                                 b.getWidth() - 2.0f * margin,
                                 inner / n);
}

void BurgerDropDownMenu::paint (juce::Graphics& g)
{
    const auto& b = localFloatBounds;
    const float x = b.getX(), y = b.getY(), w = b.getWidth(), h = b.getHeight();
    const int n = (int) entries().size();
    const float inner = h - 2.0f * margin;

    SoftShadowPanel::paintShadow (g, b, margin);
    SoftShadowPanel::paintPanel (g, b, margin, cornerSize, palette->colours[3]);

    g.setColour (palette->colours[60]);

    // Starting at 1 puts bars only between entries. Half the bar height is subtracted to centre it
    // on the boundary: at height 500 the first runs from 168.25 to 171.75, around 170.
    for (int k = 1; k < n; ++k)
    {
        const float top = y + margin + (float) k * inner / (float) n - 0.0035f * h;
        g.fillRoundedRectangle (x + 0.1f * w, top, 0.8f * w, 0.007f * h, cornerSize);
    }
}
