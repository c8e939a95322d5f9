#pragma once

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_events/juce_events.h>

#include <functional>
#include <memory>
#include <optional>

/** Opens the stored device setup again while no audio device runs: a JACK server that starts
    after the program or comes back after it stopped, an interface plugged in again.

    The stored setup is the device manager's own state, what the user chose last. It is only read:
    a device opened here is not recorded as a new choice, and a failure is not shown to anyone (a
    setup the user picks in the device panel is the only one reported). Message thread only.
*/
class AudioDeviceReopener : private juce::Timer
{
public:
    explicit AudioDeviceReopener (juce::AudioDeviceManager& manager);
    ~AudioDeviceReopener() override;

    /** Looks every intervalMs from now on. */
    void start (int intervalMs = defaultIntervalMs);
    void stop();

    /** One look: while no device runs and the stored setup names a device, its type looks for its
        devices with a scan of its own, and once they are all found the setup is opened, a few
        times at most until they go and come again. Returns whether a device runs afterwards. */
    bool reopenIfLost();

    /** Told after each timed look whether a device runs. */
    std::function<void (bool deviceRuns)> onLooked;

    /** A device type for the scans, apart from the manager's own: those hold the lists that the
        device panel shows, and keep them while the devices are gone until one is chosen. Null
        for a type it cannot make; the manager's own type is scanned then. The default makes the
        framework's ALSA and JACK types. */
    std::function<std::unique_ptr<juce::AudioIODeviceType> (const juce::String& typeName)> createScanner;

    struct StoredSetup
    {
        juce::String typeName;
        juce::AudioDeviceManager::AudioDeviceSetup setup;
    };

    /** The setup a stored device state holds, read as the device manager reads it; none when it
        names no device (no device was chosen, or none was found when its type was). */
    static std::optional<StoredSetup> readStoredSetup (const juce::XmlElement& state);

    /** A device has opened and is running. */
    static bool isDeviceRunning (juce::AudioDeviceManager& manager);

    static constexpr int defaultIntervalMs = 500;
    static constexpr int attemptsPerAppearance = 3;

private:
    void timerCallback() override;
    bool listsStoredDevices (const StoredSetup& stored);
    void reopen (const StoredSetup& stored);

    juce::AudioDeviceManager& manager;
    int attemptsLeft = attemptsPerAppearance;
    int looksToSkip = 0;
    int looksListed = 0; // consecutive looks that found the stored devices

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioDeviceReopener)
};
