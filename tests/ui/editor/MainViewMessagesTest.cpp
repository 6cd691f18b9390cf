// The about text, stacked messages, the clear-samples question, and closing the
// view while answers and closes are still on their way.

#include "ui/bench/UiBench.h"
#include "ui/bench/MainViewFixture.h"
#include "TestFolders.h"

#include "core/TickwrenAudioProcessor.h"
#include "ui/editor/TickwrenMainView.h"

namespace
{
/** A folder of short WAV files (a click each) for a pool of the user's own. */
juce::StringArray writeHats (const juce::File& folder, int count)
{
    // Each file is hat<i>.wav in the folder: 4800 mono samples at 48 kHz, so 0.1 s, written as
    // 16-bit; the returned paths keep the files' order.
    folder.createDirectory();
    juce::StringArray paths;
    juce::WavAudioFormat wav;
    for (int i = 0; i < count; ++i)
    {
        auto file = folder.getChildFile ("hat" + juce::String (i) + ".wav");
        // The writer takes the output stream and is destroyed at the end of each pass, which
        // finishes the file before addSampleFiles reads it.
        std::unique_ptr<juce::AudioFormatWriter> writer (
            wav.createWriterFor (new juce::FileOutputStream (file), 48000.0, 1, 16, {}, 0));
        juce::AudioBuffer<float> buffer (1, 4800);
        for (int n = 0; n < buffer.getNumSamples(); ++n)
            buffer.setSample (0, n, 0.8f * std::exp (-(float)n / 300.0f) * ((n % 7) < 3 ? 1.0f : -1.0f));
        writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples());
        paths.add (file.getFullPathName());
    }
    return paths;
}

class MainViewMessagesTest : public viewtest::MainViewFixture
{
protected:
    // Loads count files of the user's own and checks that the pool is no longer the built-in kit
    // and holds exactly count samples.
    void loadOwnSamples (int count)
    {
        // A folder per count, in one no other test process shares: ctest runs
        // this fixture's tests side by side.
        const auto folder = hats / ("hats-" + juce::String (count));
        processor->addSampleFiles (writeHats (folder, count), false, 0, true);
        ASSERT_FALSE (processor->getPool()->builtIn);
        ASSERT_EQ (processor->getPool()->size(), count);
    }

    tw::test::TemporaryFolder hats;
};
} // namespace

TEST_F (MainViewMessagesTest, TheAboutTextWordForWord)
{
    // Both strings are matched character for character, so any edit to the about text means
    // editing this test too.
    EXPECT_EQ (TickwrenMainView::aboutTitle(), "Skitterly 1.0.2");
    const juce::String expected = "Funk 16th hi-hats from your own samples.\n"
                                  "Vorn Audio\n"
                                  "\n"
                                  "Drop samples or a folder anywhere on the window to add them (shift replaces).\n"
                                  "R rolls a new pattern, M mutates it once, P opens patterns, S the samples, E the EQ, "
                                  "C the clipper, F the fx chain.\n"
                                  "Incoming notes: C1 rolls, C#1 mutates, D1 to G#1 pick a style (options menu).\n"
                                  "Drag 'drag midi' into a track for the pattern as a clip.";
    EXPECT_EQ (TickwrenMainView::aboutText(), expected);

    view->showAboutBox();
    ASSERT_EQ (view->openMessages.size(), 1u);
    auto& dialog = *view->openMessages[0];
    EXPECT_EQ (dialog.titleLabel.getText(), "Skitterly 1.0.2");
    EXPECT_EQ (dialog.messageEditor.getText(), expected);
    // The dialog covers the whole 1360 by 776 view, not just its panel.
    EXPECT_EQ (dialog.getBounds(), juce::Rectangle<int> (0, 0, 1360, 776));
}

