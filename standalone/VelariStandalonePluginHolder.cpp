/*
 * Carries sound between the audio device and the processor and keeps both set up across runs.
 * Device blocks enter the size enforcer, which cuts them into chunks for the holder's own
 * callback; that one swaps in silence while the input is muted and passes on to the player, which
 * drives the processor. The processor is made before the device is opened, because the channels
 * asked of the device come from it. Device setup, input mute and processor state share one
 * settings object, which may be null: then nothing is stored or restored. The mute reaches the
 * audio thread through an atomic copy.
 */
#include "VelariStandalonePluginHolder.h"

#include "BoundedXmlReader.h"
#include "KorvelAudioProcessor.h"
#include "MemoryBlockText.h"
#include "SafeFileWriter.h"
#include "VelariStandaloneFilterWindow.h"

namespace juce
{

namespace
{
    // Accepts the suffix with or without its dot: "abc" and ".abc" both give "*.abc". An empty
    // suffix gives an empty pattern, which lets the chooser offer all files.
    String patternsForSuffix (const String& fileSuffix)
    {
        if (fileSuffix.isEmpty())
            return {};

        return (fileSuffix.startsWithChar ('.') ? "*" : "*.") + fileSuffix;
    }

    /** Answers for a running device that reports a buffer size of zero: the same device with a
        usable size, so that the player, the processor and the silent input all get one size to
        prepare for and the chunks never exceed it. */
    class SizedDevice : public AudioIODevice
    {
    public:
        SizedDevice (AudioIODevice& d, int size)
            : AudioIODevice (d.getName(), d.getTypeName())
            , device (d)
            , bufferSize (size)
        {
        }

        StringArray getOutputChannelNames() override { return device.getOutputChannelNames(); }
        StringArray getInputChannelNames() override { return device.getInputChannelNames(); }
        Array<double> getAvailableSampleRates() override { return device.getAvailableSampleRates(); }
        Array<int> getAvailableBufferSizes() override { return { bufferSize }; }
        int getDefaultBufferSize() override { return bufferSize; }
        // The requested size goes to the real device, but bufferSize stays as it was fixed at
        // construction.
        String open (const BigInteger& ins, const BigInteger& outs, double rate, int size) override { return device.open (ins, outs, rate, size); }
        void close() override { device.close(); }
        bool isOpen() override { return device.isOpen(); }
        void start (AudioIODeviceCallback* callback) override { device.start (callback); }
        void stop() override { device.stop(); }
        bool isPlaying() override { return device.isPlaying(); }
        String getLastError() override { return device.getLastError(); }
        int getCurrentBufferSizeSamples() override { return bufferSize; }
        double getCurrentSampleRate() override { return device.getCurrentSampleRate(); }
        int getCurrentBitDepth() override { return device.getCurrentBitDepth(); }
        BigInteger getActiveOutputChannels() const override { return device.getActiveOutputChannels(); }
        BigInteger getActiveInputChannels() const override { return device.getActiveInputChannels(); }
        int getOutputLatencyInSamples() override { return device.getOutputLatencyInSamples(); }
        int getInputLatencyInSamples() override { return device.getInputLatencyInSamples(); }

    private:
        // Held by reference, not owned: the wrapper must be dropped before the device it stands
        // for goes away.
        AudioIODevice& device;
        const int bufferSize;
    };

    constexpr int fallbackBufferSize = 512;

