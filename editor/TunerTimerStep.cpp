/*
 * Turns captured audio into the tuner's display state, one step per timer tick. tunerBufferReady
 * is the handshake: run reads the buffer only while it is set and clears it once the analysis is
 * done. Each analysis ends in showFrequency or countNoPitch, which share noNote and noPitchTicks
 * in the window.
 */
#include "TunerTimerStep.h"

#include <cmath>

void TunerTimerStep::run (KorvelAudioProcessor& processor, KorvelTunerWindow& window)
{
    if (! window.isVisible())
        return;

    if (processor.tunerNoSignal.load())
    {
        countNoPitch (window);
        return;
    }

    if (! processor.tunerBufferReady.load())
        return;

    const float frequency = processor.pitchDetector.detectFrequency (processor.tunerBuffer.getReadPointer (0));

    if (frequency > PitchDetector::lowestFrequency)
        showFrequency (window, frequency);
    else
        countNoPitch (window);

    // Only now may the audio thread write the next window.
    processor.tunerBufferReady = false;
}

void TunerTimerStep::showFrequency (KorvelTunerWindow& window, float frequency)
{
    const float reference = window.referencePitch;

    if (! (std::isfinite (frequency) && frequency > 0.0f && std::isfinite (reference) && reference > 0.0f))
        return;

    window.noNote = false;
    window.noPitchTicks = 0;

    // With a reference of 440, 450 Hz lies 0.389 semitones up: nearest is 0, the index is 41 % 12
    // = 5, "A", and the LED offset is round (7.78) = 8.
    const float semitones = 12.0f * std::log2 (frequency / reference);
    const float nearest = std::round (semitones);
    window.deviation = semitones - nearest;

    // The remainder keeps the dividend's sign: more than 41.5 semitones below the reference has no name.
    const int index = ((int) nearest + noteIndexOffset) % 12;

    if (index < 0)
        return;

    if (window.noteName != window.noteNames[(size_t) index])
    {
        window.noteName = window.noteNames[(size_t) index];
        window.currentNoteImage = window.noteImages[(size_t) index];
    }

    window.ledOffset = (int) std::round (window.deviation * ledStepsPerSemitone);
    window.repaint();
}

void TunerTimerStep::countNoPitch (KorvelTunerWindow& window)
{
    if (window.noNote)
        return;

    // The comparison uses the count before the increment, so calls that find 0 to 13 only count
    // and the one that finds 14 clears.
    if (window.noPitchTicks++ >= noPitchLimit)
    {
        window.noPitchTicks = 0;
        window.noNote = true;
        window.noteName = "-";
        window.repaint();
    }
}
