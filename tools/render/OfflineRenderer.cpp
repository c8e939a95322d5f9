/*
 * Runs one audio file through the processor without an audio device. The paths are checked, the
 * file is read and resampled if necessary, the processor is configured and prepared, and its
 * output is collected block by block and written to disk. A failed stage stops the ones after it.
 * Failures up to and including the processor's set-up are marked as refused, which the caller
 * turns into a different exit code from a failed write.
 */
#include "OfflineRenderer.h"

#include "AudioFileCheck.h"
#include "FloatWavWriter.h"
#include "KorvelAudioProcessor.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <sys/stat.h>

namespace
{
juce::Result fail (const juce::String& message)
{
    return juce::Result::fail (message);
}
} // namespace

// Symbolic links are followed, so a link to a regular file counts as one. A path that does not
// exist gives false, which is why callers test for existence first.
bool OfflineRenderer::isRegularFile (const juce::File& file)
{
    struct stat info
    {
    };

    return stat (file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISREG (info.st_mode);
}

// Equal paths settle it at once. Otherwise the device and inode numbers decide, which catches hard
// and symbolic links that lead to one file under two names. An output that does not exist yet
// fails the lookup and so counts as different.
bool OfflineRenderer::isSameFile (const juce::File& a, const juce::File& b)
{
    if (a == b)
        return true;

    struct stat sa
    {
    }, sb {};

    if (stat (a.getFullPathName().toRawUTF8(), &sa) != 0 || stat (b.getFullPathName().toRawUTF8(), &sb) != 0)
        return false;

    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// Takes the value in the parameter's own units and refuses unknown identifiers and values outside
// the range, naming the valid choices in the message.
juce::Result OfflineRenderer::setParameter (KorvelAudioProcessor& processor, const juce::String& id, float plainValue)
{
    auto* parameter = processor.apvts.getParameter (id);

    if (parameter == nullptr)
    {
        juce::StringArray known;

        // Parameters without an accessible identifier are skipped by the cast.
        for (auto* p : processor.getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
                known.add (ranged->getParameterID());

        return fail ("unknown parameter ID \"" + id + "\" (known: " + known.joinIntoString (", ") + ")");
    }

    const auto& range = parameter->getNormalisableRange();

    // Refused here, since the conversion below would otherwise quietly pull the value into the
    // range.
    if (plainValue < range.start || plainValue > range.end)
        return fail ("value " + juce::String (plainValue) + " for " + id + " is out of range [" + juce::String (range.start) + ", " + juce::String (range.end) + "]");

    // The processor expects 0 to 1: on a linear range from -20 to 20, a plain 10 becomes 0.75.
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
    return juce::Result::ok();
}

juce::AudioBuffer<float> OfflineRenderer::resample (const juce::AudioBuffer<float>& source, double fromRate, double toRate)
{
    const int channels = source.getNumChannels();
    // Rounds up so that the last part of a sample is kept: 1000 samples from 44100 to 48000 Hz
    // give 1088.4, hence 1089.
    const auto length = (int) std::ceil ((double) source.getNumSamples() * toRate / fromRate);
    juce::AudioBuffer<float> result (channels, length);
    result.clear();

    // The resampler reads ahead; pad the source with silence so that the whole file comes out.
    juce::AudioBuffer<float> padded (channels, source.getNumSamples() + 1024);
    padded.clear();

    for (int c = 0; c < channels; ++c)
        padded.copyFrom (c, 0, source, c, 0, source.getNumSamples());

    // Reads the padded buffer in place and does not loop, so that buffer must outlive both
    // sources. The resampler does not own its input either, as it lives on the stack.
    juce::MemoryAudioSource memory (padded, false, false);
    juce::ResamplingAudioSource resampler (&memory, false, channels);
    // The ratio counts source samples per output sample, so 96000 to 48000 Hz gives 2. It is set
    // before prepareToPlay, which sizes the resampler's buffers from it.
    resampler.setResamplingRatio (fromRate / toRate);

    const int chunk = 4096;
    resampler.prepareToPlay (chunk, toRate);

    for (int start = 0; start < length; start += chunk)
    {
        const int n = juce::jmin (chunk, length - start);
        // Points at the next stretch of the result, so the resampler writes there directly.
        juce::AudioSourceChannelInfo info (&result, start, n);
        resampler.getNextAudioBlock (info);
    }

    resampler.releaseResources();
    return result;
}

// The processor pointer stays null until the input has been read; the early return below
// guarantees that process() gets a real one.
OfflineRenderer::Outcome OfflineRenderer::render (const RenderOptions& options)
{
    Outcome outcome;
    juce::AudioBuffer<float> input;
    double rate = 0;

    outcome.result = checkPaths (options);

    if (outcome.result.wasOk())
        outcome.result = readInput (options, input, rate);

    // Built after the checks that need no processor, so that bad files fail fast.
    std::unique_ptr<KorvelAudioProcessor> processor;

    if (outcome.result.wasOk())
    {
        processor = std::make_unique<KorvelAudioProcessor>();
        outcome.result = setUpProcessor (*processor, options, input.getNumChannels(), rate);
    }

    // Covers the path checks, the reading and the set-up alike; nothing has been written by then.
    if (outcome.result.failed())
    {
        outcome.refused = true;
        return outcome;
    }

    const auto result = process (*processor, input, options.blockSize);
    outcome.result = writeFile (options.output, result, rate);

    if (outcome.result.failed())
        return outcome;

    // The latency is reported, not removed: the result has the input's length and still starts
    // with any delay the processor adds.
    outcome.latencySamples = processor->getLatencySamples();
    outcome.sampleRate = rate;
    outcome.samplesWritten = result.getNumSamples();
    return outcome;
}

// The input must exist before the two paths are compared, and both tests come before any file is
// opened for writing.
juce::Result OfflineRenderer::checkPaths (const RenderOptions& options)
{
    if (! options.input.existsAsFile())
        return fail ("input file not found: " + options.input.getFullPathName());

    if (isSameFile (options.input, options.output))
        return fail ("the output would overwrite the input: " + options.output.getFullPathName());

    // A FIFO, a device or a directory given as the output is never deleted and replaced.
    if (options.output.exists() && ! isRegularFile (options.output))
        return fail ("refusing to replace " + options.output.getFullPathName() + ", which is not a regular file");

    return juce::Result::ok();
}

// Each test guards the step after it, and the sample buffer is allocated once all have passed. The
// audio and the rate are assigned only on success.
juce::Result OfflineRenderer::readInput (const RenderOptions& options, juce::AudioBuffer<float>& audio, double& rate)
{
    // The container is checked before the framework's reader parses (and allocates for) it.
    if (auto checked = AudioFileCheck::checkContainer (options.input); checked.failed())
        return checked;

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (options.input));

    if (reader == nullptr || reader->sampleRate <= 0 || reader->numChannels < 1)
        return fail ("cannot read audio from " + options.input.getFullPathName());

    // The header's own counts are not trusted: the samples must fit in the file and be readable.
    if (auto checked = AudioFileCheck::checkReader (*reader, options.input); checked.failed())
        return checked;

    // Keeps the length well within an int for the casts below and leaves room for the padding that
    // resampling adds.
    if (reader->lengthInSamples >= (juce::int64) std::numeric_limits<int>::max() / 2)
        return fail ("input file is too long");

    // Without a requested rate the file's own becomes the processing rate, so it must be one the
    // processor accepts. With one, only the wider file limits below apply.
    if (! options.sampleRate.has_value() && ! RenderOptions::isProcessingRate (reader->sampleRate))
        return fail ("the file's rate of " + juce::String (reader->sampleRate) + " Hz is outside "
                     + RenderOptions::processingRateRange() + "; give --rate to resample it");

    if (reader->sampleRate < minimumFileRate || reader->sampleRate > maximumFileRate)
        return fail ("cannot resample from the file's rate of " + juce::String (reader->sampleRate) + " Hz (files from "
                     + juce::String (minimumFileRate) + " to " + juce::String (maximumFileRate) + " Hz are read)");

    const int fileChannels = juce::jmin (2, (int) reader->numChannels);
    juce::AudioBuffer<float> source (fileChannels, (int) reader->lengthInSamples);
    // A mono file fills one channel; the last argument asks for the right channel only when there
    // is one.
    reader->read (&source, 0, source.getNumSamples(), 0, true, fileChannels > 1);

    rate = options.sampleRate.value_or (reader->sampleRate);
    // When the rates agree the samples are moved over unchanged, so they do not pass through the
    // interpolation.
    audio = std::abs (rate - reader->sampleRate) < 1.0e-6 ? std::move (source) : resample (source, reader->sampleRate, rate);
    return juce::Result::ok();
}

// The bus layout, parameters and mono switch are set before prepareToPlay, so preparation starts
// from the final settings.
juce::Result OfflineRenderer::setUpProcessor (KorvelAudioProcessor& processor, const RenderOptions& options, int inputChannels, double rate)
{
    juce::AudioProcessor::BusesLayout layout;
    // One channel gives a mono input bus and two give stereo; the output is stereo in both cases.
    layout.inputBuses.add (juce::AudioChannelSet::canonicalChannelSet (inputChannels));
    layout.outputBuses.add (juce::AudioChannelSet::stereo());

    if (! processor.setBusesLayout (layout))
        return fail ("the processor refused a " + juce::String (inputChannels) + "-channel input");

    // Stops at the first bad parameter. Earlier ones are already set by then, but render() gives
    // up on the processor.
    for (const auto& [id, value] : options.parameters)
        if (auto result = setParameter (processor, id, value); result.failed())
            return result;

    // Without this option the processor keeps its own setting.
    if (options.mono.has_value())
        processor.monoOn = *options.mono;

    // Small block sizes are prepared as the minimum, while process() still delivers blocks of the
    // requested size.
    const int preparedBlock = juce::jmax (options.blockSize, minimumPreparedBlock);
    processor.setNonRealtime (true);
    processor.setRateAndBufferSizeDetails (rate, preparedBlock);
    processor.prepareToPlay (rate, preparedBlock);
    return juce::Result::ok();
}

juce::AudioBuffer<float> OfflineRenderer::process (KorvelAudioProcessor& processor, const juce::AudioBuffer<float>& input, int block)
{
    const int outputs = processor.getTotalNumOutputChannels();
    // The processor works in place, with input and output in one buffer, so it must hold the
    // larger count: mono in and stereo out needs two channels.
    const int hostChannels = juce::jmax (processor.getTotalNumInputChannels(), outputs);
    juce::AudioBuffer<float> result (outputs, input.getNumSamples());
    juce::AudioBuffer<float> host (hostChannels, block);
    juce::MidiBuffer midi;

    for (int start = 0; start < input.getNumSamples(); start += block)
    {
        // The last block may be shorter: 1000 samples in blocks of 512 run as 512 and 488.
        const int n = juce::jmin (block, input.getNumSamples() - start);
        // Shrinks for a short last block without allocating again. The old contents are not kept.
        host.setSize (hostChannels, n, false, false, true);
        // A channel without input would otherwise still carry the previous block's output into the
        // processor.
        host.clear();

        for (int c = 0; c < input.getNumChannels(); ++c)
            host.copyFrom (c, 0, input, c, start, n);

        processor.processBlock (host, midi);

        for (int c = 0; c < outputs; ++c)
            result.copyFrom (c, start, host, c, 0, n);
    }

    processor.releaseResources();
    return result;
}

// Success is reported only after the finished temporary file has been moved to the final name.
juce::Result OfflineRenderer::writeFile (const juce::File& output, const juce::AudioBuffer<float>& audio, double rate)
{
    // Write beside the target first, so a failed write leaves no half file under the final name.
    const auto temp = output.getSiblingFile (output.getFileName() + ".partial");

    if (temp.exists() && ! isRegularFile (temp))
        return fail ("refusing to replace " + temp.getFullPathName() + ", which is not a regular file");

    // A leftover from an earlier run must go first, because JUCE opens an existing file for
    // appending and the new data would follow the old.
    temp.deleteFile();

    {
        // The inner block closes the stream before the file is moved.
        juce::FileOutputStream stream (temp);

        if (stream.failedToOpen())
            return fail ("cannot write " + output.getFullPathName());

        auto written = FloatWavWriter::write (stream, audio, rate);

        // The writer ends with a flush that returns nothing, so an error there, such as a full
        // disk, shows up only in the stream's status.
        if (written.wasOk() && stream.getStatus().failed())
            written = stream.getStatus();

        if (written.failed())
        {
            temp.deleteFile();
            return fail ("writing " + output.getFullPathName() + " failed: " + written.getErrorMessage());
        }
    }

    // An existing output is replaced by the move. If that fails, the temporary file is removed as
    // well.
    if (! temp.moveFileTo (output))
    {
        temp.deleteFile();
        return fail ("cannot write " + output.getFullPathName());
    }

    return juce::Result::ok();
}
