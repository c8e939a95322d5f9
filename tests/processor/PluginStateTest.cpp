/*
 * Saves and restores the processor's state through getStateInformation and setStateInformation,
 * then checks the bytes and the live values. A chunk is a four-byte magic number, a little-endian
 * length, XML text and a closing zero byte; the helpers take one apart or build one around chosen
 * text, well formed or not. Tests of refused chunks run makeDistinct, restore and expectDistinct
 * in that order, so that even a partial restore shows. Others restore and save again, and read the
 * new text to see what was kept.
 */
#include "BoundedXmlReader.h"
#include "ProcessorTestSupport.h"

#include <chrono>
#include <string>

using namespace ProcessorTestSupport;

namespace
{
juce::MemoryBlock chunkOf (KorvelAudioProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return block;
}

// Skips the 8 header bytes and leaves off the closing zero, hence 9: a chunk of 109 bytes holds
// 100 bytes of text. The chunk must have at least 9 bytes, or the length goes negative.
juce::String textOf (const juce::MemoryBlock& chunk)
{
    return juce::String::fromUTF8 (static_cast<const char*> (chunk.getData()) + 8, (int) chunk.getSize() - 9);
}

// A chunk in the saved form around any bytes, which need not be UTF-8.
juce::MemoryBlock chunkFromBytes (const std::string& text)
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);
    // writeInt puts the low byte first, so this number lands as 56 43 32 21, the order
    // FreshChunkBytes checks.
    out.writeInt (0x21324356);
    // The length counts bytes of text, without the header or the closing zero.
    out.writeInt ((int) text.size());
    out.write (text.data(), text.size());
    out.writeByte (0);
    // The stream may have grown the block beyond what was written. Flushing trims it to size while
    // the stream is still open, before the block is returned.
    out.flush();
    return block;
}

// The same around any XML text.
juce::MemoryBlock chunkFromText (const juce::String& text)
{
    return chunkFromBytes (text.toStdString());
}

// The attributes go in as raw text, without escaping, so a caller can pass a value twice or leave
// it out.
juce::String paramXml (const juce::String& id, const juce::String& valueAttributes)
{
    return "<PARAM id=\"" + id + "\" " + valueAttributes + "/>";
}

void restore (KorvelAudioProcessor& p, const juce::MemoryBlock& chunk)
{
    p.setStateInformation (chunk.getData(), (int) chunk.getSize());
}

// Settings and parameters that differ from every default, to see whether a restore changed anything.
void makeDistinct (KorvelAudioProcessor& p)
{
    p.uiWidth = 777;
    p.monoOn = false;
    p.tunerMuteOn = true;
    setParameter (p, ParameterIDs::ampGain, 0.9f);
}

// The numbers must match those in makeDistinct; change both together. The width here, 777, also
// differs from the 900 that the refused chunks carry.
void expectDistinct (KorvelAudioProcessor& p)
{
    EXPECT_EQ (p.uiWidth, 777);
    EXPECT_FALSE (p.monoOn.load());
    EXPECT_TRUE (p.tunerMuteOn.load());
    EXPECT_NEAR (rawValue (p, ParameterIDs::ampGain), 0.9f, 1e-6f);
}
} // namespace

