#include "KorvelAudioProcessor.h"

#include "BoundedXmlReader.h"
#include "ParameterIDs.h"
#include "dsp/SampleGuard.h"
#include "VelariSettingsManager.h"

#include <algorithm>
#include <limits>
#include <iterator>
#include <map>

// Shared by all instances; while it is empty, createEditor() returns null.
std::function<juce::AudioProcessorEditor*(KorvelAudioProcessor&)> KorvelAudioProcessor::editorFactory;

namespace
{
struct LatencyEntry
{
    double sampleRate;
    int samples;
};

// The delay reported to the host at each rate; tests/processor/ChainLatencyTest.cpp records the delay the chain really has.
constexpr std::array<LatencyEntry, 6> latencyTable { { { 44100.0, 21 },
                                                       { 48000.0, 17 },
                                                       { 88200.0, 39 },
                                                       { 96000.0, 31 },
                                                       { 176400.0, 74 },
                                                       { 192000.0, 69 } } };

// The framework reads a number's exponent into an int without an overflow check, so a value
// whose exponent runs to more than a few digits is not handed to it (no parameter value needs
// one: the program writes plain decimals).
bool hasOverlongExponent (const juce::String& text)
{
    constexpr int maxExponentDigits = 4;

    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
    {
        if (*p != 'e' && *p != 'E')
            continue;

        auto digits = p + 1;

        if (*digits == '+' || *digits == '-')
            ++digits;

        int run = 0;

        for (; *digits >= '0' && *digits <= '9'; ++digits)
            if (++run > maxExponentDigits)
                return true;
    }

    return false;
}

// A whole number as the framework reads one (leading blanks, a minus, the digits up to the first
// other character, none giving 0), held at the ends of an int: the framework's own reading wraps
// a longer number around and negates the smallest int, which overflows.
int readWholeNumber (const juce::String& text)
{
    auto p = text.getCharPointer().findEndOfWhitespace();
    const bool negative = *p == '-';

    if (negative)
        ++p;

    long long value = 0;

    for (; *p >= '0' && *p <= '9'; ++p)
        value = std::min (value * 10 + (long long) (*p - '0'), (long long) std::numeric_limits<int>::max());

    return (int) (negative ? -value : value);
}
} // namespace

KorvelAudioProcessor::KorvelAudioProcessor()
    : newsUrl (WebsiteNews::getNewsUrl())
{
    leftEngine = std::make_unique<AmpEngine>();
    rightEngine = std::make_unique<AmpEngine>();

    dryDelay.reset();

    // Starts fully wet, so an active first block skips the crossfade in writeOutput().
    dryGain.setCurrentAndTargetValue (0.0f);
    wetGain.setCurrentAndTargetValue (1.0f);

    tunerBuffer.setSize (1, tunerWindowSize);
    tunerBuffer.clear();

    // The 44.1 kHz figure stands until prepareToPlay() learns the real rate.
    setLatencySamples (latencyTable[0].samples);

    initialiseProcessor();

    for (auto* gate : { &monoGate, &stereoGate })
    {
        gate->setRatio (3.0f);
        gate->setAttack (3.0f);
        gate->setRelease (100.0f);
        gate->setThreshold (-55.0f);
    }

    const int lastStoreVersionChecked =
        VelariSettingsManager::getInstance()->getIntValue (VelariSettingsManager::lastStoreVersionCheckedKey);
    newsFuture = WebsiteNews::startNewsCheck (lastStoreVersionChecked, newsUrl);

    // The pointers are looked up once, so the audio thread reads atomics instead of searching by
    // ID. Each ID must exist in the parameter layout: an unknown one gives null, and the later
    // loads do not test for it.
    ampGainParameter = apvts.getRawParameterValue (ParameterIDs::ampGain.getParamID());
    cabOnParameter = apvts.getRawParameterValue (ParameterIDs::cabOn.getParamID());
    bypassParameter = apvts.getRawParameterValue (ParameterIDs::bypass.getParamID());
    gateEnableParameter = apvts.getRawParameterValue (ParameterIDs::gateEnable.getParamID());
    gateThresholdParameter = apvts.getRawParameterValue (ParameterIDs::gateThreshold.getParamID());
    inputVolumeParameter = apvts.getRawParameterValue (ParameterIDs::inputVolume.getParamID());
    outputVolumeParameter = apvts.getRawParameterValue (ParameterIDs::outputVolume.getParamID());
}

