#include "KorvelTunerWindow.h"

KorvelTunerWindow::KorvelTunerWindow (juce::AudioProcessorValueTreeState& state)
    : valueTreeState (state)
{
    drawLogo = false;
}

KorvelTunerWindow::~KorvelTunerWindow() = default;

void KorvelTunerWindow::layoutComponents()
{
}
