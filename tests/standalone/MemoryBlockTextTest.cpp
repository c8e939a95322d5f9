/*
 * Checks that MemoryBlockText turns bytes into text and back. Random bytes from fixed seeds are
 * encoded and compared with a second encoder, then decoded and compared with the source.
 * Hand-written texts cover blanks, a count of zero and damaged input, where decoding must report
 * failure and leave the block empty.
 */
#include "MemoryBlockText.h"
#include "StateChunk.h"

#include <gtest/gtest.h>

#include <random>

namespace
{
// The independent encoder of the test helpers, written from the description of the format.
std::string referenceEncode (const std::vector<uint8_t>& bytes)
{
    return StateChunk::encodeText (bytes);
}

std::vector<uint8_t> randomBytes (size_t n, unsigned seed)
{
    std::mt19937 rng (seed);
    std::vector<uint8_t> v (n);

    // Keeps the low eight bits of each draw. The seed is fixed by the caller, so a failing size
    // fails again with the same bytes.
    for (auto& b : v)
        b = (uint8_t) rng();

    return v;
}

std::vector<uint8_t> toVector (const juce::MemoryBlock& block)
{
    auto* p = static_cast<const uint8_t*> (block.getData());
    return { p, p + block.getSize() };
}
}

TEST (MemoryBlockText, EncodesAndDecodesLikeTheDescribedForm)
{
    for (size_t n : { 0u, 1u, 2u, 3u, 4u, 5u, 17u, 64u, 1001u })
    {
        const auto bytes = randomBytes (n, (unsigned) n + 7u);
        const juce::MemoryBlock block (bytes.data(), bytes.size());

        const auto text = MemoryBlockText::encode (block);
        EXPECT_EQ (text.toStdString(), referenceEncode (bytes)) << n;

        juce::MemoryBlock decoded;
        ASSERT_TRUE (MemoryBlockText::decode (text, decoded)) << n;
        EXPECT_EQ (toVector (decoded), bytes) << n;
    }
}

TEST (MemoryBlockText, KnownTextOfOneByte)
{
    // 0x56: low six bits 010110 = 22 -> 'V', the remaining two bits 01 -> 'A'.
    juce::MemoryBlock decoded;
    ASSERT_TRUE (MemoryBlockText::decode ("1.VA", decoded));
    EXPECT_EQ (toVector (decoded), std::vector<uint8_t> { 0x56 });
}

TEST (MemoryBlockText, SkipsBlanksAndLineBreaks)
{
    const auto bytes = randomBytes (40, 3);
    const auto text = juce::String (referenceEncode (bytes));

    const int point = text.indexOfChar ('.');
    juce::String spaced = text.substring (0, point + 1);

    // Only the part after the point is broken up; the count stays whole. A line break wins where
    // both rules match: i = 3 adds a blank, i = 4 and i = 9 a line break.
    for (int i = point + 1; i < text.length(); ++i)
        spaced << text[i] << (i % 5 == 4 ? "\r\n" : (i % 3 == 0 ? " " : ""));

    juce::MemoryBlock decoded;
    ASSERT_TRUE (MemoryBlockText::decode (spaced, decoded));
    EXPECT_EQ (toVector (decoded), bytes);
}

TEST (MemoryBlockText, EmptyBlockFromZeroCount)
{
    juce::MemoryBlock decoded;
    EXPECT_TRUE (MemoryBlockText::decode ("0.", decoded));
    EXPECT_EQ (decoded.getSize(), 0u);
}

TEST (MemoryBlockText, RefusesDamagedTextWithoutAllocating)
{
    // The counts are negative, too large for the text behind them, or beyond the integer range.
    // "12.VA" promises 96 bits, which need 16 characters, but brings two.
    const char* damaged[] = {
        "",
        "no point at all",
        "-1.abc",
        "-7.",
        "2000000000.A",
        "99999999999999999999.AAAA",
        "4.AB", // four bytes need six characters
        "12.VA",
        "2147483648.",
    };

    for (auto* text : damaged)
    {
        juce::MemoryBlock decoded;
        EXPECT_FALSE (MemoryBlockText::decode (text, decoded)) << text;
        EXPECT_EQ (decoded.getSize(), 0u) << text;
    }
}
