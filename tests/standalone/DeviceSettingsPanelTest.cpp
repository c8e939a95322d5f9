/*
 * Checks the device selector and its settings panel against fake device types, by choosing in
 * their boxes and clicking in their channel lists, then comparing what they show with what the
 * juce::AudioDeviceManager holds and would store. Most panel tests start from a Fixture, which
 * opens "Good" first and then builds the selector on request, so the panel exists only after
 * makeSelector(). A choice runs the box's handler at once, but the manager's own change message
 * arrives later, so the choosing helpers run the message loop before a test looks. Error boxes are
 * diverted into a list through the static Panel::showError, which has to be put back afterwards.
 */
#include "DeviceSettingsTestSupport.h"
#include "BaseLookAndFeel.h"
#include "FloatPlacement.h"
#include "KorvelAudioDeviceSelectorComponent.h"

#include <gtest/gtest.h>

using namespace devicetest;
using Panel = AudioDeviceSettingsPanel;
using List = AudioDeviceSettingsPanel::ChannelSelectorListBox;

namespace
{
// One device for each situation the panel has to cope with. The map keeps its keys sorted, and the
// expected order of the device boxes, "Broken" to "Silent", relies on that.
std::map<juce::String, Description> standardDevices()
{
    auto broken = stereoDevice();
    broken.openError = "The device is busy";

    // Reports a rate of 0 while open and lists a buffer size of 0 among real ones, to reach the
    // fallback rate in the size texts and the dropping of the zero entry.
    auto rateless = stereoDevice();
    rateless.reportedRate = 0;
    rateless.sizes = { 0, 128, 256 };

    // Starts from an empty Description instead of stereoDevice(), so it has no channel names. Its
    // only size and only rate are zero, and the tests expect both boxes to end up without entries.
    Description silent;
    silent.sizes = { 0 };
    silent.rates = { 0.0 };

    return { { "Broken", broken }, { "Good", stereoDevice() }, { "Rateless", rateless }, { "Silent", silent } };
}

// Owns the manager under test and the selector shown for it. The selector works on a reference to
// the manager, so it must go first, and the error hook points into this object, so it must not
// outlive it.
struct Fixture
{
    // Every type gets a copy of the same devices, so only the type name tells them apart. The
    // number of types matters to the layout: with one there is no type box, with two there is. A
    // first type named "JACK" makes the panel treat buffer sizes as server periods.
    explicit Fixture (int typeCount = 1, const std::map<juce::String, Description>& devices = standardDevices(), const juce::String& firstTypeName = "First")
    {
        std::vector<std::unique_ptr<juce::AudioIODeviceType>> types;

        for (int i = 0; i < typeCount; ++i)
            types.push_back (std::make_unique<Type> (i == 0 ? firstTypeName : "Second", devices));

        addTypes (manager, std::move (types));
        // A non-fatal check, because googletest's ASSERT macros return from the function and
        // cannot be used in a constructor.
        EXPECT_EQ (choose (manager, "Good"), juce::String());

        // showError is shared by all panels, so the old function is kept and restored. The
        // replacement captures this fixture and records the errors instead of opening a box that
        // would wait for a click.
        previousShowError = Panel::showError;
        Panel::showError = [this] (const juce::String& title, const juce::String& message)
        { errors.push_back ({ title, message }); };
    }

    ~Fixture()
    {
        // The selector goes while the manager it refers to and the error hook are both still in
        // place.
        selector.reset();
        Panel::showError = previousShowError;
    }

    // Builds a fresh selector, dropping an earlier one. The layout values are fractional so that
    // the tests can see how they are turned into pixels: 192.5 is expected as 192 and 24.25 as 24.
    // They are set before the bounds, so that the layout that follows the resize already uses
    // them.
    KorvelAudioDeviceSelectorComponent& makeSelector (int maxInputs = 2, int maxOutputs = 2, bool pairs = false)
    {
        selector = std::make_unique<KorvelAudioDeviceSelectorComponent> (manager, 0, maxInputs, 0, maxOutputs, false, false, pairs, false);
        selector->rowHeight = 24.25f;
        selector->labelHeight = 14.0f;
        selector->labelWidth = 140.0f;
        selector->controlX = 192.5f;
        selector->labelX = 45.5f;
        selector->setFloatBounds (0.0f, 0.0f, 700.0f, 300.0f);
        return *selector;
    }

    // Needs makeSelector() first. Choosing another type replaces the panel, so a reference taken
    // earlier must not be used after that; call this again instead.
    Panel& panel() { return *selector->audioDeviceSettingsComp; }

    // Only for use while a device is open, since the pointer is dereferenced unchecked.
    Device& device() { return *dynamic_cast<Device*> (manager.getCurrentAudioDevice()); }

