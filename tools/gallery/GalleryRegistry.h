#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** Where the gallery's pictures go: one PNG per component and state, "<ClassName>-<state>.png". */
class GallerySink
{
public:
    explicit GallerySink (juce::File folder)
        : outputFolder (std::move (folder))
    {
    }

    /** Renders a component (give it a size first) through its installed look-and-feel. */
    void snapshot (const juce::String& className, const juce::String& state, juce::Component& component, float scale = 1.0f);

    /** Renders a drawing function on a dark backdrop of the given size. */
    void paint (const juce::String& className, const juce::String& state, int width, int height, const std::function<void (juce::Graphics&)>& draw);

    void write (const juce::String& className, const juce::String& state, const juce::Image& image);

    int written() const { return count; }
    int failures() const { return failed; }

private:
    juce::File outputFolder;
    int count = 0, failed = 0;
};

/** A set of gallery pictures for one class; each class registers its own from its own source
    file with a static GalleryRegistration. */
struct GalleryEntry
{
    juce::String className;
    std::function<void (GallerySink&)> render;
};

std::vector<GalleryEntry>& galleryEntries();

struct GalleryRegistration
{
    GalleryRegistration (const juce::String& className, std::function<void (GallerySink&)> render)
    {
        galleryEntries().push_back ({ className, std::move (render) });
    }
};

/** A dark parent that lays a child out at a given size, so children that look at their parent
    (enabled state, mouse-over of the hierarchy) behave as in the editor. */
class GalleryStage : public juce::Component
{
public:
    GalleryStage (juce::Component& child, int width, int height);
    void paint (juce::Graphics& g) override;
};
