#pragma once

#include <juce_data_structures/juce_data_structures.h>

/** The standalone settings: a user property file and a read-only fallback shared by all users.

    Plays the part of juce::ApplicationProperties, whose Linux locations (~/<folder> and
    /var/<folder>) do not follow the XDG layout: here the folders come from VexaPaths, so the
    standalone file sits beside the maker settings file. The files are opened on first use.

    A user file that cannot be read or parsed safely (BoundedXmlReader) is moved aside once
    (DamagedFileKeeper) before the framework sees it, and the values of the program's own keys
    still readable in it are written in its place first. A read-only user file is read but never
    written. A shared file that cannot be read safely is ignored.

    The user file is written here, never by the framework (whose write would rename an empty file
    over the old one when the disk is full): in the framework's XML property format, through
    SafeFileWriter, the options' delay after the last change and on saveIfNeeded. A failed write
    leaves the old file as it was and is reported to onSaveFailed.
*/
class StandaloneSettingsFiles : private juce::ChangeListener,
                                private juce::Timer
{
public:
    StandaloneSettingsFiles() = default;
    ~StandaloneSettingsFiles() override;

    /** Options for both files; the folder name in them is ignored in favour of VexaPaths. */
    void setStorageParameters (const juce::PropertiesFile::Options& newOptions);

    /** Opens the files when needed. The user file falls back to the common one for missing keys. */
    juce::PropertiesFile* getUserSettings();
    juce::PropertiesFile* getCommonSettings();

    /** Writes the user file if it changed. The common file is never written. False when the
        file is not to be written (read-only, or damaged and not movable) or the write failed.
    */
    bool saveIfNeeded();

    /** Called on the message thread after each failed write, with the file and the reason. */
    std::function<void (const juce::File& file, const juce::String& reason)> onSaveFailed;

    /** The framework's XML property file for a set of values, byte for byte as it writes it. */
    static juce::MemoryBlock serialise (juce::PropertySet& values);

    void closeFiles();

    /** The keys the program stores in these files. */
    static const juce::StringArray& getProgramKeys();

    /** Where the two files live for the given options. */
    static juce::File getUserFile (const juce::PropertiesFile::Options& options);
    static juce::File getCommonFile (const juce::PropertiesFile::Options& options);

private:
    void openFiles();
    bool writeUserFile();
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void timerCallback() override;

    juce::PropertiesFile::Options options;
    std::unique_ptr<juce::PropertiesFile> userProps, commonProps;
    juce::File userFile; // where saves go; empty when the user file is not to be written

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StandaloneSettingsFiles)
};
