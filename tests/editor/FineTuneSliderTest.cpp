#include "../ui/UiTestSupport.h"
#include "TunerTestSupport.h"

namespace
{
// Adds shortcuts for the pitch control to the shared rig, which supplies the window, the parameter
// and the message pump.
struct ControlRig : TunerRig
{
    KorvelFineTuneSliderExtended& control() { return window->fineTuneSlider; }

    void setPitch (double hz)
    {
        // The synchronous notification lets the window and the parameter follow before the call
        // returns, so a test can start from a known pitch without pumping.
        control().setValue (hz, juce::sendNotificationSync);
    }

    juce::TextEditor* openEntry()
    {
        // Goes through the slider's own double-click handler, as the label takes no mouse clicks.
        // The result is null if no entry opened, so callers check it first.
        control().mouseDoubleClick (uitest::mouseEvent (control(), uitest::mods(), 2));
        return control().pitchValueLabel.getCurrentTextEditor();
    }

    // Ends the entry as Return does, and lets the asynchronous value change arrive.
    void commitEntry()
    {
        // Passing false keeps the typed text; true would throw it away.
        control().pitchValueLabel.hideEditor (false);
        pump();
    }
};
}

TEST (FineTuneSlider, EnteredTextIsReadAsAWholeNumberWithinTheRange)
{
    struct Case
    {
        const char* typed;
        int expected;
    };

    // A number outside the range moves to the nearer end: 5 and 44 become 400, 999 becomes 480.
    // Empty text counts as a number too low and also gives 400, not the previous pitch.
    const Case cases[] = { { "5", 400 }, { "44", 400 }, { "", 400 }, { "999", 480 }, { "452", 452 }, { "480", 480 }, { "400", 400 }, { "0", 400 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        ControlRig rig;
        // The start of 445 is none of the expected results, so an entry that was ignored cannot
        // pass.
        rig.setPitch (445.0);

        auto* editor = rig.openEntry();
        ASSERT_NE (editor, nullptr);
        editor->selectAll();
        editor->insertTextAtCaret (c.typed);
        EXPECT_EQ (editor->getText(), c.typed);
        rig.commitEntry();

        EXPECT_EQ (rig.control().getValue(), c.expected);
        EXPECT_EQ (rig.parameterValue(), (float) c.expected);
        EXPECT_FLOAT_EQ (rig.window->referencePitch, (float) c.expected);
        EXPECT_EQ (rig.control().pitchValueLabel.getText(), juce::String (c.expected) + " Hz");
    }
}

TEST (FineTuneSlider, EntryTakesThreeDigitsAndNothingElse)
{
    ControlRig rig;
    rig.setPitch (452.0);

    // The field opens with the number alone, the caret after its last digit, nothing selected.
    auto* editor = rig.openEntry();
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getText(), "452");
    EXPECT_EQ (editor->getCaretPosition(), 3);
    EXPECT_TRUE (editor->getHighlightedRegion().isEmpty());
    EXPECT_EQ (editor->getName(), "pitchValueEditor");
    EXPECT_EQ (rig.control().getValue(), 452.0); // a double-click does not reset

    // The field is full and nothing is selected, so a fourth digit is dropped instead of pushing
    // another one out.
    editor->insertTextAtCaret ("7");
    EXPECT_EQ (editor->getText(), "452");

    editor->selectAll();
    // Other characters are removed before the length is cut: 4x6 y-1z9 leaves 4619, and the first
    // three digits are 461. Cutting first would have left 46. The selected old text does not count
    // towards the limit.
    editor->insertTextAtCaret ("4x6 y-1z9");
    EXPECT_EQ (editor->getText(), "461");

    rig.commitEntry();
    EXPECT_EQ (rig.control().getValue(), 461.0);
}

