#include "BoundedXmlReader.h"

#include "StrictUtf8.h"

#include <sys/stat.h>

#include <cstring>
#include <initializer_list>
#include <set>
#include <vector>

namespace
{
using Verdict = BoundedXmlReader::Verdict;

// The framework's identifier characters, ASCII only: a name with anything else is refused.
bool isNameChar (unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
           || c == '_' || c == '-' || c == ':' || c == '.';
}

/** One forward pass over the text; with a builder it also collects the elements (salvage). */
class Scanner
{
public:
    Scanner (const unsigned char* text, size_t numBytes, bool build)
        : p (text)
        , end (text + numBytes)
        , building (build)
    {
    }

    Verdict run()
    {
        if (startsWith ("\xef\xbb\xbf"))
            p += 3;

        if (! skipProlog())
            return verdict;

        int depth = 0;

        for (;;)
        {
            bool selfClosing = false;

            if (! startTag (selfClosing))
                return Verdict::refused;

            if (selfClosing)
            {
                if (depth == 0)
                    return Verdict::sound;
            }
            else if (++depth > BoundedXmlReader::maxDepth)
            {
                return Verdict::refused;
            }

            if (! content (depth))
                return Verdict::refused;

            if (depth == 0)
                return Verdict::sound;
        }
    }

    std::unique_ptr<juce::XmlElement> root;

private:
    bool atEnd() const { return p >= end; }
    size_t left() const { return (size_t) (end - p); }

    bool startsWith (const char* s) const
    {
        const auto len = std::strlen (s);
        return left() >= len && std::memcmp (p, s, len) == 0;
    }

    bool startsWithIgnoringCase (const char* s) const
    {
        const auto len = std::strlen (s);

        if (left() < len)
            return false;

        for (size_t i = 0; i < len; ++i)
            if (juce::CharacterFunctions::toLowerCase ((juce::juce_wchar) p[i]) != (juce::juce_wchar) s[i])
                return false;

        return true;
    }

    // Moves past the next occurrence of the terminator; false when there is none.
    bool skipPast (const char* terminator)
    {
        const auto len = std::strlen (terminator);

        for (; left() >= len; ++p)
        {
            if (std::memcmp (p, terminator, len) == 0)
            {
                p += len;
                return true;
            }
        }

        p = end;
        return false;
    }

    enum class Markup
    {
        skipped, // a complete section of one of the skippable kinds
        startTag,
        refused // an unterminated section, or markup of any other kind
    };

    // At a '<': moves past a section that opens with one of the given delimiters and runs to its
    // close, or tells whether a start tag follows.
    Markup markupHere (std::initializer_list<std::pair<const char*, const char*>> skippable)
    {
        for (const auto& [opening, closing] : skippable)
        {
            if (startsWith (opening))
            {
                p += std::strlen (opening);
                return skipPast (closing) ? Markup::skipped : Markup::refused;
            }
        }

        return left() >= 2 && isNameChar (p[1]) ? Markup::startTag : Markup::refused;
    }

    void skipSpace()
    {
        while (! atEnd() && juce::CharacterFunctions::isWhitespace ((char) *p))
            ++p;
    }

    // Whitespace, comments and processing instructions before the root; false with the verdict
    // set when no element follows.
    bool skipProlog()
    {
        for (;;)
        {
            skipSpace();

            if (atEnd())
            {
                verdict = Verdict::noElement;
                return false;
            }

            if (*p != '<')
            {
                // The framework's reader stops at once at plain ASCII text; it may skip other
                // characters as whitespace.
                verdict = *p < 0x80 ? Verdict::noElement : Verdict::refused;
                return false;
            }

            // Anything but these and a start tag is refused: a document type with its entities too.
            const auto markup = markupHere ({ { "<!--", "-->" }, { "<?", "?>" } });

            if (markup == Markup::skipped)
                continue;

            return markup == Markup::startTag;
        }
    }

