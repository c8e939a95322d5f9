#pragma once

#include <cstddef>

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
};
