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

    struct Outcome
    {
        /** The damaged bytes under their "<name>.damaged-<date and time>" name; empty when they
            could not be kept, and then nothing was changed.
        */
        juce::File keptAs;

        /** Whether the replacement now holds the file's name (with the reason when not). */
        juce::Result replaced = juce::Result::fail ("not written");
    };

    /** Keeps the damaged bytes aside and puts the replacement (SafeFileWriter) under the file's
        name, written in full before the damaged bytes leave that name: at every moment the name
        holds either the damaged bytes or the whole replacement, so a crash never leaves neither.
        When the replacement cannot be written, the damaged bytes get their second name and (where
        the file system has hard links) stay under the first one too, for a later write to replace.
    */
    static Outcome keepAsideAndReplace (const juce::File& file, const juce::MemoryBlock& replacement);
};
