/*
 * Checks the loaders that turn a name, a note index or a diode position into an image decoded from
 * the embedded resources. The expected picture is decoded here directly from AssetData and
 * compared by pixels, and the expected cache entry is looked up with a key built in this test, so
 * neither side leans on the loaders. The fixture clears unused images from the process-wide cache
 * before each test. The last test drives the shared core with missing and broken data.
 */
#include <gtest/gtest.h>

#include "ImageLoaders.h"

#include <AssetData.h>

namespace
{
// Goes around the loaders and the cache, so the result is an independent picture with pixel
// storage of its own.
juce::Image decodeResource (const char* name)
{
    int size = 0;
    const auto* data = AssetData::getNamedResource (name, size);
    return juce::ImageFileFormat::loadFrom (data, (size_t) size);
}

// Compares the sizes first, which also keeps every read inside both images. After that it samples
// each third column of each third row, about one pixel in nine: enough to tell the pictures apart
// at little cost.
bool samePixels (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return false;

    for (int y = 0; y < a.getHeight(); y += 3)
        for (int x = 0; x < a.getWidth(); x += 3)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;

    return true;
}

// The cache entry under a key text, looked up by the key written out here rather than by
// the loaders' own key function.
juce::Image cachedUnder (const juce::String& keyText)
{
    // Only looks: a key that is not in the cache gives a null image and nothing is loaded.
    return juce::ImageCache::getFromHashCode ((keyText + "@torvane_vazoveredo_assets").hashCode64());
}

bool isCached (const juce::String& keyText)
{
    return cachedUnder (keyText).isValid();
}

struct ImageLoaders : public ::testing::Test
{
    // The image cache outlives a single test. Only images that nobody else holds are dropped, so a
    // test must not keep one in a static and expect a fresh start.
    void SetUp() override { juce::ImageCache::releaseUnusedImages(); }
};
} // namespace

TEST_F (ImageLoaders, CacheKeyIsTheHashOfTheKeyTextAndTheSuffix)
{
    EXPECT_EQ (imageAssetCacheKey ("KnobAsset_7"), juce::String ("KnobAsset_7@torvane_vazoveredo_assets").hashCode64());
    // The key depends on case, so two names that differ only in case never share an entry by
    // design of the text.
    EXPECT_NE (imageAssetCacheKey ("Background"), imageAssetCacheKey ("background"));
}

// Most pictures are stored under their name with "_png" after it (the tuner's fine-tune
// arrows with "finetune_" before it too); the rest have resource names of their own. Both
// loaders cache a picture under its name.
TEST_F (ImageLoaders, EveryNameDecodesItsOwnPictureAndCachesItUnderTheName)
{
    using Loader = juce::Image (*) (const char*);
    // Each row holds the loader to call, the name it is given and the resource it should decode.
    // Names that follow no pattern are written out; the two loops below add the regular ones.
    std::vector<std::tuple<Loader, juce::String, juce::String>> rows = {
        { loadImageAsset, "Background", "background_png" },
        { loadImageAsset, "BypassButtonOn", "PowerSwitchDown2_8bit_png" },
        { loadImageAsset, "SettingsUp", "SettingsOff_png" },
        { loadImageAsset, "MainMenu", "MainMenu_Icon_png" },
        { loadImageAsset, "FaderHoverHandle", "FaderHandle_hover_png" },
        { loadImageAsset, "SettingsLogo", "Settings_Logo_png" },
        { loadTunerImageAsset, "TunerBackground", "tuner_bg_png" },
        { loadTunerImageAsset, "TunerArrow", "Arrow_red_56x64_png" },
        { loadTunerImageAsset, "TunerDelete", "Delete_button_51x51_png" },
        { loadTunerImageAsset, "TunerDropdown", "Dropdown_arrow_24x18_png" },
        { loadTunerImageAsset, "TunerUpDownArrow", "Updown_arrow_24x18_png" },
        { loadTunerImageAsset, "TunerMuteButton", "Mute_button_198x77px_png" },
    };

    // The resource is the name plus the suffix, as in "CAB" and "CAB_png".
    for (auto* name : { "SettingsHover", "FaderHandle", "TunerIcon", "TunerIcon_hover", "TunerIcon_down", "CAB", "CAB_hover", "CAB_off", "CAB_off_hover" })
        rows.emplace_back (loadImageAsset, name, juce::String (name) + "_png");

    // Here "up_normal" stands for the resource "finetune_up_normal_png", while the cache entry is
    // still filed under "up_normal".
    for (auto* name : { "up_normal", "up_hover", "up_down", "down_normal", "down_hover", "down_down" })
        rows.emplace_back (loadTunerImageAsset, name, "finetune_" + juce::String (name) + "_png");

    for (auto& [load, name, resource] : rows)
    {
        // The raw pointer belongs to the String in the row, which stays alive for the whole pass.
        const auto image = load (name.toRawUTF8());
        ASSERT_TRUE (image.isValid()) << name;
        EXPECT_TRUE (samePixels (image, decodeResource (resource.toRawUTF8()))) << name;
        // Equal pixel data means the same storage, not just the same look: the cache holds the
        // very picture that was returned.
        EXPECT_EQ (cachedUnder (name).getPixelData(), image.getPixelData()) << name;
    }
}

