/*
 * Decodes each sequence by hand and stops at the first byte that breaks strict UTF-8. The other
 * two functions rest on that prefix length: text is valid when the prefix covers all of it, and
 * only then is it converted.
 */
#include "StrictUtf8.h"

#include <cstring>
#include <limits>

size_t StrictUtf8::validPrefix (const char* text, size_t n)
{
    const auto* s = reinterpret_cast<const unsigned char*> (text);

    size_t i = 0;

    while (i < n)
    {
        const auto c = s[i];

        if (c == 0)
            return i;

        if (c < 0x80)
        {
            ++i;
            continue;
        }

        int extra = 0;
        unsigned int lowest = 0;
        unsigned int code = 0;

        // Lead bytes 0xc0 and 0xc1 could only start overlong forms, and those above 0xf4 would
        // exceed U+10FFFF.
        if (c >= 0xc2 && c <= 0xdf)
        {
            extra = 1;
            lowest = 0x80;
            code = c & 0x1fu;
        }
        else if (c >= 0xe0 && c <= 0xef)
        {
            extra = 2;
            lowest = 0x800;
            code = c & 0x0fu;
        }
        else if (c >= 0xf0 && c <= 0xf4)
        {
            extra = 3;
            lowest = 0x10000;
            code = c & 0x07u;
        }
        else
        {
            return i;
        }

        // With 2 bytes left and extra = 2, the sequence is cut short, so the loop below never
        // reads past n.
        if (n - i <= (size_t) extra)
            return i;

        for (int k = 1; k <= extra; ++k)
        {
            const auto next = s[i + (size_t) k];

            if ((next & 0xc0) != 0x80)
                return i;

            code = (code << 6) | (next & 0x3fu);
        }

        // E0 80 80 decodes to 0, below 0x800, so it is overlong; ED A0 80 gives 0xd800, a
        // surrogate.
        if (code < lowest || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
            return i;

        i += (size_t) extra + 1;
    }

    return i;
}

bool StrictUtf8::isValid (const char* text, size_t numBytes)
{
    return validPrefix (text, numBytes) == numBytes;
}

std::optional<juce::String> StrictUtf8::toString (const char* text, size_t numBytes)
{
    if (numBytes == 0)
        return juce::String();

    if (numBytes > (size_t) std::numeric_limits<int>::max() || ! isValid (text, numBytes))
        return std::nullopt;

    if (numBytes >= 3 && std::memcmp (text, "\xef\xbb\xbf", 3) == 0)
    {
        text += 3;
        numBytes -= 3;
    }

    return juce::String::fromUTF8 (text, (int) numBytes);
}
