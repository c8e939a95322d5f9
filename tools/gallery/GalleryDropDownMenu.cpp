// The drop-down menu with its entries.
#include "GalleryRegistry.h"

#include "BurgerDropDownMenu.h"

namespace
{
const GalleryRegistration dropDownMenu ("BurgerDropDownMenu", [] (GallerySink& sink)
                                        {
    BurgerDropDownMenu menu;
    // The menu is 20 px smaller than the stage each way, which leaves a margin of about 10 px in
    // every picture.
    GalleryStage stage (menu, 420, 240);
    menu.setFloatBounds (10.5f, 10.0f, 400.0f, 220.0f);
    sink.snapshot ("BurgerDropDownMenu", "normal", stage);

    menu.gateAndSettingsEntry.setState (juce::Button::buttonOver);
    sink.snapshot ("BurgerDropDownMenu", "first-hover", stage);
    // Each entry goes back to normal before the next is touched, so a picture shows one changed
    // entry at a time.
    menu.gateAndSettingsEntry.setState (juce::Button::buttonNormal);

    menu.seeOurProductsEntry.setState (juce::Button::buttonDown);
    sink.snapshot ("BurgerDropDownMenu", "middle-down", stage);
    menu.seeOurProductsEntry.setState (juce::Button::buttonNormal);

    menu.aboutEntry.setState (juce::Button::buttonOver);
    sink.snapshot ("BurgerDropDownMenu", "last-hover", stage);
    menu.aboutEntry.setState (juce::Button::buttonNormal);

    // Comes last because the flag is not cleared again; set earlier, it would still be on in the
    // later pictures.
    menu.seeOurProductsEntry.showNotificationDot = true;
    sink.snapshot ("BurgerDropDownMenu", "news-dot", stage); });
} // namespace
