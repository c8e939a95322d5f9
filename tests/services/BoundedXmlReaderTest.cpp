/*
 * Holds the XML reader to its promises: sound text gives the same tree as JUCE's own parser,
 * malformed or oversized text is refused, and damaged text can be salvaged up to the break. check
 * only judges, parse returns the tree of a sound text, and salvage returns what it could keep or
 * nullptr. The limit cases are built from the reader's own constants, so they move along when a
 * limit changes. The size limit of readFile is tested on its own.
 */
#include <BoundedXmlReader.h>

#include <gtest/gtest.h>

namespace
{
using Verdict = BoundedXmlReader::Verdict;

// The size is passed along, so a NUL byte inside the text is judged too and does not end it.
Verdict verdictOf (const std::string& text)
{
    return BoundedXmlReader::check (text.data(), text.size());
}

// An element with everything the program's own files can hold.
std::unique_ptr<juce::XmlElement> richElement()
{
    auto root = std::make_unique<juce::XmlElement> ("PROPERTIES");
    root->setAttribute ("plain", "value");
    // Markup characters and line breaks have to be escaped on writing, or they would not come back
    // unchanged.
    root->setAttribute ("marks", "<a> & \"b\" 'c' \t\r\n end");
    // Covers UTF-8 sequences of two, three and four bytes. The e is written as \x65 because a
    // plain e after \x9f would be read as another hex digit of that escape.
    root->setAttribute ("unicode", juce::String (juce::CharPointer_UTF8 ("Gr\xc3\xbc\xc3\x9f\x65 \xe2\x82\xac \xf0\x9f\x8e\xb8")));
    auto* value = root->createNewChildElement ("VALUE");
    value->setAttribute ("name", "audioSetup");
    value->createNewChildElement ("DEVICESETUP")->setAttribute ("deviceType", "JACK");
    root->createNewChildElement ("TEXT")->addTextElement ("some <text> & more");
    return root;
}
} // namespace

// The program's own files, and the forms a hand may give them, read exactly as the framework
// reads them.
TEST (BoundedXmlReader, SoundTextsReadExactlyAsTheFrameworkReadsThem)
{
    const auto rich = richElement();

    // The hand-written text gathers single quotes, spaces around the equals sign, numeric
    // entities, an upper-case one, CDATA and text behind the root, which must all pass.
    const std::string texts[] = {
        rich->toString().toStdString(),
        rich->toString (juce::XmlElement::TextFormat().singleLine()).toStdString(),
        rich->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()).toStdString(),
        "\xef\xbb\xbf" + rich->toString().toStdString(),
        "<!-- a comment --><?some instruction?>\n<A b = 'single' c=\"&#65;&#x42;&amp;&LT;\"><!-- inside --><![CDATA[<raw>]]>text<B/></A>trailing",
        "<A>\xe2\x82\xac</A>",
        "<A></A>",
        "<A/>",
    };

    for (const auto& text : texts)
    {
        SCOPED_TRACE (text);
        EXPECT_EQ (verdictOf (text), Verdict::sound);

        const auto ours = BoundedXmlReader::parse (text.data(), text.size());
        // (The framework's file reader skips a byte-order mark.)
        const auto start = text.rfind ("\xef\xbb\xbf", 0) == 0 ? 3 : 0;
        // The mark is three bytes long, so the start moves on by three and the length shrinks by
        // the same amount.
        const auto framework = juce::parseXML (juce::String::fromUTF8 (text.data() + start, (int) text.size() - start));
        ASSERT_NE (ours, nullptr);
        ASSERT_NE (framework, nullptr);
        // False makes the order of the attributes count as well.
        EXPECT_TRUE (ours->isEquivalentTo (framework.get(), false));
        EXPECT_EQ (ours->toString(), framework->toString());
    }
}

