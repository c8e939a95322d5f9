/*
 * Converts the state through two layers: settings text to bytes with a 64-character alphabet, and
 * bytes to a State through a framed XML text. fromSettings chains decodeText and readChunk, and a
 * nullopt from either ends it. In the other direction makeChunk builds the frame that readChunk
 * expects, and encodeText turns bytes into text that decodeText reads back.
 */
#include "StateChunk.h"

#include <juce_core/juce_core.h>

#include <cstring>

namespace
{
// A character's position is its 6-bit value: '.' is 0, 'A' is 1, '+' is 63. Both directions use
// this order, so changing it would make stored texts decode to other bytes.
const std::string alphabet = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+";
}

std::optional<std::vector<uint8_t>> StateChunk::decodeText (const std::string& text)
{
    const auto point = text.find ('.');

    if (point == std::string::npos || point == 0)
        return std::nullopt;

    size_t n = 0;

    for (size_t i = 0; i < point; ++i)
    {
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;

        n = n * 10 + (size_t) (text[i] - '0');
    }

    std::vector<uint8_t> bytes (n, 0);
    size_t bit = 0;

    // Reading stops once n * 8 bits are filled; characters after that are not looked at.
    for (size_t i = point + 1; i < text.size() && bit < n * 8; ++i)
    {
        const auto idx = alphabet.find (text[i]);

        if (idx == std::string::npos)
            return std::nullopt;

        // Bits fill each byte from the lowest up. In "1.AB", 'A' (1) sets bit 0 and 'B' (2) sets
        // bit 7, giving the byte 129.
        for (int b = 0; b < 6 && bit < n * 8; ++b, ++bit)
            if ((idx >> b) & 1)
                bytes[bit / 8] |= (uint8_t) (1u << (bit % 8));
    }

    // Too few characters: "1.A" supplies 6 of the 8 bits.
    if (bit < n * 8)
        return std::nullopt;

    return bytes;
}

std::string StateChunk::encodeText (const std::vector<uint8_t>& bytes)
{
    std::string out = std::to_string (bytes.size()) + ".";
    const size_t bits = bytes.size() * 8;

    for (size_t first = 0; first < bits; first += 6)
    {
        int v = 0;

        // The last group may be short and is padded with zero bits: one byte gives two characters,
        // the second carrying 2 bits.
        for (size_t b = 0; b < 6 && first + b < bits; ++b)
            if ((bytes[(first + b) / 8] >> ((first + b) % 8)) & 1)
                v |= 1 << b;

        out += alphabet[(size_t) v];
    }

    return out;
}

std::optional<StateChunk::State> StateChunk::readChunk (const std::vector<uint8_t>& bytes)
{
    // Nine bytes is the frame around an empty text: four for the tag, four for the length and the
    // closing zero.
    if (bytes.size() < 9 || std::memcmp (bytes.data(), "VC2!", 4) != 0)
        return std::nullopt;

    const uint32_t length = (uint32_t) bytes[4] | ((uint32_t) bytes[5] << 8) | ((uint32_t) bytes[6] << 16) | ((uint32_t) bytes[7] << 24);

    if (length + 9 != bytes.size() || bytes.back() != 0)
        return std::nullopt;

    const std::string xmlText (bytes.begin() + 8, bytes.begin() + 8 + length);
    auto xml = juce::parseXML (juce::String (xmlText));

    if (xml == nullptr || xml->getTagName() != "PARAMETERS")
        return std::nullopt;

    State state;

    for (int i = 0; i < xml->getNumAttributes(); ++i)
        state.rootAttributes[xml->getAttributeName (i).toStdString()] = xml->getAttributeValue (i).toStdString();

    // A PARAM without a value reads as 0, and a repeated id keeps the last value.
    for (auto* param : xml->getChildWithTagNameIterator ("PARAM"))
        state.params[param->getStringAttribute ("id").toStdString()] = param->getDoubleAttribute ("value");

    return state;
}

std::optional<StateChunk::State> StateChunk::fromSettings (const std::map<std::string, std::string>& settings)
{
    const auto it = settings.find ("filterState");

    if (it == settings.end())
        return std::nullopt;

    if (auto bytes = decodeText (it->second))
        return readChunk (*bytes);

    return std::nullopt;
}

std::vector<uint8_t> StateChunk::makeChunk (const std::map<std::string, double>& params, int uiWidth, bool monoOn, bool tunerMuteOn)
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <PARAMETERS uiWidth=\"" + std::to_string (uiWidth)
                      + "\" monoOn=\"" + (monoOn ? "1" : "0") + "\" tunerMuteOn=\"" + (tunerMuteOn ? "1" : "0") + "\">";

    // Ids are inserted unescaped, so they must hold no quotes, ampersands or angle brackets.
    for (const auto& [id, value] : params)
        xml += "<PARAM id=\"" + id + "\" value=\"" + juce::String (value).toStdString() + "\"/>";

    xml += "</PARAMETERS>";

    std::vector<uint8_t> bytes = { 'V', 'C', '2', '!' };
    const auto length = (uint32_t) xml.size();

    // The length goes out low byte first, as readChunk reads it: 300 becomes 44, 1, 0, 0.
    for (int i = 0; i < 4; ++i)
        bytes.push_back ((uint8_t) (length >> (8 * i)));

    bytes.insert (bytes.end(), xml.begin(), xml.end());
    bytes.push_back (0);
    return bytes;
}
