#pragma once

#include <juce_core/juce_core.h>

#include <memory>

/** Reads XML that came from outside the program (settings files, saved states, settings values)
    without trusting the framework's XML reader with it.

    The framework's reader loops forever on a processing instruction followed by text inside an
    element, recurses once per nesting level, reads past its buffer on invalid UTF-8 and expands
    document-type entities. So every text is first checked by a single bounded pass of our own:
    strict UTF-8 without NUL, no document type, processing instructions only before the root,
    only the predefined and numeric character references, elements nested at most maxDepth deep,
    at most maxElements elements and maxAttributes attributes (maxAttributesPerElement on one),
    and a complete root element. Only a text that passes reaches the framework's reader, which
    then gives exactly the element it always gave.

    salvage() reads the elements of a damaged text up to the first fault with our own scanner,
    so that whatever is still readable can be kept.
*/
class BoundedXmlReader
{
public:
    /** Deeper than any document the program writes (they are two or three levels deep). */
    static constexpr int maxDepth = 64;

    /** Far more than any document the program writes holds (a few dozen elements, none with
        more than a dozen attributes). Beyond them the framework's readers and ours slow down
        without bound (adding an attribute to an element walks all it has); a text with more is
        refused, and salvage() stops there.
    */
    static constexpr int maxElements = 10000;
    static constexpr int maxAttributes = 10000;
    static constexpr int maxAttributesPerElement = 1000;

    /** Larger than any settings file or saved state the program writes. */
    static constexpr juce::int64 maxFileBytes = 4 * 1024 * 1024;

    enum class Verdict
    {
        sound, // a complete element the framework's reader handles in bounded time
        noElement, // whitespace, comments or plain text: the framework's reader stops at once
        refused // anything else
    };

    /** The check of a text given as UTF-8 bytes (an optional byte-order mark first). */
    static Verdict check (const char* utf8, size_t numBytes);
    static Verdict check (const juce::String& text);

    /** The document element of a sound text; null for any other. */
    static std::unique_ptr<juce::XmlElement> parse (const char* utf8, size_t numBytes);
    static std::unique_ptr<juce::XmlElement> parse (const juce::String& text);

    /** The elements and attributes readable before the first fault, each element closed where
        the text broke off; null when not even the root's start tag can be read. Text content is
        dropped.
    */
    static std::unique_ptr<juce::XmlElement> salvage (const char* utf8, size_t numBytes);

    /** A file's bytes, when it is a readable regular file of at most maxFileBytes. */
    enum class FileRead
    {
        ok,
        missing,
        unreadable,
        tooLarge
    };

    static FileRead readFile (const juce::File& file, juce::MemoryBlock& bytes);
};
