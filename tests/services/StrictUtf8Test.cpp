/*
 * Runs a table of byte strings through StrictUtf8::toString and compares both whether a string
 * comes back and what it holds.
 */
#include <StrictUtf8.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>

// Outside bytes become a string only when every byte is strict UTF-8; the mark never reaches it.
TEST (StrictUtf8, TurnsOnlyStrictUtf8IntoAStringWithoutItsByteOrderMark)
{
    const std::string bom = "\xef\xbb\xbf";

    struct Case
    {
        const char* what;
        std::string bytes;
        // nullopt means the bytes are refused; an empty string is a valid result, as for no bytes
        // or a lone byte-order mark.
        std::optional<std::string> text;
    };

    // Only a leading mark is dropped, a later one is kept as text. The NUL case needs its explicit
    // length of 3, or the string would end after "a".
    const Case cases[] = {
        { "nothing", "", std::string() },
        { "plain text", "{\"a\": 1}", std::string ("{\"a\": 1}") },
        { "two- to four-byte sequences", "\xc3\xbc \xe2\x82\xac \xf0\x9f\x8e\xb8", std::string ("\xc3\xbc \xe2\x82\xac \xf0\x9f\x8e\xb8") },
        { "a byte-order mark first", bom + "<a/>", std::string ("<a/>") },
        { "only a byte-order mark", bom, std::string() },
        { "a byte-order mark later", "a" + bom, "a" + bom },
        { "a sequence cut short at the end", "ab\xe2\x82", std::nullopt },
        { "a lead byte that is never valid", "a\xff", std::nullopt },
        { "an overlong form", "\xc0\xaf", std::nullopt },
        { "a surrogate", "\xed\xa0\x80", std::nullopt },
        { "a NUL byte", std::string ("a\0b", 3), std::nullopt },
    };

    for (const auto& c : cases)
    {
        const auto text = StrictUtf8::toString (c.bytes.data(), c.bytes.size());

        // Has to end the test on a mismatch, because the expected text is dereferenced below
        // whenever a string came back.
        ASSERT_EQ (text.has_value(), c.text.has_value()) << c.what;

        if (text.has_value())
        {
            EXPECT_EQ (text->toStdString(), *c.text) << c.what;
        }
    }
}