KorvelAudioProcessor::~KorvelAudioProcessor() = default;

// A rate matches within 0.0001 Hz, so 96000 gives 31 while 44101 gives 0. The result is both
// reported to the host and used as the length of the dry delay, which keeps the two in step.
int KorvelAudioProcessor::latencyForSampleRate (double sampleRate)
{
    for (const auto& entry : latencyTable)
        if (std::abs (sampleRate - entry.sampleRate) < 0.0001)
            return entry.samples;

    return 0;
}

//==============================================================================
void KorvelAudioProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    const auto channels = (juce::uint32) juce::jmax (getTotalNumInputChannels(), getTotalNumOutputChannels());
    processSpec = { sampleRate, (juce::uint32) samplesPerBlock, channels };

    const auto rampSteps = (int) std::floor (0.2 * sampleRate);
    dryGain.reset (rampSteps);
    wetGain.reset (rampSteps);

    const int latency = latencyForSampleRate (sampleRate);

    if (latency != getLatencySamples())
        setLatencySamples (latency);

    // The delay line needs at least one channel even for a processor without buses.
    auto delaySpec = processSpec;
    delaySpec.numChannels = juce::jmax ((juce::uint32) 1, delaySpec.numChannels);
    dryDelay.reset();
    dryDelay.prepare (delaySpec);
    dryDelay.setDelay ((float) juce::jmin (latency, maxDryDelaySamples));
    dryDelayChannels = (int) delaySpec.numChannels;

    monoGate.reset();
    monoGate.prepare ({ sampleRate, (juce::uint32) samplesPerBlock, 1 });
    stereoGate.reset();
    stereoGate.prepare (processSpec);

    leftEngine->prepare (sampleRate, samplesPerBlock);
    rightEngine->prepare (sampleRate, samplesPerBlock);

    const bool cabOn = cabOnParameter->load() > 0.5f;
    lastCabOn = cabOn;
    leftEngine->cabOn = cabOn;
    rightEngine->cabOn = cabOn;

    pitchDetector.sampleRate = (float) (int) sampleRate;

    // Sized here so that blocks up to the prepared size never allocate on the audio thread.
    const int bufferChannels = juce::jmax (2, (int) channels);
    workBuffer.setSize (bufferChannels, samplesPerBlock, false, false, true);
    wetBuffer.setSize (bufferChannels, samplesPerBlock, false, false, true);
    dryBuffer.setSize (bufferChannels, samplesPerBlock, false, false, true);
    leftEngineBuffer.setSize (1, samplesPerBlock, false, false, true);
    rightEngineBuffer.setSize (1, samplesPerBlock, false, false, true);
}

// Clears the gates and engines only; the buffers, the delay line and the gain ramps are left as
// they are.
void KorvelAudioProcessor::releaseResources()
{
    monoGate.reset();
    stereoGate.reset();
    leftEngine->reset();
    rightEngine->reset();
}

