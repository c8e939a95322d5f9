#include "StandaloneSettingsFiles.h"

#include "BoundedXmlReader.h"
#include "DamagedFileKeeper.h"
#include "SafeFileWriter.h"
#include "VexaPaths.h"

#include <iterator>
#include <map>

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
    std::map<juce::String, juce::String> salvaged; // the values still readable in a file that is not usable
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

                // Only the program's own keys: a file beyond the reader's counts would otherwise
                // be written back as large, and kept aside again at every start.
                if (StandaloneSettingsFiles::getProgramKeys().contains (name))
                    result.salvaged.emplace (name,
                                             e->getFirstChildElement() != nullptr
                                                 ? e->getFirstChildElement()->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader())
                                                 : e->getStringAttribute ("val"));
            }
        }
    }

    return result;
}

// Saving hands every value to the framework's XML reader (to store XML as XML), so a value that
// reader cannot take safely is dropped instead of hanging the save. The framework looks each key
// up by walking all of them, so the set is walked once by position and built anew without them.
void dropValuesTheSaveCannotTake (juce::PropertiesFile& props)
{
    auto& all = props.getAllProperties();
    std::map<juce::String, juce::String> kept;

    for (int i = 0; i < all.size(); ++i)
        if (BoundedXmlReader::check (all.getAllValues()[i]) != BoundedXmlReader::Verdict::refused)
            kept.emplace (all.getAllKeys()[i], all.getAllValues()[i]);

    if ((int) kept.size() == all.size())
        return;

    all.clear();
    all.addMap (kept);
    props.setNeedsToBeSaved (true);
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

const juce::StringArray& StandaloneSettingsFiles::getProgramKeys()
{
    static const juce::StringArray keys { "audioSetup", "filterState", "lastStateFile", "shouldMuteInput", "windowX", "windowY" };
    return keys;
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
        o.doNotSave = true; // written by writeUserFile, never by the framework
        auto file = getUserFile (o);

        // Only one instance runs: what an earlier run left half-written is no one's.
        SafeFileWriter::removeLeftovers (file);

        // A file the user made read-only is never replaced.
        userFile = DamagedFileKeeper::isReadOnly (file) ? juce::File() : file;

        auto inspection = inspect (file);

        // The framework never reads the damaged bytes.
        userProps = std::make_unique<juce::PropertiesFile> (inspection.usable ? file : juce::File(), o);

        // All but one at once (one by one, each would walk the keys already set); the last one is
        // set like any value, so that the file is saved as after any change.
        if (! inspection.salvaged.empty())
        {
            const auto last = inspection.salvaged.extract (std::prev (inspection.salvaged.end()));
            userProps->getAllProperties().addMap (inspection.salvaged);
            userProps->setValue (last.key(), last.mapped());
        }

        dropValuesTheSaveCannotTake (*userProps);

        if (! inspection.usable && userFile != juce::File())
        {
            // Kept under another name, with the values still readable written in its place
            // first; when the bytes cannot be kept nothing is written at all.
            const auto kept = DamagedFileKeeper::keepAsideAndReplace (file, serialise (*userProps));

            if (kept.keptAs == juce::File())
                userFile = juce::File();
            else if (kept.replaced.wasOk())
                userProps->setNeedsToBeSaved (false);
        }

        userProps->addChangeListener (this);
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
    stopTimer();
    return userProps == nullptr || ! userProps->needsToBeSaved() || writeUserFile();
}

bool StandaloneSettingsFiles::writeUserFile()
{
    if (userFile == juce::File())
        return false;

    auto result = userFile.getParentDirectory().createDirectory();

    if (result.wasOk())
        result = SafeFileWriter::replace (userFile, serialise (*userProps));

    if (result.wasOk())
    {
        userProps->setNeedsToBeSaved (false);
        return true;
    }

    if (onSaveFailed)
        onSaveFailed (userFile, result.getErrorMessage());

    return false;
}

juce::MemoryBlock StandaloneSettingsFiles::serialise (juce::PropertySet& values)
{
    const juce::ScopedLock lock (values.getLock());
    juce::XmlElement doc (fileTag);
    const auto& all = values.getAllProperties();

    for (int i = 0; i < all.size(); ++i)
    {
        auto* e = doc.createNewChildElement ("VALUE");
        e->setAttribute ("name", all.getAllKeys()[i]);

        // A value that reads as XML is stored as XML, as the framework does.
        if (auto child = juce::parseXML (all.getAllValues()[i]))
            e->addChildElement (child.release());
        else
            e->setAttribute ("val", all.getAllValues()[i]);
    }

    juce::MemoryOutputStream out;
    doc.writeTo (out, {});
    return out.getMemoryBlock();
}

void StandaloneSettingsFiles::changeListenerCallback (juce::ChangeBroadcaster*)
{
    if (userProps == nullptr || ! userProps->needsToBeSaved())
        return;

    if (options.millisecondsBeforeSaving > 0)
        startTimer (options.millisecondsBeforeSaving);
    else if (options.millisecondsBeforeSaving == 0)
        saveIfNeeded();
}

void StandaloneSettingsFiles::timerCallback()
{
    saveIfNeeded();
}

void StandaloneSettingsFiles::closeFiles()
{
    if (userProps != nullptr)
    {
        saveIfNeeded();
        userProps->removeChangeListener (this);
    }

    stopTimer();
    userProps.reset();
    commonProps.reset();
}
