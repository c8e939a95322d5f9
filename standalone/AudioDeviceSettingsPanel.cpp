/*
 * Builds and refreshes the controls for one audio device type, and turns what the user picks in
 * them into a new setup for the shared device manager. Data runs in a circle: updateAllControls()
 * fills the controls from the manager's current device, a box's onChange calls updateConfig(),
 * which hands a changed copy of the setup to the manager, and the manager's change message leads
 * back to updateAllControls(). The channel lists take the same route through flipEnablement().
 * Refreshing selects items without notification, so that showing a state is never taken for a
 * choice. Positions are worked out in resized() from metrics of the enclosing selector, without
 * which nothing is placed.
 */
#include "AudioDeviceSettingsPanel.h"

#include "JackServerControl.h"
#include "KorvelDeviceSelector.h"

// A replaceable static hook, called by updateConfig() with any error text. It must hold a
// callable, since calling an empty std::function throws. The default box is asynchronous, so
// updateConfig() returns without waiting for the user to close it.
std::function<void (const juce::String&, const juce::String&)> AudioDeviceSettingsPanel::showError =
    [] (const juce::String& title, const juce::String& message)
{
    juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, title, message);
};

std::unique_ptr<juce::Label> makeDeviceSettingsLabel (const juce::String& text)
{
    auto label = std::make_unique<juce::Label> (juce::String(), text);
    label->setJustificationType (juce::Justification::right);
    return label;
}

namespace
{
juce::String noDeviceText()
{
    return juce::String ("<< ") + "none" + " >>";
}
} // namespace

// Keeps a reference to the type and uses setup.manager without a null check, so both must be valid
// for as long as the panel exists. No device control is made here: the boxes and lists appear with
// the first updateAllControls(), called directly or through a change message.
AudioDeviceSettingsPanel::AudioDeviceSettingsPanel (juce::AudioIODeviceType& t, const AudioDeviceSetupDetails& setupDetails, bool hideAdvancedOptionsWithButton)
    : type (t)
    , setup (setupDetails)
{
    if (hideAdvancedOptionsWithButton)
    {
        showAdvancedSettingsButton = std::make_unique<juce::TextButton> ("Show advanced settings...");
        addAndMakeVisible (*showAdvancedSettingsButton);
        showAdvancedSettingsButton->setClickingTogglesState (true);
        // The toggle state has already changed when onClick runs, so the first click finds it on
        // and the text becomes "Hide advanced settings...".
        showAdvancedSettingsButton->onClick = [this]
        {
            const auto text = juce::String (showAdvancedSettingsButton->getToggleState() ? "Hide " : "Show ") + "advanced settings...";
            showAdvancedSettingsButton->setButtonText (text);
            showAdvancedSettingsButton->setName (text);
            resized();
        };
    }

    // The type has to be scanned before it is asked for device names, which the update methods do
    // later.
    type.scanForDevices();

    setup.manager->addChangeListener (this);
}

AudioDeviceSettingsPanel::~AudioDeviceSettingsPanel()
{
    // The manager is not owned by the panel and would otherwise go on calling a deleted listener.
    setup.manager->removeChangeListener (this);
}

void AudioDeviceSettingsPanel::changeListenerCallback (juce::ChangeBroadcaster*)
{
    updateAllControls();
}

