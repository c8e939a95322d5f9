#pragma once

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

/** The maker's small settings file "Settings.xml" in VexaPaths::getUserSettingsFolder().

    The document element is "Torvane-Vexa" with one attribute per value; the whole file is rewritten
    on every change. A file that cannot be read or parsed (or the empty one a full disk leaves) is
    kept under another name (DamagedFileKeeper) and recreated with the values that can still be
    read. A read-only file is never replaced: when it is damaged every read answers 0 / false and
    every write is a no-op for the rest of the run; when it is sound, values change in memory only.
    Every write goes through SafeFileWriter, so a full disk leaves the previous file as it was; the
    outcome of the last write is kept for the application to report.

    A process-wide singleton created by the first getInstance() and deleted by the framework at
    shut-down (a later getInstance() would create a new one). Use it from the message thread.
*/
class VelariSettingsManager : public juce::DeletedAtShutdown
{
public:
    /** The acknowledged store version of the maker's news. */
    static constexpr const char* lastStoreVersionCheckedKey = "last_store_version_checked";

    ~VelariSettingsManager() override;

    /** 0 when the file failed to load or the attribute is absent; otherwise the attribute's leading
        decimal integer (blanks, optional sign, digits; anything else ends it; no digits gives 0).
    */
    int getIntValue (const juce::String& key) const;

    /** False when the file failed to load; otherwise whether the attribute exists. */
    bool hasValue (const juce::String& key) const;

    /** Sets the attribute and rewrites the file; does nothing when the file failed to load. */
    void setIntValue (const juce::String& key, int value);

    /** True when the file could not be used at start (damaged and read-only, or not movable). */
    bool didLoadFail() const noexcept { return loadFailed; }

    const juce::File& getSettingsFile() const noexcept { return settingsFile; }

    /** The outcome of the last attempt to write the file (ok when none was made). */
    const juce::Result& getLastWriteResult() const noexcept { return lastWriteResult; }

    /** The leading-integer rule used by getIntValue, saturating at the int range. */
    static int parseLeadingInt (const juce::String& text);

    JUCE_DECLARE_SINGLETON (VelariSettingsManager, false)

private:
    friend juce::SingletonHolder<VelariSettingsManager, juce::CriticalSection, false>;

    VelariSettingsManager();

    void writeFile();
    static juce::MemoryBlock documentBytes (const juce::XmlElement& element);

    juce::File settingsFile;
    std::unique_ptr<juce::XmlElement> xml;
    bool loadFailed = false;
    juce::Result lastWriteResult = juce::Result::ok();

    JUCE_DECLARE_NON_COPYABLE (VelariSettingsManager)
};
