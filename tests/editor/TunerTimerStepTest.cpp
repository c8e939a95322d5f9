/*
 * Exercises the step that the tuner runs on a timer tick: take a finished sample window, detect a
 * frequency, and turn it into a note name, image, deviation and LED offset. Most tests go through
 * the processor's ready and no-signal flags, as the audio thread would set them; others pass a
 * frequency straight to showFrequency to pin down the arithmetic. A counter of ticks without a
 * pitch links the tests on silence, failed analyses and rejected input.
 */
#include "StateChunk.h"
#include "TunerTestSupport.h"
#include "TunerTimerStep.h"

#include <limits>

namespace
{
struct StepRig : TunerRig
{
    void tick() { TunerTimerStep::run (*processor, *window); }

    // The flag stays set after the tick; handOver clears it again.
    void silentTick()
    {
        processor->tunerNoSignal = true;
        tick();
    }

    // Shows a note by a fresh window of an A played at 110 Hz.
    void showA()
    {
        handOver (110.0);
        tick();
        // A failed ASSERT returns from this helper only, and the calling test carries on.
        ASSERT_EQ (window->noteName, "A");
    }

    // Inverse of the semitone calculation: with a reference of 440, -12 gives 220 Hz. It reads the
    // window's current reference, so that must be set first.
    float hzFor (float semitonesFromReference) const
    {
        return window->referencePitch * std::pow (2.0f, semitonesFromReference / 12.0f);
    }
};
}

// A tone at 110 Hz is detected as 220 Hz, exactly 12 semitones below 440, so the name is A with no
// deviation. Clearing the ready flag hands the buffer back for the next window.
TEST (TunerTimerStep, FirstWindowShowsTheNoteAndReleasesTheBuffer)
{
    StepRig rig;
    rig.handOver (110.0);
    rig.tick();

    EXPECT_FALSE (rig.window->noNote);
    EXPECT_EQ (rig.window->noteName, "A");
    EXPECT_TRUE (rig.window->currentNoteImage == rig.window->noteImages[5]);
    EXPECT_EQ (rig.window->ledOffset, 0);
    EXPECT_NEAR (rig.window->deviation, 0.0f, 0.02f);
    EXPECT_FALSE (rig.processor->tunerBufferReady.load());
}

TEST (TunerTimerStep, PlayedNotesByName)
{
    // The detector reports twice the played frequency; the name is that of the played note.
    const struct
    {
        double playedHz;
        const char* name;
    } cases[] = { { 82.41, "E" }, { 110.0, "A" }, { 146.83, "D" }, { 196.0, "G" }, { 246.94, "B" }, { 329.63, "E" }, { 138.59, "Csharp" } };

    for (const auto& c : cases)
    {
        StepRig rig;
        rig.handOver (c.playedHz);
        rig.tick();
        EXPECT_EQ (rig.window->noteName, c.name) << c.playedHz;
        EXPECT_EQ (rig.window->ledOffset, 0) << c.playedHz;
    }
}

// A shown note survives 14 ticks without a pitch and goes on the 15th, which also resets the
// counter.
TEST (TunerTimerStep, FifteenthSilentTickClearsTheNote)
{
    StepRig rig;
    rig.showA();

    for (int i = 1; i <= 14; ++i)
    {
        rig.silentTick();
        EXPECT_EQ (rig.window->noteName, "A") << "tick " << i;
        EXPECT_FALSE (rig.window->noNote);
    }

    rig.silentTick();
    EXPECT_TRUE (rig.window->noNote);
    EXPECT_EQ (rig.window->noteName, "-");
    EXPECT_EQ (rig.window->noPitchTicks, 0);

    // Once cleared, more silence counts nothing.
    rig.silentTick();
    EXPECT_EQ (rig.window->noPitchTicks, 0);
}

// There are 24 silent ticks in total, but the note found after the first 10 restarts the count, so
// 15 in a row are never reached.
TEST (TunerTimerStep, AFoundFrequencyRestartsTheCount)
{
    StepRig rig;
    rig.showA();

    for (int i = 0; i < 10; ++i)
        rig.silentTick();

    rig.showA();
    EXPECT_EQ (rig.window->noPitchTicks, 0);

    for (int i = 0; i < 14; ++i)
        rig.silentTick();

    EXPECT_EQ (rig.window->noteName, "A");
}

