// The kit gallery: renders every registered component in its states, headless, and a contact
// sheet of all embedded pictures.   vexa-gallery OUTDIR
#include "GalleryRegistry.h"

#include "BaseLookAndFeel.h"
#include "../common/ToolArguments.h"

#include <AssetData.h>

#include <iostream>

namespace
{
/** All embedded pictures on one sheet, each scaled into its own cell under its name. */
juce::Image makeContactSheet()
{
    // Fonts are embedded in the same list but are no pictures, so names ending in "_ttf" are left
    // out before the grid is sized.
    juce::Array<const char*> names;
    for (int i = 0; i < AssetData::namedResourceListSize; ++i)
        if (! juce::String (AssetData::namedResourceList[i]).endsWith ("_ttf"))
            names.add (AssetData::namedResourceList[i]);

    const int cell = 180, caption = 22, columns = 16;
    // Rounds up, so a part-filled last row still gets its space: 33 names give (33 + 15) / 16 = 3
    // rows.
    const int rows = (names.size() + columns - 1) / columns;
    juce::Image sheet (juce::Image::RGB, columns * cell, rows * (cell + caption), true);
    juce::Graphics g (sheet);
    g.fillAll (juce::Colour (0xff303034));

    for (int i = 0; i < names.size(); ++i)
    {
        // Cells fill from left to right, then downwards. Picture 17 lands in column 1 of row 1, at
        // x = 180 and y = 202.
        const auto x = (i % columns) * cell;
        const auto y = (i / columns) * (cell + caption);
        const juce::Rectangle<int> area (x + 6, y + 6, cell - 12, cell - 12);

        // A checkerboard shows which parts of a picture are transparent.
        for (int cy = 0; cy < area.getHeight(); cy += 12)
            for (int cx = 0; cx < area.getWidth(); cx += 12)
            {
                // Both offsets are multiples of 12, so the sum's parity flips from one square to
                // the next in either direction.
                g.setColour (((cx + cy) / 12) % 2 == 0 ? juce::Colour (0xff4a4a50) : juce::Colour (0xff3a3a40));
                g.fillRect (area.getX() + cx, area.getY() + cy, juce::jmin (12, area.getWidth() - cx), juce::jmin (12, area.getHeight() - cy));
            }

        int size = 0;
        const auto* data = AssetData::getNamedResource (names[i], size);
        const auto image = juce::ImageFileFormat::loadFrom (data, (size_t) size);
        // Scales the picture to fit the cell while keeping its proportions: 336 x 84 is drawn as
        // 168 x 42. The caption therefore gives the real size.
        g.drawImage (image, area.toFloat(), juce::RectanglePlacement::centred);

        g.setColour (juce::Colours::white);
        g.setFont (12.0f);
        g.drawText (juce::String (names[i]) + " " + juce::String (image.getWidth()) + "x" + juce::String (image.getHeight()),
                    x + 2,
                    y + cell,
                    cell - 4,
                    caption,
                    juce::Justification::centredTop,
                    true);
    }

    return sheet;
}
} // namespace

// Exit code 2 means a wrong number of arguments, 1 a folder that could not be made or a picture
// that failed, and 0 that no failure was counted.
int main (int argc, char** argv)
{
    const char* usage = "usage: vexa-gallery OUTDIR\n"
                        "Renders every user-interface control in each of its states, the whole editor in its main\n"
                        "states and a sheet of all embedded pictures, to PNG files in OUTDIR (made when missing).";
    const auto args = ToolArguments::from (argc, argv);

    // A value here means the arguments have already been answered, so the program ends before it
    // touches the disk.
    if (const auto exitCode = ToolArguments::answerHelpOrRefuse ("vexa-gallery", usage, args))
        return *exitCode;

    if (args.size() != 1)
    {
        std::cerr << "vexa-gallery: expected one output folder (see --help)" << std::endl;
        return 2;
    }

    // Images, fonts and components need the framework running. Declared ahead of them, this object
    // is destroyed after them.
    juce::ScopedJuceInitialiser_GUI juce;

    // A relative folder is taken from the current directory; an absolute path is used as given.
    const auto outDir = juce::File::getCurrentWorkingDirectory().getChildFile (args[0]);
    if (! outDir.createDirectory())
    {
        std::cerr << "cannot create " << outDir.getFullPathName() << "\n";
        return 1;
    }

    GallerySink sink (outDir);
    sink.write ("artwork", "sheet", makeContactSheet());
    // The sink joins class and state into "artwork-sheet.png"; the sheet has no states, so it gets
    // the shorter name.
    outDir.getChildFile ("artwork-sheet.png").moveFileTo (outDir.getChildFile ("artwork.png"));

    {
        BaseLookAndFeel lookAndFeel;
        juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);

        // Works on a copy. Static registrations in different source files run in no fixed order,
        // so sorting by class name makes the rendering order repeatable, and the stable sort keeps
        // entries of equal name as they were registered.
        auto entries = galleryEntries();
        std::stable_sort (entries.begin(), entries.end(), [] (auto& a, auto& b)
                          { return a.className < b.className; });

        for (auto& entry : entries)
            entry.render (sink);

        // The default must be cleared before lookAndFeel leaves this block, or the framework would
        // keep a pointer to a destroyed object.
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    }

    std::cout << sink.written() << " pictures in " << outDir.getFullPathName() << "\n";
    return sink.failures() == 0 ? 0 : 1;
}
