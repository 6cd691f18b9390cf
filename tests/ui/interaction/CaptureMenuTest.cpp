// The capture knob's menu: what it says with and without a captured loop,
// forgetting the loop, and a chooser that comes back empty.

#include "ui/interaction/DropFixture.h"
#include "ui/interaction/MenuWalk.h"

using namespace droptest;

namespace
{
using CaptureMenu = DropFixture;
} // namespace

TEST_F (CaptureMenu, WithoutALoopItOffersTheChooserAndGreysForget)
{
    const auto menu = view->makeCaptureMenu();
    EXPECT_EQ (menutest::textsOf (menu),
               juce::StringArray ({ "[no loop captured: drop one on the window]", "Capture a drum loop from a file...",
                                    "Forget the loop" }));
    EXPECT_TRUE (menutest::rowWithId (menu, 1).enabled);
    EXPECT_FALSE (menutest::rowWithId (menu, 2).enabled);
}

TEST_F (CaptureMenu, ACapturedLoopIsNamedSummarisedAndCanBeForgotten)
{
    // Two bars of eighth clicks at 120 BPM: 4 s, 16 clicks.
    set ("capture", 0.4f);
    view->captureGrooveFromFile (writeLoop ("tight groove.wav", 120.0, 2));
    EXPECT_EQ (statusText(), "groove captured: tight groove");
    ASSERT_TRUE (processor->getCapture().valid);

    const auto menu = view->makeCaptureMenu();
    const auto rows = menutest::rowsOf (menu);
    ASSERT_EQ (rows.size(), 4u);
    EXPECT_TRUE (rows[0].header);
    EXPECT_EQ (rows[0].text, "captured: tight groove");
    EXPECT_TRUE (rows[1].header);
    // The loop was written at 120 BPM over two bars.
    EXPECT_EQ (rows[1].text, "2 bars, 120.0 BPM, " + juce::String (processor->getCapture().hits) + " hits");
    EXPECT_TRUE (rows[3].enabled) << "Forget the loop";

    view->handleCaptureMenuResult (0); // dismissed
    EXPECT_TRUE (processor->getCapture().valid);
    view->handleCaptureMenuResult (2);
    EXPECT_FALSE (processor->getCapture().valid);
    EXPECT_EQ (statusText(), "loop unloaded");
    EXPECT_FLOAT_EQ (value ("capture"), 0.4f) << "the knob keeps its value";
    EXPECT_EQ (menutest::rowsOf (view->makeCaptureMenu())[0].text, "no loop captured: drop one on the window");
}

TEST_F (CaptureMenu, AChooserThatReturnsNothingChangesNothing)
{
    // Never launched, so its result is empty, as after a cancel.
    juce::FileChooser chooser ("Capture the groove of a drum loop", juce::File(), "*.wav");
    const auto before = statusText();
    view->onCaptureFileChosen (chooser);
    EXPECT_FALSE (processor->getCapture().valid);
    EXPECT_EQ (statusText(), before);
}