// Pins the layout byte by byte. A round trip alone would still pass if saving and restoring
// changed in the same way, while chunks saved earlier could no longer be read.
TEST (PluginState, FreshChunkBytes)
{
    KorvelAudioProcessor p;
    const auto chunk = chunkOf (p);
    const auto* bytes = static_cast<const juce::uint8*> (chunk.getData());

    // Guards the reads below: with a smaller chunk the unsigned subtraction of 9 would wrap around
    // and the last-byte index could be out of range.
    ASSERT_GT (chunk.getSize(), 9u);
    EXPECT_EQ (bytes[0], 0x56);
    EXPECT_EQ (bytes[1], 0x43);
    EXPECT_EQ (bytes[2], 0x32);
    EXPECT_EQ (bytes[3], 0x21);
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), (juce::uint32) chunk.getSize() - 9);
    EXPECT_EQ (bytes[chunk.getSize() - 1], 0);

    const auto text = textOf (chunk);
    EXPECT_FALSE (text.containsChar ('\n'));
    EXPECT_FALSE (text.containsChar ('\r'));
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <PARAMETERS uiWidth=\"1000\" monoOn=\"1\" tunerMuteOn=\"0\">"))
        << text;

    auto xml = juce::parseXML (text);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getNumChildElements(), 8);

    juce::StringArray ids;

    for (auto* child : xml->getChildIterator())
    {
        EXPECT_EQ (child->getTagName(), "PARAM");
        ids.add (child->getStringAttribute ("id"));
    }

    // Sorting makes the check independent of the order in which the parameters are written; it
    // pins the set of ids, so a renamed, added or removed parameter fails here.
    ids.sort (false);
    EXPECT_EQ (ids.joinIntoString (","), "Amp-Gain,Bypass,Cab-On,Gate-Enable,Gate-Threshold,Input-Volume,Output-Volume,Tuner-Pitch");
}

TEST (PluginState, RoundTripsParametersAndSettings)
{
    struct Value
    {
        const juce::ParameterID* id;
        float plain;
    };

    // The values are plain ones in the parameter's own units, not normalised to 0..1; switches use
    // 0 for off.
    const Value values[] = { { &ParameterIDs::gateEnable, 0.0f }, { &ParameterIDs::gateThreshold, -33.5f }, { &ParameterIDs::bypass, 0.0f }, { &ParameterIDs::ampGain, 1.21f }, { &ParameterIDs::inputVolume, -7.3f }, { &ParameterIDs::outputVolume, 4.4f }, { &ParameterIDs::cabOn, 0.0f }, { &ParameterIDs::tunerPitch, 437.0f } };

    KorvelAudioProcessor source;

    for (const auto& v : values)
        setParameter (source, *v.id, v.plain);

    source.uiWidth = 1234;
    source.monoOn = false;
    source.tunerMuteOn = true;

    KorvelAudioProcessor target;
    restore (target, chunkOf (source));

    // The tolerance leaves room for float rounding on the way through text and back.
    for (const auto& v : values)
        EXPECT_NEAR (rawValue (target, *v.id), v.plain, 1e-4f) << v.id->getParamID();

    EXPECT_EQ (target.uiWidth, 1234);
    EXPECT_FALSE (target.monoOn.load());
    EXPECT_TRUE (target.tunerMuteOn.load());

    // A second save keeps the attributes in their places, written once.
    const auto again = textOf (chunkOf (target));
    EXPECT_TRUE (again.contains ("<PARAMETERS uiWidth=\"1234\" monoOn=\"0\" tunerMuteOn=\"1\">")) << again;
}

TEST (PluginState, RejectedChunksChangeNothing)
{
    KorvelAudioProcessor reference;
    const auto good = chunkOf (reference);

    // Works on a copy, so the good chunk stays intact for the next case and a case differs from it
    // in a single byte.
    auto withByte = [&good] (size_t offset, juce::uint8 value)
    {
        auto copy = good;
        static_cast<juce::uint8*> (copy.getData())[offset] = value;
        return copy;
    };

    std::vector<std::pair<const char*, juce::MemoryBlock>> cases;

    // Sizes 0 to 8 end inside the header or right after it, so none of them holds a byte of text.
    for (size_t size = 0; size <= 8; ++size)
        cases.push_back ({ "short", juce::MemoryBlock (good.getData(), size) });

    cases.push_back ({ "wrong magic", withByte (0, 0x57) });

    {
        auto zeroLength = good;
        // Seen as 32-bit words, word 0 is the magic number and word 1 (bytes 4 to 7) is the
        // length. The text itself is still there, so the length alone causes the refusal.
        static_cast<juce::uint32*> (zeroLength.getData())[1] = 0;
        cases.push_back ({ "length 0", zeroLength });
    }

    // Byte 7 is the highest byte of the little-endian length; with 0x80 in it the length is
    // negative as a signed int. A huge positive length is treated differently: it is cut to the
    // data, as a later test expects.
    cases.push_back ({ "length with the top bit set", withByte (7, 0x80) });
    cases.push_back ({ "text that does not parse", chunkFromText ("<PARAMETERS uiWidth=\"900\" <PARAM/>") });
    // This chunk is 9 bytes long, header and closing zero, with a length of 0.
    cases.push_back ({ "empty text", chunkFromText ("") });
    // Well-formed XML with known attribute names, so that the root tag is the one thing wrong with
    // it.
    cases.push_back ({ "another root tag", chunkFromText ("<STATE uiWidth=\"900\" monoOn=\"1\"/>") });
    cases.push_back ({ "not XML", chunkFromText ("PARAMETERS") });

    for (const auto& [name, chunk] : cases)
    {
        // A fresh processor per case keeps a wrongly accepted chunk from affecting the cases after
        // it.
        KorvelAudioProcessor p;
        makeDistinct (p);
        restore (p, chunk);
        SCOPED_TRACE (name);
        expectDistinct (p);
    }
}

