// A bounded random-mutation run over the readers that take outside input: the processor's state
// chunk, the settings texts and files, and the news body. Each reader gets inputs grown from
// sound seeds by byte-level mutations and the tokens that broke the framework's readers, for a
// fixed time with a fixed seed. A crash, a hang (the ctest timeout), a sanitizer report or a
// broken invariant fails the run.
//
//   vexa_fuzz_tests [seconds per reader, default 3] [seed, default 17]

#include "BoundedXmlReader.h"
#include "KorvelAudioProcessor.h"
#include "../processor/KorvelAudioProcessorProbe.h"
#include "StandaloneSettingsFiles.h"
#include "WebsiteNews.h"

#include <juce_events/juce_events.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace
{
using Bytes = std::string;

// Shared by all readers and added to by fail alone; main turns it into the exit status after the
// last run.
int failures = 0;

// Records a broken invariant and lets the run go on, so one bad input does not hide what later
// readers would show.
void fail (const char* reader, const char* what, const Bytes& input)
{
    ++failures;

    // Failures past the fifth are still counted but not printed, as mutated seeds tend to fail in
    // the same way again and again.
    if (failures <= 5)
    {
        std::fprintf (stderr, "%s: %s for an input of %zu bytes:\n", reader, what, input.size());
        // fwrite takes an explicit length, so zero bytes inside the input do not end the output
        // early; the cap keeps an input of several hundred thousand bytes from flooding the log.
        std::fwrite (input.data(), 1, std::min<size_t> (input.size(), 400), stderr);
        std::fprintf (stderr, "\n");
    }
}

// One instance serves every reader in turn. The seed fixes the sequence of draws, but the clock
// decides where one reader's share ends and the next one's begins.
class Mutator
{
public:
    explicit Mutator (unsigned seed)
        : random (seed)
    {
    }

    // Takes its argument by value, so the seed in the pool stays as it was while the copy goes
    // through one to four steps.
    Bytes mutate (Bytes b)
    {
        const int steps = 1 + pick (4);

        for (int s = 0; s < steps; ++s)
        {
            switch (pick (7))
            {
                case 0: // flip a byte
                    // An empty string has no byte to replace, and earlier steps can leave one, so
                    // the step is skipped then.
                    if (! b.empty())
                        b[(size_t) pick ((int) b.size())] = (char) pick (256);
                    break;
                case 1: // insert a token
                    // The + 1 makes the end of the text a valid position too; with an empty text
                    // it leaves position 0.
                    b.insert ((size_t) pick ((int) b.size() + 1), token());
                    break;
                case 2: // cut a range
                    if (! b.empty())
                    {
                        const auto at = (size_t) pick ((int) b.size());
                        // The start lies inside the text, and erase stops at the end by itself, so
                        // a length of 1 to 16 needs no clamping.
                        b.erase (at, (size_t) pick (16) + 1);
                    }
                    break;
                case 3: // truncate
                    b.resize ((size_t) pick ((int) b.size() + 1));
                    break;
                case 4: // repeat a token many times (deep nesting, long runs)
                {
                    const auto t = token();
                    Bytes run;
                    // Gives a power of two from 16 (1 << 4) to 65536 (1 << 16), so short and very
                    // long runs are equally likely.
                    const int times = 1 << (4 + pick (13));

                    // The size limit bounds memory for the longer tokens: the 5-byte "&amp;" stops
                    // after 60000 rounds at 300000 bytes, while "<a>" can reach all 65536 rounds
                    // with 196608 bytes.
                    for (int i = 0; i < times && run.size() < 300000; ++i)
                        run += t;

                    b.insert ((size_t) pick ((int) b.size() + 1), run);
                    break;
                }
                case 5: // duplicate a range
                    if (! b.empty())
                    {
                        const auto at = (size_t) pick ((int) b.size());
                        // substr returns a copy cut off at the end of the text, so the insertion
                        // may land inside the range being duplicated.
                        b.insert ((size_t) pick ((int) b.size() + 1), b.substr (at, (size_t) pick (64) + 1));
                    }
                    break;
                default: // a random byte anywhere
                    b.insert (b.begin() + pick ((int) b.size() + 1), (char) pick (256));
                    break;
            }
        }

        return b;
    }

private:
    // Returns 0 to n - 1. For n of 1 or less it returns 0 without drawing, since the distribution
    // needs a range that is not reversed. The standard leaves the distribution's algorithm open,
    // so a seed may give other inputs with another standard library.
    int pick (int n) { return n <= 1 ? 0 : std::uniform_int_distribution<int> (0, n - 1) (random); }

    Bytes token()
    {
        // Built once, on the first call. The single zero byte has to be made with a count, because
        // a string built from the literal "\0" would be empty.
        static const std::vector<Bytes> tokens = {
            "<?x?> ><",
            "<?",
            "?>",
            "<",
            ">",
            "/>",
            "</",
            "<a>",
            "<!--",
            "-->",
            "<![CDATA[",
            "]]>",
            "<!DOCTYPE a [<!ENTITY a \"&a;\">]>",
            "&",
            "&amp;",
            "&#x110000;",
            "&#0;",
            "&#xD800;",
            "&a;",
            "\"",
            "'",
            "=",
            " ",
            "\r\n",
            "nan",
            "inf",
            "1e999",
            "-1e39",
            "[",
            "]",
            "{",
            "}",
            "{\"a\":",
            ",",
            ":",
            "\\",
            "\\u0000",
            "99999999999999999999",
            "\xff",
            "\xc3",
            "\xed\xa0\x80",
            "\xf4\x90\x80\x80",
            "\xef\xbb\xbf",
            Bytes (1, '\0'),
            " a=\"1\"",
            "<a/>",
            "'\"'",
            "\\'",
            "-",
            "-\"",
            "- ",
            "123456789012345678",
            "PARAM",
            "PARAMETERS",
            "VALUE",
            "PROPERTIES",
            "value=",
            "id=\"Amp-Gain\"",
        };

        return tokens[(size_t) pick ((int) tokens.size())];
    }

    std::mt19937 random;
};

// Wraps a text as a state block: four marker bytes, the length in four bytes, the text and a
// closing zero. The frame is rebuilt for each input, so mutations change the text and not the
// header.
Bytes chunkAround (const Bytes& text)
{
    Bytes chunk = "VC2!";
    const auto length = (juce::uint32) text.size();

    // Lowest byte first, without the closing zero: a text of 300 bytes (0x12C) gives 2C 01 00 00.
    for (int i = 0; i < 4; ++i)
        chunk += (char) ((length >> (8 * i)) & 0xff);

    return chunk + text + Bytes (1, '\0');
}

// Runs one reader over mutated seeds until its time is up; returns the number of inputs tried.
int run (const char* reader, std::vector<Bytes> seeds, Mutator& mutator, double seconds, const std::function<void (const Bytes&)>& body)
{
    // The inputs kept as new seeds fill a pool of fixed size (at most 64 MiB), then take the
    // places of the oldest kept ones; the starting seeds stay.
    constexpr size_t poolSize = 256, largestKept = 256 * 1024;

    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double> (seconds);
    // Must be read before the loop adds to the pool, as it marks where the replaceable entries
    // begin.
    const auto numStarting = seeds.size();
    size_t kept = 0;
    int count = 0;

    // The seeds go through unchanged first, whatever the time limit, so even a run of 0 seconds
    // covers them.
    for (const auto& seed : seeds)
        body (seed), ++count;

    while (std::chrono::steady_clock::now() < end)
    {
        auto input = mutator.mutate (seeds[(size_t) count % seeds.size()]);

        // Inputs that grew interesting become seeds, so mutations compound.
        if (count % 16 == 0 && input.size() < largestKept)
        {
            // Inputs are kept by their turn and size, whatever the reader made of them. With 3
            // starting seeds the pool grows to 259; the next one kept has kept = 256 and replaces
            // index 3 + 0.
            if (seeds.size() < numStarting + poolSize)
                seeds.push_back (input);
            else
                seeds[numStarting + kept % poolSize] = input;

            ++kept;
        }

        // The clock is read between inputs only, so a slow input runs to its end and may overrun
        // the limit.
        body (input);
        ++count;
    }

    std::printf ("%s: %d inputs\n", reader, count);
    return count;
}

// The check and the parser must agree in both directions: a tree for a sound text, and null for
// any other verdict.
void checkXmlReader (const char* reader, const Bytes& input)
{
    const auto verdict = BoundedXmlReader::check (input.data(), input.size());
    const auto parsed = BoundedXmlReader::parse (input.data(), input.size());

    // What the check passes, the framework's reader must read.
    if (verdict == BoundedXmlReader::Verdict::sound && parsed == nullptr)
        fail (reader, "a text passed the check but did not parse", input);

    if (verdict != BoundedXmlReader::Verdict::sound && parsed != nullptr)
        fail (reader, "a refused text was parsed", input);

    // The result is dropped; the call is there so that a crash or a sanitizer report in salvage
    // shows up, for sound and refused texts alike.
    BoundedXmlReader::salvage (input.data(), input.size());
}
} // namespace

