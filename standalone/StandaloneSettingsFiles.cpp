#include "StandaloneSettingsFiles.h"

#include "BoundedXmlReader.h"
#include "DamagedFileKeeper.h"
#include "VexaPaths.h"

namespace
{
juce::String fileNameFor (const juce::PropertiesFile::Options& options)
{
    return juce::File::createLegalFileName (options.applicationName) + options.filenameSuffix;
}

constexpr const char* fileTag = "PROPERTIES";

/** What a settings file holds, judged before the framework is allowed to read it. */
struct Inspection
{
    bool usable = true; // missing, empty, or sound: the framework may read it
    juce::StringPairArray salvaged; // the values still readable in a file that is not usable
};

Inspection inspect (const juce::File& file)
{
    Inspection result;
    juce::MemoryBlock bytes;
    const auto read = BoundedXmlReader::readFile (file, bytes);

    if (read == BoundedXmlReader::FileRead::missing)
        return result;

    const auto* text = static_cast<const char*> (bytes.getData());

    if (read == BoundedXmlReader::FileRead::ok)
    {
        if (bytes.getSize() == 0)
            return result;

        if (auto xml = BoundedXmlReader::parse (text, bytes.getSize()))
            if (xml->hasTagName (fileTag))
                return result;
    }

    result.usable = false;

    if (auto partial = BoundedXmlReader::salvage (text, bytes.getSize()))
    {
        if (partial->hasTagName (fileTag))
        {
            for (auto* e : partial->getChildWithTagNameIterator ("VALUE"))
            {
                const auto name = e->getStringAttribute ("name");

                if (name.isNotEmpty() && ! result.salvaged.containsKey (name))
                    result.salvaged.set (name,
                                         e->getFirstChildElement() != nullptr
                                             ? e->getFirstChildElement()->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader())
                                             : e->getStringAttribute ("val"));
            }
        }
    }

    return result;
}

// Saving hands every value to the framework's XML reader (to store XML as XML), so a value that
// reader cannot take safely is dropped instead of hanging the save.
void dropValuesTheSaveCannotTake (juce::PropertiesFile& props)
{
    const auto keys = props.getAllProperties().getAllKeys();

    for (const auto& key : keys)
        if (BoundedXmlReader::check (props.getValue (key)) == BoundedXmlReader::Verdict::refused)
            props.removeValue (key);
}
} // namespace

StandaloneSettingsFiles::~StandaloneSettingsFiles()
{
    closeFiles();
}

void StandaloneSettingsFiles::setStorageParameters (const juce::PropertiesFile::Options& newOptions)
{
    options = newOptions;
}

juce::File StandaloneSettingsFiles::getUserFile (const juce::PropertiesFile::Options& o)
{
    return VexaPaths::getUserSettingsFolder().getChildFile (fileNameFor (o));
}

juce::File StandaloneSettingsFiles::getCommonFile (const juce::PropertiesFile::Options& o)
{
    return VexaPaths::getCommonSettingsFolder().getChildFile (fileNameFor (o));
}

void StandaloneSettingsFiles::openFiles()
{
    // The options must be set before the files are used.
    jassert (options.applicationName.isNotEmpty());

    if (commonProps == nullptr)
    {
        auto o = options;
        o.commonToAllUsers = true;
        o.doNotSave = true; // read-only fallback
        auto file = getCommonFile (o);

        // The shared file is not ours to move: one that cannot be read safely is not used.
        if (! inspect (file).usable)
            file = juce::File();

        commonProps = std::make_unique<juce::PropertiesFile> (file, o);
        dropValuesTheSaveCannotTake (*commonProps);
    }

    if (userProps == nullptr)
    {
        auto o = options;
        o.commonToAllUsers = false;
        auto file = getUserFile (o);

        // A file the user made read-only is never replaced (the framework's save would rename
        // over it).
        if (DamagedFileKeeper::isReadOnly (file))
            o.doNotSave = true;

        const auto inspection = inspect (file);

        if (! inspection.usable)
        {
            // Kept under another name before anything new is written; when that cannot be done
            // nothing is written at all. The framework never reads the damaged bytes.
            if (o.doNotSave || DamagedFileKeeper::moveAside (file) == juce::File())
            {
                o.doNotSave = true;
                file = juce::File();
            }
        }

        userProps = std::make_unique<juce::PropertiesFile> (file, o);

        for (const auto& key : inspection.salvaged.getAllKeys())
            userProps->setValue (key, inspection.salvaged[key]);

        dropValuesTheSaveCannotTake (*userProps);
    }

    userProps->setFallbackPropertySet (commonProps.get());
}

juce::PropertiesFile* StandaloneSettingsFiles::getUserSettings()
{
    if (userProps == nullptr)
        openFiles();

    return userProps.get();
}

juce::PropertiesFile* StandaloneSettingsFiles::getCommonSettings()
{
    if (commonProps == nullptr)
        openFiles();

    return commonProps.get();
}

bool StandaloneSettingsFiles::saveIfNeeded()
{
    return userProps == nullptr || userProps->saveIfNeeded();
}

void StandaloneSettingsFiles::closeFiles()
{
    if (userProps != nullptr)
        userProps->saveIfNeeded();

    userProps.reset();
    commonProps.reset();
}