    juce::StringArray itemTexts (juce::ComboBox& box)
    {
        juce::StringArray texts;

        for (int i = 0; i < box.getNumItems(); ++i)
            texts.add (box.getItemText (i));

        return texts;
    }

    // Selects the first entry with exactly this text. If there is none, nothing is chosen and no
    // failure is reported here, so a wrong text shows up only in the checks that follow.
    void chooseInBox (juce::ComboBox& box, const juce::String& text)
    {
        for (int i = 0; i < box.getNumItems(); ++i)
            if (box.getItemText (i) == text)
            {
                // The synchronous notification runs the box's handler before the call returns. A
                // JUCE combo box sends nothing when the id is already the selected one.
                box.setSelectedId (box.getItemId (i), juce::sendNotificationSync);
                break;
            }

        // The device manager announces its change asynchronously, as it does in the program.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    }

    juce::AudioDeviceManager manager;
    std::unique_ptr<KorvelAudioDeviceSelectorComponent> selector;
    // Title and message of each error box, in the order they were shown.
    std::vector<std::pair<juce::String, juce::String>> errors;
    std::function<void (const juce::String&, const juce::String&)> previousShowError;
};

// Makes one string of a list, so that a failed comparison prints both lists readably. An empty
// list gives an empty string.
juce::String joined (const juce::StringArray& a)
{
    return a.joinIntoString ("|");
}

// A single left click without a drag: the press and the current position are the same point, and
// the click count is 1. Only x varies, as that is what separates a row's tick from its text.
juce::MouseEvent clickAt (juce::Component& c, float x)
{
    const auto now = juce::Time::getCurrentTime();
    const juce::Point<float> p (x, 5.0f);
    return { juce::Desktop::getInstance().getMainMouseSource(), p, juce::ModifierKeys::leftButtonModifier, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, p, now, 1, false };
}

// Pixel bounds for an area placed with float coordinates. The lists and the panel are expected
// this way, whereas the boxes, labels and buttons have each coordinate cut to an int.
juce::Rectangle<int> covering (float x, float y, float w, float h)
{
    return FloatPlacement::compute (x, y, w, h).bounds;
}
} // namespace

TEST (AudioDeviceSettingsPanel, RowsFollowTheSelectorsLayoutValues)
{
    Fixture f;
    f.makeSelector();

    // One type: no type box, and the panel takes the selector's whole height.
    EXPECT_EQ (f.selector->deviceTypeDropDown, nullptr);
    EXPECT_EQ (f.selector->deviceTypeDropDownLabel, nullptr);
    auto& p = f.panel();
    EXPECT_EQ (p.getBounds(), juce::Rectangle<int> (0, 0, 700, 300));

    // a = 24.25, H = 300: the gap between rows is (300 - 242.5) / 7.
    const float a = 24.25f, m = (300.0f - 10.0f * a) / 7.0f, W = 700.0f;

    struct Case
    {
        const char* what;
        juce::Component* component;
        juce::Rectangle<int> expected;
    };

    // The six rows take 10a in all, as each channel list is three rows high, and seven gaps
    // surround them: 10 * 24.25 + 7m = 300 gives m = 8.21. So the input box is at y = 8, the
    // output box at 24.25 + 16.43 = 40.68, cut to 40, and the size box at 218.25 + 49.29 = 267.54,
    // cut to 267. Controls are 0.515 * 700 = 360.5 wide, cut to 360, and labels are centred in
    // their row's height.
    const Case cases[] = {
        { "input box", p.inputDeviceDropDown.get(), { 192, (int) m, (int) (0.515f * W), 24 } },
        { "output box", p.outputDeviceDropDown.get(), { 192, (int) (a + 2 * m), (int) (0.515f * W), 24 } },
        { "input list", p.inputChanList.get(), covering (192.5f, 2 * a + 3 * m, 0.515f * W, 3 * a) },
        { "output list", p.outputChanList.get(), covering (192.5f, 5 * a + 4 * m, 0.515f * W, 3 * a) },
        { "rate box", p.sampleRateDropDown.get(), { 192, (int) (8 * a + 5 * m), (int) (0.6f * 0.515f * W), 24 } },
        { "size box", p.bufferSizeDropDown.get(), { 192, (int) (9 * a + 6 * m), (int) (0.6f * 0.515f * W), 24 } },
        { "test button", p.testButton.get(), { (int) (0.83f * W), (int) (30.0f - 0.5f * a), (int) (3.5f * a), 24 } },
        { "input meter", p.inputLevelMeter.get(), { (int) (0.83f * W), (int) (0.223f * 300.0f - 0.525f * a), (int) (3.5f * a), (int) (1.05f * a) } },
        { "input label", p.inputDeviceLabel.get(), { 45, (int) (m + (a - 14.0f) * 0.5f), 140, 14 } },
        { "size label", p.bufferSizeLabel.get(), { 45, (int) (9 * a + 6 * m + (a - 14.0f) * 0.5f), 140, 14 } },
    };

    for (const auto& c : cases)
    {
        // Fatal, since the next line dereferences the component.
        ASSERT_NE (c.component, nullptr) << c.what;
        EXPECT_EQ (c.component->getBounds(), c.expected) << c.what;
    }

    EXPECT_EQ (p.inputChanList->getRowHeight(), 24);
    // 0.01 * 0.7 * 360.5 is 2.52, so the outline is 2 pixels thick.
    EXPECT_EQ (p.inputChanList->getOutlineThickness(), (int) (0.01f * 0.7f * 0.515f * W));
    EXPECT_EQ (p.inputDeviceLabel->getText(), "Input:");
    EXPECT_EQ (p.outputDeviceLabel->getText(), "Output:");
    EXPECT_EQ (p.inputChanLabel->getText(), "Input channels:");
    EXPECT_EQ (p.outputChanLabel->getText(), "Output channels:");
    EXPECT_EQ (p.sampleRateLabel->getText(), "Sample rate:");
    EXPECT_EQ (p.bufferSizeLabel->getText(), "Audio buffer size:");
    EXPECT_EQ (p.inputDeviceLabel->getJustificationType().getFlags(), juce::Justification::right);
    EXPECT_EQ (p.inputDeviceLabel->getName(), juce::String());
    EXPECT_FLOAT_EQ (p.inputDeviceLabel->getFont().getHeight(), 14.0f);

    // Devices without a control panel get neither of its buttons.
    EXPECT_EQ (p.showUIButton, nullptr);
    EXPECT_EQ (p.resetDeviceButton, nullptr);
    EXPECT_EQ (p.showAdvancedSettingsButton, nullptr);
}

TEST (AudioDeviceSettingsPanel, SecondTypeAddsTheTypeRowAboveThePanel)
{
    Fixture f (2);
    f.makeSelector();

    ASSERT_NE (f.selector->deviceTypeDropDown, nullptr);
    EXPECT_EQ (joined (f.itemTexts (*f.selector->deviceTypeDropDown)), joined (juce::StringArray ("First", "Second")));
    EXPECT_EQ (f.selector->deviceTypeDropDown->getText(), "First");
    // The type box is as narrow as the rate and size boxes: 700 * 0.515 * 0.6 = 216.3, cut to 216.
    EXPECT_EQ (f.selector->deviceTypeDropDown->getBounds(), juce::Rectangle<int> (192, 0, (int) (700.0f * 0.515f * 0.6f), 24));
    EXPECT_EQ (f.selector->deviceTypeDropDownLabel->getText(), "Audio device type:");
    EXPECT_EQ (f.selector->deviceTypeDropDownLabel->getBounds(), juce::Rectangle<int> (45, (int) ((24.25f - 14.0f) * 0.5f), 140, 14));

    // The panel starts below the type row and its gap of 1.
    EXPECT_EQ (f.panel().getBounds(), covering (0.0f, 25.25f, 700.0f, 300.0f - 25.25f));

    // Choosing the other type builds a panel for it; the old device is closed.
    f.chooseInBox (*f.selector->deviceTypeDropDown, "Second");
    EXPECT_EQ (f.manager.getCurrentAudioDeviceType(), "Second");
    EXPECT_EQ (f.selector->audioDeviceSettingsCompType, "Second");
    // Compared by address: the panel must refer to the manager's own type object, not to another
    // one of the same name. The panel is fetched anew because the choice replaced it.
    EXPECT_EQ (&f.panel().type, f.manager.getCurrentDeviceTypeObject());
}

TEST (AudioDeviceSettingsPanel, DeviceBoxesListTheDevicesAndShowTheCurrentOne)
{
    Fixture f;
    f.makeSelector();
    auto& p = f.panel();

    // The "no device" entry comes last, after the devices in the type's order.
    const juce::StringArray expected { "Broken", "Good", "Rateless", "Silent", "<< none >>" };
    EXPECT_EQ (joined (f.itemTexts (*p.outputDeviceDropDown)), joined (expected));
    EXPECT_EQ (joined (f.itemTexts (*p.inputDeviceDropDown)), joined (expected));
    EXPECT_EQ (p.outputDeviceDropDown->getText(), "Good");
    EXPECT_EQ (p.inputDeviceDropDown->getText(), "Good");
    EXPECT_TRUE (p.testButton->isEnabled());
    EXPECT_EQ (p.testButton->getName(), "Test");
    EXPECT_EQ (p.testButton->getTooltip(), "Plays a test tone");

    EXPECT_EQ (joined (f.itemTexts (*p.sampleRateDropDown)), joined (juce::StringArray ("44100 Hz", "48000 Hz")));
    // The time is samples divided by the current rate: 64 / 44100 s is 1.45 ms, shown as 1.5.
    EXPECT_EQ (joined (f.itemTexts (*p.bufferSizeDropDown)), joined (juce::StringArray ("64 samples (1.5 ms)", "128 samples (2.9 ms)", "256 samples (5.8 ms)")));

    // The no-device entry closes the device: lists and the rate and size boxes go.
    f.chooseInBox (*p.outputDeviceDropDown, "<< none >>");
    // Both directions have to be cleared, as the manager drops its device only when neither of
    // them names one.
    f.chooseInBox (*p.inputDeviceDropDown, "<< none >>");
    EXPECT_EQ (f.manager.getCurrentAudioDevice(), nullptr);
    EXPECT_EQ (p.inputChanList, nullptr);
    EXPECT_EQ (p.outputChanList, nullptr);
    EXPECT_EQ (p.sampleRateDropDown, nullptr);
    EXPECT_EQ (p.bufferSizeDropDown, nullptr);
    // -1 is the id of the "<< none >>" entry.
    EXPECT_EQ (p.outputDeviceDropDown->getSelectedId(), -1);
    EXPECT_FALSE (p.testButton->isEnabled());
}

TEST (AudioDeviceSettingsPanel, RateAndSizeBoxesApplyTheirChoiceAtOnce)
{
    Fixture f;
    f.makeSelector();
    auto& p = f.panel();

    f.chooseInBox (*p.sampleRateDropDown, "48000 Hz");
    EXPECT_EQ (f.device().getCurrentSampleRate(), 48000.0);
    EXPECT_EQ (p.sampleRateDropDown->getText(), "48000 Hz");

    // The rate change has rewritten the size texts: 128 samples last 2.9 ms at 44100 Hz but 2.7 ms
    // at 48000 Hz. The rate must therefore be chosen first, or this text would not be found.
    f.chooseInBox (*p.bufferSizeDropDown, "128 samples (2.7 ms)");
    EXPECT_EQ (f.device().getCurrentBufferSizeSamples(), 128);
    // The ids in the size box are the sizes themselves, which chooseId() relies on too.
    EXPECT_EQ (p.bufferSizeDropDown->getSelectedId(), 128);

    // The choice is the user's: it is what the device manager stores.
    auto xml = f.manager.createStateXml();
    // The manager returns null as long as no setup was explicitly chosen, so this also shows that
    // the choice was counted as one.
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getDoubleAttribute ("audioDeviceRate"), 48000.0);
    EXPECT_EQ (xml->getIntAttribute ("audioDeviceBufferSize"), 128);