TEST (FineTuneSlider, AtoiReading)
{
    // Calls the parser directly with text the entry field would not let through. Reading stops at
    // the first character that is not a digit, so 452 Hz gives 452, while 47x gives 47 and is
    // raised to 400. Leading spaces are not skipped, a sign is accepted, and a number too long for
    // an integer ends at 480 instead of wrapping round.
    const struct
    {
        const char* text;
        int expected;
    } cases[] = {
        { "452 Hz", 452 },
        { "  460", 400 },
        { "+455", 455 },
        { "-455", 400 },
        { "47x", 400 },
        { "4 52", 400 },
        { "abc", 400 },
        { "99999999999999999999", 480 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (KorvelFineTuneSliderExtended::parseEnteredPitch (c.text, 400.0, 480.0), c.expected) << c.text;
}

TEST (FineTuneSlider, KeysWithoutModifiers)
{
    struct Case
    {
        const char* name;
        int keyCode;
        int modifiers;
        double expected;
        bool handled;
    };

    // The plain keys go to the default, to either end or one step from 445. With a modifier held
    // the same keys are refused and the value stays, which leaves such combinations free for
    // whoever else handles them.
    const Case cases[] = {
        { "Delete resets", juce::KeyPress::deleteKey, 0, 440.0, true },
        { "Home", juce::KeyPress::homeKey, 0, 400.0, true },
        { "End", juce::KeyPress::endKey, 0, 480.0, true },
        { "Page Up", juce::KeyPress::pageUpKey, 0, 446.0, true },
        { "Page Down", juce::KeyPress::pageDownKey, 0, 444.0, true },
        { "Ctrl+Delete", juce::KeyPress::deleteKey, juce::ModifierKeys::ctrlModifier, 445.0, false },
        { "Alt+Home", juce::KeyPress::homeKey, juce::ModifierKeys::altModifier, 445.0, false },
        { "Shift+End", juce::KeyPress::endKey, juce::ModifierKeys::shiftModifier, 445.0, false },
        { "Command+Page Up", juce::KeyPress::pageUpKey, juce::ModifierKeys::commandModifier, 445.0, false },
        { "Ctrl+Page Down", juce::KeyPress::pageDownKey, juce::ModifierKeys::ctrlModifier, 445.0, false },
        { "letter", 'a', 0, 445.0, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ControlRig rig;
        rig.setPitch (445.0);

        EXPECT_EQ (rig.control().keyPressed (juce::KeyPress (c.keyCode, juce::ModifierKeys (c.modifiers), 0)), c.handled);
        EXPECT_EQ (rig.control().getValue(), c.expected);

        // Keys change the value at once, and the reference and the parameter with it.
        EXPECT_FLOAT_EQ (rig.window->referencePitch, (float) c.expected);
        EXPECT_FLOAT_EQ (rig.parameterValue(), (float) c.expected);
    }
}

TEST (FineTuneSlider, ArrowKeysAreNotReportedAsHandled)
{
    ControlRig rig;
    rig.setPitch (445.0);

    // Returning false lets the framework offer the key to the parent components.
    for (const int code : { juce::KeyPress::upKey, juce::KeyPress::downKey, juce::KeyPress::leftKey, juce::KeyPress::rightKey })
        EXPECT_FALSE (rig.control().keyPressed (juce::KeyPress (code)));
}

TEST (FineTuneSlider, StepButtonsMoveByOneAndStopAtTheEnds)
{
    struct Case
    {
        double start;
        bool up;
        double expected;
    };

    // At 480 and 400 a further step outwards leaves the value as it is; from 479 and 401 one step
    // lands exactly on the end.
    const Case cases[] = { { 440.0, true, 441.0 }, { 440.0, false, 439.0 }, { 479.0, true, 480.0 }, { 480.0, true, 480.0 }, { 400.0, false, 400.0 }, { 401.0, false, 400.0 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.start << (c.up ? " up" : " down"));
        ControlRig rig;
        rig.setPitch (c.start);

        (c.up ? rig.control().upButton : rig.control().downButton).triggerClick();
        // A triggered click is posted as a message, so nothing has changed until the loop runs.
        rig.pump();

        EXPECT_EQ (rig.control().getValue(), c.expected);
        EXPECT_FLOAT_EQ (rig.window->referencePitch, (float) c.expected);
        EXPECT_EQ (rig.control().pitchValueLabel.getText(), juce::String ((int) c.expected) + " Hz");
    }
}

TEST (FineTuneSlider, LabelLetsTheMouseThroughToTheSlider)
{
    ControlRig rig;
    auto& label = rig.control().pitchValueLabel;
    // Both start as true, so the check below fails if the call does not write them.
    bool interceptsSelf = true, interceptsChildren = true;
    label.getInterceptsMouseClicks (interceptsSelf, interceptsChildren);

    EXPECT_FALSE (interceptsSelf);
    EXPECT_FALSE (label.isEditableOnSingleClick());
    EXPECT_FALSE (label.isEditableOnDoubleClick());

    // A press on the text lands on the slider itself.
    const auto inLabel = label.getBounds().getCentre();
    // The label's bounds are already in the slider's coordinates, so its centre can be looked up
    // without conversion.
    EXPECT_EQ (rig.control().getComponentAt (inLabel), &rig.control());
}

TEST (FineTuneSlider, ChildrenSitInsideTheControl)
{
    ControlRig rig;
    auto& control = rig.control();
    const float h = control.floatBounds.getHeight(), w = control.floatBounds.getWidth();
    // The parts scale with the control's height. At a height of 100, b is 75, c is 36.67 and d is
    // 30, so the up button starts 66.67 before the right edge. Its height of 37.5 is half of b,
    // and the down button begins at the middle.
    const float b = 0.75f * h, c = 0.48889f * b, d = 0.4f * b;

    // A component's own position is a whole number; the fraction sits in its float bounds, so the
    // two are added to get the true position.
    EXPECT_NEAR ((float) control.upButton.getX() + control.upButton.localFloatBounds.getX(), control.floatBounds.getX() + w - d - c, 1.0e-3f);
    EXPECT_NEAR (control.upButton.localFloatBounds.getHeight(), 0.375f * h, 1.0e-3f);
    EXPECT_NEAR ((float) control.downButton.getY() + control.downButton.localFloatBounds.getY(), control.floatBounds.getY() + 0.5f * h, 1.0e-3f);
    EXPECT_NEAR (control.pitchValueLabel.getFont().getHeight(), 0.617f * h, 1.0e-3f);
    EXPECT_TRUE (control.getLocalBounds().contains (control.pitchValueLabel.getBounds()));
}

namespace
{
// The rows of a picture that hold ink: pixels of some opacity and brightness (the label and the
// field draw light digits on nothing).
juce::Range<int> inkRows (const juce::Image& image)
{
    int first = -1, last = -1;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto c = image.getPixelAt (x, y);

            if (c.getAlpha() > 96 && c.getBrightness() > 0.25f)
            {
                if (first < 0)
                    first = y;
                last = y;
                break;
            }
        }

    return first < 0 ? juce::Range<int>() : juce::Range<int> (first, last + 1);
}
}

TEST (FineTuneSlider, EntryShowsTheDigitsWholeInTheLabelsFont)
{
    // The tuner window at the smallest, the default and a large editor size.
    for (const float scale : { 0.42f, 0.82f, 1.6f })
    {
        SCOPED_TRACE (scale);
        ControlRig rig;
        rig.window->setFloatBounds (0.0f, 0.0f, scale * TunerRig::width, scale * TunerRig::height);
        rig.setPitch (432.0);
        auto& label = rig.control().pitchValueLabel;
        const auto shown = inkRows (uitest::snapshot (label));
        ASSERT_FALSE (shown.isEmpty());

        auto* editor = rig.openEntry();
        ASSERT_NE (editor, nullptr);
        EXPECT_EQ (editor->getFont().getTypefaceName(), label.getFont().getTypefaceName());
        EXPECT_FLOAT_EQ (editor->getFont().getHeight(), label.getFont().getHeight());

        // Without the caret, the entry's picture is its digits alone: in the same rows as the
        // label's, none cut off at the field's bottom.
        editor->setCaretVisible (false);
        const auto typing = inkRows (uitest::snapshot (label));
        EXPECT_NEAR (typing.getStart(), shown.getStart(), 1);
        EXPECT_NEAR (typing.getEnd(), shown.getEnd(), 1);
    }
}
