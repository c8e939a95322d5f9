#include "EditorTestSupport.h"
#include "ScopedEnvironment.h"
#include "TestHttpServer.h"
#include "VelariSettingsManager.h"
#include "VexaPaths.h"
#include "WebsiteLink.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using editortest::runLoop;

namespace
{
// acknowledge() spells the attribute name out, so this constant has to keep the same text for
// older settings files to be readable.
constexpr const char* key = VelariSettingsManager::lastStoreVersionCheckedKey;

std::string newsDocument (int storeVersion)
{
    return R"({ "TarnwickDigital": { "Global": { "StoreVersion": )" + std::to_string (storeVersion) + R"(, "Link": "http://127.0.0.1/news" } } })";
}

/** A fresh settings folder and news address for one test, and a browser that only records. */
class NewsCheck : public testing::Test
{
protected:
    void SetUp() override
    {
        // Drops an instance left by an earlier test. The fixture's members are built before this
        // runs, so the next instance already finds the settings folder of this test.
        VelariSettingsManager::deleteInstance();
        savedLauncher = WebsiteLink::launcher;
        // The lambda holds this fixture, so TearDown has to put the old launcher back before the
        // fixture is gone. The recorded text includes the query parameters.
        WebsiteLink::launcher = [this] (const juce::URL& url)
        { opened.add (url.toString (true)); };
    }

    void TearDown() override
    {
        WebsiteLink::launcher = savedLauncher;
        // The manager goes before its folder, so it no longer exists when the files are deleted.
        VelariSettingsManager::deleteInstance();
        folder.deleteRecursively();
    }

    /** Writes Settings.xml: an acknowledged version, none (nothing on file), or raw text. */
    void writeSettings (const juce::String& text) const
    {
        auto file = VexaPaths::getUserSettingsFolder().getChildFile ("Settings.xml");
        // The temporary folder is so far just an unused path, and it has to exist before a file
        // can be written in it.
        file.getParentDirectory().createDirectory();
        file.replaceWithText (text);
    }

    void acknowledge (int version) const
    {
        writeSettings ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Torvane-Vexa last_store_version_checked=\"" + juce::String (version) + "\"/>\n");
    }

    juce::String storedText() const
    {
        auto xml = juce::parseXML (VexaPaths::getUserSettingsFolder().getChildFile ("Settings.xml"));
        return xml != nullptr ? xml->getStringAttribute (key, "<none>") : "<no file>";
    }

    // The menu button and the products entry must agree, so the value of one can then stand for
    // both.
    static bool dotsShown (const KorvelAudioProcessorEditor& editor)
    {
        EXPECT_EQ (editor.menuButton.showNotificationDot, editor.burgerMenu.seeOurProductsEntry.showNotificationDot);
        return editor.menuButton.showNotificationDot;
    }

    // The declaration order matters: configHome takes its value from folder.
    juce::File folder { juce::File::createTempFile ("vexa-news-check") };
    ScopedEnvironment configHome { "XDG_CONFIG_HOME", folder.getFullPathName().toStdString() };
    ScopedEnvironment site { "VEXA_WEBSITE_URL", std::string ("http://127.0.0.1:9/site") };
    juce::StringArray opened;
    std::function<void (const juce::URL&)> savedLauncher;
};
} // namespace

TEST_F (NewsCheck, NewerVersionLightsBothDotsAndTheProductsClickAcknowledgesIt)
{
    acknowledge (4);
    TestHttpServer server (TestHttpServer::answering (200, newsDocument (5)));
    ScopedEnvironment news ("VEXA_NEWS_URL", server.urlFor ("/tw.json").toString (false).toStdString());

    KorvelAudioProcessor processor;
    KorvelAudioProcessorEditor editor (processor);

    // Long enough for the check to start after half a second and for the local answer to be
    // handled.
    runLoop (1000);
    EXPECT_TRUE (dotsShown (editor));
    EXPECT_EQ (editor.newStoreVersion, 5.0);
    EXPECT_EQ (storedText(), "4") << "seeing the dots acknowledges nothing";

    editor.burgerMenu.setVisible (true);
    // Calls the handler directly, so its effects are there at once and no message loop is needed.
    editor.burgerMenu.seeOurProductsEntry.onClick();

    EXPECT_FALSE (editor.burgerMenu.isVisible());
    EXPECT_FALSE (dotsShown (editor));
    EXPECT_EQ (storedText(), "5");
    ASSERT_EQ (opened.size(), 1);
    EXPECT_EQ (opened[0], "http://127.0.0.1:9/site?utm_source=App&utm_medium=menu&utm_campaign=seeOurProducts&utm_id=TorvaneVexa");
}

TEST_F (NewsCheck, FirstStartStoresTheAnnouncedVersionSilently)
{
    TestHttpServer server (TestHttpServer::answering (200, newsDocument (5)));
    ScopedEnvironment news ("VEXA_NEWS_URL", server.urlFor ("/tw.json").toString (false).toStdString());

    KorvelAudioProcessor processor;
    KorvelAudioProcessorEditor editor (processor);
    runLoop (1000);

    EXPECT_FALSE (dotsShown (editor));
    EXPECT_EQ (storedText(), "5");
    // The announced 5 went straight to the file; the editor keeps its starting value of 1 because
    // there is nothing to show.
    EXPECT_EQ (editor.newStoreVersion, 1.0);
    EXPECT_FALSE (processor.hasWebsiteNewsPending()) << "the result was taken";
}

