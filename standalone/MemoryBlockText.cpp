/*
 * Converts memory blocks to and from a text of a byte count, a point and characters that carry six
 * bits each. decode checks the count against the characters present before it allocates anything,
 * then fills the block bit by bit.
 */
#include "MemoryBlockText.h"

namespace
{
const char* const alphabet = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+";

// The range is wider than the alphabet: a character such as '/' uses up six bits, all zero, while
// one outside the range is skipped.
bool carriesBits (juce::juce_wchar c) { return c >= '+' && c <= 'z'; }

int valueOf (juce::juce_wchar c)
{
    for (int i = 0; i < 64; ++i)
        if ((juce::juce_wchar) alphabet[i] == c)
            return i;

    return 0; // in the code range but not in the alphabet: the framework reads it as 0
}

/** The byte count before the point: optional blanks, optional sign, decimal digits. */
bool parseCount (juce::String::CharPointerType p, juce::String::CharPointerType end, int64_t& count)
{
    while (p != end && p.isWhitespace())
        ++p;

    bool negative = false;

    if (p != end && (*p == '-' || *p == '+'))
        negative = (p.getAndAdvance() == '-');

    int64_t value = 0;
    bool anyDigit = false;

    for (; p != end && p.isDigit(); ++p)
    {
        value = value * 10 + (*p - '0');
        anyDigit = true;

        // Tested after each digit, so the 64-bit value cannot overflow however long the number is.
        if (value > std::numeric_limits<int>::max())
            return false;
    }

    if (negative && value != 0)
        return false;

    count = anyDigit ? value : 0;
    return true;
}
}

juce::String MemoryBlockText::encode (const juce::MemoryBlock& block)
{
    return block.toBase64Encoding();
}

bool MemoryBlockText::decode (const juce::String& text, juce::MemoryBlock& out)
{
    out.reset();

    const int point = text.indexOfChar ('.');

    if (point < 0)
        return false;

    auto start = text.getCharPointer();
    auto pointPos = start + point;
    int64_t count = 0;

    if (! parseCount (start, pointPos, count))
        return false;

    auto body = pointPos + 1;
    int64_t usable = 0;

    for (auto p = body; ! p.isEmpty(); ++p)
        if (carriesBits (*p))
            ++usable;

    // A byte count larger than the characters can carry means the text was cut or made up.
    if (count * 8 > usable * 6)
        return false;

    // Zeroed, because the loop below only ever sets bits.
    out.setSize ((size_t) count, true);

    auto* bytes = static_cast<uint8_t*> (out.getData());
    const int64_t totalBits = count * 8;
    int64_t bit = 0;

    for (auto p = body; ! p.isEmpty() && bit < totalBits; ++p)
    {
        const auto c = *p;

        if (! carriesBits (c))
            continue;

        const int v = valueOf (c);

        // The lowest bit comes first. In "1.AB", A is 1 and sets bit 0; B is 2, its bits start at
        // position 6, so it sets bit 7. The byte is 129, and B's last four bits are dropped.
        for (int b = 0; b < 6 && bit < totalBits; ++b, ++bit)
            if ((v >> b) & 1)
                bytes[bit >> 3] = (uint8_t) (bytes[bit >> 3] | (1u << (bit & 7)));
    }

    return true;
}
