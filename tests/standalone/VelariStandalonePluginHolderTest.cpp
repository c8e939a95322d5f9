/*
 * Runs real holders against in-memory property sets, fake audio devices and temporary files, then
 * checks what they read, store and report. The usual pattern is to fill the settings, construct a
 * holder, which restores from them, act on it, and let it go out of scope, since its destructor
 * writes the audio setup and mute flag. Plugin state travels separately, through savePluginState
 * or the state file calls. The first two tests need no holder: they drive the chunking wrapper
 * directly with a recorder behind it. Tests that wait for device changes must pump the message
 * loop, because the holder learns of them through messages.
 */
#include "KorvelAudioProcessor.h"
#include "MemoryBlockText.h"
#include "VelariStandalonePluginHolder.h"
#include "DeviceSettingsTestSupport.h"
#include "ScopedSmallDisk.h"
#include "../services/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
/** Keeps the holder away from any real device: a JACK server name nobody runs. */
struct NoJackServer
{
    // Declare this before the holder in a test, so that it is destroyed after it and the variable
    // stays set for the holder's whole lifetime, destructor included.
    NoJackServer() { setenv ("JACK_DEFAULT_SERVER", "vexa-unit-no-such-server", 1); }
    ~NoJackServer() { unsetenv ("JACK_DEFAULT_SERVER"); }
};

// Requires a holder whose processor really is a KorvelAudioProcessor: the cast result is
// dereferenced unchecked. The first-start test asserts that type separately.
KorvelAudioProcessor& korvel (juce::VelariStandalonePluginHolder& holder)
{
    return *dynamic_cast<KorvelAudioProcessor*> (holder.processor.get());
}

// Reads the value in the parameter's own range, not normalised to 0..1, so a gain of 1.1 comes
// back as 1.1. The id must name an existing parameter, as the lookup result is dereferenced
// directly.
float paramValue (juce::VelariStandalonePluginHolder& holder, const char* id)
{
    return korvel (holder).apvts.getRawParameterValue (id)->load();
}

// Builds the text form the holder keeps under "filterState". Bypass is switched off because its
// default is on (1.0), so a successful restore shows up in two parameters and cannot be confused
// with untouched defaults.
juce::String stateWithGain (float gain)
{
    KorvelAudioProcessor p;
    p.apvts.getParameterAsValue ("Amp-Gain") = gain;
    p.apvts.getParameterAsValue ("Bypass") = false;
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return MemoryBlockText::encode (block);
}

/** An opened test device with the given channels and buffer size, as a device manager would
    hand it to its callback when it starts. */
std::unique_ptr<devicetest::Device> startedDevice (int channels, int bufferSize)
{
    // One rate and one buffer size are offered, so the device has nothing else to fall back on. A
    // bufferSize of 0 stands for a driver that names no usable size.
    devicetest::Description d;
    d.rates = { 48000.0 };
    d.sizes = { bufferSize };

    for (int c = 0; c < channels; ++c)
    {
        d.inputs.add ("in " + juce::String (c + 1));
        d.outputs.add ("out " + juce::String (c + 1));
    }

    auto device = std::make_unique<devicetest::Device> ("fake", "fake", "fake", d);
    juce::BigInteger all;
    // With 0 channels the range is empty, so the device opens with no active inputs or outputs.
    all.setRange (0, channels, true);
    device->open (all, all, 48000.0, bufferSize);
    return device;
}

/** Records what the chunking wrapper hands on. */
struct RecordingCallback : public juce::AudioIODeviceCallback
{
    // Keeps pointers rather than samples, so a test can compare them with the caller's buffer plus
    // an offset. Taking the last input but the first output catches a wrapper that advances just
    // some of the channels. Null is stored when a direction has no channels.
    void audioDeviceIOCallbackWithContext (const float* const* in, int numIn, float* const* out, int numOut, int n, const juce::AudioIODeviceCallbackContext&) override
    {
        lengths.push_back (n);
        inputStarts.push_back (numIn > 0 ? in[numIn - 1] : nullptr);
        outputStarts.push_back (numOut > 0 ? out[0] : nullptr);
        channelCounts.push_back ({ numIn, numOut });
    }

