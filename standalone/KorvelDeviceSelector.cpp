#include "KorvelDeviceSelector.h"

#include "JackServerControl.h"

KorvelDeviceSelector::KorvelDeviceSelector (juce::AudioDeviceManager& dm,
                                            int minInputsToUse,
                                            int maxInputsToUse,
                                            int minOutputsToUse,
                                            int maxOutputsToUse,
                                            bool,
                                            bool,
                                            bool showChannelsAsStereoPairsToUse,
                                            bool hideAdvancedOptionsWithButtonToUse)
    : deviceManager (dm)
    , minOutputChannels (minOutputsToUse)
    , maxOutputChannels (maxOutputsToUse)
    , minInputChannels (minInputsToUse)
    , maxInputChannels (maxInputsToUse)
    , showChannelsAsStereoPairs (showChannelsAsStereoPairsToUse)
    , hideAdvancedOptionsWithButton (hideAdvancedOptionsWithButtonToUse)
{
    jassert (minOutputsToUse >= 0 && minOutputsToUse <= maxOutputsToUse);
    jassert (minInputsToUse >= 0 && minInputsToUse <= maxInputsToUse);

    const auto& types = deviceManager.getAvailableDeviceTypes();

    // With a single type there is nothing to choose, so the box and its label stay null and later
    // code has to test for that.
    if (types.size() > 1)
    {
        deviceTypeDropDown = std::make_unique<juce::ComboBox>();

        // Ids start at 1 because a ComboBox reserves 0 for no selection; the index of a type is
        // therefore the selected id minus 1.
        for (int i = 0; i < types.size(); ++i)
            deviceTypeDropDown->addItem (types.getUnchecked (i)->getTypeName(), i + 1);

        addAndMakeVisible (*deviceTypeDropDown);
        deviceTypeDropDown->onChange = [this]
        { updateDeviceType(); };

        deviceTypeDropDownLabel = makeDeviceSettingsLabel ("Audio device type:");
        addAndMakeVisible (*deviceTypeDropDownLabel);
    }

    deviceManager.addChangeListener (this);
    updateAllControls();
    startTimer (1000);
}

KorvelDeviceSelector::~KorvelDeviceSelector()
{
    deviceManager.removeChangeListener (this);
    audioDeviceSettingsComp.reset();
    deviceTypeDropDownLabel.reset();
    deviceTypeDropDown.reset();
    stopTimer();
}

void KorvelDeviceSelector::updateDeviceType()
{
    const auto& types = deviceManager.getAvailableDeviceTypes();

    auto* type = types[deviceTypeDropDown->getSelectedId() - 1];

    if (type != nullptr && type->getTypeName() != audioDeviceSettingsCompType)
    {
        audioDeviceSettingsComp.reset();

        // Closing first spares the message thread the framework's 1.5 s pause between devices
        // when it closes the old one itself.
        deviceManager.closeAudioDevice();

        // The type picks its first devices from its lists, which may date from before a JACK
        // server started or an interface arrived.
        type->scanForDevices();
        deviceManager.setCurrentAudioDeviceType (type->getTypeName(), true);

        updateAllControls();
    }
}

void KorvelDeviceSelector::changeListenerCallback (juce::ChangeBroadcaster*)
{
    updateAllControls();
}

void KorvelDeviceSelector::timerCallback()
{
    rescanWhileNoDeviceIsOpen();
    updateAllControls();
}

void KorvelDeviceSelector::rescanWhileNoDeviceIsOpen()
{
    // A JACK server started after the program, or an interface plugged in when there was none,
    // shows up in the boxes within a second. Only a type that lists nothing is scanned again:
    // scanning may probe every device, which is no task for each second of a working setup.
    if (audioDeviceSettingsComp == nullptr || deviceManager.getCurrentAudioDevice() != nullptr)
        return;

    auto& type = audioDeviceSettingsComp->type;
    const auto listsNothing = [&type]
    { return type.getDeviceNames (false).isEmpty() && type.getDeviceNames (true).isEmpty(); };

    if (! listsNothing())
        return;

    // A server that is not running yet is no error: the library would say so every second.
    JackServerControl::setLibraryMessagesQuiet (true);
    type.scanForDevices();
    JackServerControl::setLibraryMessagesQuiet (false);

    if (! listsNothing())
        audioDeviceSettingsComp->updateAllControls();
}

