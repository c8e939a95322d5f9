#include "KorvelStandaloneSettingsWindow.h"

KorvelStandaloneSettingsWindow::KorvelStandaloneSettingsWindow (juce::AudioProcessorValueTreeState& state)
    : valueTreeState (state)
{
    drawLogo = false;
}

KorvelStandaloneSettingsWindow::~KorvelStandaloneSettingsWindow() = default;

void KorvelStandaloneSettingsWindow::layoutComponents()
{
}