int main (int argc, char** argv)
{
    // Text that is not a number gives 0, which leaves just the unmutated seeds.
    const double seconds = argc > 1 ? std::atof (argv[1]) : 3.0;
    const unsigned seed = argc > 2 ? (unsigned) std::strtoul (argv[2], nullptr, 10) : 17u;

    // Declared before the processor so that it is destroyed after it.
    juce::ScopedJuceInitialiser_GUI juceInitialiser;

    // Nothing may reach a real host; the news check of the processor goes nowhere.
    setenv ("VEXA_NEWS_URL", "https://news.example.invalid/tw.json", 1);

    // createTempFile only picks an unused name, so the directory has to be created separately. The
    // environment is set before the first processor or settings object exists.
    const auto home = juce::File::createTempFile ("vexa-fuzz");
    home.createDirectory();
    setenv ("XDG_CONFIG_HOME", home.getChildFile ("config").getFullPathName().toRawUTF8(), 1);
    setenv ("XDG_CONFIG_DIRS", home.getChildFile ("common").getFullPathName().toRawUTF8(), 1);

    Mutator mutator (seed);

    {
        // The same processor takes every chunk, so what one input leaves behind is the starting
        // point for the next.
        KorvelAudioProcessor processor;
        juce::MemoryBlock sound;
        processor.getStateInformation (sound);
        // Removes the 8 header bytes and the closing zero, which chunkAround puts back: a block of
        // 500 bytes leaves 491 of text.
        const Bytes soundText (static_cast<const char*> (sound.getData()) + 8, sound.getSize() - 9);

        run ("state chunk", { soundText, "<PARAMETERS uiWidth=\"900\"><PARAM id=\"Amp-Gain\" value=\"0.5\"/></PARAMETERS>", "<PARAMETERS uiWidth=\"-2147483648\"><PARAM id=\"Amp-Gain\" value=\"1e9999999999\"/></PARAMETERS>" }, mutator, seconds, [&] (const Bytes& text)
             {
                 const auto chunk = chunkAround (text);
                 processor.setStateInformation (chunk.data(), (int) chunk.size());

                 for (auto* parameter : processor.getParameters())
                     if (! std::isfinite (parameter->getValue()))
                         fail ("state chunk", "a parameter is not finite", text);

                 // Whatever was loaded, the state saved afterwards must be readable again, or a
                 // host could not restore the session.
                 juce::MemoryBlock saved;
                 processor.getStateInformation (saved);

                 if (KorvelAudioProcessorProbe::readStateText (saved.getData(), (int) saved.getSize()) == nullptr)
                     fail ("state chunk", "the saved state does not read back", text); });
    }

    const Bytes settingsSeed = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<PROPERTIES>\r\n  <VALUE name=\"audioSetup\">\r\n    <DEVICESETUP deviceType=\"JACK\" audioOutputDeviceName=\"system\"/>\r\n  </VALUE>\r\n"
                               "  <VALUE name=\"filterState\" val=\"12.AAAAAAAAAAAA\"/>\r\n  <VALUE name=\"windowX\" val=\"101\"/>\r\n</PROPERTIES>\r\n";
    const Bytes makerSeed = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<Torvane-Vexa last_store_version_checked=\"4\"/>\r\n";

    run ("settings texts", { settingsSeed, makerSeed }, mutator, seconds, [] (const Bytes& text)
         { checkXmlReader ("settings texts", text); });

    // Whole opens of the settings file from disk, fewer of them: each one touches the file system.
    {
        juce::PropertiesFile::Options options;
        options.applicationName = "Torvane - Vexa";
        options.filenameSuffix = ".settings";
        options.storageFormat = juce::PropertiesFile::storeAsXML;
        const auto file = StandaloneSettingsFiles::getUserFile (options);

        run ("settings file", { settingsSeed }, mutator, seconds / 3.0, [&] (const Bytes& text)
             {
                 // Deletes the whole folder around the settings file, so the path must be worked
                 // out after XDG_CONFIG_HOME points into the temporary directory. It also clears
                 // what the previous input left.
                 file.getParentDirectory().deleteRecursively();
                 file.getParentDirectory().createDirectory();
                 file.replaceWithData (text.data(), text.size());

                 // A new object for each input, so that the settings come from the file just
                 // written and not from memory.
                 StandaloneSettingsFiles files;
                 files.setStorageParameters (options);
                 // The seed has no windowY, so this normally changes the settings and gives the
                 // save something to write.
                 files.getUserSettings()->setValue ("windowY", 7);

                 if (! files.saveIfNeeded())
                     fail ("settings file", "the save failed", text);

                 // Reads the bytes back from disk, past the settings object, to check what was
                 // really stored.
                 juce::MemoryBlock written;
                 file.loadFileAsData (written);

                 if (BoundedXmlReader::parse (static_cast<const char*> (written.getData()), written.getSize()) == nullptr)
                     fail ("settings file", "the written file does not read back", text); });
    }

    // StoreVersion 5 is one above the 4 passed to readNewsBody below, so the unchanged seed
    // describes newer news.
    const Bytes newsSeed = R"({ "TarnwickDigital": { "Global": { "StoreVersion": 5, "Link": "https://products.example.invalid/new" } } })";

    // The framework's reader also takes single-quoted texts, and whatever follows a minus sign.
    const std::vector<Bytes> newsSeeds = {
        newsSeed,
        "[" + newsSeed + "]",
        "\xef\xbb\xbf",
        "\xef\xbb\xbf" + newsSeed,
        R"({ "TarnwickDigital": { "Global": { "Note": '"', "StoreVersion": 5, "Link": 'it\'s "new"' } } })",
        R"(['"', 12345678901234567890123456789, '\\', "'", 1])",
        R"({ "a": '\'"', "b": "\"'", "c": 123456789012345678, "d": -123456789012345678 })",
        R"([-"1, - 2, -'3', -1.5e-3, 1e-5, -)",
        R"({ "TarnwickDigital": { "Global": { "StoreVersion": '18446744073709551621' } } })",
        R"([1e9999999999, 2.5E-99999999999, 1e+0004])",
    };

    run ("news body", newsSeeds, mutator, seconds, [] (const Bytes& text)
         {
             const auto news = WebsiteNews::readNewsBody (juce::MemoryBlock (text.data(), text.size()), 4);

             // Null is a valid answer for a body without usable news; a returned item must have a
             // version above 4.
             if (news != nullptr && news->storeVersion <= 4)
                 fail ("news body", "news that is not newer", text); });

    // The processor and settings objects have gone out of scope by now, so none of them still uses
    // the directory.
    home.deleteRecursively();

    if (failures > 0)
        std::fprintf (stderr, "%d failures\n", failures);

    // Returns 1 and not the count, because an exit status keeps its low 8 bits and 256 failures
    // would read as success.
    return failures == 0 ? 0 : 1;
}