    // Reads the size from the device it is handed, which shows what the wrapper tells its callback
    // and not what the test's own device reports.
    void audioDeviceAboutToStart (juce::AudioIODevice* device) override
    {
        ++starts;
        startedSize = device->getCurrentBufferSizeSamples();
        startedInputs = device->getActiveInputChannels().countNumberOfSetBits();
    }

    void audioDeviceStopped() override { ++stops; }

    std::vector<int> lengths;
    std::vector<const float*> inputStarts;
    std::vector<float*> outputStarts;
    std::vector<std::pair<int, int>> channelCounts;
    // The -1 values mean no start has been seen, which keeps that case apart from a start with
    // size 0 or without inputs.
    int starts = 0, stops = 0, startedSize = -1, startedInputs = -1;
};
}

// Blocks longer than the announced buffer size must arrive in order, cut to that size, with a
// shorter remainder last. For 600 samples at size 256 the chunks are 256, 256 and 88. An empty
// block gives no call at all.
TEST (CallbackMaxSizeEnforcer, SplitsLongBlocksIntoChunksOfTheBufferSize)
{
    struct Case
    {
        int blockLength, bufferSize;
        std::vector<int> expected;
    };

    const Case cases[] = {
        { 1024, 256, { 256, 256, 256, 256 } },
        { 600, 256, { 256, 256, 88 } },
        { 256, 256, { 256 } },
        { 100, 256, { 100 } },
        { 0, 256, {} },
    };

    for (const auto& c : cases)
    {
        RecordingCallback recorder;
        juce::VelariStandalonePluginHolder::CallbackMaxSizeEnforcer enforcer (recorder);
        const auto device = startedDevice (2, c.bufferSize);
        // The start call has to come before the first block, since this is where the wrapper can
        // learn the buffer size it must keep to.
        enforcer.audioDeviceAboutToStart (device.get());
        EXPECT_EQ (recorder.starts, 1);

        // At least one sample is allocated, so the empty block still comes with real channel
        // pointers. The length passed on stays 0.
        juce::AudioBuffer<float> in (2, std::max (1, c.blockLength)), out (2, std::max (1, c.blockLength));
        enforcer.audioDeviceIOCallbackWithContext (in.getArrayOfReadPointers(), 2, out.getArrayOfWritePointers(), 2, c.blockLength, {});

        EXPECT_EQ (recorder.lengths, c.expected) << c.blockLength << " / " << c.bufferSize;

        int position = 0;

        for (size_t i = 0; i < recorder.lengths.size(); ++i)
        {
            // Each chunk must point into the caller's own buffers, without a copy. For 600 samples
            // the expected offsets are 0, 256 and 512.
            EXPECT_EQ (recorder.inputStarts[i], in.getReadPointer (1) + position);
            EXPECT_EQ (recorder.outputStarts[i], out.getWritePointer (0) + position);
            EXPECT_EQ (recorder.channelCounts[i], std::make_pair (2, 2));
            position += recorder.lengths[i];
        }

        enforcer.audioDeviceStopped();
        EXPECT_EQ (recorder.stops, 1);
    }
}

// A device reporting size 0 must be presented to the callback as one of 512 samples, and blocks
// must be cut to the same figure: 1200 gives 512, 512 and 176. The second pass, without channels,
// shows that chunking goes by the block length alone.
TEST (CallbackMaxSizeEnforcer, DeviceWithoutBufferSizeRunsAtAUsableSize)
{
    // A size of 0 would prepare the player, the processor and the silent input for nothing.
    for (const int channels : { 2, 0 })
    {
        RecordingCallback recorder;
        juce::VelariStandalonePluginHolder::CallbackMaxSizeEnforcer enforcer (recorder);
        const auto device = startedDevice (channels, 0);
        enforcer.audioDeviceAboutToStart (device.get());

        EXPECT_EQ (recorder.startedSize, 512);
        // Substituting the size must not change the other answers, so the active input count still
        // matches the opened device.
        EXPECT_EQ (recorder.startedInputs, channels);

        juce::AudioBuffer<float> in (2, 1200), out (2, 1200);
        enforcer.audioDeviceIOCallbackWithContext (in.getArrayOfReadPointers(), channels, out.getArrayOfWritePointers(), channels, 1200, {});
        EXPECT_EQ (recorder.lengths, (std::vector<int> { 512, 512, 176 }));

        enforcer.audioDeviceStopped();
        EXPECT_EQ (recorder.stops, 1);
    }
}