//==============================================================================
void KorvelAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    const int ins = getTotalNumInputChannels();
    const int outs = getTotalNumOutputChannels();
    const int n = buffer.getNumSamples();

    if (ins < 1 || outs < 1)
    {
        inputLevel = 0.0f;
        gateLevel = 0.0f;
        outputLevel = 0.0f;
        return;
    }

    guardInput (buffer);

    for (int c = ins; c < outs; ++c)
        buffer.clear (c, 0, n);

    // One reading decides both the full bypass here and the crossfade at the output.
    const bool bypassed = bypassParameter->load() < 0.5f;

    if (bypassed && wetGain.getCurrentValue() == 0.0f)
    {
        runDryDelay (buffer);
        return;
    }

    // The crossfade's dry part is what full bypass plays (delayed, unscaled), so neither end of
    // the fade steps; otherwise the delay line still follows the input for full bypass to start with.
    if (bypassed || wetGain.getCurrentValue() < 1.0f)
        takeDelayedDry (buffer);
    else
        feedDryDelay (buffer);

    const bool mono = ins >= 2 ? monoOn.load() : true;
    feedTuner (buffer);

    formWorkSignal (buffer, ins, mono);
    applyVolumeDb (workBuffer, lastInputVolumeDb, inputVolumeParameter->load());
    const float inputPeak = workBuffer.getMagnitude (0, n);
    raiseLevel (inputLevel, inputPeak);

    raiseLevel (gateLevel, runGate (mono, inputPeak));
    runEngines();
    applyVolumeDb (workBuffer, lastOutputVolumeDb, outputVolumeParameter->load());

    writeOutput (buffer, bypassed);
    raiseLevel (outputLevel, buffer.getMagnitude (0, n));
}

// Uses the same delay line as processBlock(), so the output keeps the same delay and the line's
// history carries on when normal processing resumes.
void KorvelAudioProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    guardInput (buffer);
    runDryDelay (buffer);
}

void KorvelAudioProcessor::guardInput (juce::AudioBuffer<float>& buffer)
{
    // One bad sample would otherwise live on in the gate, the delay line and the engines.
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        SampleGuard::clean (buffer.getWritePointer (c), buffer.getNumSamples());
}

void KorvelAudioProcessor::formWorkSignal (juce::AudioBuffer<float>& buffer, int ins, bool mono)
{
    const int n = buffer.getNumSamples();

    if (ins >= 2 && mono)
    {
        workBuffer.setSize (1, n, false, false, true);
        workBuffer.clear();

        workBuffer.copyFrom (0, 0, buffer.getReadPointer (0), n, monoSumGain);
        workBuffer.addFrom (0, 0, buffer, 1, 0, n, monoSumGain);
    }
    else if (ins >= 2)
    {
        workBuffer.setSize (ins, n, false, false, true);
        workBuffer.clear();
        workBuffer.copyFrom (0, 0, buffer, 0, 0, n);
        workBuffer.copyFrom (1, 0, buffer, 1, 0, n);
    }
    else
    {
        workBuffer.setSize (1, n, false, false, true);
        workBuffer.clear();
        workBuffer.copyFrom (0, 0, buffer, 0, 0, n);
    }
}

float KorvelAudioProcessor::runGate (bool mono, float inputPeak)
{
    // With the gate off the work signal is unchanged, so its peak is the input peak.
    if (! (gateEnableParameter->load() > 0.5f))
        return inputPeak;

    const float thresholdDb = gateThresholdParameter->load();

    // Setting the threshold only on a change avoids needless updates. Both gates receive it, so
    // switching between mono and stereo finds the other one up to date.
    if (thresholdDb != lastGateThresholdDb)
    {
        monoGate.setThreshold (thresholdDb);
        stereoGate.setThreshold (thresholdDb);
        lastGateThresholdDb = thresholdDb;
    }

    // The block is a view of workBuffer, so the gate's result replaces the signal in place and the
    // peak below is measured after gating.
    juce::dsp::AudioBlock<float> block (workBuffer);
    juce::dsp::ProcessContextReplacing<float> context (block);

    if (mono)
        monoGate.process (context);
    else
        stereoGate.process (context);

    return workBuffer.getMagnitude (0, workBuffer.getNumSamples());
}

