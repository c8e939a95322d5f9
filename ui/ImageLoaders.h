#pragma once

#include <juce_graphics/juce_graphics.h>

/** Cache key of an image: hashCode64 of the key text followed by the kit's suffix. */
juce::int64 imageAssetCacheKey (const juce::String& keyText);

/** The common core of every loader: the cached image under keyText, or else the decoded
    data added to the cache (a null result is not cached). Null data gives a null image. */
juce::Image loadCachedImageAsset (const juce::String& keyText, const void* data, int size);

/** The named user-interface images ("Background", "BypassButtonOn", "CAB", ...). Unlisted
    names give a null image. */
juce::Image loadImageAsset (const char* name);

/** The tuner's note-name image for a note index 0 (E) .. 11 (D#). */
juce::Image loadTunerNoteImage (int index);

/** The named tuner images ("TunerBackground", "TunerArrow", "up_normal", ...). */
juce::Image loadTunerImageAsset (const char* name);

/** The tuner LED strip for a position 0..20; 10 is the centre, lower is flat. */
juce::Image loadTunerDiodeImage (int index);