void KorvelDeviceSelector::updateAllControls()
{
    // Before any device has opened (no device of any type found at start) the manager has no
    // current type name; the panel then shows the type it would use, its first.
    auto currentTypeName = deviceManager.getCurrentAudioDeviceType();

    if (currentTypeName.isEmpty())
        if (auto* fallback = deviceManager.getCurrentDeviceTypeObject())
            currentTypeName = fallback->getTypeName();

    // setText also selects the item with this text, and the index below is read from that
    // selection, so this has to come first. Without a notification onChange does not run, and a
    // refresh is not mistaken for a choice by the user.
    if (deviceTypeDropDown != nullptr)
        deviceTypeDropDown->setText (currentTypeName, juce::dontSendNotification);

    if (audioDeviceSettingsComp == nullptr || audioDeviceSettingsCompType != currentTypeName)
    {
        audioDeviceSettingsCompType = currentTypeName;
        audioDeviceSettingsComp.reset();

        const auto index = deviceTypeDropDown != nullptr ? deviceTypeDropDown->getSelectedId() - 1 : 0;

        // An index outside the list, such as -1 when no item carries the name, yields null and
        // leaves the selector without a panel.
        if (auto* type = deviceManager.getAvailableDeviceTypes()[index])
        {
            AudioDeviceSetupDetails details;
            details.manager = &deviceManager;
            details.minNumInputChannels = minInputChannels;
            details.maxNumInputChannels = maxInputChannels;
            details.minNumOutputChannels = minOutputChannels;
            details.maxNumOutputChannels = maxOutputChannels;
            details.useStereoPairs = showChannelsAsStereoPairs;

            audioDeviceSettingsComp = std::make_unique<AudioDeviceSettingsPanel> (*type, details, hideAdvancedOptionsWithButton);
            addAndMakeVisible (*audioDeviceSettingsComp);
            audioDeviceSettingsComp->updateAllControls();
        }
    }

    resized();
}

void KorvelDeviceSelector::resized()
{
    const auto fx = floatBounds.getX();
    const auto fy = floatBounds.getY();
    const auto W = floatBounds.getWidth();
    const auto H = floatBounds.getHeight();

    auto top = fy;
    auto rest = H;

    if (deviceTypeDropDown != nullptr)
    {
        // The box takes 0.515 * 0.6 = 0.309 of the width, about 309 of 1000.
        deviceTypeDropDown->setBounds ((int) controlX, (int) fy, (int) (W * 0.515f * 0.6f), (int) rowHeight);

        if (deviceTypeDropDownLabel != nullptr)
        {
            deviceTypeDropDownLabel->setFont (fontSet->medium.withHeight (labelHeight));
            // Centres the label in its row: a label height of 16 in a row of 24 starts 4 below the
            // row's top.
            deviceTypeDropDownLabel->setBounds ((int) labelX, (int) (fy + (rowHeight - labelHeight) * 0.5f), (int) labelWidth, (int) labelHeight);
        }

        top = rowHeight + typeRowGap;
        // The panel gets what the type row leaves: with a height of 300, a row of 24 and a gap of
        // 6, that is 270.
        rest = H - top;
    }

    if (audioDeviceSettingsComp != nullptr)
    {
        audioDeviceSettingsComp->setFloatBounds (fx, top, W, rest);
        // Called outright because the layout values can change while the panel's bounds stay the
        // same, and the panel must still be laid out again.
        audioDeviceSettingsComp->resized();
    }
}