// With empty settings the input starts muted, guarding against feedback. The holder lives in an
// inner block because the stored values are checked after its destructor has written them.
TEST (VelariStandalonePluginHolder, FirstStartIsMutedWithDefaultsAndStoresSetupAndMuteOnDestruction)
{
    NoJackServer noJack;
    juce::PropertySet settings;

    {
        juce::VelariStandalonePluginHolder holder (&settings, false);

        ASSERT_NE (dynamic_cast<KorvelAudioProcessor*> (holder.processor.get()), nullptr);
        EXPECT_TRUE (holder.getProcessorHasPotentialFeedbackLoop());
        EXPECT_TRUE ((bool) holder.getMuteInputValue().getValue());
        EXPECT_TRUE (holder.muteInput.load());
        // The processor is prepared at 44100 Hz although no device is expected to open, so it has
        // a usable rate from the start.
        EXPECT_EQ (holder.processor->getSampleRate(), 44100.0);
        EXPECT_EQ (holder.player.getCurrentProcessor(), holder.processor.get());
        EXPECT_FLOAT_EQ (paramValue (holder, "Amp-Gain"), 0.0f);

        // No action installed: running the strip's button or the menu item does nothing.
        EXPECT_FALSE ((bool) holder.onAudioSettingsRequested);
    }

    EXPECT_TRUE (settings.containsKey ("audioSetup"));
    EXPECT_EQ (settings.getValue ("shouldMuteInput"), "1");
    // Destruction alone does not store the plugin state. That takes a savePluginState call, which
    // this test leaves out on purpose.
    EXPECT_FALSE (settings.containsKey ("filterState"));
}

// Follows values both ways: the constructor takes mute and gain from the settings, then a changed
// gain goes back out through savePluginState.
TEST (VelariStandalonePluginHolder, RestoresMuteAndStateAndSavesThemBack)
{
    NoJackServer noJack;
    juce::PropertySet settings;
    settings.setValue ("shouldMuteInput", "0");
    settings.setValue ("filterState", stateWithGain (0.75f));

    {
        juce::VelariStandalonePluginHolder holder (&settings, false);

        EXPECT_FALSE ((bool) holder.getMuteInputValue().getValue());
        EXPECT_NEAR (paramValue (holder, "Amp-Gain"), 0.75f, 1e-6f);
        EXPECT_FLOAT_EQ (paramValue (holder, "Bypass"), 0.0f);

        korvel (holder).apvts.getParameterAsValue ("Amp-Gain") = 1.1f;
        // Must be called while the holder is alive, as the destructor writes the setup and mute
        // flag but no plugin state.
        holder.savePluginState();
    }

    EXPECT_EQ (settings.getValue ("shouldMuteInput"), "0");

    juce::MemoryBlock block;
    ASSERT_TRUE (MemoryBlockText::decode (settings.getValue ("filterState"), block));
    // A fresh processor starts with a gain of 0, so reading 1.1 here can come from nothing but the
    // stored text.
    KorvelAudioProcessor check;
    check.setStateInformation (block.getData(), (int) block.getSize());
    EXPECT_NEAR (check.apvts.getRawParameterValue ("Amp-Gain")->load(), 1.1f, 1e-6f);
}

