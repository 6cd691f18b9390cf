// "drag midi": one file per press, handed over only after the pointer has
// moved more than 3 px, and only when the file was written.

#include "ui/bench/UiBench.h"

#include "core/DataFolder.h"
#include "core/TickwrenAudioProcessor.h"
#include "ui/editor/MidiDragButton.h"

namespace
{
// Fixture: each test gets a fresh processor and a 130 x 28 button whose drag starter only records
// the file lists it is handed, so no real drag ever starts.
class MidiDragButtonTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        processor = tw::test::makeProcessor();
        button = std::make_unique<MidiDragButton> (*processor);
        button->setBounds (0, 0, 130, 28);
        // The starter is the only way the test sees a hand-over: each call appends one list, so
        // handed.size() counts the drags started.
        button->setDragStarter ([this] (const juce::StringArray& files) { handed.push_back (files); });
    }
    std::unique_ptr<TickwrenAudioProcessor> processor;
    std::unique_ptr<MidiDragButton> button;
    // One entry per hand-over, in order; cleared before each row of the table test.
    std::vector<juce::StringArray> handed;
};
} // namespace

TEST_F (MidiDragButtonTest, TheDragStartsPastThreePixels)
{
    // One row per pointer move: the offset from the press point and whether that move alone should
    // start a drag.
    struct Case
    {
        juce::Point<float> offset;
        bool starts;
    };
    // The distance is rounded to whole pixels: 3.4 is 3, 3.6 is 4.
    const Case cases[] = { { { 3.0f, 0.0f }, false }, { { 0.0f, -3.0f }, false }, { { 2.0f, 2.0f }, false },
                           { { 3.4f, 0.0f }, false }, { { 4.0f, 0.0f }, true },   { { 0.0f, 4.0f }, true },
                           { { 3.0f, 2.0f }, true },  { { 3.6f, 0.0f }, true } };
    // Each row is a separate press, move and release, checked on its own.
    for (const auto& c : cases)
    {
        // Cleared so each row counts only its own hand-overs.
        handed.clear();
        // A new driver per row, so each row starts from a fresh press.
        tw::test::MouseDriver mouse (*button);
        // The press point lies well inside the button's 130 x 28 bounds, so every offset in the
        // table stays on it.
        const juce::Point<float> start (60.0f, 14.0f);
        mouse.press (start);
        mouse.drag (start + c.offset);
        // Worked cases: (3, 2) is about 3.61 px away, rounded to 4, so it starts; (2, 2) is about
        // 2.83 px, rounded to 3, so it does not.
        EXPECT_EQ (handed.size(), c.starts ? 1u : 0u) << c.offset.toString();
        EXPECT_EQ (button->isDragging(), c.starts) << c.offset.toString();
        if (c.starts)
        {
            // Exactly one path per hand-over.
            ASSERT_EQ (handed[0].size(), 1);
            const juce::File file (handed[0][0]);
            EXPECT_TRUE (file.existsAsFile());
            // The file is written into a folder named "Dragged MIDI".
            EXPECT_EQ (file.getParentDirectory().getFileName(), "Dragged MIDI");
            // A Standard MIDI File starts with its header chunk.
            juce::MemoryBlock data;
            ASSERT_TRUE (file.loadFileAsData (data));
            // Reads the first four bytes as text and compares them with the chunk name.
            EXPECT_EQ (juce::String::fromUTF8 ((const char*)data.getData(), 4), "MThd");
        }
        // Releasing ends the dragging state whether or not a drag started.
        mouse.release (start + c.offset);
        EXPECT_FALSE (button->isDragging());
    }
}

// Many moves past the threshold during one press still hand over one file; a second press hands
// over a second.
TEST_F (MidiDragButtonTest, OneFilePerPress)
{
    tw::test::MouseDriver mouse (*button);
    mouse.press ({ 10.0f, 10.0f });
    // Moves from x = 11 to 77 in 3 px steps, 23 moves in all, most of them well past 3 px from the
    // press.
    for (float x = 11.0f; x < 80.0f; x += 3.0f)
        mouse.drag ({ x, 10.0f });
    EXPECT_EQ (handed.size(), 1u);
    mouse.release ({ 80.0f, 10.0f });
    // A new press must start counting from zero distance again, so a 20 px move hands over the
    // second file.
    mouse.press ({ 10.0f, 10.0f });
    mouse.drag ({ 30.0f, 10.0f });
    EXPECT_EQ (handed.size(), 2u);
    mouse.release ({ 30.0f, 10.0f });
}

// A failed write leaves the button pressed-looking but hands nothing over.
TEST_F (MidiDragButtonTest, AFileThatCouldNotBeWrittenStartsNoDrag)
{
    // A plain file where the folder should be: writing fails.
    const auto folder = tw::core::getDataFolder().getChildFile ("Dragged MIDI");
    // Clears any folder earlier tests left, so the plain file can take its name.
    folder.deleteRecursively();
    ASSERT_TRUE (folder.replaceWithText ("in the way"));
    tw::test::MouseDriver mouse (*button);
    mouse.press ({ 10.0f, 10.0f });
    mouse.drag ({ 40.0f, 10.0f });
    EXPECT_TRUE (handed.empty());
    EXPECT_TRUE (button->isDragging()); // it still draws pressed until released
    mouse.release ({ 40.0f, 10.0f });
    // Removes the blocking file so later tests can write the folder again.
    folder.deleteFile();
}

// The tooltip text and the cursor are compared exactly.
TEST_F (MidiDragButtonTest, ItsTooltipAndCursor)
{
    EXPECT_EQ (button->getTooltip(), "Drag this into a track: the two-bar pattern as a MIDI clip (closed hat 42, open 46; "
                                     "swing and stutter repeats included).");
    EXPECT_EQ (button->getMouseCursor(), juce::MouseCursor (juce::MouseCursor::DraggingHandCursor));
}
