#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ImageLoaders.h"

#include <cmath>
#include <vector>

// Helpers for driving the kit's controls without a display: synthesized mouse events,
// solid-colour pictures and software snapshots.
namespace uitest
{
inline juce::ModifierKeys mods (int flags = 0)
{
    return juce::ModifierKeys (flags | juce::ModifierKeys::leftButtonModifier);
}

inline constexpr int alt = juce::ModifierKeys::altModifier;
inline constexpr int ctrl = juce::ModifierKeys::ctrlModifier;
inline constexpr int shift = juce::ModifierKeys::shiftModifier;

inline juce::MouseEvent mouseEvent (juce::Component& target,
                                    juce::Point<float> position,
                                    juce::ModifierKeys modifiers = mods(),
                                    int clicks = 1)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(),
                             position,
                             modifiers,
                             juce::MouseInputSource::defaultPressure,
                             juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation,
                             juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY,
                             &target,
                             &target,
                             now,
                             position,
                             now,
                             clicks,
                             false);
}

inline juce::MouseEvent mouseEvent (juce::Component& target, juce::ModifierKeys modifiers = mods(), int clicks = 1)
{
    return mouseEvent (target, target.getLocalBounds().getCentre().toFloat(), modifiers, clicks);
}

inline juce::Image solidImage (juce::Colour colour, int width = 4, int height = 4)
{
    juce::Image image (juce::Image::ARGB, width, height, false);
    image.clear (image.getBounds(), colour);
    return image;
}

// A distinct opaque colour per index, readable back from its red and green channels.
inline juce::Colour indexColour (int index)
{
    return juce::Colour ((juce::uint8) (index & 0xff), (juce::uint8) (200 - (index >> 8)), (juce::uint8) 77);
}

// Puts a solid picture into the image cache under a loader's key text, after dropping
// whatever nobody else holds so that the seeded picture is the one found.
inline juce::Image seedCache (const juce::String& keyText, juce::Colour colour)
{
    auto image = solidImage (colour);
    juce::ImageCache::addImageToCache (image, imageAssetCacheKey (keyText));
    return image;
}

inline juce::Image snapshot (juce::Component& c)
{
    return c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f);
}

inline bool near (juce::Colour a, juce::Colour b, int tolerance = 3)
{
    return std::abs ((int) a.getRed() - (int) b.getRed()) <= tolerance
           && std::abs ((int) a.getGreen() - (int) b.getGreen()) <= tolerance
           && std::abs ((int) a.getBlue() - (int) b.getBlue()) <= tolerance
           && std::abs ((int) a.getAlpha() - (int) b.getAlpha()) <= tolerance;
}

inline bool isTransparent (juce::Colour c)
{
    return c.getAlpha() == 0;
}

// First and last column of a row whose pixel is close to the colour, or (-1, -1).
inline juce::Range<int> columnsOf (const juce::Image& image, int row, juce::Colour colour, int tolerance = 3)
{
    int first = -1, last = -1;

    for (int x = 0; x < image.getWidth(); ++x)
    {
        if (near (image.getPixelAt (x, row), colour, tolerance))
        {
            if (first < 0)
                first = x;

            last = x;
        }
    }

    return { first, last };
}
}
