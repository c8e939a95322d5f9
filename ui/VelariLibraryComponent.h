#pragma once

#include "FloatPrecisionComponent.h"
#include "VelariColourPalette.h"
#include "VelariFontSet.h"

/** Base of the kit's composite components: a float-bounds component holding the shared
    fonts and colours. */
class VelariLibraryComponent : public FloatPrecisionComponent
{
public:
    VelariLibraryComponent() = default;

    juce::SharedResourcePointer<VelariFontSet> fontSet;
    juce::SharedResourcePointer<VelariColourPalette> palette;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VelariLibraryComponent)
};
