/*
 * Compares the table of embedded resources with a reference list built here. expectedResources
 * maps each name to a pixel size, and three tests walk that map to check the set of names, the
 * decoded sizes and the leading bytes of the files. Two further tests check lookup by name,
 * including misses, and the family and style stored in the fonts. Adding, removing or resizing a
 * resource means changing the reference list along with it.
 */
#include <gtest/gtest.h>

#include <AssetData.h>
#include <juce_graphics/juce_graphics.h>

#include <map>
#include <set>

namespace
{
// Width 0 marks a resource without pixels, here the fonts, and makes the size test pass over it.
struct Size
{
    int w, h;
};

// Every user-interface resource and the pixel size its layout expects (fonts have none).
std::map<std::string, Size> expectedResources()
{
    std::map<std::string, Size> r;

    for (auto* font : { "Montserrat_Bold_ttf", "Montserrat_Light_ttf", "Montserrat_Medium_ttf", "Montserrat_Regular_ttf", "tuner_digital_font_ttf" })
        r[font] = { 0, 0 };

    // The sharp is spelled out in the name, so C sharp is "Csharp_png"; all twelve notes share one
    // size.
    for (auto* note : { "A", "Asharp", "B", "C", "Csharp", "D", "Dsharp", "E", "F", "Fsharp", "G", "Gsharp" })
        r[std::string (note) + "_png"] = { 160, 108 };

    for (auto* fine : { "finetune_down_down", "finetune_down_hover", "finetune_down_normal", "finetune_up_down", "finetune_up_hover", "finetune_up_normal" })
        r[std::string (fine) + "_png"] = { 22, 22 };

    r["Arrow_red_56x64_png"] = { 56, 64 };
    r["Delete_button_51x51_png"] = { 51, 51 };
    // A size inside a name is not always the size of the picture: this one is 48 x 36, twice what
    // it says, and the mute button below is 198 x 154 under a name with 198x77. The numbers in
    // this table count, not the names.
    r["Dropdown_arrow_24x18_png"] = { 48, 36 };
    r["Updown_arrow_24x18_png"] = { 22, 45 };
    r["Mute_button_198x77px_png"] = { 198, 154 };
    r["tuner_bg_png"] = { 2329, 670 };
    r["background_png"] = { 2430, 1733 };
    r["Settings_Logo_png"] = { 433, 471 };
    for (auto* cab : { "CAB_off_hover_png", "CAB_png", "CAB_hover_png", "CAB_off_png" })
        r[cab] = { 88, 82 };
    r["FaderHandle_png"] = { 35, 35 };
    r["FaderHandle_hover_png"] = { 35, 35 };
    r["PowerSwitchDown2_8bit_png"] = { 345, 427 };
    r["SettingsHover_png"] = { 99, 92 };
    r["SettingsOff_png"] = { 99, 92 };
    for (auto* tuner : { "TunerIcon_png", "TunerIcon_hover_png", "TunerIcon_down_png" })
        r[tuner] = { 75, 75 };
    r["Icon_OSX_512_png"] = { 512, 512 };
    r["Icon_OSX_64_png"] = { 64, 64 };
    r["Icon_Win_128_jpg"] = { 128, 128 };
    r["Icon_OSX_128_png"] = { 128, 128 };
    r["Icon_Win_1024_jpg"] = { 1024, 1024 };
    r["Icon_OSX_1024_png"] = { 1024, 1024 };
    r["MainMenu_Icon_png"] = { 981, 982 };

    // LED strips: four frames of the size in the name, stacked vertically.
    const std::pair<const char*, Size> leds[] = {
        { "Led_0_104x56px_png", { 104, 56 } },
        { "Led_1_105x58px_png", { 105, 58 } },
        { "Led_2_104x59px_png", { 104, 59 } },
        { "Led_3_105x61px_png", { 105, 61 } },
        { "Led_4_105x63px_png", { 105, 63 } },
        { "Led_5_108x65px_png", { 108, 65 } },
        { "Led_6_108x66px_png", { 108, 66 } },
        { "Led_7_105x68px_png", { 105, 68 } },
        { "Led_8_109x71px_png", { 109, 71 } },
        { "Led_9_109x72px_png", { 109, 72 } },
        { "Led_10_100x77px_png", { 100, 77 } },
        { "Led_n1_105x58px_png", { 105, 58 } },
        { "Led_n2_105x59px_png", { 105, 59 } },
        { "Led_n3_104x61px_png", { 104, 61 } },
        { "Led_n4_108x63px_png", { 108, 63 } },
        { "Led_n5_108x65px_png", { 108, 65 } },
        { "Led_n6_108x66px_png", { 108, 66 } },
        { "Led_n7_110x68px_png", { 110, 68 } },
        { "Led_n8_110x71px_png", { 110, 71 } },
        { "Led_n9_107x72px_png", { 107, 72 } },
        { "Led_n10_100x77px_png", { 100, 77 } },
    };
    // The strip is as wide as one frame and four frames high, so "Led_0_104x56px_png" is expected
    // at 104 x 224.
    for (auto& [name, frame] : leds)
        r[name] = { frame.w, 4 * frame.h };

    // Large enough for the longest name printed into it, "DialWithRef0126_png", which needs 19
    // characters and the terminating zero.
    char name[32];
    // Numbers are padded to four digits and start at zero, so the last lamp is "Lamp_0023_png".
    for (int n = 0; n < 24; ++n)
    {
        std::snprintf (name, sizeof (name), "Lamp_%04d_png", n);
        r[name] = { 884, 951 };
    }
    // Runs from 0000 to 0126, which is 127 pictures.
    for (int n = 0; n < 127; ++n)
    {
        std::snprintf (name, sizeof (name), "DialWithRef%04d_png", n);
        r[name] = { 851, 1010 };
    }
    return r;
}

// An unknown name gives a null image instead of passing a null pointer to the decoder, so the
// caller's assertion can report which resource is missing.
juce::Image decode (const char* name)
{
    int size = 0;
    const auto* data = AssetData::getNamedResource (name, size);
    return data != nullptr ? juce::ImageFileFormat::loadFrom (data, (size_t) size) : juce::Image();
}
} // namespace

