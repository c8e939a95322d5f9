/*
 * Declares the drop-down panel, which owns its entries as plain members and shares the texts they
 * show.
 */
#pragma once

#include "KorvelUiTexts.h"
#include "MenuTapButton.h"
#include "VelariLibraryComponent.h"

// The panel that drops down under the menu button, with its three entries.
class BurgerDropDownMenu : public VelariLibraryComponent
{
public:
    BurgerDropDownMenu();

    void paint (juce::Graphics& g) override;
    void resized() override;

    MenuTapButton gateAndSettingsEntry { "Gate and Settings" };
    MenuTapButton seeOurProductsEntry { "See our products" };
    MenuTapButton aboutEntry { "About" };
    juce::SharedResourcePointer<KorvelUiTexts> texts;
    float margin = 1.0f;
    float cornerSize = 1.0f;

private:
    // The order here is the order from top to bottom, so the entries with roundTop and roundBottom
    // must stay first and last.
    std::array<MenuTapButton*, 3> entries() { return { &gateAndSettingsEntry, &seeOurProductsEntry, &aboutEntry }; }

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BurgerDropDownMenu)
};
