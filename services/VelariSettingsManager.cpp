#include "VelariSettingsManager.h"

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

    if (! settingsFile.existsAsFile())
    {
        settingsFile.create();
        juce::XmlElement ("Torvane-Vexa").writeTo (settingsFile);
    }

    juce::XmlDocument document (settingsFile);
    xml = document.getDocumentElement();

    if (xml != nullptr)
    {
        loadFailed = false;
        note ("Settings manager successfully got xml on init");
    }
    else
    {
        loadFailed = true;
        note ("Settings manager couldn't get xml on init");
        note ("Settings manager xml error" + document.getLastParseError());
    }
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
    // The default format: UTF-8 declaration, lines wrapped at 60, "\r\n"; written via a temporary file.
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