    // Reselecting the rate in use opens nothing again.
    const auto opens = f.device().opens;
    // Called directly because the box would send no notification for the entry it already shows.
    p.updateConfig (false, false, true, false);
    EXPECT_EQ (f.device().opens, opens);
    EXPECT_TRUE (f.errors.empty());
}

TEST (AudioDeviceSettingsPanel, AtRateZeroBufferTextsUse48kAndSizeZeroIsLeftOut)
{
    Fixture f;
    // Chosen before the selector exists, so the panel is built for this device from the start.
    ASSERT_EQ (choose (f.manager, "Rateless"), juce::String());
    f.makeSelector();
    auto& p = f.panel();

    // At a rate of 0 the length cannot be calculated, so 48000 is used: 128 / 48000 s is 2.67 ms
    // and 256 / 48000 s is 5.33 ms. The rate box still shows the 0 the device reports.
    EXPECT_EQ (joined (f.itemTexts (*p.bufferSizeDropDown)), joined (juce::StringArray ("128 samples (2.7 ms)", "256 samples (5.3 ms)")));
    EXPECT_EQ (p.sampleRateDropDown->getText(), "0 Hz");
}

TEST (AudioDeviceSettingsPanel, DeviceWithNoChannelsShowsNoListsAndDoesNotCrash)
{
    Fixture f;
    f.makeSelector();
    f.chooseInBox (*f.panel().outputDeviceDropDown, "Silent");
    f.chooseInBox (*f.panel().inputDeviceDropDown, "Silent");

    auto& p = f.panel();
    // The device is open, so the lists below are absent for want of channels and not for want of a
    // device.
    ASSERT_NE (f.manager.getCurrentAudioDevice(), nullptr);
    EXPECT_EQ (p.inputChanList, nullptr);
    EXPECT_EQ (p.outputChanList, nullptr);
    EXPECT_EQ (p.inputChanLabel, nullptr);
    EXPECT_EQ (joined (f.itemTexts (*p.bufferSizeDropDown)), joined (juce::StringArray()));
    EXPECT_EQ (joined (f.itemTexts (*p.sampleRateDropDown)), joined (juce::StringArray()));

    // A list on a device without channels has no rows to flip or paint.
    List list ({ &f.manager, 0, 2, 0, 2, true }, List::audioInputType);
    EXPECT_EQ (list.getNumRows(), 0);
    // Row 0 is already out of range here, so both this call and the painting below must return
    // without reading a channel name.
    list.flipEnablement (0);
    juce::Image image (juce::Image::ARGB, 100, 20, true);
    juce::Graphics g (image);
    list.paintListBoxItem (0, g, 100, 20, false);
    EXPECT_TRUE (f.errors.empty());
}