void KorvelAudioProcessor::runEngines()
{
    const int n = workBuffer.getNumSamples();
    const bool stereoWork = workBuffer.getNumChannels() >= 2;

    // Each engine gets a one-channel buffer of its own, and the result is copied back to the
    // matching work channel.
    leftEngineBuffer.setSize (1, n, false, false, true);
    leftEngineBuffer.copyFrom (0, 0, workBuffer, 0, 0, n);

    if (stereoWork)
    {
        rightEngineBuffer.setSize (1, n, false, false, true);
        rightEngineBuffer.copyFrom (0, 0, workBuffer, 1, 0, n);
    }

    const float gain = ampGainParameter->load();
    leftEngine->ampGain = gain;

    if (stereoWork)
        rightEngine->ampGain = gain;

    // Both engines follow the switch, so that a later change to stereo finds the right one in step.
    const bool cabOn = cabOnParameter->load() > 0.5f;

    if (cabOn != lastCabOn)
    {
        lastCabOn = cabOn;
        leftEngine->cabOn = cabOn;
        rightEngine->cabOn = cabOn;
    }

    {
        juce::dsp::AudioBlock<float> leftBlock (leftEngineBuffer);
        leftEngine->process (leftBlock);
        workBuffer.copyFrom (0, 0, leftEngineBuffer, 0, 0, n);
    }

    // In mono only the left engine runs; the right one's signal state does not advance until the
    // next stereo block.
    if (stereoWork)
    {
        juce::dsp::AudioBlock<float> rightBlock (rightEngineBuffer);
        rightEngine->process (rightBlock);
        workBuffer.copyFrom (1, 0, rightEngineBuffer, 0, 0, n);
    }
}

void KorvelAudioProcessor::writeOutput (juce::AudioBuffer<float>& buffer, bool bypassed)
{
    if (! bypassed && wetGain.getCurrentValue() >= 1.0f)
    {
        copyToOutput (workBuffer, buffer);
        return;
    }

    // Crossfade between the processed signal and the latency-matched dry input.
    const int n = buffer.getNumSamples();
    wetBuffer.setSize (buffer.getNumChannels(), n, false, false, true);
    wetBuffer.clear();
    copyToOutput (workBuffer, wetBuffer);

    float r;

    if (bypassed)
    {
        if (wetGain.getTargetValue() != 0.0f)
        {
            dryGain.setTargetValue (1.0f);
            wetGain.setTargetValue (0.0f);
        }

        r = dryGain.getCurrentValue();
    }
    else
    {
        if (dryGain.getTargetValue() != 0.0f)
        {
            dryGain.setTargetValue (0.0f);
            wetGain.setTargetValue (1.0f);
        }

        r = wetGain.getCurrentValue();
    }

    if (r != 1.0f)
    {
        dryGain.applyGain (dryBuffer, n);
        wetGain.applyGain (wetBuffer, n);
    }

    for (int c = 0; c < buffer.getNumChannels(); ++c)
    {
        buffer.copyFrom (c, 0, dryBuffer, c, 0, n);

        if (r != 1.0f)
            buffer.addFrom (c, 0, wetBuffer, c, 0, n);
    }
}

void KorvelAudioProcessor::runDryDelay (juce::AudioBuffer<float>& buffer)
{
    const int n = buffer.getNumSamples();
    const int channels = juce::jmin (buffer.getNumChannels(), dryDelayChannels);

    for (int c = 0; c < channels; ++c)
    {
        auto* x = buffer.getWritePointer (c);

        for (int i = 0; i < n; ++i)
        {
            // Pushing before popping makes a delay of 0 return the same sample; with a delay of
            // 17, the sample pushed at i comes back at i + 17.
            dryDelay.pushSample (c, x[i]);
            x[i] = dryDelay.popSample (c);
        }
    }
}

