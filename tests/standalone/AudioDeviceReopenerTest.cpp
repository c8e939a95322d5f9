#include "AudioDeviceReopener.h"
#include "DeviceSettingsTestSupport.h"

#include <gtest/gtest.h>

using namespace devicetest;

namespace
{
/** A device type that counts the devices it makes, as each open attempt makes one. */
class CountingType : public Type
{
public:
    using Type::Type;

    juce::AudioIODevice* createDevice (const juce::String& outputName, const juce::String& inputName) override
    {
        ++created;
        return Type::createDevice (outputName, inputName);
    }

    int created = 0;
};

/** A device manager with one type, "Fake", whose devices come and go as `world` says; the
    reopener's own scans see the same world. */
struct World
{
    World()
    {
        auto type = std::make_unique<CountingType> ("Fake", std::map<juce::String, Description> {});
        own = type.get();
        manager.addAudioDeviceType (std::move (type));

        reopener.createScanner = [this] (const juce::String& typeName)
        {
            ++scannersMade;
            return std::make_unique<Type> (typeName, devices);
        };
    }

    void plugIn (const juce::String& name, const Description& d)
    {
        devices[name] = d;
        own->devices = devices;
    }

    void unplugAll()
    {
        devices.clear();
        own->devices = devices;
    }

    /** The device stops on its own, as a JACK device does when its server goes: closed, and
        still the manager's current device. */
    void loseTheDevice()
    {
        auto* device = dynamic_cast<Device*> (manager.getCurrentAudioDevice());
        ASSERT_NE (device, nullptr);
        device->close();
    }

    juce::String storedState() const
    {
        auto xml = manager.createStateXml();
        return xml != nullptr ? xml->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()) : juce::String();
    }

    Device* current() { return dynamic_cast<Device*> (manager.getCurrentAudioDevice()); }

    juce::AudioDeviceManager manager;
    CountingType* own = nullptr;
    std::map<juce::String, Description> devices;
    AudioDeviceReopener reopener { manager };
    int scannersMade = 0;
};

Description deviceWithRates (juce::Array<double> rates)
{
    auto d = stereoDevice();
    d.rates = rates;
    return d;
}
} // namespace

TEST (AudioDeviceReopener, LostDeviceOpensAgainWithTheStoredSetupOnceItIsBackAndTheStoredSetupStays)
{
    World w;
    w.plugIn ("Interface", deviceWithRates ({ 44100.0, 48000.0 }));
    w.manager.initialise (2, 2, nullptr, false);

    // The user's choice: the interface at 48 kHz.
    auto setup = w.manager.getAudioDeviceSetup();
    setup.inputDeviceName = setup.outputDeviceName = "Interface";
    setup.sampleRate = 48000.0;
    ASSERT_EQ (w.manager.setAudioDeviceSetup (setup, true), juce::String());
    const auto chosen = w.storedState();
    ASSERT_TRUE (chosen.contains ("audioDeviceRate=\"48000")) << chosen.toStdString();
    EXPECT_TRUE (w.reopener.reopenIfLost()) << "a running device is left alone";

    // It stops and is gone: nothing to open, however often it is looked for.
    w.loseTheDevice();
    w.unplugAll();
    auto* lost = w.current();
    const auto made = w.own->created;
    const auto ownScans = w.own->scans;

    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE (w.reopener.reopenIfLost());

    EXPECT_EQ (w.current(), lost);
    EXPECT_EQ (w.own->created, made) << "a device was made for an interface that is not there";
    EXPECT_EQ (w.own->scans, ownScans) << "the lists the device panel shows were scanned while nothing was back";
    EXPECT_EQ (w.scannersMade, 5);
    EXPECT_EQ (w.storedState(), chosen);

    // Back, now able to run at 44.1 kHz only: it opens as stored, at the rate it can, and the
    // stored choice is not replaced by what opened.
    // It is given one look to settle (a JACK server seen the moment it starts may not take a
    // client yet), and opens at the next.
    w.plugIn ("Interface", deviceWithRates ({ 44100.0 }));
    EXPECT_FALSE (w.reopener.reopenIfLost());
    EXPECT_EQ (w.own->created, made) << "a device was opened on the look that first found it";
    EXPECT_TRUE (w.reopener.reopenIfLost());
    ASSERT_NE (w.current(), nullptr);
    EXPECT_TRUE (w.current()->isOpen());
    EXPECT_EQ (w.current()->getName(), "Interface");
    EXPECT_EQ (w.current()->inputName, "Interface");
    EXPECT_EQ (w.current()->getCurrentSampleRate(), 44100.0);
    EXPECT_EQ (w.storedState(), chosen);

    // A device that stops while still listed (a JACK client the server threw out) opens again.
    w.loseTheDevice();
    EXPECT_TRUE (w.reopener.reopenIfLost()) << "a device still listed opens at the next look";
    EXPECT_EQ (w.storedState(), chosen);
}