TEST (PluginState, LowerCaseRootTagIsAccepted)
{
    KorvelAudioProcessor p;
    makeDistinct (p);
    // The four values differ from those of makeDistinct (900 against 777, 0.25 against 0.9, both
    // switches flipped), so a refused chunk could not pass the checks below.
    restore (p, chunkFromText ("<parameters uiWidth=\"900\" monoOn=\"1\" tunerMuteOn=\"0\"><PARAM id=\"Amp-Gain\" value=\"0.25\"/></parameters>"));

    EXPECT_EQ (p.uiWidth, 900);
    EXPECT_TRUE (p.monoOn.load());
    EXPECT_FALSE (p.tunerMuteOn.load());
    EXPECT_NEAR (rawValue (p, ParameterIDs::ampGain), 0.25f, 1e-6f);
}

TEST (PluginState, AttributeTextsAndMissingAttributes)
{
    struct Case
    {
        const char* attributes;
        int uiWidth;
        bool monoOn, tunerMuteOn;
    };

    // A width is read from its leading number: "1200px" gives 1200, and "wide", which has none,
    // gives 0. The lower end is -2147483647, one above the smallest int. An attribute that is
    // missing takes its default (1000, mono on, tuner mute off).
    const Case cases[] = {
        { "uiWidth=\"1200px\"", 1200, true, false },
        { "uiWidth=\" -40\"", -40, true, false },
        { "uiWidth=\"wide\"", 0, true, false },
        { "uiWidth=\"-2147483648\"", -2147483647, true, false }, // held at the ends of an int
        { "uiWidth=\"99999999999\"", 2147483647, true, false },
        { "", 1000, true, false },
        { "monoOn=\"true\" tunerMuteOn=\"yes\"", 1000, true, true },
        { "monoOn=\"yes\" tunerMuteOn=\"T\"", 1000, true, true },
        { "monoOn=\"0\" tunerMuteOn=\"false\"", 1000, false, false },
        { "monoOn=\"false\" tunerMuteOn=\"1\"", 1000, false, true },
    };

    for (const auto& c : cases)
    {
        KorvelAudioProcessor p;
        // Moves the settings off their defaults first. Otherwise a missing attribute that left the
        // live value alone would look the same as one that was reset to its default.
        makeDistinct (p);
        restore (p, chunkFromText (juce::String ("<PARAMETERS ") + c.attributes + "/>"));

        SCOPED_TRACE (c.attributes);
        EXPECT_EQ (p.uiWidth, c.uiWidth);
        EXPECT_EQ (p.monoOn.load(), c.monoOn);
        EXPECT_EQ (p.tunerMuteOn.load(), c.tunerMuteOn);
    }
}

TEST (PluginState, LengthFieldLargerThanTheDataIsCutToTheData)
{
    KorvelAudioProcessor source;
    source.uiWidth = 1500;
    auto chunk = chunkOf (source);
    // The largest positive int, far beyond the chunk's real size. Unlike a length with the top bit
    // set it is not refused: the text ends where the data ends.
    static_cast<juce::uint32*> (chunk.getData())[1] = 0x7fffffff;

    KorvelAudioProcessor target;
    restore (target, chunk);
    EXPECT_EQ (target.uiWidth, 1500);
}