// Neither a damaged plugin state nor a damaged device setup may stop the holder from being built
// or leave a half-applied state behind. Gain, bypass and editor width must all keep their
// defaults.
TEST (VelariStandalonePluginHolder, DamagedStoredValuesLeaveTheDefaults)
{
    NoJackServer noJack;

    struct Case
    {
        const char* filterState;
        const char* audioSetup;
    };

    const Case cases[] = {
        { "-1.abc", "" },
        { "2000000000.A", "<DEVICESETUP deviceType=\"JACK\" audioOutputDeviceName=\"no such device\" audioInputDeviceName=\"no such device\"/>" },
        { "no point", "<<<not xml" },
        { "0.", "<DEVICESETUP deviceType=\"Nonexistent type\"/>" },
        { "12.AAAA", "" },
    };

    for (const auto& c : cases)
    {
        // New settings for each case, so that what one holder stores on destruction cannot reach
        // the next.
        juce::PropertySet settings;
        settings.setValue ("filterState", c.filterState);
        settings.setValue ("audioSetup", c.audioSetup);

        juce::VelariStandalonePluginHolder holder (&settings, false);
        EXPECT_FLOAT_EQ (paramValue (holder, "Amp-Gain"), 0.0f) << c.filterState;
        EXPECT_FLOAT_EQ (paramValue (holder, "Bypass"), 1.0f) << c.filterState;
        EXPECT_EQ (korvel (holder).uiWidth, 1000) << c.filterState;
    }
}

// A null settings pointer is allowed. Construction, saving and destruction all have to cope with
// it, and the input still starts muted.
TEST (VelariStandalonePluginHolder, WithoutSettingsNothingIsReadOrWritten)
{
    NoJackServer noJack;
    juce::VelariStandalonePluginHolder holder (nullptr, false);
    holder.savePluginState();
    EXPECT_TRUE ((bool) holder.getMuteInputValue().getValue());
}

TEST (VelariStandalonePluginHolder, StateFilesStartInTheDocumentsFolderOrElseHome)
{
    NoJackServer noJack;
    // Used just for its unique path: the file is never created, and a folder of that name takes
    // its place as the home folder.
    juce::TemporaryFile homeFolder;
    const auto home = homeFolder.getFile();
    const auto documents = home.getChildFile ("Documents");
    ASSERT_TRUE (home.createDirectory());
    // Set before the holder is built and kept until the test ends, so that folder lookups land in
    // the temporary home and not in the real one.
    const ScopedEnvironment homeVariable ("HOME", home.getFullPathName().toStdString());

    juce::VelariStandalonePluginHolder holder (nullptr, false);

    // A missing folder would reach the file chooser as a file of that name in its parent.
    EXPECT_EQ (holder.getLastFile(), home);

    ASSERT_TRUE (documents.createDirectory());
    // The same holder now gives another answer, so the folder is looked up on each call and not
    // fixed at construction.
    EXPECT_EQ (holder.getLastFile(), documents);
    // Removed together with its contents, because TemporaryFile can delete a file or an empty
    // folder but not one that still holds Documents.
    home.deleteRecursively();
}

// Nothing in a test program runs the plugin as a standalone application with a window, so the
// lookup yields null. Callers have to check for that.
TEST (VelariStandalonePluginHolder, InstanceOnlyWhenRunningStandaloneWithAWindow)
{
    EXPECT_EQ (juce::VelariStandalonePluginHolder::getInstance(), nullptr);
}

