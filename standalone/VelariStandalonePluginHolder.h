#pragma once

#include "AudioDeviceReopener.h"
#include "AudioThread.h"

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_data_structures/juce_data_structures.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>

namespace juce
{

/** Owns, for the main window, the processor, the audio device manager and the player between them.

    Feeds the processor silence instead of the device input while the input is muted against
    feedback, keeps every processed block within the device's current buffer size, and keeps the
    device setup, the input mute and the processor state in the standalone settings.
*/
class VelariStandalonePluginHolder : private AudioIODeviceCallback,
                                     private Timer,
                                     private Value::Listener,
                                     private ChangeListener
{
public:
    using PluginInOuts = std::pair<short, short>;

    VelariStandalonePluginHolder (PropertySet* settingsToUse,
                                  bool takeOwnershipOfSettings = true,
                                  const String& preferredDefaultDeviceName = String(),
                                  const AudioDeviceManager::AudioDeviceSetup* preferredSetupOptions = nullptr,
                                  const Array<PluginInOuts>& channels = Array<PluginInOuts>(),
                                  bool shouldAutoOpenMidiDevices = false);

    ~VelariStandalonePluginHolder() override;

    virtual void createPlugin();
    virtual void deletePlugin();

    void init (bool enableAudioInput, const String& preferredDefaultDeviceName);

    void startPlaying();
    void stopPlaying();

    /** Stores the processor state under "filterState". */
    void savePluginState();

    /** Feeds a sound "filterState" back to the processor; a damaged one is ignored. */
    void reloadPluginState();

    /** Stores the device setup under "audioSetup" and the input mute under "shouldMuteInput"
        (also done on destruction).
    */
    void storeSetupAndMute();

    void askUserToSaveState (const String& fileSuffix = String());
    void askUserToLoadState (const String& fileSuffix = String());

    enum class StateFileLoad
    {
        loaded,
        unreadable, // missing, no regular file, or larger than any saved state
        notAState
    };

    /** Writes the processor state to a file (SafeFileWriter): on failure the file is unchanged. */
    Result saveStateFile (const File& file);

    /** Hands the saved state in a file to the processor; anything else leaves it as it is. */
    StateFileLoad loadStateFile (const File& file);

    File getLastFile() const;
    void setLastFile (const FileChooser& chooser);

    Value& getMuteInputValue() { return shouldMuteInput; }

    /** True while no audio device runs: none opened at start, none chosen, or the device was lost. */
    Value& getAudioDeviceMissingValue() { return audioDeviceMissing; }
    bool getProcessorHasPotentialFeedbackLoop() const { return processorHasPotentialFeedbackLoop; }

    /** The holder of the main window when running standalone, else null. */
    static VelariStandalonePluginHolder* getInstance();

    std::function<void()> onAudioSettingsRequested;

    OptionalScopedPointer<PropertySet> settings;
    std::unique_ptr<AudioProcessor> processor;
    AudioDeviceManager deviceManager;
    AudioProcessorPlayer player;

    /** Opens the stored setup again while no device runs. */
    AudioDeviceReopener deviceReopener { deviceManager };
    Array<PluginInOuts> channelConfiguration;

    bool processorHasPotentialFeedbackLoop = true;
    std::atomic<bool> muteInput { true };
    Value shouldMuteInput;
    Value audioDeviceMissing { var (false) };
    AudioBuffer<float> emptyBuffer;
    bool autoOpenMidiDevices = false;
    std::unique_ptr<AudioDeviceManager::AudioDeviceSetup> options;
    Array<MidiDeviceInfo> lastMidiDevices;
    std::unique_ptr<FileChooser> stateFileChooser;

    /** Splits every device block into chunks of at most the device's current buffer size. */
    class CallbackMaxSizeEnforcer : public AudioIODeviceCallback
    {
    public:
        explicit CallbackMaxSizeEnforcer (AudioIODeviceCallback& c)
            : inner (c)
        {
        }

        void audioDeviceAboutToStart (AudioIODevice* device) override;
        VEXA_AUDIO_THREAD void audioDeviceIOCallbackWithContext (const float* const* inputChannelData,
                                                                 int numInputChannels,
                                                                 float* const* outputChannelData,
                                                                 int numOutputChannels,
                                                                 int numSamples,
                                                                 const AudioIODeviceCallbackContext& context) override;
        void audioDeviceStopped() override;

    private:
        AudioIODeviceCallback& inner;
        int maximumSize = 0;
        Array<const float*> storedInputChannels;
        Array<float*> storedOutputChannels;
        std::unique_ptr<AudioIODevice> sizedDevice;
    };

private:
    VEXA_AUDIO_THREAD void audioDeviceIOCallbackWithContext (const float* const* inputChannelData,
                                                             int numInputChannels,
                                                             float* const* outputChannelData,
                                                             int numOutputChannels,
                                                             int numSamples,
                                                             const AudioIODeviceCallbackContext& context) override;
    void audioDeviceAboutToStart (AudioIODevice* device) override;
    void audioDeviceStopped() override;

    void valueChanged (Value& value) override;
    void timerCallback() override;
    void changeListenerCallback (ChangeBroadcaster* source) override;

    void updateAudioDeviceMissing (bool deviceRuns);

    int getNumInputChannels() const;
    int getNumOutputChannels() const;

    CallbackMaxSizeEnforcer maxSizeEnforcer { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VelariStandalonePluginHolder)
};

} // namespace juce
