/*
 * Keeps the list of gallery entries and turns components or drawing functions into PNG files.
 * snapshot and paint each render into an image of their own and hand it to write, which saves it
 * and counts the success or failure that main reports at the end.
 */
#include "GalleryRegistry.h"

std::vector<GalleryEntry>& galleryEntries()
{
    // Created on the first call, so registrations from other source files find it ready whatever
    // order static objects are built in.
    static std::vector<GalleryEntry> entries;
    return entries;
}

void GallerySink::write (const juce::String& className, const juce::String& state, const juce::Image& image)
{
    auto file = outputFolder.getChildFile (className + "-" + state + ".png");
    juce::MemoryOutputStream bytes;
    juce::PNGImageFormat png;

    // The PNG is encoded in memory first, so an encoding failure does not touch an existing file.
    if (image.isValid() && png.writeImageToStream (image, bytes) && file.replaceWithData (bytes.getData(), bytes.getDataSize()))
        ++count;
    else
        ++failed;
}

void GallerySink::snapshot (const juce::String& className, const juce::String& state, juce::Component& component, float scale)
{
    // At least 1 px each way, so a component without a size still gives a valid image.
    juce::Image image (juce::Image::ARGB, juce::jmax (1, juce::roundToInt ((float) component.getWidth() * scale)), juce::jmax (1, juce::roundToInt ((float) component.getHeight() * scale)), true);
    {
        juce::Graphics g (image);
        g.fillAll (juce::Colour (0xff1c1c20));
        g.addTransform (juce::AffineTransform::scale (scale));
        component.paintEntireComponent (g, true);
    }
    write (className, state, image);
}

void GallerySink::paint (const juce::String& className, const juce::String& state, int width, int height, const std::function<void (juce::Graphics&)>& draw)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    {
        juce::Graphics g (image);
        g.fillAll (juce::Colour (0xff1c1c20));
        draw (g);
    }
    write (className, state, image);
}

// The stage does not own or place the child; the caller sets its bounds.
GalleryStage::GalleryStage (juce::Component& child, int width, int height)
{
    setSize (width, height);
    addAndMakeVisible (child);
}

void GalleryStage::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff1c1c20));
}
