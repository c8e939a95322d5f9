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

namespace
{
// Each handler takes the option's value (empty for a switch) and reports a refusal in error.
using OptionHandler = bool (*) (RenderOptions& options, const juce::String& value, juce::String& error);

bool takeParameter (RenderOptions& options, const juce::String& assignment, juce::String& error)
{
    const auto id = assignment.upToFirstOccurrenceOf ("=", false, false).trim();
    const auto valueText = assignment.fromFirstOccurrenceOf ("=", false, false);
    double value = 0;

    if (! assignment.containsChar ('=') || id.isEmpty() || ! parseNumber (valueText, value))
    {
        error = "--param wants ID=VALUE with a number, got \"" + assignment + "\"";
        return false;
    }

    options.parameters.emplace_back (id, (float) value);
    return true;
}

bool takeRate (RenderOptions& options, const juce::String& text, juce::String& error)
{
    double value = 0;

    if (! parseNumber (text, value) || ! RenderOptions::isProcessingRate (value))
    {
        error = "--rate wants a rate from " + RenderOptions::processingRateRange() + ", got \"" + text + "\"";
        return false;
    }

    options.sampleRate = value;
    return true;
}

bool takeBlock (RenderOptions& options, const juce::String& text, juce::String& error)
{
    double value = 0;

    if (! parseNumber (text, value) || value != std::floor (value) || value < 1.0 || value > 65536.0)
    {
        error = "--block wants a whole number of samples between 1 and 65536, got \"" + text + "\"";
        return false;
    }

    options.blockSize = (int) value;
    return true;
}

bool takeMono (RenderOptions& options, const juce::String&, juce::String&)
{
    options.mono = true;
    return true;
}

bool takeStereo (RenderOptions& options, const juce::String&, juce::String&)
{
    options.mono = false;
    return true;
}

struct Option
{
    const char* name;
    bool takesValue;
    OptionHandler handle;
};

const Option optionTable[] = {
    { "--param", true, takeParameter },
    { "--rate", true, takeRate },
    { "--block", true, takeBlock },
    { "--mono", false, takeMono },
    { "--stereo", false, takeStereo },
};

const Option* findOption (const juce::String& name)
{
    for (const auto& option : optionTable)
        if (name == option.name)
            return &option;

    return nullptr;
}
} // namespace

std::optional<RenderOptions> RenderOptions::parse (const juce::StringArray& args, juce::String& error)
{
    RenderOptions options;
    juce::StringArray positional;

    for (int i = 0; i < args.size(); ++i)
    {
        const auto& arg = args[i];
        const auto* option = findOption (arg);

        if (option == nullptr)
        {
            if (arg.startsWith ("--"))
            {
                error = "unknown option " + arg;
                return {};
            }

            positional.add (arg);
            continue;
        }

        juce::String value;

        if (option->takesValue)
        {
            if (i + 1 >= args.size())
            {
                error = arg + " needs a value";
                return {};
            }

            value = args[++i];
        }

        if (! option->handle (options, value, error))
            return {};
    }

    if (positional.size() != 2)
    {
        error = "expected an input and an output file";
        return {};
    }

    const auto cwd = juce::File::getCurrentWorkingDirectory();
    options.input = cwd.getChildFile (positional[0]);
    options.output = cwd.getChildFile (positional[1]);
    return options;
}
