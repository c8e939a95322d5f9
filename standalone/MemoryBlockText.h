#pragma once

#include <juce_core/juce_core.h>

/** The framework's own text form of a memory block ("<byte count>.<characters>"), as the
    standalone settings keep the processor state under "filterState".

    Writing is the framework's. Reading follows the framework's bit order and alphabet but refuses
    a damaged text instead of trusting it: a missing point, a negative or unparsable byte count,
    or a byte count that the characters after the point cannot fill. So a corrupted settings file
    can neither throw nor make the program allocate gigabytes.
*/
class MemoryBlockText
{
public:
    static juce::String encode (const juce::MemoryBlock& block);

    /** Fills out and returns true for a sound text; leaves out empty and returns false otherwise. */
    static bool decode (const juce::String& text, juce::MemoryBlock& out);
};
