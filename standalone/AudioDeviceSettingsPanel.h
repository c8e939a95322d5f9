#pragma once

#include "AudioDeviceSetupDetails.h"
#include "FloatPrecisionComponent.h"
#include "KorvelListBox.h"
#include "SimpleDeviceManagerInputLevelMeter.h"
#include "VelariFontSet.h"

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The device controls of one device type: output and input device, channel lists, sample rate
    and buffer size, the test button and the input level meter. Its layout values come from the
    KorvelDeviceSelector it sits in.
*/
class AudioDeviceSettingsPanel : public FloatPrecisionComponent,
                                 public juce::ChangeListener
{
public:
    AudioDeviceSettingsPanel (juce::AudioIODeviceType& type, const AudioDeviceSetupDetails& setupDetails, bool hideAdvancedOptionsWithButton);
    ~AudioDeviceSettingsPanel() override;

    void resized() override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    void updateAllControls();
    void updateConfig (bool updateOutputDevice, bool updateInputDevice, bool updateSampleRate, bool updateBufferSize);
    void addNamesToDeviceBox (juce::ComboBox& combo, bool isInputs);

    void updateOutputsComboBox();
    void updateInputsComboBox();
    void updateControlPanelButton();
    void updateResetButton();
    void updateSampleRateComboBox (juce::AudioIODevice* currentDevice);
    void updateBufferSizeComboBox (juce::AudioIODevice* currentDevice);

    static constexpr const char* errorTitle = "Error when trying to open audio device!";

    /** Shows a setup that could not be applied; by default an asynchronous warning box. */
    static std::function<void (const juce::String& title, const juce::String& message)> showError;

    /** The channels of the current device with a tick for every active channel (or stereo pair). */
    class ChannelSelectorListBox : public KorvelListBox,
                                   public juce::ListBoxModel
    {
    public:
        enum BoxType
        {
            audioInputType,
            audioOutputType
        };

        ChannelSelectorListBox (const AudioDeviceSetupDetails& setupDetails, BoxType boxType);

        int getNumRows() override;
        void paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool rowIsSelected) override;
        void listBoxItemClicked (int row, const juce::MouseEvent& e) override;
        void listBoxItemDoubleClicked (int row, const juce::MouseEvent&) override;
        void returnKeyPressed (int row) override;

        void refresh();
        void flipEnablement (int row);

        /** Switches one channel on or off without going below the minimum or above the maximum. */
        static void flipBit (juce::BigInteger& chans, int index, int minNumber, int maxNumber);

        /** The row name of a stereo pair: "Input 1" and "Input 2" give "Input 1 + 2". */
        static juce::String pairName (const juce::String& first, const juce::String& second);

        bool isRowActive (int row) const;

        AudioDeviceSetupDetails setup;
        BoxType type;
        juce::StringArray items;
        juce::SharedResourcePointer<VelariFontSet> fontSet;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChannelSelectorListBox)
    };

    juce::AudioIODeviceType& type;
    AudioDeviceSetupDetails setup;

    std::unique_ptr<juce::ComboBox> outputDeviceDropDown, inputDeviceDropDown, sampleRateDropDown, bufferSizeDropDown;
    std::unique_ptr<juce::Label> outputDeviceLabel, inputDeviceLabel, sampleRateLabel, bufferSizeLabel, inputChanLabel, outputChanLabel;
    std::unique_ptr<juce::TextButton> testButton;
    std::unique_ptr<SimpleDeviceManagerInputLevelMeter> inputLevelMeter;
    std::unique_ptr<juce::TextButton> showUIButton, showAdvancedSettingsButton, resetDeviceButton;
    juce::SharedResourcePointer<VelariFontSet> fontSet;
    std::unique_ptr<ChannelSelectorListBox> inputChanList, outputChanList;

    /** Says, where the channel lists would be, that the type found no device for the boxes. */
    std::unique_ptr<juce::Label> noDevicesLabel;

    /** "No ALSA devices found" and the like. */
    static juce::String noDevicesText (const juce::String& typeName);

private:
    void showCurrentDevices();
    void showCurrentDevice (juce::ComboBox* box, bool isInput);
    void showDeviceUIPanel();
    void resetDevice();
    bool isJack() const;

    /** Creates a rate or size box with its caption on first use, else empties it. */
    void prepareSettingBox (std::unique_ptr<juce::ComboBox>& box, std::unique_ptr<juce::Label>& label, const juce::String& caption);
    void updateChannelList (bool isInputs, juce::AudioIODevice& device);
    void updateNoDevicesLabel();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioDeviceSettingsPanel)
};

/** A right-justified caption without a component name. */
std::unique_ptr<juce::Label> makeDeviceSettingsLabel (const juce::String& text);