TEST_F (ImageLoaders, SecondLoadIsServedFromTheCache)
{
    const auto first = loadImageAsset ("Background");
    const auto second = loadImageAsset ("Background");
    // Two null images would also have equal pixel data, so the comparison below needs a valid
    // picture first.
    ASSERT_TRUE (first.isValid());
    EXPECT_EQ (first.getPixelData(), second.getPixelData());
}

TEST_F (ImageLoaders, UnlistedNamesGiveNullAndAreNotCached)
{
    // Names have to match exactly; wrong case or a trailing space is a miss. Both loaders run
    // before the cache is checked, so neither may leave an entry behind.
    for (auto* name : { "background", "Background ", "", "CAB_Hover", "LED_0" })
    {
        EXPECT_FALSE (loadImageAsset (name).isValid()) << name;
        EXPECT_FALSE (loadTunerImageAsset (name).isValid()) << name;
        EXPECT_FALSE (isCached (name)) << name;
    }

    EXPECT_FALSE (loadImageAsset (nullptr).isValid());
    EXPECT_FALSE (loadTunerImageAsset (nullptr).isValid());
}

TEST_F (ImageLoaders, NoteImagesByIndex)
{
    // The index counts semitones upwards from E, not from C: 0 is E, 5 is A, 8 is C and 11 is D
    // sharp.
    const char* resources[] = { "E_png", "F_png", "Fsharp_png", "G_png", "Gsharp_png", "A_png", "Asharp_png", "B_png", "C_png", "Csharp_png", "D_png", "Dsharp_png" };

    for (int i = 0; i < 12; ++i)
    {
        const auto image = loadTunerNoteImage (i);
        ASSERT_TRUE (image.isValid()) << i;
        EXPECT_TRUE (samePixels (image, decodeResource (resources[i]))) << i;
        // Notes are cached under their index and not under the note's name, so C is found as
        // "Tuner_Note_8".
        EXPECT_TRUE (isCached ("Tuner_Note_" + juce::String (i))) << i;
    }

    // -1 and 12 are the nearest values outside the valid range 0..11.
    for (int i : { -1, 12, 100 })
    {
        EXPECT_FALSE (loadTunerNoteImage (i).isValid()) << i;
        EXPECT_FALSE (isCached ("Tuner_Note_" + juce::String (i))) << i;
    }
}

TEST_F (ImageLoaders, DiodeImagesByPosition)
{
    // Position i shows the picture numbered i - 10, with "n" for a minus sign: 0 is n10, 10 is 0
    // and 20 is 10. The rows take both ends and the neighbours of the centre, where a slip by one
    // would show.
    const std::pair<int, const char*> rows[] = {
        { 0, "Led_n10_100x77px_png" },
        { 1, "Led_n9_107x72px_png" },
        { 9, "Led_n1_105x58px_png" },
        { 10, "Led_0_104x56px_png" },
        { 11, "Led_1_105x58px_png" },
        { 20, "Led_10_100x77px_png" },
    };

    for (auto& [index, resource] : rows)
    {
        const auto image = loadTunerDiodeImage (index);
        ASSERT_TRUE (image.isValid()) << index;
        EXPECT_TRUE (samePixels (image, decodeResource (resource))) << index;
    }

    for (int i = 0; i <= 20; ++i)
        EXPECT_TRUE (loadTunerDiodeImage (i).isValid()) << i;

    EXPECT_FALSE (loadTunerDiodeImage (21).isValid());
    EXPECT_FALSE (loadTunerDiodeImage (-1).isValid());
}

TEST_F (ImageLoaders, CoreRefusesNullOrUndecodableData)
{
    EXPECT_FALSE (loadCachedImageAsset ("Test_null", nullptr, 0).isValid());
    EXPECT_FALSE (isCached ("Test_null"));

    const char junk[] = "not an image at all";
    // A failed decode must leave no entry behind, because the load of real data under this same
    // key further down has to start from an empty slot.
    EXPECT_FALSE (loadCachedImageAsset ("Test_junk", junk, (int) sizeof (junk)).isValid());
    EXPECT_FALSE (isCached ("Test_junk"));

    // A later request with real data under the same key decodes and caches it.
    int size = 0;
    const auto* data = AssetData::getNamedResource ("FaderHandle_png", size);
    EXPECT_TRUE (loadCachedImageAsset ("Test_junk", data, size).isValid());
    EXPECT_TRUE (isCached ("Test_junk"));
}