TEST (AudioDeviceSettingsPanel, FailedChoiceShowsTheErrorBoxAndKeepsTheWorkingSetupStored)
{
    Fixture f;
    f.makeSelector();
    const auto stored = f.manager.createStateXml()->toString();
    // Makes sure there is a real setup to lose; otherwise the later comparison could hold without
    // showing anything.
    ASSERT_TRUE (stored.contains ("Good"));

    f.chooseInBox (*f.panel().outputDeviceDropDown, "Broken");

    // Fatal, because the next lines index into the list.
    ASSERT_EQ (f.errors.size(), 1u);
    EXPECT_EQ (f.errors[0].first, "Error when trying to open audio device!");
    EXPECT_EQ (f.errors[0].second, "The device is busy");

    // What would be written to the settings file is still the setup that worked.
    EXPECT_EQ (f.manager.createStateXml()->toString(), stored);

    // The boxes show what the manager actually has: nothing.
    EXPECT_EQ (f.panel().outputDeviceDropDown->getSelectedId(), -1);

    // A later good choice works as usual.
    f.chooseInBox (*f.panel().outputDeviceDropDown, "Good");
    EXPECT_NE (f.manager.getCurrentAudioDevice(), nullptr);
    // Still the one error from before: the good choice added none.
    EXPECT_EQ (f.errors.size(), 1u);
}

