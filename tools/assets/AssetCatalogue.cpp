#include "AssetCatalogue.h"

namespace
{
struct LedStrip
{
    const char* name;
    int width, frameHeight;
};

// The tuner's LED strips: name, width and the height of one of their four frames.
const LedStrip ledStrips[] = {
    { "Led_0_104x56px", 104, 56 },
    { "Led_1_105x58px", 105, 58 },
    { "Led_2_104x59px", 104, 59 },
    { "Led_3_105x61px", 105, 61 },
    { "Led_4_105x63px", 105, 63 },
    { "Led_5_108x65px", 108, 65 },
    { "Led_6_108x66px", 108, 66 },
    { "Led_7_105x68px", 105, 68 },
    { "Led_8_109x71px", 109, 71 },
    { "Led_9_109x72px", 109, 72 },
    { "Led_10_100x77px", 100, 77 },
    { "Led_n1_105x58px", 105, 58 },
    { "Led_n2_105x59px", 105, 59 },
    { "Led_n3_104x61px", 104, 61 },
    { "Led_n4_108x63px", 108, 63 },
    { "Led_n5_108x65px", 108, 65 },
    { "Led_n6_108x66px", 108, 66 },
    { "Led_n7_110x68px", 110, 68 },
    { "Led_n8_110x71px", 110, 71 },
    { "Led_n9_107x72px", 107, 72 },
    { "Led_n10_100x77px", 100, 77 },
};
} // namespace

std::vector<AssetSpec> makeAssetCatalogue()
{
    std::vector<AssetSpec> list;
    auto add = [&list] (const juce::String& file, int w, int h)
    { list.push_back ({ file, w, h }); };

    for (auto* note : { "A", "Asharp", "B", "C", "Csharp", "D", "Dsharp", "E", "F", "Fsharp", "G", "Gsharp" })
        add (juce::String (note) + ".png", 160, 108);

    for (auto* fine : { "finetune_down_down", "finetune_down_hover", "finetune_down_normal", "finetune_up_down", "finetune_up_hover", "finetune_up_normal" })
        add (juce::String (fine) + ".png", 22, 22);

    add ("Arrow_red_56x64.png", 56, 64);
    add ("Delete_button_51x51.png", 51, 51);
    add ("Dropdown_arrow_24x18.png", 48, 36);

    for (auto& led : ledStrips)
        add (juce::String (led.name) + ".png", led.width, 4 * led.frameHeight);

    add ("Mute_button_198x77px.png", 198, 154);
    add ("tuner_bg.png", 2329, 670);
    add ("Updown_arrow_24x18.png", 22, 45);
    add ("background.png", 2430, 1733);
    add ("Settings_Logo.png", 433, 471);
    add ("CAB_off_hover.png", 88, 82);
    add ("CAB.png", 88, 82);
    add ("CAB_hover.png", 88, 82);
    add ("CAB_off.png", 88, 82);
    add ("FaderHandle.png", 35, 35);
    add ("FaderHandle_hover.png", 35, 35);
    add ("PowerSwitchDown2_8bit.png", 345, 427);
    add ("SettingsHover.png", 99, 92);
    add ("SettingsOff.png", 99, 92);
    add ("TunerIcon.png", 75, 75);
    add ("TunerIcon_hover.png", 75, 75);
    add ("TunerIcon_down.png", 75, 75);
    add ("Icon_OSX_512.png", 512, 512);
    add ("Icon_OSX_64.png", 64, 64);
    add ("Icon_Win_128.jpg", 128, 128);
    add ("Icon_OSX_128.png", 128, 128);
    add ("Icon_Win_1024.jpg", 1024, 1024);
    add ("Icon_OSX_1024.png", 1024, 1024);
    add ("MainMenu_Icon.png", 981, 982);

    for (int n = 0; n < 24; ++n)
        add ("Lamp_" + juce::String (n).paddedLeft ('0', 4) + ".png", 884, 951);

    for (int n = 0; n < 127; ++n)
        add ("DialWithRef" + juce::String (n).paddedLeft ('0', 4) + ".png", 851, 1010);

    return list;
}
