#include "VelariSettingsManager.h"

#include "BoundedXmlReader.h"
#include "DamagedFileKeeper.h"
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

    if (! settingsFile.exists())
    {
        settingsFile.create();
        juce::XmlElement ("Torvane-Vexa").writeTo (settingsFile);
    }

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

    // A damaged file (or the empty one a full disk leaves) is recreated, with the values that can
    // still be read; a non-empty one is first kept under another name. A read-only file stays.
    if (DamagedFileKeeper::isReadOnly (settingsFile))
    {
        loadFailed = true;
        return;
    }

    if (bytes.getSize() > 0 || read != BoundedXmlReader::FileRead::ok)
        if (DamagedFileKeeper::moveAside (settingsFile) == juce::File())
        {
            loadFailed = true;
            return;
        }

    auto salvaged = BoundedXmlReader::salvage (static_cast<const char*> (bytes.getData()), bytes.getSize());
    xml = std::make_unique<juce::XmlElement> (salvaged != nullptr ? salvaged->getTagName() : juce::String ("Torvane-Vexa"));

    if (salvaged != nullptr)
        for (int i = 0; i < salvaged->getNumAttributes(); ++i)
            xml->setAttribute (salvaged->getAttributeName (i), salvaged->getAttributeValue (i));

    loadFailed = false;
    writeFile();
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

void VelariSettingsManager::writeFile() const
{
    // The default format: UTF-8 declaration, lines wrapped at 60, "\r\n"; written via a temporary
    // file, whose rename would replace even a file the user made read-only.
    if (DamagedFileKeeper::isReadOnly (settingsFile))
        return;

    xml->writeTo (settingsFile);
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
