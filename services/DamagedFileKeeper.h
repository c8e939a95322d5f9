#pragma once

#include <juce_core/juce_core.h>

/** What the settings readers do with a file they cannot use: the user's bytes are kept under
    another name before anything new is written, and a file the user made read-only is never
    replaced.
*/
class DamagedFileKeeper
{
public:
    /** True when the file exists and its permission bits let it be read but allow nobody to
        write it (judged by the bits also for root, whom the system would let write it anyway).
    */
    static bool isReadOnly (const juce::File& file);

    /** Renames the file to "<name>.damaged-<date and time>" beside it (with a number added when
        that name is taken). Returns the new file, or an empty File when it could not be moved.
    */
    static juce::File moveAside (const juce::File& file);
};