//==============================================================================
void AudioDeviceSettingsPanel::updateAllControls()
{
    // The two device boxes come before updateNoDevicesLabel(), which looks at whether they exist.
    updateOutputsComboBox();
    updateInputsComboBox();
    updateControlPanelButton();
    updateResetButton();
    updateNoDevicesLabel();

    if (auto* currentDevice = setup.manager->getCurrentAudioDevice())
    {
        updateChannelList (false, *currentDevice);
        updateChannelList (true, *currentDevice);
        updateSampleRateComboBox (currentDevice);
        updateBufferSizeComboBox (currentDevice);
    }
    else
    {
        // What describes an open device goes away, while the device boxes stay and show the "none"
        // entry, so that the user can still choose a device.
        inputChanLabel.reset();
        outputChanLabel.reset();
        inputChanList.reset();
        outputChanList.reset();
        sampleRateLabel.reset();
        bufferSizeLabel.reset();
        sampleRateDropDown.reset();
        bufferSizeDropDown.reset();

        if (outputDeviceDropDown != nullptr)
            outputDeviceDropDown->setSelectedId (-1, juce::dontSendNotification);

        if (inputDeviceDropDown != nullptr)
            inputDeviceDropDown->setSelectedId (-1, juce::dontSendNotification);
    }

    sendLookAndFeelChange();
    resized();

    // The panel's height follows the lowest child, so the children must have been placed by the
    // resized() call just before. If the lowest child ends at 460, the panel becomes 464 high.
    int bottom = 0;

    for (auto* child : getChildren())
        bottom = juce::jmax (bottom, child->getBottom());

    setSize (getWidth(), bottom + 4);

    // The selector owns the panel's height; without this the panel would shrink on every
    // device change until the selector's next layout.
    if (auto* selector = findParentComponentOfClass<KorvelDeviceSelector>())
        selector->resized();
}

// Shows a channel list only where there is something to choose: the setup must allow channels in
// this direction and the device must have more of them than the required minimum. With a minimum
// of 2, a device with two channels gets no list and one with four does; with a minimum of 0, a
// device without channels gets none because 0 < 0 fails.
void AudioDeviceSettingsPanel::updateChannelList (bool isInputs, juce::AudioIODevice& device)
{
    const auto maximum = isInputs ? setup.maxNumInputChannels : setup.maxNumOutputChannels;
    const auto minimum = isInputs ? setup.minNumInputChannels : setup.minNumOutputChannels;
    const auto names = isInputs ? device.getInputChannelNames() : device.getOutputChannelNames();
    auto& list = isInputs ? inputChanList : outputChanList;
    auto& label = isInputs ? inputChanLabel : outputChanLabel;

    if (maximum > 0 && minimum < names.size())
    {
        if (list == nullptr)
        {
            list = std::make_unique<ChannelSelectorListBox> (setup, isInputs ? ChannelSelectorListBox::audioInputType : ChannelSelectorListBox::audioOutputType);
            addAndMakeVisible (*list);
            label = makeDeviceSettingsLabel (isInputs ? "Input channels:" : "Output channels:");
            addAndMakeVisible (*label);
        }

        // An existing list is kept when the device changes, so its names have to be read again.
        list->refresh();
    }
    else
    {
        label.reset();
        list.reset();
    }
}

juce::String AudioDeviceSettingsPanel::noDevicesText (const juce::String& typeName)
{
    return "No " + typeName + " devices found";
}

void AudioDeviceSettingsPanel::updateNoDevicesLabel()
{
    // Both boxes would offer only "<< none >>": without a word the panel looks merely unset.
    const auto listsNothing = [this] (juce::ComboBox* box, bool isInputs)
    { return box == nullptr || type.getDeviceNames (isInputs).isEmpty(); };

    // A box that was not created counts as listing nothing, so a panel with outputs alone can show
    // the label too. This check keeps the label away when there is no box at all.
    const auto hasBox = outputDeviceDropDown != nullptr || inputDeviceDropDown != nullptr;

    if (hasBox && listsNothing (outputDeviceDropDown.get(), false) && listsNothing (inputDeviceDropDown.get(), true))
    {
        if (noDevicesLabel == nullptr)
        {
            noDevicesLabel = std::make_unique<juce::Label> (juce::String(), noDevicesText (type.getTypeName()));
            noDevicesLabel->setJustificationType (juce::Justification::centredLeft);
            addAndMakeVisible (*noDevicesLabel);
        }
    }
    else
    {
        noDevicesLabel.reset();
    }
}

void AudioDeviceSettingsPanel::showCurrentDevices()
{
    showCurrentDevice (outputDeviceDropDown.get(), false);
    showCurrentDevice (inputDeviceDropDown.get(), true);
}