TEST (Kit1AssetTable, HoldsExactlyTheInterfaceResources)
{
    const auto expected = expectedResources();
    // Adds up as 5 fonts, 12 notes, 6 fine-tune arrows, 27 other single pictures, 21 LED strips,
    // 24 lamps and 127 dials. A map silently merges a name entered twice, so the count also guards
    // the list above against typing slips.
    ASSERT_EQ (expected.size(), 222u); // 5 fonts and 217 images

    // Sets make the comparison independent of the table's order. They also swallow repeated names,
    // which is why the plain length is compared as well.
    std::set<std::string> listed;
    for (int i = 0; i < AssetData::namedResourceListSize; ++i)
        listed.insert (AssetData::namedResourceList[i]);

    std::set<std::string> wanted;
    for (auto& [name, size] : expected)
        wanted.insert (name);

    EXPECT_EQ (listed, wanted);
    EXPECT_EQ (AssetData::namedResourceListSize, (int) wanted.size()); // no duplicates
}

TEST (Kit1AssetTable, EveryImageDecodesAtItsLayoutSize)
{
    // The map is a temporary, but the range-based loop keeps it alive until the last pass, so the
    // bound names stay valid.
    for (auto& [name, size] : expectedResources())
    {
        if (size.w == 0)
            continue;

        const auto image = decode (name.c_str());
        ASSERT_TRUE (image.isValid()) << name;
        EXPECT_EQ (image.getWidth(), size.w) << name;
        EXPECT_EQ (image.getHeight(), size.h) << name;
    }
}