TEST (PluginState, AnInsaneRestoredWidthIsStoredButClampedWhenUsed)
{
    for (const auto* width : { "0", "-20", "huge", "99999999" })
    {
        KorvelAudioProcessor p;
        restore (p, chunkFromText (juce::String ("<PARAMETERS uiWidth=\"") + width + "\"/>"));
        // uiWidth itself holds the restored number unclamped, as the attribute test shows with 0
        // and -40, so code that sizes a window has to go through getClampedUiWidth. "99999999"
        // fits an int, so here it is the clamp that brings it down, not the number reading.
        const int used = p.getClampedUiWidth();
        EXPECT_GE (used, KorvelAudioProcessor::minUiWidth) << width;
        EXPECT_LE (used, KorvelAudioProcessor::maxUiWidth) << width;
    }
}

TEST (PluginState, RestoredSettingsKeepTheirPlacesAndUnknownRootAttributesGo)
{
    KorvelAudioProcessor p;
    restore (p, chunkFromText ("<PARAMETERS extra=\"x\" monoOn=\"0\" uiWidth=\"900\"><PARAM id=\"Cab-On\" value=\"0.0\"/></PARAMETERS>"));
    // Changed after the restore, so the 910 below proves that saving writes the live field into
    // the place the restored attribute had. tunerMuteOn was not in the chunk and is appended at
    // the end.
    p.uiWidth = 910;

    const auto text = textOf (chunkOf (p));
    EXPECT_TRUE (text.contains ("<PARAMETERS monoOn=\"0\" uiWidth=\"910\" tunerMuteOn=\"0\">")) << text;
    EXPECT_EQ (rawValue (p, ParameterIDs::cabOn), 0.0f);
}

// Whatever else a restored state carries is not taken over, so it is never saved back (a state
// with thousands of unknown attributes used to come back at every start).
TEST (PluginState, OnlyWhatTheStateDefinesIsKept)
{
    const auto ampGain = ParameterIDs::ampGain.getParamID();
    const auto threshold = ParameterIDs::gateThreshold.getParamID();

    KorvelAudioProcessor p;
    // Set first so that the reset by the PARAM without a value, the last child below, becomes
    // visible.
    setParameter (p, ParameterIDs::inputVolume, -6.0f);
    // Repeats are settled in opposite ways: among attributes the first wins (tunerMuteOn 1 over
    // 0), among PARAM children the last (0.7 over 0.2 for the amp gain). The prefixed monoOn does
    // not count as monoOn, which is therefore missing and saved last with its default of 1.
    restore (p, chunkFromText ("<PARAMETERS extra=\"x\" base64:monoOn=\"3.AAAA\" tunerMuteOn=\"1\" uiWidth=\"900\" tunerMuteOn=\"0\">"
                               "<PARAM id=\""
                               + ampGain + "\" value=\"0.2\" colour=\"red\"><INNER a=\"1\"/></PARAM>"
                                           "<OTHER b=\"2\"/>"
                                           "<PARAM id=\"Old-Knob\" value=\"3\"/>"
                                           "<PARAM value=\"4\"/>"
                                           "<PARAM id=\""
                               + threshold + "\" value=\"-20\"/>"
                                             "<PARAM id=\""
                               + ampGain + "\" value=\"0.7\"/>"
                                           "<PARAM id=\""
                               + ParameterIDs::inputVolume.getParamID() + "\"/>"
                                                                          "</PARAMETERS>"));

    // The parameter tree reads the last child naming a parameter; one without a value resets it.
    EXPECT_NEAR (rawValue (p, ParameterIDs::ampGain), 0.7f, 1e-5f);
    EXPECT_NEAR (rawValue (p, ParameterIDs::gateThreshold), -20.0f, 1e-4f);
    // The expected value is the parameter's own default, turned from 0..1 into plain units, so the
    // test needs no change when that default does.
    EXPECT_NEAR (rawValue (p, ParameterIDs::inputVolume), p.apvts.getParameter (ParameterIDs::inputVolume.getParamID())->convertFrom0to1 (p.apvts.getParameter (ParameterIDs::inputVolume.getParamID())->getDefaultValue()), 1e-4f);
    EXPECT_TRUE (p.tunerMuteOn.load());
    EXPECT_EQ (p.uiWidth, 900);

    const auto saved = textOf (chunkOf (p));
    EXPECT_TRUE (saved.contains ("<PARAMETERS tunerMuteOn=\"1\" uiWidth=\"900\" monoOn=\"1\">")) << saved;

    // The quoted 4 is the value of the PARAM that has no id; with its quotes it cannot match a 4
    // inside a longer number.
    for (const auto* unknown : { "extra", "base64", "colour", "INNER", "OTHER", "Old-Knob", "\"4\"" })
        EXPECT_FALSE (saved.contains (unknown)) << unknown << ": " << saved;

    const auto xml = juce::parseXML (saved);
    ASSERT_NE (xml, nullptr);
    // One child per parameter, as in a fresh chunk: the doubled amp gain has collapsed into one.
    EXPECT_EQ (xml->getNumChildElements(), 8) << saved;

    for (auto* param : xml->getChildIterator())
    {
        EXPECT_EQ (param->getTagName(), "PARAM");
        // These are id and value; the colour attribute is gone, and so is the nested INNER
        // element.
        EXPECT_EQ (param->getNumAttributes(), 2) << saved;
        EXPECT_EQ (param->getNumChildElements(), 0) << saved;
    }
}