TEST (AudioDeviceReopener, OnlyAStoredSetupThatNamesADeviceIsOpened)
{
    struct Case
    {
        const char* what;
        const char* state; // none: nothing stored
        bool opens;
    };

    const Case cases[] = {
        { "nothing stored", nullptr, false },
        { "no device chosen", R"(<DEVICESETUP deviceType="Fake" audioOutputDeviceName="" audioInputDeviceName=""/>)", false },
        { "a device of a type that is not there", R"(<DEVICESETUP deviceType="Other" audioOutputDeviceName="Interface" audioInputDeviceName="Interface"/>)", false },
        { "a device that is not there", R"(<DEVICESETUP deviceType="Fake" audioOutputDeviceName="Elsewhere" audioInputDeviceName="Interface"/>)", false },
        { "the output alone", R"(<DEVICESETUP deviceType="Fake" audioOutputDeviceName="Interface" audioInputDeviceName=""/>)", true },
        { "one name for both", R"(<DEVICESETUP deviceType="Fake" audioDeviceName="Interface"/>)", true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        World w;
        auto xml = c.state != nullptr ? juce::parseXML (c.state) : nullptr;

        // Stored, at a start when nothing was there.
        w.manager.initialise (2, 2, xml.get(), false);
        ASSERT_EQ (w.current(), nullptr);
        const auto stored = w.storedState();

        w.plugIn ("Interface", stereoDevice());
        EXPECT_FALSE (w.reopener.reopenIfLost());
        EXPECT_EQ (w.reopener.reopenIfLost(), c.opens);
        EXPECT_EQ (w.current() != nullptr, c.opens);
        EXPECT_EQ (w.storedState(), stored);
    }
}

TEST (AudioDeviceReopener, DeviceThatWillNotOpenIsTriedAFewTimesUntilItGoesAndComesAgain)
{
    World w;
    const auto xml = juce::parseXML (R"(<DEVICESETUP deviceType="Fake" audioOutputDeviceName="Interface" audioInputDeviceName="Interface"/>)");
    w.manager.initialise (2, 2, xml.get(), false);

    auto busy = stereoDevice();
    busy.openError = "The device is busy";
    w.plugIn ("Interface", busy);

    const auto looks = [&w] (int n)
    {
        for (int i = 0; i < n; ++i)
            EXPECT_FALSE (w.reopener.reopenIfLost());
    };

    looks (40);
    EXPECT_EQ (w.own->created, AudioDeviceReopener::attemptsPerAppearance);
    EXPECT_LT (w.scannersMade, 20) << "a device that will not open is still scanned for at every look";

    // Unplugged and plugged in again, it gets its tries again, and opens once it can.
    w.unplugAll();
    looks (40);
    w.plugIn ("Interface", busy);
    looks (2);
    EXPECT_EQ (w.own->created, AudioDeviceReopener::attemptsPerAppearance + 1);

    auto free = busy;
    free.openError.clear();
    w.plugIn ("Interface", free);
    EXPECT_TRUE (w.reopener.reopenIfLost());
    EXPECT_EQ (w.own->created, AudioDeviceReopener::attemptsPerAppearance + 2);
}

TEST (AudioDeviceReopener, ReadsTheStoredSetupAsTheDeviceManagerDoes)
{
    const auto xml = juce::parseXML (R"(<DEVICESETUP deviceType="JACK" audioOutputDeviceName="system" audioInputDeviceName="capture" audioDeviceRate="44100" audioDeviceBufferSize="128" audioDeviceInChans="1" audioDeviceOutChans="110"/>)");
    const auto stored = AudioDeviceReopener::readStoredSetup (*xml);
    ASSERT_TRUE (stored);
    EXPECT_EQ (stored->typeName, "JACK");
    EXPECT_EQ (stored->setup.outputDeviceName, "system");
    EXPECT_EQ (stored->setup.inputDeviceName, "capture");
    EXPECT_EQ (stored->setup.sampleRate, 44100.0);
    EXPECT_EQ (stored->setup.bufferSize, 128);
    EXPECT_EQ (stored->setup.inputChannels.toString (2), "1");
    EXPECT_EQ (stored->setup.outputChannels.toString (2), "110");
    EXPECT_FALSE (stored->setup.useDefaultInputChannels);
    EXPECT_FALSE (stored->setup.useDefaultOutputChannels);

    // Without channel attributes the device manager's default channels are used.
    const auto plain = AudioDeviceReopener::readStoredSetup (*juce::parseXML (R"(<DEVICESETUP deviceType="JACK" audioOutputDeviceName="system" audioInputDeviceName="system"/>)"));
    ASSERT_TRUE (plain);
    EXPECT_TRUE (plain->setup.useDefaultInputChannels);
    EXPECT_TRUE (plain->setup.useDefaultOutputChannels);

    EXPECT_FALSE (AudioDeviceReopener::readStoredSetup (*juce::parseXML ("<OTHER audioDeviceName=\"system\"/>")));
}