// Selects the entry of the device that is really open, not the one last picked. Ids are the type's
// device index plus one, because a combo box keeps id 0 for "nothing selected": index 0 is id 1,
// and no device, or one this type does not know, gives -1, the id of the "none" entry. A
// notification here would run updateConfig() and set up the device again.
void AudioDeviceSettingsPanel::showCurrentDevice (juce::ComboBox* box, bool isInput)
{
    if (box == nullptr)
        return;

    auto* currentDevice = setup.manager->getCurrentAudioDevice();
    const auto index = currentDevice != nullptr ? type.getIndexOfDevice (currentDevice, isInput) : -1;
    box->setSelectedId (index < 0 ? -1 : index + 1, juce::dontSendNotification);

    // The test tone needs an output, so the output box alone decides whether the button can be
    // used.
    if (! isInput && testButton != nullptr)
        testButton->setEnabled (index >= 0);
}

void AudioDeviceSettingsPanel::updateOutputsComboBox()
{
    // A type without separate inputs and outputs has a single box for both directions, which is
    // needed even when no output channels are wanted; it is then labelled "Device:" and gets no
    // test button.
    if (setup.maxNumOutputChannels > 0 || ! type.hasSeparateInputsAndOutputs())
    {
        if (outputDeviceDropDown == nullptr)
        {
            outputDeviceDropDown = std::make_unique<juce::ComboBox>();
            outputDeviceDropDown->onChange = [this]
            { updateConfig (true, false, false, false); };
            addAndMakeVisible (*outputDeviceDropDown);

            outputDeviceLabel = makeDeviceSettingsLabel (type.hasSeparateInputsAndOutputs() ? "Output:" : "Device:");
            addAndMakeVisible (*outputDeviceLabel);

            if (setup.maxNumOutputChannels > 0)
            {
                testButton = std::make_unique<juce::TextButton> ("Test", "Plays a test tone");
                addAndMakeVisible (*testButton);
                testButton->onClick = [this]
                { setup.manager->playTestSound(); };
            }
        }

        // The box is created once, but its names are filled in again at each update, which also
        // resets the selection; showCurrentDevice() below restores it.
        addNamesToDeviceBox (*outputDeviceDropDown, false);
    }

    showCurrentDevice (outputDeviceDropDown.get(), false);
}

void AudioDeviceSettingsPanel::updateInputsComboBox()
{
    // For a type with combined devices there is no input box: updateConfig() copies the output
    // box's name to the input side instead.
    if (setup.maxNumInputChannels > 0 && type.hasSeparateInputsAndOutputs())
    {
        if (inputDeviceDropDown == nullptr)
        {
            inputDeviceDropDown = std::make_unique<juce::ComboBox>();
            inputDeviceDropDown->onChange = [this]
            { updateConfig (false, true, false, false); };
            addAndMakeVisible (*inputDeviceDropDown);

            inputDeviceLabel = makeDeviceSettingsLabel ("Input:");
            addAndMakeVisible (*inputDeviceLabel);

            inputLevelMeter = std::make_unique<SimpleDeviceManagerInputLevelMeter> (*setup.manager);
            addAndMakeVisible (*inputLevelMeter);
        }

        addNamesToDeviceBox (*inputDeviceDropDown, true);
    }

    showCurrentDevice (inputDeviceDropDown.get(), true);
}

void AudioDeviceSettingsPanel::updateControlPanelButton()
{
    auto* currentDevice = setup.manager->getCurrentAudioDevice();
    // Dropped first and made again if needed, since the current device may be another one than at
    // the last call and may have no control panel.
    showUIButton.reset();

    if (currentDevice != nullptr && currentDevice->hasControlPanel())
    {
        showUIButton = std::make_unique<juce::TextButton> ("Control Panel", "Opens the device's own control panel");
        addAndMakeVisible (*showUIButton);
        showUIButton->onClick = [this]
        { showDeviceUIPanel(); };
    }

    resized();
}

