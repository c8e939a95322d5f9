// The two settings windows as the editor shows them at 1000 x 713, the standalone one with its
// device panel on a stereo interface of the gallery's own.
#include "GalleryRegistry.h"

#include "KorvelAudioProcessor.h"
#include "KorvelSettingsWindow.h"
#include "KorvelStandaloneSettingsWindow.h"

namespace
{
// The windows below take their size and position as fractions of this area.
constexpr int editorWidth = 1000, editorHeight = 713;

/** A stereo interface that opens at once and never runs. */
class GalleryDevice : public juce::AudioIODevice
{
public:
    explicit GalleryDevice (const juce::String& deviceTypeName)
        : AudioIODevice ("Studio Interface", deviceTypeName)
    {
    }

    // Two names each way match the two inputs and two outputs asked of the device manager below.
    juce::StringArray getOutputChannelNames() override { return { "Output 1", "Output 2" }; }
    juce::StringArray getInputChannelNames() override { return { "Input 1", "Input 2" }; }
    juce::Array<double> getAvailableSampleRates() override { return { 44100.0, 48000.0, 96000.0 }; }
    juce::Array<int> getAvailableBufferSizes() override { return { 64, 128, 256, 512 }; }
    int getDefaultBufferSize() override { return 128; }

    // Keeps what was asked for, so the getters below report it back as the active setup. The empty
    // string tells the device manager that opening succeeded.
    juce::String open (const juce::BigInteger& ins, const juce::BigInteger& outs, double rate, int size) override
    {
        activeIns = ins;
        activeOuts = outs;
        currentRate = rate;
        currentSize = size;
        return {};
    }

    void close() override {}
    bool isOpen() override { return true; }
    // The callback is dropped, so no audio thread ever starts from here, while isPlaying() still
    // reports a running device to whoever asks.
    void start (juce::AudioIODeviceCallback*) override {}
    void stop() override {}
    bool isPlaying() override { return true; }
    juce::String getLastError() override { return {}; }
    int getCurrentBufferSizeSamples() override { return currentSize; }
    double getCurrentSampleRate() override { return currentRate; }
    int getCurrentBitDepth() override { return 24; }
    juce::BigInteger getActiveOutputChannels() const override { return activeOuts; }
    juce::BigInteger getActiveInputChannels() const override { return activeIns; }
    int getOutputLatencyInSamples() override { return 0; }
    int getInputLatencyInSamples() override { return 0; }

private:
    // Until open() is called the device reports 48000 Hz, 128 samples and no active channels; both
    // figures are among the choices it offers.
    juce::BigInteger activeIns, activeOuts;
    double currentRate = 48000.0;
    int currentSize = 128;
};

// A driver type with one fixed device, so the pictures do not depend on the machine's hardware.
// Registered twice under different names, it gives the manager two types to list.
class GalleryDeviceType : public juce::AudioIODeviceType
{
public:
    explicit GalleryDeviceType (const juce::String& name)
        : AudioIODeviceType (name)
    {
    }

    void scanForDevices() override {}
    juce::StringArray getDeviceNames (bool) const override { return { "Studio Interface" }; }
    int getDefaultDeviceIndex (bool) const override { return 0; }
    // Matches by type name, since the device carries the name of the type that created it. A
    // device made by "ALSA" is index 0 there and -1 when "JACK" is asked; null also gives -1.
    int getIndexOfDevice (juce::AudioIODevice* device, bool) const override { return device != nullptr && device->getTypeName() == getTypeName() ? 0 : -1; }
    bool hasSeparateInputsAndOutputs() const override { return true; }
    // The caller owns the new device. The requested names are ignored because there is just one to
    // give.
    juce::AudioIODevice* createDevice (const juce::String&, const juce::String&) override { return new GalleryDevice (getTypeName()); }
};

// Changes the panel's flag and the row's three components together, so they cannot disagree. It
// lays nothing out; both callers set the window's bounds afterwards.
void showInputModeRow (KorvelSettingsComponent& panel, bool shown)
{
    panel.showInputMode = shown;
    panel.inputModeLabel.setVisible (shown);
    panel.monoButton.setVisible (shown);
    panel.stereoButton.setVisible (shown);
}

const GalleryRegistration pluginWindow ("KorvelSettingsWindow", [] (GallerySink& sink)
                                        {
    KorvelAudioProcessor processor;
    KorvelSettingsWindow window (processor.apvts);
    // Declared after the window it holds, the stage is destroyed first, while its child still
    // exists. The window in turn goes before the processor whose parameters it was given.
    GalleryStage editor (window, editorWidth, editorHeight);

    for (const bool inputMode : { false, true })
    {
        auto& panel = window.settingsPanel;
        showInputModeRow (panel, inputMode);
        // Changes how the button looks without notifying its listeners.
        panel.stereoButton.setToggleState (true, juce::dontSendNotification);
        panel.updateGateControls();

        // Gives a window of 680 x 206.77, centred at x = 160 and y = 253.115.
        const float w = 0.68f * editorWidth, h = 0.29f * editorHeight;
        window.setFloatBounds (0.5f * (editorWidth - w), 0.5f * (editorHeight - h), w, h);
        sink.snapshot ("KorvelSettingsWindow", inputMode ? "stereo-input" : "mono-input", editor);
    } });

const GalleryRegistration standaloneWindow ("KorvelStandaloneSettingsWindow", [] (GallerySink& sink)
                                            {
    KorvelAudioProcessor processor;
    // The gate is switched on before the window is built, so the window starts out with it
    // enabled.
    processor.apvts.getParameter ("Gate-Enable")->setValueNotifyingHost (1.0f);

    juce::AudioDeviceManager manager;
    // Must come before initialise(): the manager creates the platform's own device types only when
    // it has none, so these two keep real drivers out of the picture. The manager owns them.
    manager.addAudioDeviceType (std::make_unique<GalleryDeviceType> ("ALSA"));
    manager.addAudioDeviceType (std::make_unique<GalleryDeviceType> ("JACK"));
    manager.initialise (2, 2, nullptr, true);

    KorvelStandaloneSettingsWindow window (processor.apvts);
    GalleryStage editor (window, editorWidth, editorHeight);
    const float w = 0.7f * editorWidth, h = 0.715f * editorHeight;

    for (const bool withDevicePanel : { false, true })
    {
        // The first pass pictures the window before it has a selector; the second adds one and
        // reveals the input row. The order matters because the selector stays once added.
        if (withDevicePanel)
        {
            window.deviceSelector = std::make_unique<KorvelAudioDeviceSelectorComponent> (manager, 0, 2, 0, 2, false, false, false, false);
            window.addAndMakeVisible (*window.deviceSelector);
            auto& panel = window.settingsPanel;
            showInputModeRow (panel, true);
            panel.monoButton.setToggleState (true, juce::dontSendNotification);
        }

        window.settingsPanel.updateGateControls();
        // Muted in the first picture, not muted in the second.
        window.muteButton.setToggleState (! withDevicePanel, juce::dontSendNotification);
        window.setFloatBounds (0.5f * (editorWidth - w), 0.5f * (editorHeight - h), w, h);
        sink.snapshot ("KorvelStandaloneSettingsWindow", withDevicePanel ? "device-panel" : "before-device-panel", editor);
    }

    // The selector was built on the manager, so it is dropped while the manager and the window are
    // both still alive.
    window.deviceSelector.reset(); });
} // namespace
