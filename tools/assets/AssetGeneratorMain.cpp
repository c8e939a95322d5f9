// Renders every picture of the user interface into a folder, deterministically:
//   vexa-assetgen OUTDIR [FONTDIR]
#include "Artwork.h"
#include "../common/ToolArguments.h"

#include <juce_events/juce_events.h>

#include <iostream>

namespace
{
// Draws and encodes in memory first, so a failed encoding never touches the file on disk. True
// means that the folder now holds the right picture, whether it was written or was already there.
bool writeAsset (const AssetSpec& spec, const ArtworkFonts& fonts, const juce::File& folder)
{
    const auto format = assetHasAlpha (spec) ? juce::Image::ARGB : juce::Image::RGB;
    juce::Image image (format, spec.width, spec.height, true, juce::SoftwareImageType());

    {
        // The inner scope ends the drawing context before the image is encoded.
        juce::Graphics g (image);
        paintAsset (spec, g, fonts);
    }

    juce::MemoryOutputStream bytes;
    bool ok = false;

    // The file's extension alone picks the format: .jpg in any case gives a JPEG, everything else
    // a PNG.
    if (spec.isJpeg())
    {
        juce::JPEGImageFormat jpeg;
        jpeg.setQuality (0.9f);
        ok = jpeg.writeImageToStream (image, bytes);
    }
    else
    {
        juce::PNGImageFormat png;
        ok = png.writeImageToStream (image, bytes);
    }

    if (! ok)
        return false;

    auto target = folder.getChildFile (spec.fileName);

    // Leave an identical file untouched so the embedded table is not rebuilt for nothing.
    if (target.existsAsFile() && target.getSize() == (juce::int64) bytes.getDataSize())
    {
        // The old file is read only when its size matches, since a different size already proves a
        // change.
        juce::MemoryBlock old;
        if (target.loadFileAsData (old) && old == bytes.getMemoryBlock())
            return true;
    }

    return target.replaceWithData (bytes.getData(), bytes.getDataSize());
}
} // namespace

// Exits with 0 when every picture is in place, 1 when a folder, font, list or picture fails, and 2
// for wrong arguments.
int main (int argc, char** argv)
{
    const char* usage = "usage: vexa-assetgen OUTDIR [FONTDIR]\n"
                        "Draws every picture of the user interface listed in the asset list into OUTDIR (made when\n"
                        "missing), with the fonts in FONTDIR (default: the repository's resources/assets/fonts).";
    const auto args = ToolArguments::from (argc, argv);

    if (const auto exitCode = ToolArguments::answerHelpOrRefuse ("vexa-assetgen", usage, args))
        return *exitCode;

    if (args.isEmpty() || args.size() > 2)
    {
        std::cerr << "vexa-assetgen: expected an output folder and at most a font folder (see --help)" << std::endl;
        return 2;
    }

    // JUCE has to be running before fonts are loaded. Declared ahead of them, it is also shut down
    // after they are released.
    juce::ScopedJuceInitialiser_GUI juce;

    // A relative path is resolved against the working directory; an absolute one is taken as it
    // is.
    const auto outDir = juce::File::getCurrentWorkingDirectory().getChildFile (args[0]);
    const auto fontDir = args.size() > 1 ? juce::File::getCurrentWorkingDirectory().getChildFile (args[1])
                                         : juce::File (VEXA_DEFAULT_FONT_DIR);

    if (! outDir.createDirectory())
    {
        std::cerr << "cannot create " << outDir.getFullPathName() << "\n";
        return 1;
    }

    const auto fonts = ArtworkFonts::loadFrom (fontDir);

    // Tested before drawing because loadFrom reports a missing font only as a null pointer.
    if (fonts.bold == nullptr || fonts.digital == nullptr)
    {
        std::cerr << "fonts not found in " << fontDir.getFullPathName() << "\n";
        return 1;
    }

    const juce::File assetList (VEXA_ASSET_LIST);
    const auto catalogue = readAssetCatalogue (assetList);

    if (catalogue.empty())
    {
        std::cerr << "no pictures listed in " << assetList.getFullPathName() << "\n";
        return 1;
    }

    // One picture after another: the framework's font rendering is not meant for several threads.
    int failures = 0;

    for (auto& spec : catalogue)
    {
        // A failure does not stop the run, so one run names every picture that could not be
        // written.
        if (! writeAsset (spec, fonts, outDir))
        {
            std::cerr << "failed to write " << spec.fileName << "\n";
            ++failures;
        }
    }

    return failures == 0 ? 0 : 1;
}