void AudioDeviceSettingsPanel::updateResetButton()
{
    auto* currentDevice = setup.manager->getCurrentAudioDevice();

    if (currentDevice != nullptr && currentDevice->hasControlPanel())
    {
        if (resetDeviceButton == nullptr)
        {
            resetDeviceButton = std::make_unique<juce::TextButton> ("Reset Device", "Resets the audio interface - sometimes needed after changing a device's properties in its custom control panel");
            addAndMakeVisible (*resetDeviceButton);
            resetDeviceButton->onClick = [this]
            { resetDevice(); };
        }

        resized();
    }
    else
    {
        resetDeviceButton.reset();
    }
}

void AudioDeviceSettingsPanel::showDeviceUIPanel()
{
    if (auto* device = setup.manager->getCurrentAudioDevice())
    {
        // A true result means that the device should be closed and opened again for changes made
        // in its control panel to take effect. The window is then brought back to the front, as
        // the control panel may have covered it.
        if (device->showControlPanel())
        {
            resetDevice();

            if (auto* top = getTopLevelComponent())
                top->toFront (true);
        }
    }
}

void AudioDeviceSettingsPanel::resetDevice()
{
    // The order matters: restartLastAudioDevice() does nothing while a device is still open. It
    // opens the manager's last setup again, so nothing has to be saved here.
    setup.manager->closeAudioDevice();
    setup.manager->restartLastAudioDevice();
}

void AudioDeviceSettingsPanel::prepareSettingBox (std::unique_ptr<juce::ComboBox>& box, std::unique_ptr<juce::Label>& label, const juce::String& caption)
{
    if (box == nullptr)
    {
        box = std::make_unique<juce::ComboBox>();
        addAndMakeVisible (*box);
        label = makeDeviceSettingsLabel (caption);
        addAndMakeVisible (*label);
    }
    else
    {
        // On reuse the old handler is removed along with the items. The callers set a new one as
        // their last step, after filling the box and showing the current value, so none of that
        // can reach updateConfig().
        box->clear (juce::dontSendNotification);
        box->onChange = nullptr;
    }
}

bool AudioDeviceSettingsPanel::isJack() const
{
    return type.getTypeName() == "JACK";
}

// The rounded rate serves as the item's id, which updateConfig() reads back as the new rate:
// 44100.0 becomes "44100 Hz" with id 44100. The device must not be null.
void AudioDeviceSettingsPanel::updateSampleRateComboBox (juce::AudioIODevice* currentDevice)
{
    prepareSettingBox (sampleRateDropDown, sampleRateLabel, "Sample rate:");

    for (auto rate : currentDevice->getAvailableSampleRates())
    {
        const auto intRate = juce::roundToInt (rate);

        // A box item needs a non-zero id; a device reporting a rate of 0 gets no entry for it.
        if (intRate > 0)
            sampleRateDropDown->addItem (juce::String (intRate) + " Hz", intRate);
    }

    // Set as text and not by id, so that a current rate missing from the device's list is still
    // shown. The box then has the selected id 0, which updateConfig() ignores.
    sampleRateDropDown->setText (juce::String (juce::roundToInt (currentDevice->getCurrentSampleRate())) + " Hz", juce::dontSendNotification);
    sampleRateDropDown->onChange = [this]
    { updateConfig (false, false, true, false); };
}

// As with the rates, the size in samples is the item's id. The duration in the text is worked out
// from the current rate: 256 samples at 48000 Hz give 256 * 1000 / 48000 = 5.33, shown as "256
// samples (5.3 ms)".
void AudioDeviceSettingsPanel::updateBufferSizeComboBox (juce::AudioIODevice* currentDevice)
{
    prepareSettingBox (bufferSizeDropDown, bufferSizeLabel, "Audio buffer size:");

    auto currentRate = currentDevice->getCurrentSampleRate();

    // The rate is a divisor below, so a device that reports none is given a usual one for the text
    // alone; the setup is not touched.
    if (currentRate <= 0.0)
        currentRate = 48000.0;

    // A JACK server runs at the period it was started with, which is the only size its devices
    // report; the panel offers the usual periods and asks the server for the one chosen.
    const auto sizes = isJack() ? JackServerControl::offeredBufferSizes (currentDevice->getCurrentBufferSizeSamples())
                                : currentDevice->getAvailableBufferSizes();

    for (auto size : sizes)
        if (size > 0)
            bufferSizeDropDown->addItem (juce::String (size) + " samples (" + juce::String (size * 1000.0 / currentRate, 1) + " ms)", size);

    bufferSizeDropDown->setSelectedId (currentDevice->getCurrentBufferSizeSamples(), juce::dontSendNotification);
    bufferSizeDropDown->onChange = [this]
    { updateConfig (false, false, false, true); };
}