TEST (TunerTimerStep, FailedAnalysesCountLikeSilence)
{
    StepRig rig;
    rig.showA();

    for (int i = 1; i <= 15; ++i)
    {
        // handOver also clears the no-signal flag, so this takes the analysis path rather than the
        // silence path.
        rig.handOver (0.0); // a window of zeros: no pitch
        rig.tick();
        EXPECT_FALSE (rig.processor->tunerBufferReady.load());
        EXPECT_EQ (rig.window->noNote, i == 15) << "analysis " << i;
    }
}

// The no-signal flag takes precedence over a ready buffer: the window is neither analysed nor
// released until the signal returns.
TEST (TunerTimerStep, APendingWindowSurvivesSilence)
{
    StepRig rig;
    rig.handOver (110.0);
    rig.processor->tunerNoSignal = true;

    for (int i = 0; i < 5; ++i)
        rig.tick();

    EXPECT_TRUE (rig.processor->tunerBufferReady.load());
    EXPECT_TRUE (rig.window->noNote);

    rig.processor->tunerNoSignal = false;
    rig.tick();
    EXPECT_EQ (rig.window->noteName, "A");
    EXPECT_FALSE (rig.processor->tunerBufferReady.load());
}

// The buffer stays marked as ready, so a hidden tuner does not consume it.
TEST (TunerTimerStep, AHiddenWindowSkipsTheStep)
{
    StepRig rig;
    rig.window->setVisible (false);
    rig.handOver (110.0);
    rig.tick();

    EXPECT_TRUE (rig.processor->tunerBufferReady.load());
    EXPECT_TRUE (rig.window->noNote);
}