// Takes one holder through a start without a device, plugging in, unplugging and plugging in
// again. The missing-device flag must follow every step, while the stored device choice survives
// the gap.
TEST (VelariStandalonePluginHolder, TellsThatNoDeviceOpenedUntilOneOpens)
{
    NoJackServer noJack;
    juce::PropertySet settings;
    juce::VelariStandalonePluginHolder holder (&settings, false);

    ASSERT_EQ (holder.deviceManager.getCurrentAudioDevice(), nullptr) << "this test needs a machine without a sound card";
    EXPECT_TRUE ((bool) holder.getAudioDeviceMissingValue().getValue());

    // A sound card plugged in while the program runs, found by a scan.
    auto card = std::make_unique<devicetest::Type> ("fake", std::map<juce::String, devicetest::Description> { { "fake", devicetest::stereoDevice() } });
    // The device manager takes ownership of the type below. This reference stays usable while the
    // holder lives and lets the test change the list of devices later.
    auto& plugged = *card;
    card->scanForDevices();
    holder.deviceManager.addAudioDeviceType (std::move (card));
    // Passing true marks this as the user's own choice, which makes the manager keep a setup that
    // createStateXml can return further down.
    holder.deviceManager.setCurrentAudioDeviceType ("fake", true);
    ASSERT_NE (holder.deviceManager.getCurrentAudioDevice(), nullptr);

    // The device manager announces the change asynchronously.
    for (int i = 0; i < 50 && (bool) holder.getAudioDeviceMissingValue().getValue(); ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);

    EXPECT_FALSE ((bool) holder.getAudioDeviceMissingValue().getValue());

    // Unplugged: the message is back, and stays while the card is away.
    const auto chosen = holder.deviceManager.createStateXml()->toString();
    // Pumps messages for at most 150 turns of 20 ms, about 3 seconds, and stops as soon as the
    // flag has the wanted value. A plain sleep would not do: the holder's checks could not run on
    // a blocked message thread.
    const auto waitForMissing = [&holder] (bool missing)
    {
        // The holder looks twice a second; a second and a half leaves room on a loaded machine.
        for (int i = 0; i < 150 && (bool) holder.getAudioDeviceMissingValue().getValue() != missing; ++i)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (20);

        return (bool) holder.getAudioDeviceMissingValue().getValue() == missing;
    };

    // The list is emptied before the device is closed, so a check by the holder finds nothing to
    // reopen. The copy serves to plug the same device in again.
    const auto offered = plugged.devices;
    plugged.devices.clear();
    holder.deviceManager.closeAudioDevice();
    EXPECT_TRUE (waitForMissing (true));
    // Long enough for two checks at half-second spacing, showing that repeated failed attempts
    // neither clear the flag nor open something else.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (1200);
    EXPECT_TRUE ((bool) holder.getAudioDeviceMissingValue().getValue());
    EXPECT_EQ (holder.deviceManager.getCurrentAudioDevice(), nullptr);

    // Plugged in again: the stored choice opens by itself, and stays the stored one.
    plugged.devices = offered;
    EXPECT_TRUE (waitForMissing (false));
    ASSERT_NE (holder.deviceManager.getCurrentAudioDevice(), nullptr);
    EXPECT_EQ (holder.deviceManager.getCurrentAudioDevice()->getName(), "fake");
    // Reopening must not rewrite the user's choice, so the setup text is compared as a whole with
    // the one taken before unplugging.
    EXPECT_EQ (holder.deviceManager.createStateXml()->toString(), chosen);
}

// A state file chosen from the Options menu reaches the processor only when it is a regular file
// of a saved state's size holding one; a pipe chosen by mistake must not block the window.
TEST (VelariStandalonePluginHolder, LoadsAStateFileOnlyFromARegularFileHoldingAState)
{
    using Load = juce::VelariStandalonePluginHolder::StateFileLoad;

    // The expected results separate two stages. A missing file, folder, pipe or oversized file is
    // unreadable. An empty file or plain text can be read but is not a state.
    NoJackServer noJack;
    juce::TemporaryFile folderFile;
    const auto folder = folderFile.getFile();
    ASSERT_TRUE (folder.createDirectory());

    juce::MemoryBlock state;
    {
        KorvelAudioProcessor p;
        p.apvts.getParameterAsValue ("Amp-Gain") = 0.75f;
        p.getStateInformation (state);
    }

    const auto good = folder.getChildFile ("good.state");
    ASSERT_TRUE (good.replaceWithData (state.getData(), state.getSize()));

    const auto text = folder.getChildFile ("text.state");
    ASSERT_TRUE (text.replaceWithText ("not a saved state"));

    const auto empty = folder.getChildFile ("empty.state");
    ASSERT_TRUE (empty.create().wasOk());

    const auto pipe = folder.getChildFile ("pipe.state");
    // Opening a pipe for reading normally waits for a writer, and there is none here. A load that
    // opened it that way would hang the test instead of failing it.
    ASSERT_EQ (mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0);

    // A saved state at its start, then far more than any saved state holds.
    const auto huge = folder.getChildFile ("huge.state");
    ASSERT_TRUE (huge.replaceWithData (state.getData(), state.getSize()));
    // Extends the file to 64 MiB with zeros. Its beginning is a valid state, so the size has to be
    // what rejects it.
    ASSERT_EQ (truncate (huge.getFullPathName().toRawUTF8(), 64 * 1024 * 1024), 0);

    struct Case
    {
        juce::File file;
        Load expected;
    };

    const Case cases[] = {
        { folder.getChildFile ("missing.state"), Load::unreadable },
        { folder, Load::unreadable },
        { pipe, Load::unreadable },
        { huge, Load::unreadable },
        { empty, Load::notAState },
        { text, Load::notAState },
        { good, Load::loaded },
    };

    for (const auto& c : cases)
    {
        // A new holder per case starts with a gain of 0, so a rejected file that changed the
        // processor anyway would be noticed.
        juce::VelariStandalonePluginHolder holder (nullptr, false);
        EXPECT_EQ (holder.loadStateFile (c.file), c.expected) << c.file.getFileName();
        EXPECT_NEAR (paramValue (holder, "Amp-Gain"), c.expected == Load::loaded ? 0.75f : 0.0f, 1e-6f) << c.file.getFileName();
    }

    folder.deleteRecursively();
}