// Position i gets id i + 1, which must stay in step with showCurrentDevice(), where the selection
// is found from the type's device index.
void AudioDeviceSettingsPanel::addNamesToDeviceBox (juce::ComboBox& combo, bool isInputs)
{
    const auto devs = type.getDeviceNames (isInputs);

    combo.clear (juce::dontSendNotification);

    for (int i = 0; i < devs.size(); ++i)
        combo.addItem (devs[i], i + 1);

    // The negative id marks "no device". updateConfig() tests the id and passes an empty name, so
    // this text never reaches the manager as a device name.
    combo.addItem (noDeviceText(), -1);
    combo.setSelectedId (-1, juce::dontSendNotification);
}

// Starts from the manager's present setup and changes just the fields that belong to the control
// used, so the other settings carry over. The flags are tested in order, devices before rate
// before size, and one group is handled per call.
void AudioDeviceSettingsPanel::updateConfig (bool updateOutputDevice, bool updateInputDevice, bool updateSampleRate, bool updateBufferSize)
{
    auto config = setup.manager->getAudioDeviceSetup();
    juce::String error;

    if (updateOutputDevice || updateInputDevice)
    {
        if (outputDeviceDropDown != nullptr)
            config.outputDeviceName = outputDeviceDropDown->getSelectedId() < 0 ? juce::String() : outputDeviceDropDown->getText();

        if (inputDeviceDropDown != nullptr)
            config.inputDeviceName = inputDeviceDropDown->getSelectedId() < 0 ? juce::String() : inputDeviceDropDown->getText();

        if (! type.hasSeparateInputsAndOutputs())
            config.inputDeviceName = config.outputDeviceName;

        // Channel bits chosen for the previous device may not suit the new one, so the changed
        // side goes back to its default channels while the other side's flag is left alone.
        if (updateInputDevice)
            config.useDefaultInputChannels = true;
        else
            config.useDefaultOutputChannels = true;

        error = setup.manager->setAudioDeviceSetup (config, true);

        // After a failed opening the boxes would still show the rejected choice; this sets them to
        // the device that is open now, or to "none".
        showCurrentDevices();
        updateControlPanelButton();
        resized();
    }
    else if (updateSampleRate)
    {
        if (sampleRateDropDown != nullptr && sampleRateDropDown->getSelectedId() > 0)
        {
            config.sampleRate = sampleRateDropDown->getSelectedId();
            error = setup.manager->setAudioDeviceSetup (config, true);
        }
    }
    else if (updateBufferSize)
    {
        if (bufferSizeDropDown != nullptr && bufferSizeDropDown->getSelectedId() > 0)
        {
            config.bufferSize = bufferSizeDropDown->getSelectedId();

            // The server has to change its period before the device is opened again. If it reports
            // an error, the reopening is skipped and that error is the one shown.
            if (isJack())
                error = JackServerControl::setBufferSize (config.bufferSize);

            // Reopening starts the device again at the server's new period.
            if (error.isEmpty())
                error = setup.manager->setAudioDeviceSetup (config, true);
        }
    }

    // The device manager records a setup as chosen only once it has opened, so a failed choice
    // never replaces the stored working setup.
    if (error.isNotEmpty())
        showError (errorTitle, error);
}

