#include "KorvelSettingsWindow.h"

KorvelSettingsWindow::KorvelSettingsWindow (juce::AudioProcessorValueTreeState& state)
    : valueTreeState (state)
{
    drawLogo = false;
}

KorvelSettingsWindow::~KorvelSettingsWindow() = default;

void KorvelSettingsWindow::layoutComponents()
{
}