// Only what the holder writes for an unmuted input ("0") and its plain equivalents switch the
// feedback protection off; anything else a damaged or hand-edited file holds keeps it on.
TEST (VelariStandalonePluginHolder, OnlyAClearNotMutedValueUnmutesTheInput)
{
    NoJackServer noJack;

    // Surrounding white space and letter case are ignored, but the number is not interpreted:
    // "00", "0.0" and "-0" equal zero and still leave the input muted. A numeric conversion in
    // place of the text comparison would break these cases.
    const std::pair<const char*, bool> cases[] = {
        { "0", false },
        { " 0\n", false },
        { "false", false },
        { "False", false },
        { "1", true },
        { "maybe", true },
        { "", true },
        { "00", true },
        { "0.0", true },
        { "-0", true },
        { "0x", true },
        { "2", true },
        { "true", true },
        { "off", true },
    };

    for (const auto& [stored, muted] : cases)
    {
        juce::PropertySet settings;
        settings.setValue ("shouldMuteInput", stored);

        juce::VelariStandalonePluginHolder holder (&settings, false);
        EXPECT_EQ ((bool) holder.getMuteInputValue().getValue(), muted) << '"' << stored << '"';
    }
}

// A state saved from the Options menu onto a full or read-only disk fails and leaves the old
// file as it was (the framework's replacing would put an empty file in its place).
TEST (VelariStandalonePluginHolder, AFailedStateSaveLeavesTheOldFile)
{
    NoJackServer noJack;

    for (const bool readOnly : { false, true })
    {
        SCOPED_TRACE (readOnly ? "read-only disk" : "full disk");
        // Each pass gets its own disk, since a filled or read-only one could not take the old file
        // for the next pass.
        ScopedSmallDisk disk;

        if (! disk.isMounted())
            GTEST_SKIP() << "needs the right to mount a file system (root)";

        const auto file = disk.getFolder().getChildFile ("my tone.state");
        const std::string old = "the state saved last week";
        ASSERT_TRUE (file.replaceWithData (old.data(), old.size()));
        // Done after the old file is written, as the disk accepts no further data from here on.
        ASSERT_TRUE (readOnly ? disk.makeReadOnly() : disk.fill());

        juce::VelariStandalonePluginHolder holder (nullptr, false);
        const auto result = holder.saveStateFile (file);

        EXPECT_TRUE (result.failed());
        EXPECT_EQ (file.loadFileAsString().toStdString(), old);
        // The listing also shows that the failed save left no partial file beside the old one.
        EXPECT_EQ (disk.listNames (disk.getFolder()), juce::StringArray ("my tone.state"));
    }
}

