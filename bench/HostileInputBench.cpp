#include "BoundedXmlReader.h"
#include "KorvelAudioProcessor.h"
#include "StandaloneSettingsFiles.h"
#include "VelariSettingsManager.h"
#include "WebsiteNews.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <cstdlib>
#include <memory>
#include <string>

// The readers of outside input fed the largest texts they still read and the hostile ones they
// refuse. Each must finish well under half a second; before the counts were bounded some of these
// took from seconds to over half an hour.
namespace
{
std::string manyAttributes (int count, bool unique)
{
    std::string text;

    for (int i = 0; i < count; ++i)
        text += " a" + (unique ? std::to_string (i) : std::string()) + "=\"1\"";

    return text;
}

std::string manyElements (int count)
{
    std::string text;

    for (int i = 0; i < count; ++i)
        text += "<PARAM id=\"x" + std::to_string (i) + "\"/>";

    return text;
}

std::string chunkAround (const std::string& text)
{
    std::string chunk = "VC2!";

    for (int i = 0; i < 4; ++i)
        chunk += (char) ((text.size() >> (8 * i)) & 0xff);

    return chunk + text + std::string (1, '\0');
}

// Arguments: 0 unique attributes at the count limit of one element, 1 elements at the limit, 2
// attributes at the limit spread over elements, 3 duplicated root attributes beyond the limit,
// 4 child tags beyond it, 5 unique attributes filling the size limit.
std::string stateText (int kind)
{
    const auto perElement = BoundedXmlReader::maxAttributesPerElement;
    std::string spread;

    for (int i = 0; i < BoundedXmlReader::maxAttributes / perElement - 1; ++i)
        spread += "<PARAM" + manyAttributes (perElement, true) + "/>";

    switch (kind)
    {
        case 0:
            return "<PARAMETERS uiWidth=\"900\"" + manyAttributes (perElement - 1, true) + "/>";
        case 1:
            return "<PARAMETERS uiWidth=\"900\">" + manyElements (BoundedXmlReader::maxElements - 10) + "</PARAMETERS>";
        case 2:
            return "<PARAMETERS uiWidth=\"900\">" + spread + "</PARAMETERS>";
        case 3:
            return "<PARAMETERS uiWidth=\"900\"" + manyAttributes (200000, false) + "/>";
        case 4:
            return "<PARAMETERS uiWidth=\"900\">" + manyElements (200000) + "</PARAMETERS>";
        default:
            return "<PARAMETERS uiWidth=\"900\"" + manyAttributes ((int) (BoundedXmlReader::maxFileBytes / 12), true) + "/>";
    }
}

struct ScopedConfigFolders
{
    ScopedConfigFolders()
    {
        root.createDirectory();
        setenv ("XDG_CONFIG_HOME", root.getChildFile ("config").getFullPathName().toRawUTF8(), 1);
        setenv ("XDG_CONFIG_DIRS", root.getChildFile ("common").getFullPathName().toRawUTF8(), 1);
    }

    ~ScopedConfigFolders()
    {
        unsetenv ("XDG_CONFIG_HOME");
        unsetenv ("XDG_CONFIG_DIRS");
        root.deleteRecursively();
    }

    juce::File root = juce::File::createTempFile ("vexa-bench-settings");
};

std::string settingsText (int keys)
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n";

    for (int i = 0; i < keys; ++i)
        text += "  <VALUE name=\"key" + std::to_string (i) + "\" val=\"" + std::to_string (i) + "\"/>\n";

    return text + "  <VALUE name=\"windowX\" val=\"12\"/>\n</PROPERTIES>\n";
}
} // namespace

// A restore and the save after it, as at every start and quit.
static void BM_HostileStateChunk (benchmark::State& state)
{
    ScopedConfigFolders folders;
    const auto chunk = chunkAround (stateText ((int) state.range (0)));
    auto processor = std::make_unique<KorvelAudioProcessor>();

    for (auto _ : state)
    {
        processor->setStateInformation (chunk.data(), (int) chunk.size());
        juce::MemoryBlock saved;
        processor->getStateInformation (saved);
        benchmark::DoNotOptimize (saved.getData());
    }

    processor.reset();
    VelariSettingsManager::deleteInstance();
}
BENCHMARK (BM_HostileStateChunk)->DenseRange (0, 5)->Unit (benchmark::kMillisecond);

// Opening the settings and saving them, as at a start and its quit. Arguments: the number of keys
// in the file, and whether it is the user's file (moved aside when damaged) or the shared one.
static void BM_HostileSettingsFile (benchmark::State& state)
{
    ScopedConfigFolders folders;
    const auto text = settingsText ((int) state.range (0));
    const bool shared = state.range (1) != 0;

    juce::PropertiesFile::Options options;
    options.applicationName = "Torvane - Vexa";
    options.filenameSuffix = ".settings";
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    const auto file = shared ? StandaloneSettingsFiles::getCommonFile (options) : StandaloneSettingsFiles::getUserFile (options);

    for (auto _ : state)
    {
        state.PauseTiming();
        file.getParentDirectory().deleteRecursively();
        file.getParentDirectory().createDirectory();
        file.replaceWithData (text.data(), text.size());
        state.ResumeTiming();

        StandaloneSettingsFiles files;
        files.setStorageParameters (options);
        files.getUserSettings()->setValue ("windowY", 7);
        files.closeFiles();
    }
}
BENCHMARK (BM_HostileSettingsFile)->Args ({ BoundedXmlReader::maxAttributes / 2 - 10, 0 })->Args ({ 100000, 0 })->Args ({ BoundedXmlReader::maxAttributes / 2 - 10, 1 })->Args ({ 100000, 1 })->Unit (benchmark::kMillisecond);

// The maker settings file read at its first use and written once, with that many attributes.
static void BM_HostileMakerSettings (benchmark::State& state)
{
    ScopedConfigFolders folders;
    const auto text = "<Torvane-Vexa" + manyAttributes ((int) state.range (0), true) + " last_store_version_checked=\"4\"/>";
    const auto file = folders.root.getChildFile ("config/Tarnwick Digital/Torvane - Vexa/Settings.xml");
    VelariSettingsManager::deleteInstance();

    for (auto _ : state)
    {
        state.PauseTiming();
        file.getParentDirectory().deleteRecursively();
        file.getParentDirectory().createDirectory();
        file.replaceWithData (text.data(), text.size());
        state.ResumeTiming();

        auto* settings = VelariSettingsManager::getInstance();
        settings->setIntValue (VelariSettingsManager::lastStoreVersionCheckedKey, 5);
        VelariSettingsManager::deleteInstance();
    }
}
BENCHMARK (BM_HostileMakerSettings)->Arg (BoundedXmlReader::maxAttributesPerElement - 10)->Arg (100000)->Unit (benchmark::kMillisecond);

// A news body at the size cap holding as many members as fit.
static void BM_HostileNewsBody (benchmark::State& state)
{
    std::string body = R"({ "TarnwickDigital": { "Global": { "StoreVersion": 5)";

    for (int i = 0; body.size() < (size_t) WebsiteNews::maxDocumentBytes - 20; ++i)
        body += ", \"k" + std::to_string (i) + "\": ['\"', 1]";

    body += " } } }";
    const juce::MemoryBlock block (body.data(), body.size());

    for (auto _ : state)
        benchmark::DoNotOptimize (WebsiteNews::readNewsBody (block, 4));
}
BENCHMARK (BM_HostileNewsBody)->Unit (benchmark::kMillisecond);