TEST (BoundedXmlReader, Verdicts)
{
    // noElement is for text in which no element begins, such as a path or a lone comment; refused
    // is for text that breaks a rule. Text after the root is allowed, yet its bytes still have to
    // be valid: a NUL or \xff there is refused. &#xDFFF; is a surrogate, which is no character on
    // its own. The NUL case gives its length, 5, because a std::string made from the literal alone
    // would end before it.
    const std::pair<std::string, Verdict> cases[] = {
        { "", Verdict::noElement },
        { " \r\n\t", Verdict::noElement },
        { "12.AAAA", Verdict::noElement },
        { "/home/user/state.vexa", Verdict::noElement },
        { "<!-- only a comment -->", Verdict::noElement },
        { "\xe2\x80\x83<A/>", Verdict::refused }, // other whitespace the framework may skip
        { "<A><?x?> ><", Verdict::refused },
        { "<A><?x?></A>", Verdict::refused },
        { "<A>", Verdict::refused },
        { "<A b=\"1\"", Verdict::refused },
        { "<A b=1/>", Verdict::refused },
        { "<A b/>", Verdict::refused },
        { "< A/>", Verdict::refused },
        { "<A>&unknown;</A>", Verdict::refused },
        { "<A>&#0;</A>", Verdict::refused },
        { "<A>&#xDFFF;</A>", Verdict::refused },
        { "<A b=\"&\"/>", Verdict::refused },
        { "<!DOCTYPE A><A/>", Verdict::refused },
        { "<A><!ELEMENT b></A>", Verdict::refused },
        { "<!-- unterminated <A/>", Verdict::refused },
        { "<A><![CDATA[ unterminated </A>", Verdict::refused },
        { "<A/>\xff", Verdict::refused },
        { std::string ("<A/>\0", 5), Verdict::refused },
        { "<\xc3\xa9/>", Verdict::refused },
        { juce::String::repeatedString ("<a>", BoundedXmlReader::maxDepth).toStdString() + juce::String::repeatedString ("</a>", BoundedXmlReader::maxDepth).toStdString(), Verdict::sound },
        { juce::String::repeatedString ("<a>", BoundedXmlReader::maxDepth + 1).toStdString() + juce::String::repeatedString ("</a>", BoundedXmlReader::maxDepth + 1).toStdString(), Verdict::refused },
    };

    for (const auto& [text, expected] : cases)
        EXPECT_EQ (verdictOf (text), expected) << text;
}

namespace
{
// Makes count + 1 elements, as the root counts towards the limit too.
std::string withChildren (int count)
{
    return "<A>" + juce::String::repeatedString ("<B/>", count).toStdString() + "</A>";
}

// Without unique all attributes are called b, which is how the tests get repeated names.
std::string withAttributes (int count, bool unique)
{
    std::string text = "<A";

    for (int i = 0; i < count; ++i)
        text += " b" + (unique ? std::to_string (i) : std::string()) + "=\"1\"";

    return text + "/>";
}
} // namespace

// Beyond these counts every reader after the check slows down without bound.
TEST (BoundedXmlReader, CountsOfElementsAndAttributesAreBounded)
{
    // Two attributes on each of maxAttributes / 2 children reach the total exactly, and b on the
    // root is the one too many. That total runs over the whole text, while maxAttributesPerElement
    // applies within one tag. The children must also fit under maxElements, or the sound case
    // would be refused for its elements.
    const std::pair<std::string, Verdict> cases[] = {
        { withChildren (BoundedXmlReader::maxElements - 1), Verdict::sound }, // and the root
        { withChildren (BoundedXmlReader::maxElements), Verdict::refused },
        { withAttributes (BoundedXmlReader::maxAttributesPerElement, true), Verdict::sound },
        { withAttributes (BoundedXmlReader::maxAttributesPerElement + 1, true), Verdict::refused },
        { withAttributes (BoundedXmlReader::maxAttributesPerElement + 1, false), Verdict::refused },
        { "<A>" + juce::String::repeatedString ("<B c=\"1\" d=\"1\"/>", BoundedXmlReader::maxAttributes / 2).toStdString() + "</A>", Verdict::sound },
        { "<A b=\"1\">" + juce::String::repeatedString ("<B c=\"1\" d=\"1\"/>", BoundedXmlReader::maxAttributes / 2).toStdString() + "</A>", Verdict::refused },
    };

    // Only the first 60 bytes are printed, as the texts grow with the limits.
    for (const auto& [text, expected] : cases)
        EXPECT_EQ (verdictOf (text), expected) << text.substr (0, 60) << "... (" << text.size() << " bytes)";

    // Salvage stops at the element limit instead of giving up: of three times the allowed number
    // it keeps maxElements - 1 children, the root taking the remaining place.
    const auto many = withChildren (3 * BoundedXmlReader::maxElements);
    const auto salvaged = BoundedXmlReader::salvage (many.data(), many.size());
    ASSERT_NE (salvaged, nullptr);
    EXPECT_EQ (salvaged->getNumChildElements(), BoundedXmlReader::maxElements - 1);

    // Of equal names the first is kept, however many there are.
    const auto duplicated = withAttributes (BoundedXmlReader::maxAttributesPerElement, false) + "<!-- cut";
    // The unterminated comment is the damage here; the root was finished before it and is kept.
    const auto first = BoundedXmlReader::salvage (duplicated.data(), duplicated.size());
    ASSERT_NE (first, nullptr);
    EXPECT_EQ (first->getNumAttributes(), 1);
}