//==============================================================================
void AudioDeviceSettingsPanel::resized()
{
    // The row height, label size and column positions belong to the selector, so there is no
    // layout until the panel sits inside one.
    auto* selector = findParentComponentOfClass<KorvelDeviceSelector>();

    if (selector == nullptr)
        return;

    const auto a = selector->rowHeight;
    const auto lh = selector->labelHeight;
    const auto lw = selector->labelWidth;
    const auto cx = selector->controlX;
    const auto lx = selector->labelX;
    const auto fx = floatBounds.getX();
    const auto fy = floatBounds.getY();
    const auto W = floatBounds.getWidth();
    const auto H = floatBounds.getHeight();

    // The height is split into ten row heights and seven equal gaps: four single rows, two channel
    // lists of three rows, and a gap above, between and below these six blocks. With H = 470 and a
    // = 40 the gap is (470 - 400) / 7 = 10, which puts the blocks at 10, 60, 110, 240, 370 and
    // 420, the last one ending at 460. The places are fixed, so a missing control leaves its space
    // empty.
    const auto m = (H - 10.0f * a) / 7.0f;
    const auto inputDeviceY = m;
    const auto outputDeviceY = a + 2.0f * m;
    const auto inputChanY = 2.0f * a + 3.0f * m;
    const auto outputChanY = 5.0f * a + 4.0f * m;
    const auto sampleRateY = 8.0f * a + 5.0f * m;
    const auto bufferSizeY = 9.0f * a + 6.0f * m;

    auto placeBox = [&] (juce::ComboBox* box, float y, float width)
    {
        if (box != nullptr)
            box->setBounds ((int) cx, (int) y, (int) width, (int) a);
    };

    placeBox (inputDeviceDropDown.get(), inputDeviceY, 0.515f * W);
    placeBox (outputDeviceDropDown.get(), outputDeviceY, 0.515f * W);
    placeBox (sampleRateDropDown.get(), sampleRateY, 0.6f * 0.515f * W);
    placeBox (bufferSizeDropDown.get(), bufferSizeY, 0.6f * 0.515f * W);

    auto placeList = [&] (ChannelSelectorListBox* list, float y)
    {
        if (list == nullptr)
            return;

        // The list is three rows high, so three channels or pairs show at once and the rest are
        // scrolled to. The row height is kept at 1 or more even when the layout has no space yet.
        list->setRowHeight (juce::jmax (1, (int) a));
        list->setFloatBounds (cx, y, 0.515f * W, 3.0f * a);
        // The outline is derived from the list's own width, so the bounds must be set first. A
        // width of 515 gives 3.6, cut to 3 pixels.
        list->setOutlineThickness ((int) (0.01f * 0.7f * list->floatBounds.getWidth()));
    };

    placeList (inputChanList.get(), inputChanY);
    placeList (outputChanList.get(), outputChanY);

    if (testButton != nullptr)
        testButton->setBounds ((int) (0.83f * W + fx), (int) (fy + 0.1f * H - 0.5f * a), (int) (3.5f * a), (int) a);

    if (inputLevelMeter != nullptr)
        inputLevelMeter->setBounds ((int) (0.83f * W + fx), (int) (fy + 0.223f * H - 0.525f * a), (int) (3.5f * a), (int) (1.05f * a));

    auto placeLabel = [&] (juce::Label* label, float rowY)
    {
        if (label == nullptr)
            return;

        label->setFont (fontSet->medium.withHeight (lh));
        // Centres the label in a row of height a; beside a channel list that is the list's first
        // row. With a = 40, lh = 20 and a row at 110 the label starts at 120.
        label->setBounds ((int) lx, (int) (rowY + (a - lh) * 0.5f), (int) lw, (int) lh);
    };

    placeLabel (inputDeviceLabel.get(), inputDeviceY);
    placeLabel (outputDeviceLabel.get(), outputDeviceY);
    placeLabel (inputChanLabel.get(), inputChanY);
    placeLabel (outputChanLabel.get(), outputChanY);
    placeLabel (sampleRateLabel.get(), sampleRateY);
    placeLabel (bufferSizeLabel.get(), bufferSizeY);

    // In the first channel list's row, which is empty without a device, from the boxes' left edge.
    if (noDevicesLabel != nullptr)
    {
        noDevicesLabel->setFont (fontSet->medium.withHeight (lh));
        noDevicesLabel->setBounds ((int) cx, (int) (inputChanY + (a - lh) * 0.5f), (int) (0.515f * W), (int) lh);
    }
}

