#pragma once

#include "KorvelAudioProcessor.h"
#include "KorvelTunerWindow.h"

/** The tuner part of the editor's 33 ms timer: while the tuner window is shown, analyse the
    window the audio thread handed over (at most one per tick) and write the display state.

    The detector's frequency is twice the played fundamental (its lags count two host samples),
    which the note taken modulo 12 semitones does not see. Message thread only.
*/
struct TunerTimerStep
{
    /** One tick. A hidden window skips everything, so a pending capture stays pending. */
    static void run (KorvelAudioProcessor& processor, KorvelTunerWindow& window);

    /** A found frequency: note, deviation and LED offset against the window's reference pitch.
        A frequency or reference that is not a finite positive number leaves the display as it is. */
    static void showFrequency (KorvelTunerWindow& window, float frequency);

    /** A tick without signal or an analysis without pitch: the fifteenth in a row clears the note. */
    static void countNoPitch (KorvelTunerWindow& window);

    static constexpr int noPitchLimit = 14;
    static constexpr int noteIndexOffset = 41; // A, note index 5, plus three octaves
    static constexpr float ledStepsPerSemitone = 20.0f;
};
