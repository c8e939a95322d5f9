#include <juce_gui_basics/juce_gui_basics.h>

// Minimal application shell: one empty window.
class VexaApplication : public juce::JUCEApplication
{
public:
    const juce::String getApplicationName() override { return "Torvane - Vexa"; }
    const juce::String getApplicationVersion() override { return "1.2.1"; }
    bool moreThanOneInstanceAllowed() override { return false; }

    void initialise (const juce::String&) override
    {
        window = std::make_unique<juce::DocumentWindow> (getApplicationName(), juce::Colours::black, juce::DocumentWindow::allButtons);
        window->setUsingNativeTitleBar (true);
        window->setSize (1000, 713);
        window->centreWithSize (1000, 713);
        window->setVisible (true);
    }

    void shutdown() override { window = nullptr; }
    void systemRequestedQuit() override { quit(); }

private:
    std::unique_ptr<juce::DocumentWindow> window;
};

START_JUCE_APPLICATION (VexaApplication)