    // The input is unmuted only by what the holder writes for it ("0") or a plain "false":
    // anything else keeps the feedback protection on.
    bool isStoredUnmuted (const String& text)
    {
        // " 0 " and "FALSE" unmute; "1", "no" and an empty text do not.
        const auto trimmed = text.trim();
        return trimmed == "0" || trimmed.equalsIgnoreCase ("false");
    }
}

VelariStandalonePluginHolder::VelariStandalonePluginHolder (PropertySet* settingsToUse,
                                                            bool takeOwnershipOfSettings,
                                                            const String& preferredDefaultDeviceName,
                                                            const AudioDeviceManager::AudioDeviceSetup* preferredSetupOptions,
                                                            const Array<PluginInOuts>& channels,
                                                            bool shouldAutoOpenMidiDevices)
    : settings (settingsToUse, takeOwnershipOfSettings)
    , channelConfiguration (channels)
    , autoOpenMidiDevices (shouldAutoOpenMidiDevices)
{
    // Copied, so the caller's setup need not outlive this constructor.
    if (preferredSetupOptions != nullptr)
        options = std::make_unique<AudioDeviceManager::AudioDeviceSetup> (*preferredSetupOptions);

    // A Value notifies its listeners later, from the message loop. muteInput starts as true for
    // that reason: the audio thread reads "muted" until the first valueChanged arrives.
    shouldMuteInput.addListener (this);
    shouldMuteInput = true;

    // Must come before init, which reads the channel counts from the processor. Called from a
    // constructor, this virtual resolves to this class's version, never to an override in a
    // subclass; the same holds for deletePlugin in the destructor.
    createPlugin();

    init (getNumInputChannels() > 0, preferredDefaultDeviceName);
}

VelariStandalonePluginHolder::~VelariStandalonePluginHolder()
{
    // The timer and the reopener both work on deviceManager, so they end before anything is taken
    // down.
    stopTimer();
    deviceReopener.stop();

    // The processor state is not stored on this path, and savePluginState does nothing once the
    // processor is gone: whoever wants the state kept calls it before destruction.
    deletePlugin();
    storeSetupAndMute();

    // maxSizeEnforcer is the last member declared and so the first destroyed, ahead of
    // deviceManager and player. It has to be unregistered here, or the device could still call
    // into a destroyed object. The empty MIDI identifier stands for all inputs and matches the
    // registration in init.
    deviceManager.removeChangeListener (this);
    deviceManager.removeMidiInputDeviceCallback ({}, &player);
    deviceManager.removeAudioCallback (&maxSizeEnforcer);
}

void VelariStandalonePluginHolder::storeSetupAndMute()
{
    if (settings == nullptr)
        return;

    // The manager returns null while no setup other than the default was chosen; an empty text is
    // then stored, replacing any earlier setup.
    auto xml = deviceManager.createStateXml();
    settings->setValue ("audioSetup", xml != nullptr ? xml->toString (XmlElement::TextFormat().singleLine().withoutHeader()) : String());
    // The bool is stored as "1" or "0", the forms that isStoredUnmuted tells apart at the next
    // start.
    settings->setValue ("shouldMuteInput", (bool) shouldMuteInput.getValue());
}

void VelariStandalonePluginHolder::createPlugin()
{
    // The AudioProcessor constructor picks up this type, so it is set just before the processor is
    // made and put back right after; otherwise a processor created later would also count as
    // standalone.
    AudioProcessor::setTypeOfNextNewPlugin (AudioProcessor::wrapperType_Standalone);
    processor = std::make_unique<KorvelAudioProcessor>();
    AudioProcessor::setTypeOfNextNewPlugin (AudioProcessor::wrapperType_Undefined);

    // Done before the channel counts are read below. The counts look at the main bus only, so the
    // device is asked for no channels beyond it.
    processor->disableNonMainBuses();
    // Only starting values: the player prepares the processor with the device's real rate and size
    // once one runs.
    processor->setRateAndBufferSizeDetails (44100, 512);

    processorHasPotentialFeedbackLoop = getNumInputChannels() > 0 && getNumOutputChannels() > 0;
}

// The player holds a plain pointer to the processor, so it must let go before the processor is
// freed.
void VelariStandalonePluginHolder::deletePlugin()
{
    stopPlaying();
    processor = nullptr;
}

// The first channel configuration entry overrides the processor's main bus: with { 1, 2 } this
// returns 1 and getNumOutputChannels returns 2, even for a stereo input bus. Without an entry or a
// processor the count is 0.
int VelariStandalonePluginHolder::getNumInputChannels() const
{
    if (channelConfiguration.size() > 0)
        return channelConfiguration[0].first;

    return processor != nullptr ? processor->getMainBusNumInputChannels() : 0;
}

int VelariStandalonePluginHolder::getNumOutputChannels() const
{
    if (channelConfiguration.size() > 0)
        return channelConfiguration[0].second;

    return processor != nullptr ? processor->getMainBusNumOutputChannels() : 0;
}

// The order matters: callbacks are registered first so that they hear the device start, the mute
// is restored before the device opens, and the processor state is restored before the player gets
// the processor. Until startPlaying the player has nothing to play and outputs silence.
void VelariStandalonePluginHolder::init (bool enableAudioInput, const String& preferredDefaultDeviceName)
{
    deviceManager.addAudioCallback (&maxSizeEnforcer);
    deviceManager.addMidiInputDeviceCallback ({}, &player);

    std::unique_ptr<XmlElement> savedState;

    if (settings != nullptr)
    {
        savedState = BoundedXmlReader::parse (settings->getValue ("audioSetup"));
        shouldMuteInput.setValue (! isStoredUnmuted (settings->getValue ("shouldMuteInput", "1")));

        // A state save cut short by a crash left its temporary file beside the last state file.
        const auto lastStateFile = settings->getValue ("lastStateFile");

        // The setting is empty until a state file has been chosen, and File expects an absolute
        // path, so anything else is passed over.
        if (File::isAbsolutePath (lastStateFile))
            SafeFileWriter::removeLeftovers (File (lastStateFile));
    }

    int inputs = getNumInputChannels();
    int outputs = getNumOutputChannels();

    // A MIDI effect may have no audio channels at all, yet its blocks are driven by the device
    // callback. Asking for one output, 0 in and 1 out, gives it a running device.
    if (inputs == 0 && outputs == 0 && processor != nullptr && processor->isMidiEffect())
        outputs = 1;

    // A device that cannot be opened leaves the program running without sound.
    deviceManager.initialise (enableAudioInput ? inputs : 0,
                              outputs,
                              savedState.get(),
                              true,
                              preferredDefaultDeviceName,
                              options.get());

    // Said in the window while no device runs; the stored setup is tried again meanwhile.
    updateAudioDeviceMissing (AudioDeviceReopener::isDeviceRunning (deviceManager));
    deviceManager.addChangeListener (this);
    // Set before start, so that no look goes unreported. The lambda captures this, which is one
    // more reason the destructor stops the reopener early.
    deviceReopener.onLooked = [this] (bool deviceRuns)
    { updateAudioDeviceMissing (deviceRuns); };
    deviceReopener.start();

    // The processor is not in the player yet, so its state changes here without the audio thread
    // processing at the same time.
    reloadPluginState();
    startPlaying();

    if (autoOpenMidiDevices)
        startTimer (500);
}

void VelariStandalonePluginHolder::startPlaying()
{
    // With a device already running the player prepares the processor right here; otherwise it
    // does so when a device starts.
    player.setProcessor (processor.get());
}

void VelariStandalonePluginHolder::stopPlaying()
{
    // The player swaps processors under its lock, so after this call the audio callback no longer
    // uses the old one. The device keeps running and gets silence.
    player.setProcessor (nullptr);
}

void VelariStandalonePluginHolder::savePluginState()
{
    if (settings == nullptr || processor == nullptr)
        return;

    // Settings hold text, so the binary state is encoded; reloadPluginState reverses this with the
    // matching decode.
    MemoryBlock data;
    processor->getStateInformation (data);
    settings->setValue ("filterState", MemoryBlockText::encode (data));
}

void VelariStandalonePluginHolder::reloadPluginState()
{
    if (settings == nullptr || processor == nullptr)
        return;

    MemoryBlock data;

    // On a first start nothing is stored; the size check then keeps an empty block from the
    // processor, which stays in its initial state.
    if (MemoryBlockText::decode (settings->getValue ("filterState"), data) && data.getSize() > 0)
        processor->setStateInformation (data.getData(), (int) data.getSize());
}

// Gives the chooser its starting place: the last state file if one is stored, else the documents
// folder, else the home folder. The result can therefore be a file or a folder, and a stored file
// may no longer exist.
File VelariStandalonePluginHolder::getLastFile() const
{
    File f;

    if (settings != nullptr)
        f = File (settings->getValue ("lastStateFile"));

    if (f == File())
    {
        f = File::getSpecialLocation (File::userDocumentsDirectory);

        // Without that folder the chooser would offer its name as the file to write.
        if (! f.isDirectory())
            f = File::getSpecialLocation (File::userHomeDirectory);
    }

    return f;
}

void VelariStandalonePluginHolder::setLastFile (const FileChooser& chooser)
{
    // The full path is stored because init accepts only an absolute one when it clears leftovers.
    if (settings != nullptr)
        settings->setValue ("lastStateFile", chooser.getResult().getFullPathName());
}

void VelariStandalonePluginHolder::askUserToSaveState (const String& fileSuffix)
{
    // launchAsync returns at once, so the chooser lives in a member to outlast this call. Saving
    // and loading share that member: opening one dialog destroys the chooser of the other.
    stateFileChooser = std::make_unique<FileChooser> ("Save current state", getLastFile(), patternsForSuffix (fileSuffix));

    const auto flags = FileBrowserComponent::saveMode
                       | FileBrowserComponent::canSelectFiles
                       | FileBrowserComponent::warnAboutOverwriting;

    stateFileChooser->launchAsync (flags, [this] (const FileChooser& chooser)
                                   {
                                       // An empty result means the user cancelled; neither the
                                       // settings nor the disk is touched.
                                       if (chooser.getResult() == File())
                                           return;

                                       // Stored before the write starts, since init looks beside
                                       // this very path for what an interrupted save left.
                                       setLastFile (chooser);

                                       if (saveStateFile (chooser.getResult()).failed())
                                           AlertWindow::showMessageBoxAsync (MessageBoxIconType::WarningIcon,
                                                                             "Error whilst saving",
                                                                             "Couldn't write to the specified file!"); });
}

void VelariStandalonePluginHolder::askUserToLoadState (const String& fileSuffix)
{
    stateFileChooser = std::make_unique<FileChooser> ("Load a saved state", getLastFile(), patternsForSuffix (fileSuffix));

    const auto flags = FileBrowserComponent::openMode | FileBrowserComponent::canSelectFiles;

    stateFileChooser->launchAsync (flags, [this] (const FileChooser& chooser)
                                   {
                                       if (chooser.getResult() == File())
                                           return;

                                       // By the time this returns the processor already has the
                                       // new state, or was left untouched on either failure.
                                       const auto result = loadStateFile (chooser.getResult());

                                       // The last state file stays the last good one.
                                       if (result != StateFileLoad::notAState)
                                           setLastFile (chooser);

                                       if (result != StateFileLoad::loaded)
                                           AlertWindow::showMessageBoxAsync (MessageBoxIconType::WarningIcon,
                                                                             "Error whilst loading",
                                                                             result == StateFileLoad::unreadable ? "Couldn't read from the specified file!"
                                                                                                                 : "The specified file is not a saved state!"); });
}

// Writes the raw bytes of the processor state, not the text form used in the settings, so
// loadStateFile can hand them back unchanged.
Result VelariStandalonePluginHolder::saveStateFile (const File& file)
{
    MemoryBlock data;

    if (processor != nullptr)
        processor->getStateInformation (data);

    // On a full disk or in a read-only folder the file keeps its old content.
    return SafeFileWriter::replace (file, data);
}

// Both checks run before the processor is touched. The parsed result serves only as a test; the
// processor receives the original bytes.
VelariStandalonePluginHolder::StateFileLoad VelariStandalonePluginHolder::loadStateFile (const File& file)
{
    MemoryBlock data;

    // A pipe or a device chosen by mistake would block the read or never end it.
    if (BoundedXmlReader::readFile (file, data) != BoundedXmlReader::FileRead::ok)
        return StateFileLoad::unreadable;

    // The processor would silently ignore anything else; the user is told instead.
    if (KorvelAudioProcessor::parseSavedState (data.getData(), (int) data.getSize()) == nullptr)
        return StateFileLoad::notAState;

    if (processor != nullptr)
        processor->setStateInformation (data.getData(), (int) data.getSize());

    return StateFileLoad::loaded;
}

// Finds the holder by searching the desktop's top-level components for the main window. The result
// is also null while no such window is on the desktop, for instance before it is shown, so callers
// must check it.
VelariStandalonePluginHolder* VelariStandalonePluginHolder::getInstance()
{
    if (PluginHostType::getPluginLoadedAs() != AudioProcessor::wrapperType_Standalone)
        return nullptr;

    auto& desktop = Desktop::getInstance();

    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* window = dynamic_cast<VelariStandaloneFilterWindow*> (desktop.getComponent (i)))
            return window->getPluginHolder();