void KorvelAudioProcessor::takeDelayedDry (const juce::AudioBuffer<float>& buffer)
{
    const int n = buffer.getNumSamples();
    dryBuffer.setSize (buffer.getNumChannels(), n, false, false, true);

    for (int c = 0; c < buffer.getNumChannels(); ++c)
        dryBuffer.copyFrom (c, 0, buffer, c, 0, n);

    runDryDelay (dryBuffer);
}

void KorvelAudioProcessor::feedDryDelay (const juce::AudioBuffer<float>& buffer)
{
    const int n = buffer.getNumSamples();
    const int channels = juce::jmin (buffer.getNumChannels(), dryDelayChannels);

    // Only the newest samples can still come out of the line; older ones would be overwritten
    // within this block, and the read position keeps its distance to the write position either way.
    const int first = juce::jmax (0, n - (dryDelay.getMaximumDelayInSamples() + 1));

    for (int c = 0; c < channels; ++c)
    {
        const auto* x = buffer.getReadPointer (c);

        for (int i = first; i < n; ++i)
        {
            dryDelay.pushSample (c, x[i]);
            // The value is dropped, but the call is needed to move the read position along with
            // the write position.
            dryDelay.popSample (c);
        }
    }
}

// The level only rises here: block peaks of 0.2, 0.5 and 0.3 leave 0.5 until the value is taken or
// cleared.
void KorvelAudioProcessor::raiseLevel (std::atomic<float>& level, float peak)
{
    // Load-compare-store: a take by the editor in between loses at most one block's peak.
    if (peak > level.load())
        level.store (peak);
}

void KorvelAudioProcessor::applyVolumeDb (juce::AudioBuffer<float>& buffer, float& lastDb, float newDb)
{
    // The gain glides from the last block's value to the new one to avoid a step; going from -6 to
    // 0 dB ramps from about 0.5 to 1 across the block. Gains are compared rather than decibels,
    // because values at or below -100 dB all become 0 and need no ramp.
    const float g0 = juce::Decibels::decibelsToGain (lastDb);
    const float g1 = juce::Decibels::decibelsToGain (newDb);

    if (g0 != g1)
        buffer.applyGainRamp (0, buffer.getNumSamples(), g0, g1);
    else
        buffer.applyGain (g0);

    if (lastDb != newDb)
        lastDb = newDb;
}

// Mono work goes to both of the first two outputs. Stereo work into a single output is added
// without scaling, so 0.5 and 0.5 give 1.0.
void KorvelAudioProcessor::copyToOutput (const juce::AudioBuffer<float>& work, juce::AudioBuffer<float>& destination)
{
    const int n = destination.getNumSamples();
    const bool stereoWork = work.getNumChannels() >= 2;

    destination.copyFrom (0, 0, work, 0, 0, n);

    if (destination.getNumChannels() == 1)
    {
        if (stereoWork)
            destination.addFrom (0, 0, work, 1, 0, n);
    }
    else
    {
        destination.copyFrom (1, 0, work, stereoWork ? 1 : 0, 0, n);
    }
}

//==============================================================================
void KorvelAudioProcessor::feedTuner (juce::AudioBuffer<float>& buffer)
{
    if (! tunerActive.load())
        return;

    const int n = buffer.getNumSamples();
    const bool silent = buffer.getNumChannels() == 0 || buffer.getMagnitude (0, n) <= tunerSilenceThreshold;
    tunerNoSignal = silent;

    // The ring and its index stay as they are, so collection resumes where it stopped.
    if (silent)
        return;

    const auto* input = buffer.getReadPointer (0);

    for (int i = 0; i < n; ++i)
    {
        // A full ring is handed over when the next sample arrives, unless the editor still holds the last window.
        if (tunerRingIndex == tunerRingSize)
        {
            if (! tunerBufferReady.load())
            {
                auto* window = tunerBuffer.getWritePointer (0);

                // Takes every second sample: k = 0, 1, 2 read ring places 0, 2, 4, so the window
                // spans about twice its own length of input.
                for (int k = 0; k < tunerWindowSize; ++k)
                    window[k] = tunerRing[(size_t) (2 * k)];

                tunerRing.fill (0.0f);
                // Set last, so that a reader who sees the flag finds the window complete. No new
                // window is written while the flag stays set.
                tunerBufferReady = true;
            }

            // The ring restarts even if the window could not be handed over; those samples are
            // then overwritten.
            tunerRingIndex = 0;
        }

        tunerRing[(size_t) tunerRingIndex++] = input[i];
    }

    // Runs after the samples were collected, so the tuner still hears what the output no longer
    // carries.
    if (tunerMuteOn.load())
        buffer.clear();
}

