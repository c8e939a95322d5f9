#pragma once

#include <juce_data_structures/juce_data_structures.h>

/** The standalone settings: a user property file and a read-only fallback shared by all users.

    Plays the part of juce::ApplicationProperties, whose Linux locations (~/<folder> and
    /var/<folder>) do not follow the XDG layout: here the folders come from VexaPaths, so the
    standalone file sits beside the maker settings file. The files are opened on first use.

    A user file that cannot be read or parsed safely (BoundedXmlReader) is moved aside once
    (DamagedFileKeeper) before the framework sees it, and the values of the program's own keys
    still readable in it are kept; they are written to a new file with the next save. A read-only user file is read but
    never written. A shared file that cannot be read safely is ignored.
*/
class StandaloneSettingsFiles
{
public:
    StandaloneSettingsFiles() = default;
    ~StandaloneSettingsFiles();

    /** Options for both files; the folder name in them is ignored in favour of VexaPaths. */
    void setStorageParameters (const juce::PropertiesFile::Options& newOptions);

    /** Opens the files when needed. The user file falls back to the common one for missing keys. */
    juce::PropertiesFile* getUserSettings();
    juce::PropertiesFile* getCommonSettings();

    /** Writes the user file if it changed. The common file is never written. */
    bool saveIfNeeded();

    void closeFiles();

    /** The keys the program stores in these files. */
    static const juce::StringArray& getProgramKeys();

    /** Where the two files live for the given options. */
    static juce::File getUserFile (const juce::PropertiesFile::Options& options);
    static juce::File getCommonFile (const juce::PropertiesFile::Options& options);

private:
    void openFiles();

    juce::PropertiesFile::Options options;
    std::unique_ptr<juce::PropertiesFile> userProps, commonProps;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StandaloneSettingsFiles)
};
