#pragma once

#include <juce_core/juce_core.h>

/** Replaces a file's content so that a full disk, a read-only folder or a crash never leaves it
    empty or half written.

    The bytes go to a temporary file beside the target, named ".<target name>.saving-<random>";
    every write is checked, the file is flushed to the disk (fsync) and closed, and only then is
    it renamed over the target. On any failure the target stays untouched and the temporary file
    is removed. A program killed half-way leaves only such a temporary file, which
    removeLeftovers deletes at the next start.

    Use from one thread at a time per target.
*/
class SafeFileWriter
{
public:
    explicit SafeFileWriter (const juce::File& targetFile);

    /** Removes the temporary file unless it was committed. */
    ~SafeFileWriter();

    /** Writes the whole content to the temporary file, flushed and closed. Call once. */
    juce::Result write (const void* data, size_t numBytes);

    /** Renames the written temporary file over the target. */
    juce::Result commit();

    /** write, then commit. */
    static juce::Result replace (const juce::File& target, const void* data, size_t numBytes);
    static juce::Result replace (const juce::File& target, const juce::MemoryBlock& data);

    /** Deletes the temporary files an interrupted replace left beside the target; returns how many. */
    static int removeLeftovers (const juce::File& target);

    /** The wildcard pattern of the target's temporary files (in its folder). */
    static juce::String leftoverPattern (const juce::File& target);

private:
    juce::File target, temporary;
    bool written = false, committed = false;

    JUCE_DECLARE_NON_COPYABLE (SafeFileWriter)
};