    return nullptr;
}

//==============================================================================
void VelariStandalonePluginHolder::audioDeviceIOCallbackWithContext (const float* const* inputChannelData,
                                                                     int numInputChannels,
                                                                     float* const* outputChannelData,
                                                                     int numOutputChannels,
                                                                     int numSamples,
                                                                     const AudioIODeviceCallbackContext& context)
{
    // Runs on the audio thread. emptyBuffer was sized in audioDeviceAboutToStart, so nothing is
    // allocated here, and it is large enough because the enforcer passes on no more than the
    // active channels and the prepared block size.
    if (muteInput.load())
    {
        emptyBuffer.clear();
        inputChannelData = emptyBuffer.getArrayOfReadPointers();
    }

    player.audioDeviceIOCallbackWithContext (inputChannelData, numInputChannels, outputChannelData, numOutputChannels, numSamples, context);
}

void VelariStandalonePluginHolder::audioDeviceAboutToStart (AudioIODevice* device)
{
    // The device may be the enforcer's SizedDevice, so the size read here is the same limit the
    // chunks obey.
    emptyBuffer.setSize (device->getActiveInputChannels().countNumberOfSetBits(), device->getCurrentBufferSizeSamples());
    emptyBuffer.clear();

    player.audioDeviceAboutToStart (device);
    // Fetched at each device start, so a newly chosen default output takes effect then; it is null
    // when none is open.
    player.setMidiOutput (deviceManager.getDefaultMidiOutput());
}