TEST (Kit1AssetTable, FileTypesMatchTheNames)
{
    for (auto& [name, size] : expectedResources())
    {
        int bytes = 0;
        // The bytes have to be read as unsigned. Where char is signed, 0x89 would come out as -119
        // and never equal the expected 137. The cast through void pointer allows this without
        // reinterpret_cast.
        const auto* data = static_cast<const unsigned char*> (static_cast<const void*> (AssetData::getNamedResource (name.c_str(), bytes)));
        ASSERT_NE (data, nullptr) << name;
        // Makes sure the four leading bytes read below exist.
        ASSERT_GT (bytes, 8) << name;

        const juce::String n (name);
        // The suffix picks the signature to expect: four bytes for fonts and PNG, two for JPEG. A
        // name with neither of the first two suffixes is held to the PNG signature.
        if (n.endsWith ("_ttf"))
            EXPECT_TRUE (data[0] == 0x00 && data[1] == 0x01 && data[2] == 0x00 && data[3] == 0x00) << name; // TrueType outlines
        else if (n.endsWith ("_jpg"))
            EXPECT_TRUE (data[0] == 0xff && data[1] == 0xd8) << name;
        else
            EXPECT_TRUE (data[0] == 0x89 && data[1] == 'P' && data[2] == 'N' && data[3] == 'G') << name;
    }
}

TEST (Kit1AssetTable, LookupByNameGivesTheEmbeddedBytes)
{
    // Starts at a value no file size can equal, so a lookup that never wrote the size would fail
    // below.
    int size = -1;
    const auto* bold = AssetData::getNamedResource ("Montserrat_Bold_ttf", size);
    ASSERT_NE (bold, nullptr);

    juce::MemoryBlock file;
    // The macro has to be a string literal, as it is joined to the path at compile time. The test
    // reads the font from the source tree, so that tree must be present where it runs.
    ASSERT_TRUE (juce::File (VEXA_SOURCE_DIR "/resources/assets/fonts/Montserrat_Bold.ttf").loadFileAsData (file));
    // Stops the test on a mismatch, since the comparison below reads file.getSize() bytes from
    // both blocks.
    ASSERT_EQ ((size_t) size, file.getSize());
    EXPECT_EQ (std::memcmp (bold, file.getData(), file.getSize()), 0);

    // "Lamp_0024_png" is one past the last lamp, and the others differ from a real name only in
    // case, in the suffix or in being empty.
    const std::pair<const char*, const char*> misses[] = {
        { "empty name", "" },
        { "other case", "montserrat_bold_ttf" },
        { "no type suffix", "Montserrat_Bold" },
        { "unknown", "Lamp_0024_png" }
    };
    for (auto& [why, name] : misses)
    {
        // Set to a non-zero value before each lookup, so the zero checked below must have been
        // written by the lookup itself.
        size = 123;
        EXPECT_EQ (AssetData::getNamedResource (name, size), nullptr) << why;
        EXPECT_EQ (size, 0) << why;
    }

    size = 123;
    EXPECT_EQ (AssetData::getNamedResource (nullptr, size), nullptr);
    EXPECT_EQ (size, 0);
}

TEST (Kit1AssetTable, FontsHaveTheirFamilies)
{
    // Family and style are read from the font data, so a resource name that held another weight's
    // file would be caught here.
    const std::tuple<const char*, const char*, const char*> fonts[] = {
        { "Montserrat_Bold_ttf", "Montserrat", "Bold" },
        { "Montserrat_Medium_ttf", "Montserrat", "Medium" },
        { "Montserrat_Regular_ttf", "Montserrat", "Regular" },
        { "Montserrat_Light_ttf", "Montserrat", "Light" },
    };
    for (auto& [resource, family, style] : fonts)
    {
        int size = 0;
        const auto* data = AssetData::getNamedResource (resource, size);
        auto face = juce::Typeface::createSystemTypefaceFor (data, (size_t) size);
        ASSERT_NE (face, nullptr) << resource;
        EXPECT_EQ (face->getName(), juce::String (family)) << resource;
        EXPECT_EQ (face->getStyle(), juce::String (style)) << resource;
    }

    int size = 0;
    const auto* data = AssetData::getNamedResource ("tuner_digital_font_ttf", size);
    auto digital = juce::Typeface::createSystemTypefaceFor (data, (size_t) size);
    ASSERT_NE (digital, nullptr);
    // Only the start of the family name is fixed; the rest may vary with the font's variant.
    EXPECT_TRUE (digital->getName().startsWith ("DSEG")) << digital->getName();
    EXPECT_EQ (digital->getStyle(), "Regular");
}