TEST_F (MainViewMessagesTest, EveryLineOfTheAboutTextShowsWholeAboveOk)
{
    view->showAboutBox();
    ASSERT_EQ (view->openMessages.size(), 1u);
    auto& dialog = *view->openMessages[0];
    auto& text = dialog.messageEditor;
    const auto area = text.getBounds(); // in the dialog, which covers the view
    const auto panel = dialog.getPanelBounds();
    // The panel lies inside the dialog, the text area and OK lie inside the panel, and the text
    // ends at or above OK's top.
    EXPECT_TRUE (dialog.getLocalBounds().contains (panel));
    EXPECT_TRUE (panel.contains (area));
    EXPECT_TRUE (panel.contains (dialog.okButton.getBounds()));
    EXPECT_LE (area.getBottom(), dialog.okButton.getY());

    // Where the lines can stand: the editor's area inside its border and indents.
    const auto border = text.getBorder();
    const int room = area.getWidth() - border.getLeftAndRight() - text.getLeftIndent();
    const auto lines = juce::StringArray::fromLines (TickwrenMainView::aboutText());
    // Seven lines, counting the empty third one.
    ASSERT_EQ (lines.size(), 7);

    // start is each line's first character in the whole text. It moves on by the line's length
    // plus one for the newline, so after a 10-character line at 0 the next begins at 11.
    int start = 0, previousBottom = -1;
    for (const auto& line : lines)
    {
        SCOPED_TRACE (line);
        const juce::Range<int> characters (start, start + line.length());
        start += line.length() + 1;
        // The offset has already moved past the empty line, so later lines keep the right
        // character ranges; an empty line has no glyphs to check.
        if (line.isEmpty())
            continue;

        // The line's glyph run, laid out on its own in the message's font, fits the area's width...
        juce::GlyphArrangement run;
        // Laid out at the origin; with true, getBoundingBox counts whitespace as well, so the
        // width is the most the line can need.
        run.addLineOfText (text.getFont(), line, 0.0f, 0.0f);
        EXPECT_LE (run.getBoundingBox (0, -1, true).getWidth(), (float) room);

        // ...and where the editor lays it out, it stands on one row of its own, whole, inside the
        // area and above "OK".
        const auto placed = text.getTextBounds (characters).getBounds().translated (area.getX(), area.getY());
        // A wrapped line would span two rows, so a height of one rounded font height shows the
        // line did not wrap.
        EXPECT_EQ (placed.getHeight(), juce::roundToInt (text.getFont().getHeight())) << "one row";
        EXPECT_GE (placed.getX(), area.getX() + border.getLeft());
        EXPECT_LE (placed.getRight(), area.getRight() - border.getRight());
        EXPECT_GE (placed.getY(), area.getY() + border.getTop());
        EXPECT_LE (placed.getBottom(), area.getBottom() - border.getBottom());
        EXPECT_LE (placed.getBottom(), dialog.okButton.getY());
        // Starting previousBottom at -1 lets the first line pass; after that a line may touch the
        // one above but not overlap it.
        EXPECT_GT (placed.getY(), previousBottom - 1) << "below the line before";
        previousBottom = placed.getBottom();
    }
}

TEST_F (MainViewMessagesTest, TwoMessagesStackAndOkClosesOnlyItsOwn)
{
    view->showAboutBox();
    view->showAboutBox();
    ASSERT_EQ (view->openMessages.size(), 2u);
    auto* bottom = view->openMessages[0].get();
    auto* top = view->openMessages[1].get();
    // A higher child index comes later in the view's child list, so the second message lies in
    // front of the first.
    EXPECT_GT (view->getIndexOfChildComponent (top), view->getIndexOfChildComponent (bottom));

    tw::test::MouseDriver (top->okButton).click (top->okButton.getLocalBounds().getCentre().toFloat());
    // Lets queued messages run before the count is checked.
    tw::test::pump (50);
    ASSERT_EQ (view->openMessages.size(), 1u);
    EXPECT_EQ (view->openMessages[0].get(), bottom);
    EXPECT_EQ (view->getIndexOfChildComponent (bottom) >= 0, true);
}

