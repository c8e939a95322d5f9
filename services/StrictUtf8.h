#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <optional>

/** A check of outside text before the framework turns it into a string (its UTF-8 decoder reads
    past the end of a sequence cut short and trusts every lead byte).
*/
class StrictUtf8
{
public:
    /** The length of the longest prefix that is strict UTF-8 (no overlong forms, no surrogates,
        nothing above U+10FFFF) and holds no NUL.
    */
    static size_t validPrefix (const char* text, size_t numBytes);

    static bool isValid (const char* text, size_t numBytes);

    /** The text of outside bytes, a leading byte-order mark dropped; nothing when they are not
        strict UTF-8 or too long for a string. (The framework's own skip of the mark reads one
        byte past bytes that are only the mark.)
    */
    static std::optional<juce::String> toString (const char* text, size_t numBytes);
};
