/*
 * Checks the about window's texts, its website link and its layout. The link tests set the address
 * through an environment variable and swap WebsiteLink::launcher for a recorder, so a launch ends
 * up in a list instead of a browser. The layout test works through a whole editor and compares the
 * window's elements before and after a resize.
 */
#include "EditorTestSupport.h"
#include "ScopedEnvironment.h"
#include "WebsiteLink.h"

#include <gtest/gtest.h>

namespace
{
/** Records what would have been opened in a browser. */
class ScopedLauncherStub
{
public:
    // The old launcher is saved before it is replaced, and the destructor puts it back. The new
    // one captures this, so the stub must stay in place while links may be opened, and nested
    // stubs must end in reverse order.
    ScopedLauncherStub()
        : saved (WebsiteLink::launcher)
    {
        WebsiteLink::launcher = [this] (const juce::URL& url)
        { opened.add (url.toString (true)); };
    }

    ~ScopedLauncherStub() { WebsiteLink::launcher = saved; }

    juce::StringArray opened;

private:
    std::function<void (const juce::URL&)> saved;
};
} // namespace

TEST (AboutWindow, ProcessorWordIsCutBeforeTheFirstBlankThenTheFirstParenthesis)
{
    // In the first case the cut at the blank leaves "Intel(R)" and the cut at the parenthesis
    // leaves "Intel". "(R)Brand" starts with the parenthesis, so nothing remains.
    const std::pair<const char*, const char*> cases[] = {
        { "Intel(R) Xeon(R) CPU @ 2.20GHz", "Intel" },
        { "AMD EPYC 7B13 64-Core Processor", "AMD" },
        { "Apple", "Apple" },
        { "(R)Brand", "" },
        { "", "" },
    };

    for (const auto& [model, word] : cases)
        EXPECT_EQ (KorvelAboutWindow::processorWord (model), juce::String (word)) << model;

    EXPECT_EQ (KorvelAboutWindow::versionText ("Intel(R) Core(TM) i7", "Linux"), "1.2.1 (Intel x64), Linux");
    // An empty model leaves an empty word, but the blank before x64 stays.
    EXPECT_EQ (KorvelAboutWindow::versionText ("", "Linux"), "1.2.1 ( x64), Linux");
}

TEST (AboutWindow, TextsAndBuildYear)
{
    KorvelAboutWindow about;

    EXPECT_EQ (about.titleLabel.getText(), "Torvane\nVexa");
    EXPECT_EQ (about.titleLabel.getJustificationType(), juce::Justification (juce::Justification::centred));
    EXPECT_TRUE (about.versionLabel.getText().startsWith ("1.2.1 ("));
    EXPECT_TRUE (about.versionLabel.getText().endsWith ("), " + juce::SystemStats::getOperatingSystemName()));
    EXPECT_EQ (about.trademarkLabel.getText(), KorvelAboutWindow::trademarkText);
    EXPECT_EQ (about.linkButton.getName(), "Open Tarnwick Digital dot com");

    const auto year = KorvelAboutWindow::buildYear();
    EXPECT_EQ (year.length(), 4);
    // Only a lower bound is checked, because the year changes with the build.
    EXPECT_GE (year.getIntValue(), 2024);
    EXPECT_TRUE (about.rightsLabel.getText().contains (year + " Tarnwick Digital"));
}

TEST (AboutWindow, LinkOpensTheSiteWithTheAboutQuery)
{
    ScopedEnvironment site ("VEXA_WEBSITE_URL", std::string ("http://127.0.0.1:9/site"));
    ScopedLauncherStub browser;
    KorvelAboutWindow about;

    // The button shows the host alone, without scheme, port or path.
    EXPECT_EQ (about.linkButton.text, "127.0.0.1");
    // The handler is called directly, so the recorder can be read at once without running the
    // message loop.
    about.linkButton.onClick();

    ASSERT_EQ (browser.opened.size(), 1);
    EXPECT_EQ (browser.opened[0], "http://127.0.0.1:9/site?utm_source=App&utm_medium=window&utm_campaign=about&utm_id=TorvaneVexa");
}

TEST (AboutWindow, AnAddressTheShellWouldInterpretIsNeverLaunched)
{
    // Two plain web addresses open. The refused ones either hold a character that a shell
    // interprets even inside double quotes (quote, dollar sign, backtick, backslash) or use a
    // scheme other than http and https.
    const std::pair<const char*, bool> cases[] = {
        { "http://127.0.0.1:9/site", true },
        { "https://www.example.invalid", true },
        { "http://127.0.0.1/\"; touch /tmp/x; \"", false },
        { "http://127.0.0.1/$(id)", false },
        { "http://127.0.0.1/`id`", false },
        { "http://127.0.0.1/a\\b", false },
        { "file:///etc/passwd", false },
        { "javascript:alert(1)", false },
    };

    for (const auto& [address, opens] : cases)
    {
        ScopedEnvironment site ("VEXA_WEBSITE_URL", std::string (address));
        // A new recorder for each address starts with an empty list, so the expected count is 0 or
        // 1.
        ScopedLauncherStub browser;
        EXPECT_EQ (WebsiteLink::open (WebsiteLink::aboutQuery), opens) << address;
        EXPECT_EQ (browser.opened.size(), opens ? 1 : 0) << address;
    }
}

TEST (AboutWindow, ElementsKeepTheirProportionsWhenTheEditorResizes)
{
    KorvelAudioProcessor processor;
    KorvelAudioProcessorEditor editor (processor);
    editor.burgerMenu.aboutEntry.onClick();
    ASSERT_TRUE (editor.aboutWindow.isVisible());

    // Gives an element's bounds as fractions of the window's size, which makes layouts of
    // different sizes comparable.
    auto relative = [&editor] (const juce::Component& c)
    {
        const auto& w = editor.aboutWindow;
        const auto r = c.getBounds().toFloat();
        return juce::Rectangle<float> (r.getX() / (float) w.getWidth(), r.getY() / (float) w.getHeight(), r.getWidth() / (float) w.getWidth(), r.getHeight() / (float) w.getHeight());
    };

    const auto title = relative (editor.aboutWindow.titleLabel);
    const auto link = relative (editor.aboutWindow.linkButton);
    editor.setSize (2000, 1);

    const auto titleAfter = relative (editor.aboutWindow.titleLabel);
    const auto linkAfter = relative (editor.aboutWindow.linkButton);
    // The tolerance leaves room for rounding to whole pixels: 0.005 of a 400 pixel side is 2
    // pixels.
    EXPECT_NEAR (titleAfter.getY(), title.getY(), 0.005f);
    EXPECT_NEAR (titleAfter.getHeight(), title.getHeight(), 0.005f);
    EXPECT_NEAR (linkAfter.getCentreY(), link.getCentreY(), 0.005f);
    EXPECT_NEAR (linkAfter.getWidth(), link.getWidth(), 0.005f);
}