TEST (TunerTimerStep, NoteIndexAndLedOffset)
{
    struct Case
    {
        const char* name;
        float reference;
        float semitones; // of the detected frequency from the reference
        const char* note;
        float deviation;
        int ledOffset;
    };

    // The offset is rounded to the nearest semitone and the remainder is the deviation: 0.6 rounds
    // to 1 and leaves -0.4. The LED offsets agree with 20 steps per semitone, rounded: 0.26 gives
    // 5.2 and so 5, 0.49 gives 9.8 and so 10, -0.4 gives -8.
    const Case cases[] = {
        { "A at the reference", 440.0f, 0.0f, "A", 0.0f, 0 },
        { "A an octave up (the detector's doubling)", 440.0f, 12.0f, "A", 0.0f, 0 },
        { "+0.26 semitone", 440.0f, 0.26f, "A", 0.26f, 5 },
        { "-0.26 semitone", 440.0f, -0.26f, "A", -0.26f, -5 },
        { "+0.49 semitone", 440.0f, 0.49f, "A", 0.49f, 10 },
        { "+0.6 semitone rounds to the next note", 440.0f, 0.6f, "Asharp", -0.4f, -8 },
        { "E five below", 440.0f, -5.0f, "E", 0.0f, 0 },
        { "E 41 below, the lowest named", 440.0f, -41.0f, "E", 0.0f, 0 },
        { "reference 452", 452.0f, 3.0f, "C", 0.0f, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        StepRig rig;
        rig.window->setReferencePitch (c.reference);
        TunerTimerStep::showFrequency (*rig.window, rig.hzFor (c.semitones));

        EXPECT_FALSE (rig.window->noNote);
        EXPECT_EQ (rig.window->noteName, c.note);
        EXPECT_NEAR (rig.window->deviation, c.deviation, 1.0e-3f);
        EXPECT_EQ (rig.window->ledOffset, c.ledOffset);
    }
}

TEST (TunerTimerStep, FarBelowTheReferenceLeavesTheDisplayAlone)
{
    StepRig rig;
    rig.window->setReferencePitch (480.0);
    TunerTimerStep::showFrequency (*rig.window, rig.hzFor (0.3f)); // A, 6 steps sharp
    rig.window->noPitchTicks = 3;

    // 43 Hz is 41.8 semitones below 480 Hz: the note index is negative.
    TunerTimerStep::showFrequency (*rig.window, 43.0f);

    // The frequency is valid although it has no note, so the silence counter restarts and the
    // deviation is updated, while name, image and LED keep their old values. The nearest semitone
    // is -42, one below the lowest named, hence the + 42.
    EXPECT_FALSE (rig.window->noNote);
    EXPECT_EQ (rig.window->noPitchTicks, 0);
    EXPECT_EQ (rig.window->noteName, "A");
    EXPECT_TRUE (rig.window->currentNoteImage == rig.window->noteImages[5]);
    EXPECT_EQ (rig.window->ledOffset, 6);
    EXPECT_NEAR (rig.window->deviation, 12.0f * std::log2 (43.0f / 480.0f) + 42.0f, 1.0e-4f);
}

// Unusable input is ignored completely: even the silence counter stays at 4, neither restarted nor
// advanced.
TEST (TunerTimerStep, BadFrequencyOrReferenceKeepsTheDisplay)
{
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float inf = std::numeric_limits<float>::infinity();

    struct Case
    {
        const char* name;
        float frequency;
        float reference;
    };

    const Case cases[] = {
        { "infinite frequency", inf, 440.0f },
        { "not-a-number frequency", nan, 440.0f },
        { "zero frequency", 0.0f, 440.0f },
        { "negative frequency", -220.0f, 440.0f },
        { "not-a-number reference", 220.0f, nan },
        { "infinite reference", 220.0f, inf },
        { "zero reference", 220.0f, 0.0f },
        { "negative reference", 220.0f, -440.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        StepRig rig;
        TunerTimerStep::showFrequency (*rig.window, rig.hzFor (2.15f)); // B, 3 steps sharp
        rig.window->noPitchTicks = 4;
        // Written directly because setReferencePitch would replace these values with usable ones.
        // It comes after hzFor, which needs the good reference.
        rig.window->referencePitch = c.reference;

        TunerTimerStep::showFrequency (*rig.window, c.frequency);

        EXPECT_EQ (rig.window->noteName, "B");
        EXPECT_EQ (rig.window->ledOffset, 3);
        EXPECT_NEAR (rig.window->deviation, 0.15f, 1.0e-3f);
        EXPECT_EQ (rig.window->noPitchTicks, 4);
        EXPECT_FALSE (rig.window->noNote);
    }
}

// Finite values are clamped to 400..480, so -440 becomes 400; values that are not finite fall back
// to 440.
TEST (TunerTimerStep, ReferenceFromTheControlIsAlwaysUsable)
{
    const struct
    {
        double value;
        float expected;
    } cases[] = { { 452.0, 452.0f }, { 9999.0, 480.0f }, { 1.0, 400.0f }, { -440.0, 400.0f }, { std::numeric_limits<double>::quiet_NaN(), 440.0f }, { std::numeric_limits<double>::infinity(), 440.0f } };

    for (const auto& c : cases)
    {
        StepRig rig;
        rig.window->setReferencePitch (c.value);
        EXPECT_FLOAT_EQ (rig.window->referencePitch, c.expected) << c.value;
    }
}

// The stored values lie above and below the allowed range and arrive through the saved state
// rather than the control.
TEST (TunerTimerStep, DamagedRestoredReferenceIsClampedBeforeUse)
{
    for (const double stored : { 9999.0, 12.0 })
    {
        SCOPED_TRACE (stored);
        StepRig rig;
        const auto chunk = StateChunk::makeChunk ({ { "Tuner-Pitch", stored } });
        rig.processor->setStateInformation (chunk.data(), (int) chunk.size());
        // Gives the restored parameter time to reach the window before its reference is read.
        rig.pump();

        const float reference = rig.window->referencePitch;
        EXPECT_TRUE (reference >= 400.0f && reference <= 480.0f) << reference;

        rig.handOver (110.0);
        rig.tick();
        EXPECT_FALSE (rig.window->noNote);
        EXPECT_TRUE (rig.window->ledOffset >= -10 && rig.window->ledOffset <= 10);
    }
}