namespace
{
// A device that lists rates and sizes it then refuses to open at, beside one that never opens.
std::map<juce::String, Description> refusingDevices()
{
    // 96000 Hz and 512 samples are offered in the boxes like the rest but fail on opening, so they
    // can be chosen and then refused. The other rates and sizes work.
    auto picky = stereoDevice();
    picky.rates = { 44100.0, 48000.0, 96000.0 };
    picky.sizes = { 64, 128, 256, 512 };
    picky.refusedRates = { 96000.0 };
    picky.refusedSizes = { 512 };

    auto broken = stereoDevice();
    broken.openError = "The device is busy";

    return { { "Broken", broken }, { "Good", picky } };
}

// Chooses by id, which is the rate in Hz or the size in samples. Unlike chooseInBox() it fails
// when the entry is missing, but the fatal check leaves only this helper, and the calling test
// goes on.
void chooseId (juce::ComboBox& box, int id)
{
    ASSERT_GE (box.indexOfItemId (id), 0) << id;
    box.setSelectedId (id, juce::sendNotificationSync);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
}

/** A JACK server name nobody runs, so that asking the server for a period fails. */
struct NoJackServer
{
    // JACK's client library takes its default server name from this variable. The 1 replaces a
    // value that is already set.
    NoJackServer() { setenv ("JACK_DEFAULT_SERVER", "vexa-unit-no-such-server", 1); }
    ~NoJackServer() { unsetenv ("JACK_DEFAULT_SERVER"); }
};
} // namespace