TEST_F (MainViewMessagesTest, NoQuestionForTheBuiltInKit)
{
    // With only the built-in kit loaded there is nothing to clear, so no dialog is made.
    view->confirmClearSamples();
    EXPECT_EQ (view->confirmDialog, nullptr);
}

TEST_F (MainViewMessagesTest, TheClearQuestionCountsTheSamples)
{
    // One sample and three check the singular and the plural noun.
    for (int count : { 1, 3 })
    {
        loadOwnSamples (count);
        view->confirmClearSamples();
        ASSERT_NE (view->confirmDialog, nullptr);
        auto& dialog = *view->confirmDialog;
        EXPECT_EQ (dialog.titleLabel.getText(), "Clear the samples?");
        const juce::String noun = count == 1 ? " sample" : " samples";
        EXPECT_EQ (dialog.messageLabel.getText(), "The " + juce::String (count) + noun
                                                      + " you loaded go, and the built-in hats play instead. Undo (Ctrl+Z) "
                                                        "brings them back.");
        EXPECT_EQ (dialog.confirmButton.getButtonText(), "Clear");
        EXPECT_EQ (dialog.cancelButton.getButtonText(), "Cancel");
        EXPECT_FALSE (dialog.thirdButton.isVisible());

        auto* first = view->confirmDialog.get();
        view->confirmClearSamples(); // a second question never opens over the first
        EXPECT_EQ (view->confirmDialog.get(), first);

        // Cancel leaves the pool as loaded and, once the queue runs, drops the dialog, so the next
        // pass can open a fresh one.
        tw::test::MouseDriver (dialog.cancelButton).click (dialog.cancelButton.getLocalBounds().getCentre().toFloat());
        tw::test::pump (50);
        EXPECT_EQ (view->confirmDialog, nullptr);
        EXPECT_EQ (processor->getPool()->size(), count);
    }
}

TEST_F (MainViewMessagesTest, ClearEmptiesThePoolAfterTheAnswer)
{
    loadOwnSamples (2);
    view->confirmClearSamples();
    ASSERT_NE (view->confirmDialog, nullptr);
    auto& confirm = view->confirmDialog->confirmButton;
    tw::test::MouseDriver (confirm).click (confirm.getLocalBounds().getCentre().toFloat());
    EXPECT_FALSE (processor->getPool()->builtIn); // the answer comes in a later message
    tw::test::pump (50);
    // Once the queued answer has run, the pool is the built-in kit again and the dialog is gone.
    EXPECT_TRUE (processor->getPool()->builtIn);
    EXPECT_EQ (view->confirmDialog, nullptr);
    // One poll run by hand brings the button's enabled state up to date with the built-in pool.
    view->timerCallback();
    EXPECT_FALSE (view->clearButton.isEnabled());
}

TEST_F (MainViewMessagesTest, ClosingTheViewWithEverythingPendingRunsNoCallback)
{
    loadOwnSamples (2);
    view->showAboutBox();
    view->confirmClearSamples();
    ASSERT_NE (view->confirmDialog, nullptr);
    // Copied out so it can still be called after the dialog and the view are deleted.
    auto answer = view->confirmDialog->onResult;
    auto& message = *view->openMessages[0];
    // Leaves a close pending in the message queue for the pump after the reset.
    view->onPageClosed (&TickwrenMainView::closePatternsPage);
    // A SafePointer reads null once its component is deleted, so the check below shows the message
    // went with the view.
    juce::Component::SafePointer<CustomMessageDialog> messageWatch (&message);

    view.reset();
    EXPECT_EQ (messageWatch, nullptr);
    tw::test::pump (50); // the posted close finds no view
    answer (true);       // a late answer finds no view
    // Neither the late close nor the late answer reached the pool: it still holds the two loaded
    // samples.
    EXPECT_FALSE (processor->getPool()->builtIn);
    EXPECT_EQ (processor->getPool()->size(), 2);
}