//==============================================================================
juce::AudioProcessorEditor* KorvelAudioProcessor::createEditor()
{
    return editorFactory != nullptr ? editorFactory (*this) : nullptr;
}

bool KorvelAudioProcessor::isWebsiteNewsReady() const
{
    // valid() is tested first because waiting on a future without a shared state is undefined. The
    // zero timeout makes this a poll that does not wait for a running check.
    return newsFuture.valid() && newsFuture.wait_for (std::chrono::seconds (0)) == std::future_status::ready;
}

WebsiteNews::WebsiteNewsInfo KorvelAudioProcessor::getWebsiteNews()
{
    if (! isWebsiteNewsReady())
        return {};

    // The test above has just found the result ready, so this does not block.
    return newsFuture.get();
}

void KorvelAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    auto state = apvts.copyState();
    // Works on the copy, so saving does not alter the live parameter tree here.
    writeLiveParameterValues (state);
    auto xml = state.createXml();

    if (xml == nullptr)
        return;

    // These settings are not parameters and travel as attributes of the root. After a restore the
    // tree may carry the same names as properties; setAttribute() replaces them with the current
    // values.
    xml->setAttribute ("uiWidth", uiWidth);
    xml->setAttribute ("monoOn", monoOn.load() ? 1 : 0);
    xml->setAttribute ("tunerMuteOn", tunerMuteOn.load() ? 1 : 0);

    copyXmlToBinary (*xml, destData);
}

std::unique_ptr<juce::XmlElement> KorvelAudioProcessor::parseSavedState (const void* data, int sizeInBytes)
{
    auto xml = readStateText (data, sizeInBytes);

    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (stateType))
        return {};

    return xml;
}

void KorvelAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto xml = parseSavedState (data, sizeInBytes);

    if (xml == nullptr)
        return;

    uiWidth = readWholeNumber (xml->getStringAttribute ("uiWidth", "1000"));
    monoOn = xml->getBoolAttribute ("monoOn", true);
    tunerMuteOn = xml->getBoolAttribute ("tunerMuteOn", false);

    auto tree = definedState (*xml);
    keepFiniteParameterValues (tree);
    apvts.replaceState (tree);
}

std::unique_ptr<juce::XmlElement> KorvelAudioProcessor::readStateText (const void* data, int sizeInBytes)
{
    // The text follows an 8-byte header holding a magic number and a text length, both
    // little-endian; a block with nothing after the header is refused.
    if (data == nullptr || sizeInBytes <= 8)
        return {};

    const auto* bytes = static_cast<const char*> (data);

    if (juce::ByteOrder::littleEndianInt (bytes) != stateMagic)
        return {};

    const auto declaredLength = (juce::int32) juce::ByteOrder::littleEndianInt (bytes + 4);

    if (declaredLength <= 0)
        return {};

    // The text ends at its terminating zero byte, or earlier at a stray one.
    const auto* text = bytes + 8;
    // The declared length is not relied on beyond the data present: 500 declared in a block of 300
    // bytes gives 292. It is known to be positive here, so the cast cannot wrap.
    const auto available = (size_t) juce::jmin (declaredLength, sizeInBytes - 8);
    const auto* zero = static_cast<const char*> (std::memchr (text, 0, available));
    const auto length = zero != nullptr ? (size_t) (zero - text) : available;

    return BoundedXmlReader::parse (text, length);
}