// Covers a save and load through the same file, and the removal of a partial file that an
// interrupted save left behind.
TEST (VelariStandalonePluginHolder, SavesAStateFileTheLoadTakesBackAndCleansUpBesideTheLastOne)
{
    NoJackServer noJack;
    juce::TemporaryFile folderFile;
    const auto folder = folderFile.getFile();
    ASSERT_TRUE (folder.createDirectory());
    const auto file = folder.getChildFile ("tone.state");
    const auto leftover = folder.getChildFile (".tone.state.saving-00c0ffee");
    ASSERT_TRUE (leftover.replaceWithText ("cut short"));

    juce::PropertySet settings;
    // The stored last file tells the holder where to look for leftovers. The constructor removes
    // the one beside it before any save takes place.
    settings.setValue ("lastStateFile", file.getFullPathName());
    settings.setValue ("filterState", stateWithGain (0.75f));

    juce::VelariStandalonePluginHolder holder (&settings, false);
    EXPECT_FALSE (leftover.exists());

    ASSERT_TRUE (holder.saveStateFile (file).wasOk());
    // Moves the gain away from the saved 0.75, so the load has to bring it back for the check to
    // pass.
    korvel (holder).apvts.getParameterAsValue ("Amp-Gain") = 0.1f;
    EXPECT_EQ (holder.loadStateFile (file), juce::VelariStandalonePluginHolder::StateFileLoad::loaded);
    EXPECT_NEAR (paramValue (holder, "Amp-Gain"), 0.75f, 1e-6f);
    // Just tone.state may remain: the save must clear away whatever it wrote on the side.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles), 1);
    folder.deleteRecursively();
}

// A device that stops working, or a setup that cannot be opened, must never cost the user the
// setup that last worked: that is what the holder leaves in the settings.
TEST (VelariStandalonePluginHolder, KeepsTheLastWorkingSetupStoredWhateverFailsAfterIt)
{
    // In both cases a working setup is followed by a failing one in the same holder. The text
    // stored at destruction must be that of the working one.
    NoJackServer noJack;

    auto good = devicetest::stereoDevice();
    good.rates = { 44100.0, 48000.0, 96000.0 };
    // The device lists 96000 Hz but refuses it on opening, so the failure comes after the rate has
    // passed as available.
    good.refusedRates = { 96000.0 };
    auto busy = devicetest::stereoDevice();
    busy.openError = "The device is busy";

    struct Case
    {
        const char* what;
        juce::String device;
        double rate;
        juce::String error;
    };

    const Case cases[] = {
        { "a device that cannot open", "Busy", 48000.0, "The device is busy" },
        { "a rate the device refuses", "Good", 96000.0, "The device refused 96000 Hz" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        juce::PropertySet settings;
        juce::String working;

        {
            juce::VelariStandalonePluginHolder holder (&settings, false);
            auto type = std::make_unique<devicetest::Type> ("Interfaces", std::map<juce::String, devicetest::Description> { { "Busy", busy }, { "Good", good } });
            type->scanForDevices();
            holder.deviceManager.addAudioDeviceType (std::move (type));
            holder.deviceManager.setCurrentAudioDeviceType ("Interfaces", true);

            auto setup = holder.deviceManager.getAudioDeviceSetup();
            setup.inputDeviceName = setup.outputDeviceName = "Good";
            setup.sampleRate = 48000.0;
            ASSERT_EQ (holder.deviceManager.setAudioDeviceSetup (setup, true), juce::String());
            // Written as a single line without a header to match the stored form, since the
            // comparison below is of plain text.
            working = holder.deviceManager.createStateXml()->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());

            setup.inputDeviceName = setup.outputDeviceName = c.device;
            setup.sampleRate = c.rate;
            // The failed attempt also closes the working device, so the holder cannot rely on the
            // device open at destruction to know what to store.
            EXPECT_EQ (holder.deviceManager.setAudioDeviceSetup (setup, true), c.error);
            EXPECT_EQ (holder.deviceManager.getCurrentAudioDevice(), nullptr);
        }

        EXPECT_EQ (settings.getValue ("audioSetup"), working);

        // The next start finds the working setup stored, and a device that cannot open at that
        // start leaves it there too.
        {
            juce::VelariStandalonePluginHolder holder (&settings, false);
            // The "Interfaces" type was added to the first holder's manager alone, so its devices
            // cannot open here. Another device may or may not be found, so the flag is compared
            // with the actual outcome.
            EXPECT_EQ ((bool) holder.getAudioDeviceMissingValue().getValue(), holder.deviceManager.getCurrentAudioDevice() == nullptr);
        }

        EXPECT_EQ (settings.getValue ("audioSetup"), working);
    }
}