//==============================================================================
AudioDeviceSettingsPanel::ChannelSelectorListBox::ChannelSelectorListBox (const AudioDeviceSetupDetails& setupDetails, BoxType boxType)
    : setup (setupDetails)
    , type (boxType)
{
    // The names are read before the list box gets its model, so its first question about the row
    // count already finds them.
    refresh();
    setModel (this);
}

int AudioDeviceSettingsPanel::ChannelSelectorListBox::getNumRows()
{
    return items.size();
}

// Finds the longest beginning the two names share, ignoring case, and leaves it out of the second
// name. For "Input 11" and "Input 12" the shared part is first "Input 1", is cut back to "Input "
// and gives "Input 11 + 12". Names with nothing in common are joined whole, as in "Left + Right".
juce::String AudioDeviceSettingsPanel::ChannelSelectorListBox::pairName (const juce::String& first, const juce::String& second)
{
    juce::String commonBit;

    for (int j = 0; j < first.length(); ++j)
        if (first.substring (0, j).equalsIgnoreCase (second.substring (0, j)))
            commonBit = first.substring (0, j);

    // Only whole words count as the common part, so "Input 11" and "Input 12" keep their numbers.
    while (commonBit.isNotEmpty() && ! juce::CharacterFunctions::isWhitespace (commonBit.getLastCharacter()))
        commonBit = commonBit.dropLastCharacters (1);

    return first.trim() + " + " + second.substring (commonBit.length()).trim();
}

// Reads the names of the current device again; without a device the list becomes empty. With
// stereo pairs row r stands for channels 2r and 2r + 1, a rule that isRowActive() and
// flipEnablement() rely on. An odd last channel has a row of its own, so five channels make three
// rows.
void AudioDeviceSettingsPanel::ChannelSelectorListBox::refresh()
{
    items.clear();

    if (auto* currentDevice = setup.manager->getCurrentAudioDevice())
    {
        items = type == audioInputType ? currentDevice->getInputChannelNames() : currentDevice->getOutputChannelNames();

        if (setup.useStereoPairs)
        {
            juce::StringArray pairs;

            for (int i = 0; i < items.size(); i += 2)
            {
                if (i + 1 >= items.size())
                    pairs.add (items[i].trim());
                else
                    pairs.add (pairName (items[i], items[i + 1]));
            }

            items = pairs;
        }
    }

    // updateContent() takes in a new number of rows; repaint() is needed as well because names and
    // ticks can change while the number stays the same.
    updateContent();
    repaint();
}

// Asks the manager's setup each time and keeps no copy, so the ticks follow what the manager
// holds. A pair counts as active when either of its channels is on.
bool AudioDeviceSettingsPanel::ChannelSelectorListBox::isRowActive (int row) const
{
    const auto config = setup.manager->getAudioDeviceSetup();
    const auto& chans = type == audioInputType ? config.inputChannels : config.outputChannels;

    if (setup.useStereoPairs)
        return chans[row * 2] || chans[row * 2 + 1];

    return chans[row];
}

void AudioDeviceSettingsPanel::ChannelSelectorListBox::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool)
{
    // A list box may ask for rows past the last item to be painted when it is taller than its
    // content.
    if (! juce::isPositiveAndBelow (row, items.size()))
        return;

    const auto h = (float) height;
    const auto t = 0.75f * h;
    // The tick box ends one row height from the left edge, the same limit that
    // listBoxItemClicked() uses to tell a click on the tick from one on the name. In a row 40 high
    // it is 30 wide and spans x = 10 to 40.
    const auto tickRight = (float) getRowHeight();

    getLookAndFeel().drawTickBox (g, *this, tickRight - t, (h - t) * 0.5f, t, t, isRowActive (row), true, true, false);

    const auto text = items[row].fromLastOccurrenceOf (" ", false, false);

    g.setColour (findColour (juce::ListBox::textColourId, true));
    g.setFont (fontSet->medium.withHeight (0.5f * h));
    g.drawText (text,
                juce::Rectangle<int> ((int) (tickRight + 0.3f * t), (int) (0.25f * h), (int) ((float) width - t - tickRight - 0.3f * t), (int) (0.5f * h)),
                juce::Justification::left,
                true);
}