void VelariStandalonePluginHolder::audioDeviceStopped()
{
    player.setMidiOutput (nullptr);
    player.audioDeviceStopped();
    // Released last, once the player has been told that the device stopped.
    emptyBuffer.setSize (0, 0);
}

void VelariStandalonePluginHolder::valueChanged (Value& value)
{
    // A Value is not made for reading from the audio thread, so its content is copied to the
    // atomic here. The holder listens to shouldMuteInput alone, which is why the argument needs no
    // check.
    muteInput.store ((bool) value.getValue());
}

void VelariStandalonePluginHolder::changeListenerCallback (ChangeBroadcaster*)
{
    // A device that stops or opens announces it here at once; the reopener looks again later.
    updateAudioDeviceMissing (AudioDeviceReopener::isDeviceRunning (deviceManager));
}

void VelariStandalonePluginHolder::updateAudioDeviceMissing (bool deviceRuns)
{
    audioDeviceMissing = ! deviceRuns; // notifies the window only when it changes
}

// Acts on differences between two looks: if the last list was A, B and the new one is B, C, then C
// is enabled, A disabled and B left alone. An input the user switched off by hand thus stays off
// while it remains connected.
void VelariStandalonePluginHolder::timerCallback()
{
    // Only runs when automatic MIDI-input opening is on, which this program never asks for.
    const auto available = MidiInput::getAvailableDevices();

    for (const auto& device : available)
        if (! lastMidiDevices.contains (device) && ! deviceManager.isMidiInputDeviceEnabled (device.identifier))
            deviceManager.setMidiInputDeviceEnabled (device.identifier, true);

    for (const auto& device : lastMidiDevices)
        if (! available.contains (device))
            deviceManager.setMidiInputDeviceEnabled (device.identifier, false);

    // Must come last: updated earlier, both loops would compare the list with itself and find no
    // change.
    lastMidiDevices = available;
}

