/*
 * Checks that the embedded resource table agrees with the asset list and the files on disk. The
 * list is parsed into a map from resource name to pixel size, and the first three tests walk that
 * map to compare names, decoded sizes and leading bytes with what AssetData returns. The other two
 * cover lookup itself, with hits, misses and a null name, and whether the embedded fonts load
 * under the expected family and style.
 */
#include <gtest/gtest.h>

#include <AssetData.h>
#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace
{
// Both values stay 0 for an entry without a size, and that is how fonts are told from images.
struct Size
{
    int w, h;
};

// Every user-interface resource and the pixel size its layout expects (fonts have none), from the
// asset list that the build embeds and the artwork generator draws.
std::map<std::string, Size> expectedResources()
{
    std::map<std::string, Size> r;
    // If the list cannot be opened the map stays empty, which the count of 222 in the first test
    // catches.
    std::ifstream list (VEXA_SOURCE_DIR "/resources/assets/asset-list.txt");

    for (std::string line; std::getline (list, line);)
    {
        if (line.empty() || line[0] == '#')
            continue;

        std::istringstream fields (line);
        std::string path;
        // The zeros matter: on a line with only a path, reading the numbers fails at the end of
        // the line and leaves them unchanged.
        Size size { 0, 0 };
        fields >> path >> size.w >> size.h;

        // The table names a resource after its file: folder dropped, the dot made an underscore.
        auto name = path.substr (path.find_last_of ('/') + 1);
        // "fonts/Montserrat_Bold.ttf" becomes "Montserrat_Bold_ttf". A path without a slash is
        // kept whole, because npos + 1 wraps to 0.
        std::replace (name.begin(), name.end(), '.', '_');
        // Two paths that end in the same file name share one key, so a clash lowers the map's
        // size.
        r[name] = size;
    }

    return r;
}

// Gives an invalid image when the name is not in the table.
juce::Image decode (const char* name)
{
    int size = 0;
    const auto* data = AssetData::getNamedResource (name, size);
    return data != nullptr ? juce::ImageFileFormat::loadFrom (data, (size_t) size) : juce::Image();
}
} // namespace

TEST (AssetTable, HoldsExactlyTheInterfaceResources)
{
    const auto expected = expectedResources();
    ASSERT_EQ (expected.size(), 222u); // 5 fonts and 217 images

    std::set<std::string> listed;
    for (int i = 0; i < AssetData::namedResourceListSize; ++i)
        listed.insert (AssetData::namedResourceList[i]);

    std::set<std::string> wanted;
    for (auto& [name, size] : expected)
        wanted.insert (name);

    EXPECT_EQ (listed, wanted);
    // The set comparison above cannot see a name listed twice; 223 entries with one repeat would
    // still equal the 222 wanted names.
    EXPECT_EQ (AssetData::namedResourceListSize, (int) wanted.size()); // no duplicates
}

TEST (AssetTable, EveryImageDecodesAtItsLayoutSize)
{
    for (auto& [name, size] : expectedResources())
    {
        // Fonts have no pixel size and cannot be decoded as images.
        if (size.w == 0)
            continue;

        const auto image = decode (name.c_str());
        ASSERT_TRUE (image.isValid()) << name;
        EXPECT_EQ (image.getWidth(), size.w) << name;
        EXPECT_EQ (image.getHeight(), size.h) << name;
    }
}

TEST (AssetTable, FileTypesMatchTheNames)
{
    for (auto& [name, size] : expectedResources())
    {
        int bytes = 0;
        const auto* data = static_cast<const unsigned char*> (static_cast<const void*> (AssetData::getNamedResource (name.c_str(), bytes)));
        ASSERT_NE (data, nullptr) << name;
        // The leading bytes are read below, so the length must be established first.
        ASSERT_GT (bytes, 8) << name;

        const juce::String n (name);
        // Whatever ends in neither _ttf nor _jpg has to be a PNG.
        if (n.endsWith ("_ttf"))
            EXPECT_TRUE (data[0] == 0x00 && data[1] == 0x01 && data[2] == 0x00 && data[3] == 0x00) << name; // TrueType outlines
        else if (n.endsWith ("_jpg"))
            EXPECT_TRUE (data[0] == 0xff && data[1] == 0xd8) << name;
        else
            EXPECT_TRUE (data[0] == 0x89 && data[1] == 'P' && data[2] == 'N' && data[3] == 'G') << name;
    }
}

TEST (AssetTable, LookupByNameGivesTheEmbeddedBytes)
{
    int size = -1;
    const auto* bold = AssetData::getNamedResource ("Montserrat_Bold_ttf", size);
    ASSERT_NE (bold, nullptr);

    juce::MemoryBlock file;
    ASSERT_TRUE (juce::File (VEXA_SOURCE_DIR "/resources/assets/fonts/Montserrat_Bold.ttf").loadFileAsData (file));
    // This has to stop the test on a mismatch, since memcmp reads file.getSize() bytes from the
    // embedded data.
    ASSERT_EQ ((size_t) size, file.getSize());
    EXPECT_EQ (std::memcmp (bold, file.getData(), file.getSize()), 0);

    // A name must match exactly, case and suffix included. The lamp frames run from 0000 to 0023,
    // so 0024 is just past the end.
    const std::pair<const char*, const char*> misses[] = {
        { "empty name", "" },
        { "other case", "montserrat_bold_ttf" },
        { "no type suffix", "Montserrat_Bold" },
        { "unknown", "Lamp_0024_png" }
    };
    for (auto& [why, name] : misses)
    {
        // A value other than 0 is set first, so the 0 checked afterwards must have been written by
        // the lookup.
        size = 123;
        EXPECT_EQ (AssetData::getNamedResource (name, size), nullptr) << why;
        EXPECT_EQ (size, 0) << why;
    }

    // A null name has to behave like an unknown one.
    size = 123;
    EXPECT_EQ (AssetData::getNamedResource (nullptr, size), nullptr);
    EXPECT_EQ (size, 0);
}

TEST (AssetTable, FontsHaveTheirFamilies)
{
    const std::tuple<const char*, const char*, const char*> fonts[] = {
        { "Montserrat_Bold_ttf", "Montserrat", "Bold" },
        { "Montserrat_Medium_ttf", "Montserrat", "Medium" },
        { "Montserrat_Regular_ttf", "Montserrat", "Regular" },
        { "Montserrat_Light_ttf", "Montserrat", "Light" },
    };
    for (auto& [resource, family, style] : fonts)
    {
        // The typeface is built from the embedded bytes, so the names checked come from the font
        // data and not from an installed font.
        int size = 0;
        const auto* data = AssetData::getNamedResource (resource, size);
        auto face = juce::Typeface::createSystemTypefaceFor (data, (size_t) size);
        ASSERT_NE (face, nullptr) << resource;
        EXPECT_EQ (face->getName(), juce::String (family)) << resource;
        EXPECT_EQ (face->getStyle(), juce::String (style)) << resource;
    }

    // For this font only the start of the family name is fixed, so it is checked apart from the
    // table above.
    int size = 0;
    const auto* data = AssetData::getNamedResource ("tuner_digital_font_ttf", size);
    auto digital = juce::Typeface::createSystemTypefaceFor (data, (size_t) size);
    ASSERT_NE (digital, nullptr);
    EXPECT_TRUE (digital->getName().startsWith ("DSEG")) << digital->getName();
    EXPECT_EQ (digital->getStyle(), "Regular");
}