TEST (AudioDeviceSettingsPanel, EveryRefusedChoiceShowsItsErrorAndKeepsTheWorkingSetupStored)
{
    struct Case
    {
        const char* what;
        // The refused choice, made once a working setup has been stored.
        std::function<void (Fixture&)> choose;
        const char* message;
    };

    const Case cases[] = {
        { "output device", [] (Fixture& f)
          { f.chooseInBox (*f.panel().outputDeviceDropDown, "Broken"); },
          "The device is busy" },
        { "input device", [] (Fixture& f)
          { f.chooseInBox (*f.panel().inputDeviceDropDown, "Broken"); },
          "The device is busy" },
        { "sample rate", [] (Fixture& f)
          { chooseId (*f.panel().sampleRateDropDown, 96000); },
          "The device refused 96000 Hz" },
        { "buffer size", [] (Fixture& f)
          { chooseId (*f.panel().bufferSizeDropDown, 512); },
          "The device refused 512 samples" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // A new fixture for each case, as a failed opening leaves the manager without a device and
        // an error in the list.
        Fixture f (1, refusingDevices());
        f.makeSelector();

        // The last working setup is a choice of the user's, not the device's defaults.
        chooseId (*f.panel().sampleRateDropDown, 48000);
        chooseId (*f.panel().bufferSizeDropDown, 256);
        ASSERT_TRUE (f.errors.empty());
        const auto stored = f.manager.createStateXml()->toString();
        // The rate is matched without its closing quote, because it is stored as a floating-point
        // number and may carry decimals.
        ASSERT_TRUE (stored.contains ("\"48000") && stored.contains ("\"256\"")) << stored;

        c.choose (f);

        ASSERT_EQ (f.errors.size(), 1u);
        EXPECT_EQ (f.errors[0].first, "Error when trying to open audio device!");
        EXPECT_EQ (f.errors[0].second, c.message);
        EXPECT_EQ (f.manager.createStateXml()->toString(), stored);

        // The boxes show what the manager really has after the failure: no device.
        EXPECT_EQ (f.manager.getCurrentAudioDevice(), nullptr);
        EXPECT_EQ (f.panel().outputDeviceDropDown->getSelectedId(), -1);
        EXPECT_EQ (f.panel().sampleRateDropDown, nullptr);
    }
}

TEST (AudioDeviceSettingsPanel, ABufferSizeTheJackServerRefusesIsReportedAndTheDeviceStaysAsItWas)
{
    // Declared before the fixture, so the variable is set before anything is built and stays set
    // until the fixture is gone.
    NoJackServer noJack;
    Fixture f (1, refusingDevices(), "JACK");
    f.makeSelector();
    const auto stored = f.manager.createStateXml()->toString();
    const auto opens = f.device().opens;
    ASSERT_TRUE (f.errors.empty());

    // Under JACK the box offers the server's usual periods and asks the server for the one chosen.
    chooseId (*f.panel().bufferSizeDropDown, 1024);

    // 1024 is not among the device's own sizes, which end at 512, so finding it in the box already
    // shows that the entries come from JACK's periods. The failure comes from asking the server,
    // before the device is touched.
    ASSERT_EQ (f.errors.size(), 1u);
    EXPECT_EQ (f.errors[0].first, "Error when trying to open audio device!");
    EXPECT_EQ (f.errors[0].second, "The JACK server could not be reached.");

    // Nothing was reopened: the device runs on at its size, and that is what stays stored.
    ASSERT_NE (f.manager.getCurrentAudioDevice(), nullptr);
    // An unchanged count tells a device that was left running from one that was closed and opened
    // again at the same size.
    EXPECT_EQ (f.device().opens, opens);
    EXPECT_EQ (f.device().getCurrentBufferSizeSamples(), 64);
    EXPECT_EQ (f.manager.createStateXml()->toString(), stored);
}

TEST (KorvelDeviceSelector, ATypeWhoseDeviceCannotOpenKeepsTheWorkingSetupStored)
{
    auto devices = refusingDevices();
    devices.erase ("Good"); // the second type has only the device that never opens
    Fixture f (1, refusingDevices());
    auto second = std::make_unique<Type> ("Second", devices);
    second->scanForDevices(); // as the manager scans the types it creates itself
    // Added before makeSelector(), so that the selector finds two types and has a type box to
    // choose from.
    f.manager.addAudioDeviceType (std::move (second));
    f.makeSelector();
    const auto stored = f.manager.createStateXml()->toString();
    ASSERT_TRUE (stored.contains ("First") && stored.contains ("Good")) << stored;

    f.chooseInBox (*f.selector->deviceTypeDropDown, "Second");

    EXPECT_EQ (f.manager.getCurrentAudioDevice(), nullptr);
    // The selector follows the chosen type although no device of it could be opened, so the panel
    // and the stored setup name different types here.
    EXPECT_EQ (f.selector->audioDeviceSettingsCompType, "Second");
    EXPECT_EQ (f.panel().outputDeviceDropDown->getSelectedId(), -1);
    EXPECT_EQ (f.manager.createStateXml()->toString(), stored);

    // Back on the first type its working device opens again.
    f.chooseInBox (*f.selector->deviceTypeDropDown, "First");
    ASSERT_NE (f.manager.getCurrentAudioDevice(), nullptr);
    EXPECT_EQ (f.manager.getCurrentAudioDevice()->getName(), "Good");
}

//==============================================================================
TEST (ChannelSelectorListBox, FlipBitKeepsWithinTheLimits)
{
    // Channels are given as bit indexes from 0, both those on at the start and those expected
    // after the flip.
    struct Case
    {
        const char* what;
        std::vector<int> on;
        int index, minimum, maximum;
        std::vector<int> expected;
    };

    // A full set makes room according to where the new channel lies. With {0, 1} and a maximum of
    // 2, channel 3 is above the lowest, so 0 goes and {1, 3} is left; with {1, 2}, channel 0 is
    // below the lowest, so 2 goes and {0, 1} is left. Switching off is refused when it would leave
    // fewer than the minimum.
    const Case cases[] = {
        { "at the maximum, a channel right of the lowest replaces the lowest", { 0, 1 }, 3, 0, 2, { 1, 3 } },
        { "at the maximum, a channel left of the lowest replaces the highest", { 1, 2 }, 0, 0, 2, { 0, 1 } },
        { "above the minimum a channel goes off", { 0, 1 }, 0, 1, 2, { 1 } },
        { "the last channel stays while the minimum is 1", { 1 }, 1, 1, 2, { 1 } },
        { "with no minimum the last channel goes off", { 0 }, 0, 0, 2, {} },
        { "below the maximum a channel is added", { 0 }, 1, 0, 2, { 0, 1 } },
        { "nothing on and no room: the channel still goes on", {}, 2, 0, 0, { 2 } },
    };

    for (const auto& c : cases)
    {
        juce::BigInteger bits;

        for (auto i : c.on)
            bits.setBit (i);

        List::flipBit (bits, c.index, c.minimum, c.maximum);

        std::vector<int> result;

        // Walks the set bits in rising order, so the result can be compared directly;
        // findNextSetBit returns -1 after the last one.
        for (int i = bits.findNextSetBit (0); i >= 0; i = bits.findNextSetBit (i + 1))
            result.push_back (i);

        EXPECT_EQ (result, c.expected) << c.what;
    }
}

TEST (ChannelSelectorListBox, StereoPairNames)
{
    // The second name loses the start it shares with the first, but a number is never split:
    // "Input 11" and "Input 12" share "Input 1", yet give "11 + 12" and not "11 + 2". Case is
    // ignored in finding the shared start, and names that share none are kept whole.
    const std::tuple<const char*, const char*, const char*> cases[] = {
        { "Input 1", "Input 2", "Input 1 + 2" },
        { "Input 11", "Input 12", "Input 11 + 12" },
        { "Left", "Right", "Left + Right" },
        { "input 3", "Input 4", "input 3 + 4" },
    };

    for (const auto& [a, b, expected] : cases)
        EXPECT_EQ (List::pairName (a, b), expected) << a << " / " << b;
}

TEST (ChannelSelectorListBox, RowsTicksAndClicks)
{
    Fixture f;
    // Tells the manager that two channels are wanted each way, so only the first two of the three
    // inputs below are on by default.
    f.manager.initialise (2, 2, nullptr, false);
    auto three = stereoDevice();
    three.inputs = { "Input 1", "Input 2", "Mic" };
    dynamic_cast<Type*> (f.manager.getCurrentDeviceTypeObject())->devices["Three"] = three;
    // The new entry is listed only after a scan, and the manager can choose the device only then.
    f.manager.getCurrentDeviceTypeObject()->scanForDevices();
    ASSERT_EQ (choose (f.manager, "Three"), juce::String());

    // By pairs, the unpaired last name is its own row.
    List pairs ({ &f.manager, 0, 2, 0, 2, true }, List::audioInputType);
    EXPECT_EQ (joined (pairs.items), "Input 1 + 2|Mic");
    EXPECT_TRUE (pairs.isRowActive (0));
    EXPECT_FALSE (pairs.isRowActive (1));

    List singles ({ &f.manager, 0, 2, 0, 2, false }, List::audioInputType);
    EXPECT_EQ (singles.getNumRows(), 3);
    singles.setRowHeight (20);
    // Three rows of 20 pixels, so that each row has a place for the clicks below.
    singles.setBounds (0, 0, 200, 60);

    // Input channels 1 and 2 are on; switching channel 2 off through its tick.
    const auto inputsOn = [&f]
    { return f.manager.getAudioDeviceSetup().inputChannels.toString (2); };
    EXPECT_EQ (inputsOn(), "11");

    singles.flipEnablement (1);
    EXPECT_EQ (inputsOn(), "1");

    // Return flips the selected row again, a double click as well.
    singles.returnKeyPressed (1);
    EXPECT_EQ (inputsOn(), "11");

    // At the maximum of 2, the third channel replaces the first.
    singles.flipEnablement (2);
    EXPECT_EQ (inputsOn(), "110");

    // A click on a row's text only selects it; a click on its tick switches the channel.
    singles.listBoxItemClicked (0, clickAt (singles, 25.0f));
    EXPECT_EQ (inputsOn(), "110");
    EXPECT_EQ (singles.getSelectedRow(), 0);
    singles.listBoxItemClicked (0, clickAt (singles, 5.0f));
    // Channels 2 and 3 were on, the maximum, and channel 1 lies left of both, so it replaces the
    // highest and leaves 1 and 2.
    EXPECT_EQ (inputsOn(), "11");

    // Rows outside the list do nothing.
    singles.flipEnablement (3);
    // One past the last row and one before the first.
    singles.flipEnablement (-1);
    EXPECT_EQ (inputsOn(), "11");
}

TEST (AudioDeviceSettingsPanel, WithNoDeviceAnywhereThePanelOfTheFirstTypeShows)
{
    // As at a first start with no sound card and no JACK server: no type has a device, so the
    // device manager has no current type name yet.
    juce::AudioDeviceManager manager;
    std::vector<std::unique_ptr<juce::AudioIODeviceType>> types;
    types.push_back (std::make_unique<Type> ("ALSA", std::map<juce::String, Description> {}));
    types.push_back (std::make_unique<Type> ("JACK", std::map<juce::String, Description> {}));
    addTypes (manager, std::move (types));
    // Even with the fallback to a default device allowed, there is none to open.
    manager.initialise (2, 2, nullptr, true);
    ASSERT_EQ (manager.getCurrentAudioDevice(), nullptr);

    KorvelAudioDeviceSelectorComponent selector (manager, 0, 2, 0, 2, false, false, false, false);
    ASSERT_NE (selector.deviceTypeDropDown, nullptr);
    EXPECT_EQ (selector.deviceTypeDropDown->getText(), "ALSA");
    ASSERT_NE (selector.audioDeviceSettingsComp, nullptr);
    EXPECT_EQ (selector.audioDeviceSettingsComp->type.getTypeName(), "ALSA");
    EXPECT_EQ (selector.audioDeviceSettingsComp->outputDeviceDropDown->getNumItems(), 1); // "<< none >>"

    // The other type can be chosen, and its panel replaces the first one.
    selector.deviceTypeDropDown->setSelectedId (2, juce::sendNotificationSync);
    // Ids in the type box count from 1, so 2 is the second type. No message loop runs here, so the
    // new panel checked below has to be built within the choice's own notification.
    EXPECT_EQ (manager.getCurrentAudioDeviceType(), "JACK");
    ASSERT_NE (selector.audioDeviceSettingsComp, nullptr);
    EXPECT_EQ (selector.audioDeviceSettingsComp->type.getTypeName(), "JACK");
}

TEST (KorvelListBox, DarkRoundedPanelAndNoOutline)
{
    BaseLookAndFeel lookAndFeel;
    KorvelListBox list;
    list.setLookAndFeel (&lookAndFeel);
    list.setOutlineThickness (3);
    list.setFloatBounds (0.5f, 0.0f, 100.0f, 40.0f);
    // The area reaches from x = 0.5 to 100.5, so the whole pixels covering it are 0 to 101. The
    // exact float area is kept beside them.
    EXPECT_EQ (list.getBounds(), juce::Rectangle<int> (0, 0, 101, 40));
    EXPECT_EQ (list.floatBounds, juce::Rectangle<float> (0.5f, 0.0f, 100.0f, 40.0f));

    const auto image = list.createComponentSnapshot (list.getLocalBounds());
    // The expected colour is read from the shared palette, so the check follows a change of the
    // palette's values.
    juce::SharedResourcePointer<VelariColourPalette> palette;
    EXPECT_TRUE (list.contentUpdated);
    EXPECT_EQ (image.getPixelAt (50, 20), palette->colours[1]);
    // Row 1 lies inside the 3-pixel outline, where a painted outline would show another colour.
    EXPECT_EQ (image.getPixelAt (50, 1), palette->colours[1]) << "the outline only insets the rows";
    // JUCE wants a look-and-feel detached from its components before it is destroyed.
    list.setLookAndFeel (nullptr);
}

TEST (KorvelDeviceSelector, TypeThatListedNothingIsScannedAgainUntilItListsADevice)
{
    juce::AudioDeviceManager manager;
    std::vector<std::unique_ptr<juce::AudioIODeviceType>> types;
    types.push_back (std::make_unique<Type> ("Late", std::map<juce::String, Description> {}));
    // Taken before the type is moved into the manager, which then owns it; the pointer stays valid
    // as long as the manager does.
    auto* late = dynamic_cast<Type*> (types.front().get());
    addTypes (manager, std::move (types));
    manager.initialise (2, 2, nullptr, true);

    KorvelAudioDeviceSelectorComponent selector (manager, 0, 2, 0, 2, false, false, false, false);
    auto& panel = *selector.audioDeviceSettingsComp;
    EXPECT_EQ (panel.outputDeviceDropDown->getNumItems(), 1);

    // The server starts (or the interface arrives) after the program: the next second lists it.
    late->devices["system"] = stereoDevice();
    // The new device is in the fake world but not yet listed, as that takes a scan. The count is
    // taken here to show that one tick causes exactly one.
    const auto scans = late->scans;
    // Called by hand in place of waiting for the timer. The same panel object is updated, so the
    // reference to it stays good.
    selector.timerCallback();
    EXPECT_EQ (late->scans, scans + 1);
    EXPECT_EQ (panel.outputDeviceDropDown->getItemText (0), "system");

    // Once the type lists something, the seconds no longer scan it.
    selector.timerCallback();
    EXPECT_EQ (late->scans, scans + 1);
}