// States with very many attributes or elements: each is read (up to the count limit) or refused
// (beyond it) quickly, and a refused one changes nothing. The reading and the save after it took
// from 5 s to over half an hour before. The bound only catches that; it is no speed goal.
TEST (PluginState, StatesWithVeryManyAttributesOrElementsAreReadOrRefusedQuickly)
{
    // With unique set the names run a0, a1, a2 and so on; without it each one is plain "a", which
    // makes the text a long run of duplicates.
    const auto attributes = [] (int count, bool unique)
    {
        std::string text;

        for (int i = 0; i < count; ++i)
            text += " a" + (unique ? std::to_string (i) : std::string()) + "=\"1\"";

        return text;
    };

    // The ids x0, x1 and so on name no parameter, so even children tagged PARAM are unknown to the
    // state.
    const auto children = [] (int count, const std::string& tag)
    {
        std::string text;

        for (int i = 0; i < count; ++i)
            text += "<" + tag + " id=\"x" + std::to_string (i) + "\"/>";

        return text;
    };

    struct Case
    {
        const char* what;
        std::string text;
        bool read;
    };

    // The margin of 10 leaves room for what the cases add themselves: the uiWidth attribute here,
    // the root element in the count below.
    const auto justUnderAttributes = BoundedXmlReader::maxAttributesPerElement - 10;
    const auto justUnderElements = BoundedXmlReader::maxElements - 10;

    // The last case fills the limit on attributes in the whole text without passing the limit per
    // element. With made-up limits of 1000 in total and 100 per element it would build 10 children
    // of 90 attributes, 900 in all, plus uiWidth. If the limits change, the cases follow them, but
    // the fixed counts in the first four must stay above them.
    const Case cases[] = {
        { "50000 unique attributes", "<PARAMETERS uiWidth=\"900\"" + attributes (50000, true) + "/>", false },
        { "200000 duplicated root attributes", "<PARAMETERS uiWidth=\"900\"" + attributes (200000, false) + "/>", false },
        { "200000 child tags", "<PARAMETERS uiWidth=\"900\">" + children (200000, "a") + "</PARAMETERS>", false },
        { "320000 attributes", "<PARAMETERS uiWidth=\"900\"" + attributes (320000, true) + "/>", false },
        { "unique attributes up to the limit", "<PARAMETERS uiWidth=\"900\"" + attributes (justUnderAttributes, true) + "/>", true },
        { "duplicated attributes up to the limit", "<PARAMETERS uiWidth=\"900\"" + attributes (justUnderAttributes, false) + "/>", true },
        { "unknown children up to the limit", "<PARAMETERS uiWidth=\"900\">" + children (justUnderElements, "PARAM") + "</PARAMETERS>", true },
        { "attributes of children up to the limit", "<PARAMETERS uiWidth=\"900\">" + juce::String::repeatedString ("<PARAM" + juce::String (attributes (justUnderAttributes, true)) + "/>", BoundedXmlReader::maxAttributes / BoundedXmlReader::maxAttributesPerElement).toStdString() + "</PARAMETERS>", true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        KorvelAudioProcessor p;
        makeDistinct (p);

        const auto started = std::chrono::steady_clock::now();
        restore (p, chunkFromBytes (c.text));
        // The save belongs inside the timed span: unknown content that was kept would make this
        // step slow even if reading were quick.
        const auto saved = textOf (chunkOf (p));
        EXPECT_LT (std::chrono::steady_clock::now() - started, std::chrono::seconds (5));

        if (! c.read)
        {
            // The refused texts start with a valid uiWidth of 900, so a reader that applied
            // settings before it reached the limit would be caught by the 777 here.
            expectDistinct (p);
            continue;
        }

        EXPECT_EQ (p.uiWidth, 900);
        EXPECT_LT (saved.length(), 2000) << "nothing unknown is saved back";
    }
}

// Chunks a damaged file or a hostile host could hand over: each restore finishes and changes
// nothing, however the framework's XML reader would have fared with the text.
TEST (PluginState, HostileTextsAreRefusedAndChangeNothing)
{
    // The texts are std::string because some of their bytes are not valid UTF-8 and must reach the
    // chunk unchanged. E2 82 is the start of a three-byte sequence without its last byte, C0 AF
    // spells "/" in two bytes where one is required, and 110000 is one past the last Unicode code
    // point, 10FFFF. Most cases carry a width of 900, which would replace 777 if the text were
    // taken.
    const std::pair<const char*, std::string> cases[] = {
        { "instruction before text (endless loop in the framework's reader)", "<A><?x?> ><" },
        { "the same inside the state", "<PARAMETERS uiWidth=\"900\"><?x?> ><</PARAMETERS>" },
        { "100000 nested elements", "<PARAMETERS uiWidth=\"900\">" + juce::String::repeatedString ("<a>", 100000).toStdString() },
        { "invalid UTF-8 in an attribute", "<PARAMETERS uiWidth=\"900\" x=\"\xff\xfe\"/>" },
        { "a sequence cut at the end", "<PARAMETERS uiWidth=\"900\"/>\xe2\x82" },
        { "an overlong form", "<PARAMETERS uiWidth=\"900\" x=\"\xc0\xaf\"/>" },
        { "self-referring entity", "<!DOCTYPE a [<!ENTITY a \"&a;\">]><PARAMETERS uiWidth=\"&a;\"/>" },
        { "a character reference beyond Unicode", "<PARAMETERS uiWidth=\"900\" x=\"&#x110000;\"/>" },
    };

    for (const auto& [name, text] : cases)
    {
        SCOPED_TRACE (name);
        KorvelAudioProcessor p;
        makeDistinct (p);
        restore (p, chunkFromBytes (text));
        expectDistinct (p);
    }
}

// A restored number that is not finite keeps the live value; the rest of the chunk is restored.
TEST (PluginState, NonFiniteValuesKeepTheLiveValue)
{
    // (An exponent of many digits would overflow the framework's reading of it.)
    for (const auto* text : { "nan", "NaN", "inf", "-inf", "1e999", "-1e39", "1e99999999999", "-2.5E+0000000001234567890" })
    {
        SCOPED_TRACE (text);
        KorvelAudioProcessor p;
        // A value that differs from the default, so that keeping it can be told apart from a
        // reset.
        setParameter (p, ParameterIDs::ampGain, 0.9f);

        // The good value and the width stand beside the bad one to show that a single bad number
        // does not reject the chunk. Of the texts, -1e39 fits a double but overflows a float, so a
        // check for finiteness on the double alone would let it through.
        restore (p, chunkFromText ("<PARAMETERS uiWidth=\"800\">" + paramXml (ParameterIDs::ampGain.getParamID(), "value=\"" + juce::String (text) + "\"") + paramXml (ParameterIDs::outputVolume.getParamID(), "value=\"-3\"") + "</PARAMETERS>"));

        EXPECT_NEAR (rawValue (p, ParameterIDs::ampGain), 0.9f, 1e-6f);
        // Checks the normalised value held by the parameter object as well, since the raw value is
        // read by another path.
        EXPECT_TRUE (std::isfinite (p.apvts.getParameter (ParameterIDs::ampGain.getParamID())->getValue()));
        EXPECT_NEAR (rawValue (p, ParameterIDs::outputVolume), -3.0f, 1e-6f);
        EXPECT_EQ (p.uiWidth, 800);

        const auto saved = textOf (chunkOf (p));
        // The search ignores case and covers the whole text, so a future parameter id containing
        // "nan" or "inf" would make it fail as well.
        EXPECT_FALSE (saved.containsIgnoreCase ("nan") || saved.containsIgnoreCase ("inf")) << saved;
    }
}

// What is saved is what plays: values clamped or unreadable on load, and duplicated attributes,
// are written back as the live values, once each.
TEST (PluginState, SavedValuesAreTheLiveValues)
{
    const auto ampGain = ParameterIDs::ampGain.getParamID();
    const auto threshold = ParameterIDs::gateThreshold.getParamID();

    struct Case
    {
        const char* what;
        juce::String params;
        float liveAmpGain, liveThreshold;
    };

    // 7 is held at the top of the amp gain's range, 1.3, and -145.383 at the bottom of the
    // threshold's, -127. Text without a number counts as 0, unlike a number that is not finite,
    // which leaves the live value alone. With doubled attributes the first is taken: 0 and not
    // 1.3, -12 and not 5.
    const Case cases[] = {
        { "clamped", paramXml (ampGain, "value=\"7\"") + paramXml (threshold, "value=\"-145.383\""), 1.3f, -127.0f },
        { "no number", paramXml (ampGain, "value=\"banana\"") + paramXml (threshold, "value=\"-12\""), 0.0f, -12.0f },
        { "duplicated attributes", paramXml (ampGain, "value=\"0\" value=\"1.3\"") + paramXml (threshold, "value=\"-12\" value=\"5\""), 0.0f, -12.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        KorvelAudioProcessor p;
        restore (p, chunkFromText ("<PARAMETERS uiWidth=\"800\" uiWidth=\"900\">" + c.params + "</PARAMETERS>"));
        EXPECT_NEAR (rawValue (p, ParameterIDs::ampGain), c.liveAmpGain, 1e-5f);
        EXPECT_NEAR (rawValue (p, ParameterIDs::gateThreshold), c.liveThreshold, 1e-4f);
        EXPECT_EQ (p.uiWidth, 800);

        const auto saved = chunkOf (p);
        const auto xml = juce::parseXML (textOf (saved));
        ASSERT_NE (xml, nullptr);
        // The doubled uiWidth is written once, and the two switches appear although the restored
        // text had neither.
        EXPECT_EQ (xml->getNumAttributes(), 3) << textOf (saved); // uiWidth, monoOn, tunerMuteOn

        for (auto* param : xml->getChildWithTagNameIterator ("PARAM"))
        {
            EXPECT_EQ (param->getNumAttributes(), 2) << textOf (saved);
            auto* parameter = p.apvts.getParameter (param->getStringAttribute ("id"));
            ASSERT_NE (parameter, nullptr);
            // Compares the saved text with the live parameter in plain units, so a clamped 7 has
            // to be saved as 1.3.
            EXPECT_NEAR (param->getDoubleAttribute ("value"), parameter->convertFrom0to1 (parameter->getValue()), 1e-4) << textOf (saved);
        }

        // Restoring the saved chunk into a fresh processor must give the same values again;
        // clamping and number reading may not shift them a second time.
        KorvelAudioProcessor reloaded;
        restore (reloaded, saved);
        EXPECT_NEAR (rawValue (reloaded, ParameterIDs::ampGain), c.liveAmpGain, 1e-5f);
        EXPECT_NEAR (rawValue (reloaded, ParameterIDs::gateThreshold), c.liveThreshold, 1e-4f);
    }
}