juce::ValueTree KorvelAudioProcessor::definedState (const juce::XmlElement& xml) const
{
    static const juce::Identifier idProperty ("id"), valueProperty ("value");
    static const juce::Identifier settings[] = { "uiWidth", "monoOn", "tunerMuteOn" };

    // Only what the state defines is taken over, so nothing unknown is saved back: the three
    // settings among the root's attributes, in their places, and for each parameter the last
    // child that names it (the one the parameter tree would read) with its value. Of two equal
    // attributes the first counts, as for every other reader. Every step is linear in the text.
    juce::ValueTree tree (xml.getTagName());
    juce::NamedValueSet rootAttributes;
    rootAttributes.setFromXmlAttributes (xml);

    // (The set decodes a "base64:" name into binary data, which no setting is.)
    for (const auto& attribute : rootAttributes)
        if (std::find (std::begin (settings), std::end (settings), attribute.name) != std::end (settings)
            && ! attribute.value.isBinaryData() && ! tree.hasProperty (attribute.name))
            tree.setProperty (attribute.name, attribute.value, nullptr);

    std::map<juce::String, const juce::XmlElement*> lastNaming;

    for (auto* child = xml.getFirstChildElement(); child != nullptr; child = child->getNextElement())
    {
        const auto id = child->getStringAttribute (idProperty);

        if (apvts.getParameter (id) != nullptr)
            lastNaming[id] = child;
    }

    for (auto* child = xml.getFirstChildElement(); child != nullptr; child = child->getNextElement())
    {
        const auto id = child->getStringAttribute (idProperty);
        const auto found = lastNaming.find (id);

        if (found == lastNaming.end() || found->second != child)
            continue;

        juce::ValueTree parameter ("PARAM");
        parameter.setProperty (idProperty, id, nullptr);

        if (child->hasAttribute (valueProperty))
        {
            const auto value = child->getStringAttribute (valueProperty);

            // Such a number is taken as one that is not finite: the live value stays.
            if (hasOverlongExponent (value))
            {
                const auto* live = apvts.getParameter (id);
                parameter.setProperty (valueProperty, live->convertFrom0to1 (live->getValue()), nullptr);
            }
            else
            {
                parameter.setProperty (valueProperty, value, nullptr);
            }
        }

        tree.appendChild (parameter, nullptr);
    }

    return tree;
}

void KorvelAudioProcessor::keepFiniteParameterValues (juce::ValueTree& state)
{
    static const juce::Identifier idProperty ("id"), valueProperty ("value");

    // A ValueTree is a handle to shared data, so changes made through child reach state itself.
    for (auto child : state)
    {
        auto* parameter = apvts.getParameter (child.getProperty (idProperty).toString());

        if (parameter == nullptr || ! child.hasProperty (valueProperty))
            continue;

        // The replacement is the parameter's present value, converted from the 0 to 1 range into
        // its own units, so a bad entry leaves that parameter where it is. The null argument keeps
        // the change out of any undo history.
        if (! std::isfinite (static_cast<float> (child.getProperty (valueProperty))))
            child.setProperty (valueProperty, parameter->convertFrom0to1 (parameter->getValue()), nullptr);
    }
}

void KorvelAudioProcessor::writeLiveParameterValues (juce::ValueTree& state) const
{
    static const juce::Identifier idProperty ("id"), valueProperty ("value");

    // Children whose id matches no parameter keep what they hold. For a range of -20 to 20 without
    // skew, a normalised 0.75 is stored as 10.
    for (auto child : state)
        if (auto* parameter = apvts.getParameter (child.getProperty (idProperty).toString()))
            child.setProperty (valueProperty, parameter->convertFrom0to1 (parameter->getValue()), nullptr);
}
