#include "StandaloneSettingsFiles.h"

#include "VexaPaths.h"

namespace
{
juce::String fileNameFor (const juce::PropertiesFile::Options& options)
{
    return juce::File::createLegalFileName (options.applicationName) + options.filenameSuffix;
}
}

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
        commonProps = std::make_unique<juce::PropertiesFile> (getCommonFile (o), o);
    }

    if (userProps == nullptr)
    {
        auto o = options;
        o.commonToAllUsers = false;
        userProps = std::make_unique<juce::PropertiesFile> (getUserFile (o), o);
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
