#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

#include <map>

// A device type of our own for the device panel's tests: nothing runs, every device answers from
// a description, and a device can be told to fail when opened.
namespace devicetest
{
struct Description
{
    juce::StringArray inputs, outputs;
    juce::Array<double> rates { 44100.0, 48000.0 };
    juce::Array<int> sizes { 64, 128, 256 };
    double reportedRate = -1; // the rate it reports; -1: the rate it was opened with
    juce::String openError;
    juce::Array<double> refusedRates; // listed, but opening at one of them fails
    juce::Array<int> refusedSizes; // the same for buffer sizes
};

class Device : public juce::AudioIODevice
{
public:
    Device (const juce::String& outName, const juce::String& inName, const juce::String& deviceTypeName, const Description& d)
        : AudioIODevice (outName.isNotEmpty() ? outName : inName, deviceTypeName)
        , outputName (outName)
        , inputName (inName)
        , description (d)
    {
    }

    juce::StringArray getOutputChannelNames() override { return description.outputs; }
    juce::StringArray getInputChannelNames() override { return description.inputs; }
    juce::Array<double> getAvailableSampleRates() override { return description.rates; }
    juce::Array<int> getAvailableBufferSizes() override { return description.sizes; }
    int getDefaultBufferSize() override { return description.sizes.isEmpty() ? 0 : description.sizes.getFirst(); }

    juce::String open (const juce::BigInteger& ins, const juce::BigInteger& outs, double rate, int size) override
    {
        ++opens;

        if (description.openError.isNotEmpty())
            return description.openError;

        if (description.refusedRates.contains (rate))
            return "The device refused " + juce::String (rate) + " Hz";

        if (description.refusedSizes.contains (size))
            return "The device refused " + juce::String (size) + " samples";

        activeIns = ins;
        activeIns.setRange (description.inputs.size(), 256, false);
        activeOuts = outs;
        activeOuts.setRange (description.outputs.size(), 256, false);
        currentRate = rate;
        currentSize = size;
        isOpenNow = true;
        return {};
    }

    void close() override { isOpenNow = false; }
    bool isOpen() override { return isOpenNow; }
    void start (juce::AudioIODeviceCallback*) override {}
    void stop() override {}
    bool isPlaying() override { return isOpenNow; }
    juce::String getLastError() override { return {}; }
    int getCurrentBufferSizeSamples() override { return currentSize; }
    double getCurrentSampleRate() override { return description.reportedRate >= 0 ? description.reportedRate : currentRate; }
    int getCurrentBitDepth() override { return 32; }
    juce::BigInteger getActiveOutputChannels() const override { return activeOuts; }
    juce::BigInteger getActiveInputChannels() const override { return activeIns; }
    int getOutputLatencyInSamples() override { return 0; }
    int getInputLatencyInSamples() override { return 0; }

    juce::String outputName, inputName;
    Description description;
    juce::BigInteger activeIns, activeOuts;
    double currentRate = 0;
    int currentSize = 0;
    bool isOpenNow = false;
    int opens = 0;
};

class Type : public juce::AudioIODeviceType
{
public:
    Type (const juce::String& name, std::map<juce::String, Description> devicesToOffer)
        : AudioIODeviceType (name)
        , devices (std::move (devicesToOffer))
    {
    }

    // Like a real type, it lists what it found at its last scan.
    void scanForDevices() override
    {
        ++scans;
        scanned.clear();

        for (const auto& d : devices)
            scanned.add (d.first);
    }

    juce::StringArray getDeviceNames (bool) const override { return scanned; }

    int getDefaultDeviceIndex (bool) const override { return 0; }

    int getIndexOfDevice (juce::AudioIODevice* device, bool asInput) const override
    {
        if (auto* d = dynamic_cast<Device*> (device))
            if (d->getTypeName() == getTypeName())
                return getDeviceNames (asInput).indexOf (asInput ? d->inputName : d->outputName);

        return -1;
    }

    bool hasSeparateInputsAndOutputs() const override { return true; }

    juce::AudioIODevice* createDevice (const juce::String& outputName, const juce::String& inputName) override
    {
        const auto out = devices.find (outputName);
        const auto in = devices.find (inputName);

        if (out == devices.end() && in == devices.end())
            return nullptr;

        // Channels come from each side's own device; rates, sizes and errors from the output.
        auto d = out != devices.end() ? out->second : in->second;
        d.outputs = out != devices.end() ? out->second.outputs : juce::StringArray();
        d.inputs = in != devices.end() ? in->second.inputs : juce::StringArray();

        if (in != devices.end() && in->second.openError.isNotEmpty())
            d.openError = in->second.openError;

        return new Device (outputName, inputName, getTypeName(), d);
    }

    std::map<juce::String, Description> devices;
    juce::StringArray scanned;
    int scans = 0;
};

inline Description stereoDevice()
{
    Description d;
    d.inputs = { "Input 1", "Input 2" };
    d.outputs = { "Output 1", "Output 2" };
    return d;
}

/** A device manager that knows only the given types (the framework adds its own only to an empty list). */
inline void addTypes (juce::AudioDeviceManager& manager, std::vector<std::unique_ptr<juce::AudioIODeviceType>> types)
{
    for (auto& t : types)
        manager.addAudioDeviceType (std::move (t));
}

/** Opens a device of the manager's current type as the user's choice; returns the error. */
inline juce::String choose (juce::AudioDeviceManager& manager, const juce::String& device, int ins = 2, int outs = 2)
{
    manager.initialise (ins, outs, nullptr, false);
    auto setup = manager.getAudioDeviceSetup();
    setup.inputDeviceName = device;
    setup.outputDeviceName = device;
    return manager.setAudioDeviceSetup (setup, true);
}
} // namespace devicetest