TEST_F (NewsCheck, AnAnswerLaterThanTheWaitLimitAfterTheCheckGivesNoDotsAndTheWindowKeepsRunning)
{
    // The editor's wait, set shorter here than the program's own 2 s, ends 1.5 s after it opened.
    const ScopedEnvironment waitLimit ("VEXA_NEWS_WAIT_LIMIT_MS", std::string ("1000"));
    acknowledge (4);
    TestHttpServer server ([] (const TestHttpServer::Connection& c)
                           {
                               // The body comes in 25 pieces over 2.5 s, each fast enough for
                               // the request's low-speed guard: complete only after the check
                               // has given up.
                               const auto body = newsDocument (5) + std::string (2100, ' ');
                               const auto whole = TestHttpServer::response (200, body);
                               const auto headerLength = whole.size() - body.size();
                               c.send (whole.substr (0, headerLength));

                               for (size_t piece = 0; piece < 25 && ! c.server.isStopping(); ++piece)
                               {
                                   std::this_thread::sleep_for (std::chrono::milliseconds (100));
                                   c.send (whole.substr (headerLength + piece * (body.size() / 25), piece == 24 ? std::string::npos : body.size() / 25));
                               } });
    ScopedEnvironment news ("VEXA_NEWS_URL", server.urlFor ("/tw.json").toString (false).toStdString());

    KorvelAudioProcessor processor;
    KorvelAudioProcessorEditor editor (processor);

    // Events keep flowing while the check waits for its answer: a blocking wait from 0.5 s to
    // 1.5 s would hold this 0.6 s event back until the wait ended.
    const auto editorOpened = juce::Time::getMillisecondCounterHiRes();
    double firedAfter = -1.0;
    bool pendingWhenFired = false;
    juce::Timer::callAfterDelay (600, [&]
                                 {
                                     firedAfter = juce::Time::getMillisecondCounterHiRes() - editorOpened;
                                     pendingWhenFired = processor.hasWebsiteNewsPending(); });

    runLoop (3200);
    EXPECT_LT (firedAfter, 1450.0);
    EXPECT_TRUE (pendingWhenFired);
    EXPECT_FALSE (dotsShown (editor));
    EXPECT_EQ (storedText(), "4");
    EXPECT_TRUE (processor.hasWebsiteNewsPending()) << "a late result is left where it is";
}

TEST_F (NewsCheck, AnEditorDestroyedBeforeTheCheckFiresLeavesEverythingAlone)
{
    TestHttpServer server (TestHttpServer::answering (200, newsDocument (5)));
    ScopedEnvironment news ("VEXA_NEWS_URL", server.urlFor ("/tw.json").toString (false).toStdString());

    KorvelAudioProcessor processor;
    {
        KorvelAudioProcessorEditor editor (processor);
        // Well short of the half second after which the check would fire.
        runLoop (100);
    }

    runLoop (1200);
    // The result belongs to the processor, so it survives the editor and stays there untaken. The
    // settings file exists by now but holds no version.
    EXPECT_TRUE (processor.hasWebsiteNewsPending());
    EXPECT_EQ (storedText(), "<none>");
}

TEST_F (NewsCheck, TheProductsClickNeverLowersTheAcknowledgedVersion)
{
    // No news in this run (nothing newer than 7 is announced): the editor keeps version 1.
    acknowledge (7);
    TestHttpServer server (TestHttpServer::answering (200, newsDocument (6)));
    ScopedEnvironment news ("VEXA_NEWS_URL", server.urlFor ("/tw.json").toString (false).toStdString());

    KorvelAudioProcessor processor;
    KorvelAudioProcessorEditor editor (processor);
    runLoop (1000);
    ASSERT_FALSE (dotsShown (editor));

    // Stores the higher of the version on file and the editor's own: 7 against 1 leaves 7. The
    // site opens even without news.
    editor.handleNewsEntryClick();
    EXPECT_EQ (storedText(), "7");
    EXPECT_EQ (opened.size(), 1);
}

TEST_F (NewsCheck, WithNothingOnFileTheProductsClickStoresOne)
{
    ScopedEnvironment news ("VEXA_NEWS_URL", std::string ("http://127.0.0.1:9/tw.json"));

    KorvelAudioProcessor processor;
    KorvelAudioProcessorEditor editor (processor);
    // Clicked before the check has begun, so the version stored is the editor's starting value of
    // 1.
    editor.handleNewsEntryClick();

    EXPECT_EQ (storedText(), "1");
}

TEST_F (NewsCheck, ADamagedSettingsFileStillOpensTheSiteAndClearsTheDotsAndIsKeptAside)
{
    // The damaged file is moved aside and recreated with what could still be read (version 4),
    // which the click must not lower.
    const juce::String damaged ("<Torvane-Vexa last_store_version_checked=\"4\"><open></Torvane-Vexa>");
    writeSettings (damaged);
    ScopedEnvironment news ("VEXA_NEWS_URL", std::string ("http://127.0.0.1:9/tw.json"));

    KorvelAudioProcessor processor;
    KorvelAudioProcessorEditor editor (processor);
    // No news arrives in this test, so the dots are lit by hand to show that the click clears
    // them.
    editor.menuButton.showNotificationDot = true;
    editor.burgerMenu.seeOurProductsEntry.showNotificationDot = true;

    editor.handleNewsEntryClick();

    EXPECT_FALSE (dotsShown (editor));
    EXPECT_EQ (opened.size(), 1);
    // Reading this back at all means the new file is valid XML again. The recovered 4 wins over
    // the editor's 1.
    EXPECT_EQ (storedText(), "4");

    // The end of the name varies, so the copy is found by pattern. There must be exactly one, with
    // its content unchanged.
    const auto kept = VexaPaths::getUserSettingsFolder().findChildFiles (juce::File::findFiles, false, "Settings.xml.damaged-*");
    ASSERT_EQ (kept.size(), 1);
    EXPECT_EQ (kept.getFirst().loadFileAsString(), damaged);
}