    // A character reference or one of the predefined entities; appends its text when building.
    bool entity (juce::String* out)
    {
        ++p; // '&'

        static constexpr const char* names[] = { "amp;", "lt;", "gt;", "quot;", "apos;" };
        static constexpr char values[] = { '&', '<', '>', '"', '\'' };

        for (size_t i = 0; i < 5; ++i)
        {
            if (startsWithIgnoringCase (names[i]))
            {
                p += std::strlen (names[i]);

                if (out != nullptr)
                    *out += values[i];

                return true;
            }
        }

        if (atEnd() || *p != '#')
            return false;

        ++p;
        const bool hex = ! atEnd() && (*p == 'x' || *p == 'X');

        if (hex)
            ++p;

        juce::uint32 code = 0;
        int digits = 0;

        for (; ! atEnd() && *p != ';'; ++p)
        {
            const int d = hex ? juce::CharacterFunctions::getHexDigitValue (*p) : (*p >= '0' && *p <= '9' ? *p - '0' : -1);

            if (d < 0 || ++digits > 7)
                return false;

            code = code * (hex ? 16u : 10u) + (juce::uint32) d;
        }

        if (atEnd() || digits == 0 || code == 0 || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
            return false;

        ++p; // ';'

        if (out != nullptr)
            *out += (juce::juce_wchar) code;

        return true;
    }

    bool name (juce::String* out)
    {
        const auto* start = p;

        while (! atEnd() && isNameChar (*p))
            ++p;

        if (p == start)
            return false;

        if (out != nullptr)
            *out = juce::String (reinterpret_cast<const char*> (start), (size_t) (p - start));

        return true;
    }

    bool startTag (bool& selfClosing)
    {
        ++p; // '<'
        juce::String tag;

        if (++numElements > BoundedXmlReader::maxElements || ! name (building ? &tag : nullptr))
            return false;

        std::unique_ptr<juce::XmlElement> element;
        std::set<juce::String> attributeNames;
        int attributesHere = 0;

        if (building)
            element = std::make_unique<juce::XmlElement> (tag);

        for (;;)
        {
            skipSpace();

            if (atEnd())
                return false;

            if (*p == '/' || *p == '>')
            {
                selfClosing = *p == '/';
                p += selfClosing ? 1 : 0;

                if (atEnd() || *p != '>')
                    return false;

                ++p;

                if (building)
                    adopt (std::move (element), selfClosing);

                return true;
            }

            juce::String attributeName, value;

            if (++numAttributes > BoundedXmlReader::maxAttributes || ++attributesHere > BoundedXmlReader::maxAttributesPerElement
                || ! name (building ? &attributeName : nullptr))
                return false;

            skipSpace();

            if (atEnd() || *p != '=')
                return false;

            ++p;
            skipSpace();

            if (atEnd() || (*p != '"' && *p != '\''))
                return false;

            const auto quote = *p++;

            for (;;)
            {
                if (atEnd())
                    return false;

                if (*p == quote)
                {
                    ++p;
                    break;
                }

                if (*p == '&')
                {
                    if (! entity (building ? &value : nullptr))
                        return false;

                    continue;
                }

                const auto* run = p;

                while (! atEnd() && *p != quote && *p != '&')
                    ++p;

                if (building)
                    value += juce::String::fromUTF8 (reinterpret_cast<const char*> (run), (int) (p - run));
            }

            // The framework's reader answers the first of two equal names. (A set: looking each
            // name up in the element's own list would take quadratic time.)
            if (building && attributeNames.insert (attributeName).second)
                element->setAttribute (attributeName, value);
        }
    }

    // The content of the open elements until depth falls to 0 or a child start tag is reached.
    bool content (int& depth)
    {
        for (;;)
        {
            if (atEnd())
                return false;

            if (*p == '&')
            {
                if (! entity (nullptr))
                    return false;

                continue;
            }

            if (*p != '<')
            {
                ++p;
                continue;
            }

            if (startsWith ("</"))
            {
                if (! skipPast (">"))
                    return false;

                if (building && ! open.empty())
                    open.pop_back();

                if (--depth == 0)
                    return true;

                continue;
            }

            // A processing instruction here is what sends the framework's reader into its loop.
            const auto markup = markupHere ({ { "<!--", "-->" }, { "<![CDATA[", "]]>" } });

            if (markup == Markup::skipped)
                continue;

            return markup == Markup::startTag;
        }
    }

    void adopt (std::unique_ptr<juce::XmlElement> element, bool selfClosing)
    {
        auto* raw = element.get();

        if (open.empty())
        {
            if (root != nullptr)
                return;

            root = std::move (element);
        }
        else
        {
            open.back()->addChildElement (element.release());
        }

        if (! selfClosing)
            open.push_back (raw);
    }

    const unsigned char* p;
    const unsigned char* const end;
    const bool building;
    Verdict verdict = Verdict::refused;
    int numElements = 0, numAttributes = 0;
    std::vector<juce::XmlElement*> open;
};
} // namespace

BoundedXmlReader::Verdict BoundedXmlReader::check (const char* utf8, size_t numBytes)
{
    if (utf8 == nullptr || numBytes == 0)
        return Verdict::noElement;

    const auto* bytes = reinterpret_cast<const unsigned char*> (utf8);

    if (StrictUtf8::validPrefix (utf8, numBytes) != numBytes)
        return Verdict::refused;

    return Scanner (bytes, numBytes, false).run();
}

BoundedXmlReader::Verdict BoundedXmlReader::check (const juce::String& text)
{
    return check (text.toRawUTF8(), text.getNumBytesAsUTF8());
}

std::unique_ptr<juce::XmlElement> BoundedXmlReader::parse (const char* utf8, size_t numBytes)
{
    if (check (utf8, numBytes) != Verdict::sound)
        return {};

    // The framework's file reader skips a byte-order mark; its text reader would not.
    const auto text = StrictUtf8::toString (utf8, numBytes);
    return text.has_value() ? juce::XmlDocument (*text).getDocumentElement() : nullptr;
}

std::unique_ptr<juce::XmlElement> BoundedXmlReader::parse (const juce::String& text)
{
    if (check (text) != Verdict::sound)
        return {};

    return juce::XmlDocument (text).getDocumentElement();
}

std::unique_ptr<juce::XmlElement> BoundedXmlReader::salvage (const char* utf8, size_t numBytes)
{
    if (utf8 == nullptr)
        return {};

    const auto* bytes = reinterpret_cast<const unsigned char*> (utf8);
    Scanner scanner (bytes, StrictUtf8::validPrefix (utf8, numBytes), true);
    scanner.run();
    return std::move (scanner.root);
}

BoundedXmlReader::FileRead BoundedXmlReader::readFile (const juce::File& file, juce::MemoryBlock& bytes)
{
    bytes.reset();
    struct stat info
    {
    };

    if (stat (file.getFullPathName().toRawUTF8(), &info) != 0)
        return FileRead::missing;

    // A FIFO would block the read, a device could be endless.
    if (! S_ISREG (info.st_mode))
        return FileRead::unreadable;

    if ((juce::int64) info.st_size > maxFileBytes)
        return FileRead::tooLarge;

    juce::FileInputStream in (file);

    if (in.failedToOpen())
        return FileRead::unreadable;

    // Read one byte more than allowed, in case the file grew since it was looked at.
    const auto numRead = in.readIntoMemoryBlock (bytes, maxFileBytes + 1);

    if ((juce::int64) numRead > maxFileBytes)
    {
        bytes.reset();
        return FileRead::tooLarge;
    }

    return FileRead::ok;
}