void AudioDeviceSettingsPanel::ChannelSelectorListBox::listBoxItemClicked (int row, const juce::MouseEvent& e)
{
    selectRow (row);

    // A click beside the tick box just selects the row; a double click or the return key switches
    // the channel from anywhere in it.
    if (e.x < getRowHeight())
        flipEnablement (row);
}

void AudioDeviceSettingsPanel::ChannelSelectorListBox::listBoxItemDoubleClicked (int row, const juce::MouseEvent&)
{
    flipEnablement (row);
}

void AudioDeviceSettingsPanel::ChannelSelectorListBox::returnKeyPressed (int row)
{
    flipEnablement (row);
}

void AudioDeviceSettingsPanel::ChannelSelectorListBox::flipEnablement (int row)
{
    if (! juce::isPositiveAndBelow (row, items.size()))
        return;

    auto config = setup.manager->getAudioDeviceSetup();
    const bool inputs = type == audioInputType;
    auto& chans = inputs ? config.inputChannels : config.outputChannels;
    auto& useDefault = inputs ? config.useDefaultInputChannels : config.useDefaultOutputChannels;
    const auto minimum = inputs ? setup.minNumInputChannels : setup.minNumOutputChannels;
    const auto maximum = inputs ? setup.maxNumInputChannels : setup.maxNumOutputChannels;

    // With the default flag on, the manager would choose the channels itself and ignore the bits
    // set below.
    useDefault = false;

    if (setup.useStereoPairs)
    {
        // Pairs are folded into one bit each, so that flipBit() can treat a pair as a unit with
        // halved limits, and are then unfolded. With channels 0 and 1 on, a maximum of 2 and row 1
        // clicked, the bits start as pair 0, the limit is one pair, pair 0 gives way to pair 1,
        // and channels 2 and 3 come out on. The loops cover 128 pairs, which is 256 channels.
        juce::BigInteger bits;

        for (int i = 0; i < 128; ++i)
            bits.setBit (i, chans[i * 2] || chans[i * 2 + 1]);

        flipBit (bits, row, minimum / 2, maximum / 2);

        // Both channels take their pair's bit, so a pair that had one channel on leaves here with
        // both on.
        for (int i = 0; i < 256; ++i)
            chans.setBit (i, bits[i / 2]);
    }
    else
    {
        flipBit (chans, row, minimum, maximum);
    }

    // Any error leaves the device as the manager left it; its change message refreshes the panel.
    setup.manager->setAudioDeviceSetup (config, true);
}

// Works on the bits alone, without a device. Switching off is refused at the minimum; switching on
// at the maximum makes room by clearing another channel.
void AudioDeviceSettingsPanel::ChannelSelectorListBox::flipBit (juce::BigInteger& chans, int index, int minNumber, int maxNumber)
{
    const auto numActive = chans.countNumberOfSetBits();

    if (chans[index])
    {
        if (numActive > minNumber)
            chans.setBit (index, false);
    }
    else
    {
        // With nothing on there is nothing to make room for (and no lowest bit to clear).
        if (numActive >= maxNumber && numActive > 0)
        {
            const auto firstActiveChan = chans.findNextSetBit (0);
            // The channel given up lies on the far side from the new one. With a maximum of 2 and
            // channels 0 and 1 on, adding 2 clears 0 and leaves 1 and 2; adding 0 to those clears
            // 2, the highest, and leaves 0 and 1.
            chans.clearBit (index > firstActiveChan ? firstActiveChan : chans.getHighestBit());
        }

        chans.setBit (index, true);
    }
}
