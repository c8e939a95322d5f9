#include "VelariSettingsManager.h"

#include "BoundedXmlReader.h"
#include "DamagedFileKeeper.h"
#include "SafeFileWriter.h"
#include "VexaPaths.h"

#include <limits>

JUCE_IMPLEMENT_SINGLETON (VelariSettingsManager)

namespace
{
// Diagnostics are composed for debugging sessions and written nowhere.
void note (const juce::String&) {}
}

VelariSettingsManager::VelariSettingsManager()
    : settingsFile (VexaPaths::getUserSettingsFolder().getChildFile ("Settings.xml"))
{
    const auto folder = settingsFile.getParentDirectory();

    if (! folder.isDirectory())
        folder.createDirectory();

    // Only one instance runs: what an earlier run left half-written is no one's.
    SafeFileWriter::removeLeftovers (settingsFile);

    if (! settingsFile.exists())
        lastWriteResult = SafeFileWriter::replace (settingsFile, documentBytes (juce::XmlElement ("Torvane-Vexa")));

    juce::MemoryBlock bytes;
    const auto read = BoundedXmlReader::readFile (settingsFile, bytes);

    if (read == BoundedXmlReader::FileRead::ok)
        xml = BoundedXmlReader::parse (static_cast<const char*> (bytes.getData()), bytes.getSize());

    if (xml != nullptr)
    {
        loadFailed = false;
        note ("Settings manager successfully got xml on init");
        return;
    }

    note ("Settings manager couldn't get xml on init");

    // A file that could not be created (full disk, read-only folder): the values live in memory
    // and every write tries again.
    if (read == BoundedXmlReader::FileRead::missing)
    {
        xml = std::make_unique<juce::XmlElement> ("Torvane-Vexa");
        loadFailed = false;
        return;
    }

    // A damaged file (or the empty one a full disk leaves) is recreated, with the values that can
    // still be read; a non-empty one is also kept under another name. A read-only file stays.
    if (DamagedFileKeeper::isReadOnly (settingsFile))
    {
        loadFailed = true;
        return;
    }

    auto salvaged = BoundedXmlReader::salvage (static_cast<const char*> (bytes.getData()), bytes.getSize());
    xml = std::make_unique<juce::XmlElement> (salvaged != nullptr ? salvaged->getTagName() : juce::String ("Torvane-Vexa"));

    if (salvaged != nullptr)
        for (int i = 0; i < salvaged->getNumAttributes(); ++i)
            xml->setAttribute (salvaged->getAttributeName (i), salvaged->getAttributeValue (i));

    if (bytes.getSize() > 0 || read != BoundedXmlReader::FileRead::ok)
    {
        // The values still readable reach the disk before the damaged bytes leave the name.
        const auto kept = DamagedFileKeeper::keepAsideAndReplace (settingsFile, documentBytes (*xml));

        if (kept.keptAs == juce::File())
        {
            xml.reset();
            loadFailed = true;
            return;
        }

        lastWriteResult = kept.replaced;
    }
    else
    {
        writeFile();
    }

    loadFailed = false;
}

VelariSettingsManager::~VelariSettingsManager()
{
    clearSingletonInstance();
}

int VelariSettingsManager::getIntValue (const juce::String& key) const
{
    if (loadFailed || ! xml->hasAttribute (key))
        return 0;

    return parseLeadingInt (xml->getStringAttribute (key));
}

bool VelariSettingsManager::hasValue (const juce::String& key) const
{
    return ! loadFailed && xml->hasAttribute (key);
}

void VelariSettingsManager::setIntValue (const juce::String& key, int value)
{
    if (loadFailed)
        return;

    xml->setAttribute (key, value);
    writeFile();
}

void VelariSettingsManager::writeFile()
{
    // A file the user made read-only is never replaced (a rename would replace even that one).
    if (DamagedFileKeeper::isReadOnly (settingsFile))
        return;

    lastWriteResult = SafeFileWriter::replace (settingsFile, documentBytes (*xml));
}

juce::MemoryBlock VelariSettingsManager::documentBytes (const juce::XmlElement& element)
{
    // The framework's default format: UTF-8 declaration, lines wrapped at 60, "\r\n".
    juce::MemoryOutputStream out;
    element.writeTo (out, {});
    return out.getMemoryBlock();
}

int VelariSettingsManager::parseLeadingInt (const juce::String& text)
{
    auto p = text.getCharPointer();

    while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n')
        ++p;

    bool negative = false;

    if (*p == '-' || *p == '+')
    {
        negative = (*p == '-');
        ++p;
    }

    // Accumulate as a magnitude so that a long run of digits saturates instead of overflowing.
    constexpr juce::int64 limit = static_cast<juce::int64> (std::numeric_limits<int>::max()) + 1;
    juce::int64 magnitude = 0;

    for (; *p >= '0' && *p <= '9'; ++p)
        magnitude = juce::jmin (limit, magnitude * 10 + (*p - '0'));

    if (negative)
        return static_cast<int> (-magnitude);

    return static_cast<int> (juce::jmin (magnitude, limit - 1));
}