// Salvage keeps the elements and attributes before the damage, each closed where the text broke.
TEST (BoundedXmlReader, SalvageKeepsWhatCameBeforeTheDamage)
{
    // The text breaks inside val of the third VALUE. That element goes as a whole, even with its
    // complete name, because its start tag was never finished, while the open PROPERTIES is closed
    // and kept. Of the two attributes called a, the first wins.
    const std::string text = "<PROPERTIES a=\"1\" a=\"2\"><VALUE name=\"x\" val=\"&lt;5&gt;\"/><VALUE name=\"y\"><DEV t=\"J\"/></VALUE><VALUE name=\"z\" val=\"7";
    const auto salvaged = BoundedXmlReader::salvage (text.data(), text.size());
    ASSERT_NE (salvaged, nullptr);
    EXPECT_EQ (salvaged->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()),
               "<PROPERTIES a=\"1\"><VALUE name=\"x\" val=\"&lt;5&gt;\"/><VALUE name=\"y\"><DEV t=\"J\"/></VALUE></PROPERTIES>");

    // Without one finished start tag there is nothing to keep, and an invalid byte before the root
    // ends the salvage at once.
    for (const std::string broken : { "garbage", "<PROPERTIES a=\"1", "", "\xff<A/>" })
        EXPECT_EQ (BoundedXmlReader::salvage (broken.data(), broken.size()), nullptr) << broken;

    // The bad byte sits in an attribute of C, so B stays and C is dropped, just as if the text had
    // been cut there.
    const std::string cutAtInvalidByte = "<A><B c=\"1\"/><C d=\"\xff\"/></A>";
    const auto partial = BoundedXmlReader::salvage (cutAtInvalidByte.data(), cutAtInvalidByte.size());
    ASSERT_NE (partial, nullptr);
    EXPECT_EQ (partial->getNumChildElements(), 1);
}

TEST (BoundedXmlReader, AFileOfTheLimitIsReadAndOneByteMoreIsNot)
{
    struct Case
    {
        juce::int64 size;
        BoundedXmlReader::FileRead expected;
    };

    const Case cases[] = {
        { BoundedXmlReader::maxFileBytes - 1, BoundedXmlReader::FileRead::ok },
        { BoundedXmlReader::maxFileBytes, BoundedXmlReader::FileRead::ok },
        { BoundedXmlReader::maxFileBytes + 1, BoundedXmlReader::FileRead::tooLarge },
    };

    for (const auto& c : cases)
    {
        // Each round gets its own file, which the TemporaryFile deletes when the round ends.
        juce::TemporaryFile temporary;
        // The content is all zero bytes, which is no XML: readFile judges the size and leaves the
        // content to check.
        juce::MemoryBlock content ((size_t) c.size, true);
        ASSERT_TRUE (temporary.getFile().replaceWithData (content.getData(), content.getSize()));

        juce::MemoryBlock bytes;
        EXPECT_EQ (BoundedXmlReader::readFile (temporary.getFile(), bytes), c.expected) << c.size;
        // Nothing of a file that is too large is handed out, not even its first maxFileBytes.
        EXPECT_EQ ((juce::int64) bytes.getSize(), c.expected == BoundedXmlReader::FileRead::ok ? c.size : 0) << c.size;
    }
}
