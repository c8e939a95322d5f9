#include "AudioDeviceReopener.h"

#include "JackServerControl.h"

namespace
{
juce::AudioIODeviceType* findType (juce::AudioDeviceManager& manager, const juce::String& typeName)
{
    for (auto* type : manager.getAvailableDeviceTypes())
        if (type->getTypeName() == typeName)
            return type;

    return nullptr;
}

// Compared as the device manager compares them before it opens a device.
bool lists (const juce::AudioIODeviceType& type, bool isInput, const juce::String& name)
{
    for (const auto& listed : type.getDeviceNames (isInput))
        if (listed.trim().equalsIgnoreCase (name.trim()))
            return true;

    return false;
}

void scan (juce::AudioIODeviceType& type)
{
    // Looking for a server that is not running is no error: the library would say so on every look.
    JackServerControl::setLibraryMessagesQuiet (true);
    type.scanForDevices();
    JackServerControl::setLibraryMessagesQuiet (false);
}

std::unique_ptr<juce::AudioIODeviceType> createFrameworkType (const juce::String& typeName)
{
    if (typeName == "JACK")
        return std::unique_ptr<juce::AudioIODeviceType> (juce::AudioIODeviceType::createAudioIODeviceType_JACK());

    if (typeName == "ALSA")
        return std::unique_ptr<juce::AudioIODeviceType> (juce::AudioIODeviceType::createAudioIODeviceType_ALSA());

    return nullptr;
}

// Once the found devices would not open, the next looks wait this many intervals.
constexpr int looksSkippedAfterAttempts = 10;
} // namespace

AudioDeviceReopener::AudioDeviceReopener (juce::AudioDeviceManager& m)
    : createScanner (createFrameworkType)
    , manager (m)
{
}

AudioDeviceReopener::~AudioDeviceReopener()
{
    stopTimer();
}

void AudioDeviceReopener::start (int intervalMs)
{
    startTimer (intervalMs);
}

void AudioDeviceReopener::stop()
{
    stopTimer();
}

bool AudioDeviceReopener::isDeviceRunning (juce::AudioDeviceManager& m)
{
    // A JACK device whose server went away stays the current device, closed and without callback.
    auto* device = m.getCurrentAudioDevice();
    return device != nullptr && device->isOpen() && device->isPlaying();
}

std::optional<AudioDeviceReopener::StoredSetup> AudioDeviceReopener::readStoredSetup (const juce::XmlElement& state)
{
    if (! state.hasTagName ("DEVICESETUP"))
        return std::nullopt;

    StoredSetup stored;
    auto& setup = stored.setup;
    stored.typeName = state.getStringAttribute ("deviceType");

    if (state.getStringAttribute ("audioDeviceName").isNotEmpty())
    {
        setup.inputDeviceName = setup.outputDeviceName = state.getStringAttribute ("audioDeviceName");
    }
    else
    {
        setup.inputDeviceName = state.getStringAttribute ("audioInputDeviceName");
        setup.outputDeviceName = state.getStringAttribute ("audioOutputDeviceName");
    }

    if (setup.inputDeviceName.isEmpty() && setup.outputDeviceName.isEmpty())
        return std::nullopt;

    setup.bufferSize = state.getIntAttribute ("audioDeviceBufferSize", setup.bufferSize);
    setup.sampleRate = state.getDoubleAttribute ("audioDeviceRate", setup.sampleRate);
    setup.inputChannels.parseString (state.getStringAttribute ("audioDeviceInChans", "11"), 2);
    setup.outputChannels.parseString (state.getStringAttribute ("audioDeviceOutChans", "11"), 2);
    setup.useDefaultInputChannels = ! state.hasAttribute ("audioDeviceInChans");
    setup.useDefaultOutputChannels = ! state.hasAttribute ("audioDeviceOutChans");
    return stored;
}

bool AudioDeviceReopener::reopenIfLost()
{
    if (isDeviceRunning (manager))
    {
        attemptsLeft = attemptsPerAppearance;
        looksToSkip = 0;
        looksListed = 0;
        return true;
    }

    const auto state = manager.createStateXml();
    auto stored = state != nullptr ? readStoredSetup (*state) : std::nullopt;

    if (! stored)
        return false;

    if (stored->typeName.isEmpty())
        stored->typeName = manager.getCurrentAudioDeviceType();

    if (looksToSkip > 0)
    {
        --looksToSkip;
        return false;
    }

    if (! listsStoredDevices (*stored))
    {
        attemptsLeft = attemptsPerAppearance;
        looksListed = 0;
        return false;
    }

    // A server seen for the first time may still be starting: a client that joins it then can
    // be left without its process calls for good. The devices are opened from the next look on.
    if (++looksListed < 2)
        return false;

    if (attemptsLeft <= 0)
    {
        looksToSkip = looksSkippedAfterAttempts;
        return false;
    }

    --attemptsLeft;
    reopen (*stored);
    return isDeviceRunning (manager);
}

bool AudioDeviceReopener::listsStoredDevices (const StoredSetup& stored)
{
    auto* own = findType (manager, stored.typeName);

    if (own == nullptr)
        return false;

    auto scanner = createScanner != nullptr ? createScanner (stored.typeName) : nullptr;
    auto& type = scanner != nullptr ? *scanner : *own;
    scan (type);

    for (const auto isInput : { false, true })
    {
        const auto& name = isInput ? stored.setup.inputDeviceName : stored.setup.outputDeviceName;

        if (name.isNotEmpty() && ! lists (type, isInput, name))
            return false;
    }

    return true;
}

void AudioDeviceReopener::reopen (const StoredSetup& stored)
{
    auto* own = findType (manager, stored.typeName);

    if (own == nullptr)
        return;

    // The manager's type must list the devices before it opens them.
    scan (*own);

    // A lost device is still the current one; the same setup would be applied to it again.
    manager.closeAudioDevice();

    if (manager.getCurrentAudioDeviceType() != stored.typeName)
        manager.setCurrentAudioDeviceType (stored.typeName, false);

    // Not as the user's choice: the stored setup stays as it is, and an error goes unreported.
    manager.setAudioDeviceSetup (stored.setup, false);
}

void AudioDeviceReopener::timerCallback()
{
    const auto runs = reopenIfLost();

    if (onLooked != nullptr)
        onLooked (runs);
}
