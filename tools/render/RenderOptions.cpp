/*
 * Turns the argument list into options in one pass from left to right, stopping at the first fault
 * with a message for the user. Options and file names may be mixed in any order. A repeated
 * single-value option keeps its last value, while parameters accumulate. Rates and block sizes are
 * range-checked here; parameter IDs and values need the processor and are checked by the renderer.
 */
#include "RenderOptions.h"

namespace
{
// The character filter comes first because strtod() also accepts words such as "inf" and "nan",
// and hexadecimal. The value may be overwritten even when the result is false.
bool parseNumber (const juce::String& text, double& value)
{
    const auto trimmed = text.trim();

    if (trimmed.isEmpty() || ! trimmed.containsOnly ("0123456789.-+eE"))
        return false;

    char* end = nullptr;
    value = std::strtod (trimmed.toRawUTF8(), &end);
    // The whole text must be used up: "1.5.2" stops at the second point and fails. "1e999"
    // overflows to infinity and fails too.
    return end != nullptr && *end == 0 && std::isfinite (value);
}
} // namespace

juce::String RenderOptions::usage()
{
    // The defaults and the option list are repeated here as text, so they have to be kept in step
    // with the struct and the parser.
    return "usage: vexa-render IN.wav OUT.wav [--param ID=VALUE]... [--rate R] [--block B] [--mono|--stereo]\n"
           "  --param ID=VALUE  set a parameter by its ID to a plain value, e.g. --param Amp-Gain=0.8 --param Cab-On=0\n"
           "  --rate R          processing rate in Hz (the file is resampled when it differs; default: the file's rate)\n"
           "  --block B         block size in samples (default 512)\n"
           "  --mono, --stereo  the processor's input mode (default mono)\n"
           "Writes a 32-bit float WAV at the processing rate and prints the reported latency last, as \"latency: N\".";
}

std::optional<RenderOptions> RenderOptions::parse (const juce::StringArray& args, juce::String& error)
{
    RenderOptions options;
    juce::StringArray positional;

    for (int i = 0; i < args.size(); ++i)
    {
        const auto& arg = args[i];

        auto nextValue = [&] (juce::String& value)
        {
            if (i + 1 >= args.size())
            {
                error = arg + " needs a value";
                return false;
            }

            // Advances the loop's own index, so the value is not read again as an argument. It is
            // taken as it stands, even when it begins with dashes.
            value = args[++i];
            return true;
        };

        if (arg == "--param")
        {
            juce::String assignment;

            if (! nextValue (assignment))
                return {};

            // Splits at the first equals sign. Spaces around it do no harm: the ID is trimmed here
            // and the number in parseNumber().
            const auto id = assignment.upToFirstOccurrenceOf ("=", false, false).trim();
            const auto valueText = assignment.fromFirstOccurrenceOf ("=", false, false);
            double value = 0;

            if (! assignment.containsChar ('=') || id.isEmpty() || ! parseNumber (valueText, value))
            {
                error = "--param wants ID=VALUE with a number, got \"" + assignment + "\"";
                return {};
            }

            options.parameters.emplace_back (id, (float) value);
        }
        else if (arg == "--rate")
        {
            juce::String text;
            double value = 0;

            if (! nextValue (text))
                return {};

            if (! parseNumber (text, value) || ! isProcessingRate (value))
            {
                error = "--rate wants a rate from " + processingRateRange() + ", got \"" + text + "\"";
                return {};
            }

            options.sampleRate = value;
        }
        else if (arg == "--block")
        {
            juce::String text;
            double value = 0;

            if (! nextValue (text))
                return {};

            // Any spelling of a whole number will do: "1e3" is 1000, while "512.5" differs from
            // its floor and is refused.
            if (! parseNumber (text, value) || value != std::floor (value) || value < 1.0 || value > 65536.0)
            {
                error = "--block wants a whole number of samples between 1 and 65536, got \"" + text + "\"";
                return {};
            }

            options.blockSize = (int) value;
        }
        else if (arg == "--mono" || arg == "--stereo")
        {
            options.mono = (arg == "--mono");
        }
        else if (arg.startsWith ("--"))
        {
            error = "unknown option " + arg;
            return {};
        }
        else
        {
            // Only a double dash marks an option, so a name with a single leading dash counts as a
            // file.
            positional.add (arg);
        }
    }

    if (positional.size() != 2)
    {
        error = "expected an input and an output file";
        return {};
    }

    const auto cwd = juce::File::getCurrentWorkingDirectory();
    // A relative name is resolved against the working directory; getChildFile() returns an
    // absolute path unchanged.
    options.input = cwd.getChildFile (positional[0]);
    options.output = cwd.getChildFile (positional[1]);
    return options;
}