//==============================================================================
void VelariStandalonePluginHolder::CallbackMaxSizeEnforcer::audioDeviceAboutToStart (AudioIODevice* device)
{
    maximumSize = device->getCurrentBufferSizeSamples();
    // Sized here so that the audio callback only overwrites pointers and never allocates.
    storedInputChannels.resize (device->getActiveInputChannels().countNumberOfSetBits());
    storedOutputChannels.resize (device->getActiveOutputChannels().countNumberOfSetBits());

    sizedDevice.reset();

    // A device without a buffer size would leave nothing prepared for its blocks: it runs as if
    // it had its default size, or 512 samples.
    if (maximumSize <= 0)
    {
        const auto defaultSize = device->getDefaultBufferSize();
        maximumSize = defaultSize > 0 ? defaultSize : fallbackBufferSize;
        // Kept in a member, so the pointer given to inner stays valid until the device stops.
        sizedDevice = std::make_unique<SizedDevice> (*device, maximumSize);
        device = sizedDevice.get();
    }

    inner.audioDeviceAboutToStart (device);
}

void VelariStandalonePluginHolder::CallbackMaxSizeEnforcer::audioDeviceIOCallbackWithContext (const float* const* inputChannelData,
                                                                                              int numInputChannels,
                                                                                              float* const* outputChannelData,
                                                                                              int numOutputChannels,
                                                                                              int numSamples,
                                                                                              const AudioIODeviceCallbackContext& context)
{
    jassert (storedInputChannels.size() == numInputChannels);
    jassert (storedOutputChannels.size() == numOutputChannels);

    // The assertions above vanish in release builds; taking the smaller count keeps the loops
    // within both the stored arrays and the device's.
    const int inputs = jmin (storedInputChannels.size(), numInputChannels);
    const int outputs = jmin (storedOutputChannels.size(), numOutputChannels);

    int position = 0;

    // With a maximum of 256, a block of 600 goes out as 256, 256 and 88. A block of 0 samples
    // never reaches inner. Each length is at least 1, so the loop ends.
    while (position < numSamples)
    {
        // Before the first start there is no size yet; the rest then goes in one go.
        const auto length = maximumSize > 0 ? jmin (maximumSize, numSamples - position) : numSamples - position;

        // Only pointers move forward; no samples are copied, and inner writes straight into the
        // device's output buffers.
        for (int i = 0; i < inputs; ++i)
            storedInputChannels.getReference (i) = inputChannelData[i] + position;

        for (int i = 0; i < outputs; ++i)
            storedOutputChannels.getReference (i) = outputChannelData[i] + position;

        // All chunks of a block get the same context, so a time in it refers to the whole block,
        // not to the chunk.
        inner.audioDeviceIOCallbackWithContext (storedInputChannels.data(),
                                                inputs,
                                                storedOutputChannels.data(),
                                                outputs,
                                                length,
                                                context);

        position += length;
    }
}

void VelariStandalonePluginHolder::CallbackMaxSizeEnforcer::audioDeviceStopped()
{
    // inner goes first, as the wrapper must outlive its use there.
    inner.audioDeviceStopped();
    sizedDevice.reset();
}

} // namespace juce
