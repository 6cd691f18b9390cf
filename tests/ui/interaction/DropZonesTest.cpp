// Files dropped on the main view: which third takes them (x * 3 / 1360 in
// whole numbers), what lands in the pool or the capture, every text shown,
// the slicing question with each answer, and bad files refused cleanly.

#include "ui/interaction/DropFixture.h"

#include "core/DataFolder.h"
#include "ui/look/Palette.h"

using namespace droptest;

namespace
{
using DropZones = DropFixture;

// Builds the grid message expected after slicing, singular only for exactly one: slicesText (1,
// "a") gives "1 slice from a", and slicesText (12, "a") gives "12 slices from a".
juce::String slicesText (int count, const juce::String& loopName)
{
    return juce::String (count) + (count == 1 ? " slice" : " slices") + " from " + loopName;
}
} // namespace

// A text file alone is refused, but the same file beside a folder makes the whole set acceptable.
// Missing, empty and relative paths are refused, and a .wav name is accepted whatever its bytes
// hold.
TEST_F (DropZones, InterestedInAudioFilesAndFoldersOnly)
{
    const auto text = writeText ("notes.txt");
    const auto hat = writeHat ("hat.wav");
    struct Case
    {
        juce::StringArray paths;
        bool interested;
    };
    const Case cases[] = {
        { { text.getFullPathName() }, false },
        { { text.getFullPathName(), folder.root.getFullPathName() }, true },
        { { hat.getFullPathName() }, true },
        { { folder.child ("missing.wav").getFullPathName() }, false },
        { { "", "relative/hat.wav" }, false },
        { { writeText ("fake.wav").getFullPathName() }, true }, // judged by its name until it is read
    };
    for (const auto& c : cases)
        EXPECT_EQ (view->isInterestedInFileDrag (c.paths), c.interested) << c.paths.joinIntoString (" | ");
}

// Each case in the loop runs on a rebuilt fixture, so the pool, the capture and the grid message
// start from scratch. Left means added but neither sliced nor captured, middle means added with
// the "from groove loop" message, and right means captured with the pool untouched.
TEST_F (DropZones, TheThirdIsXTimesThreeOverTheWidthInWholeNumbers)
{
    const auto loop = writeLoop ("groove loop.wav");
    struct Case
    {
        int x;
        int zone;
    };
    // 453 x 3 / 1360 = 0 (999 / 1360), 454 x 3 / 1360 = 1, 906 x 3 / 1360 = 1, 907 x 3 / 1360 = 2.
    const Case cases[] = { { 0, 0 }, { 453, 0 }, { 454, 1 }, { 906, 1 }, { 907, 2 }, { 1359, 2 } };
    for (const auto& c : cases)
    {
        TearDown();
        SetUp();
        // The pool stamp is compared rather than the pool size, so any change to the pool counts
        // as an add, even one that leaves the count the same.
        const int stamp = processor->getPoolStamp();
        drop ({ loop }, c.x);
        const bool added = processor->getPoolStamp() != stamp;
        const bool captured = processor->getCapture().valid;
        const bool sliced = gridMessage().endsWith (" from groove loop");
        EXPECT_EQ (c.zone == 0, added && !sliced && !captured) << "x " << c.x;
        EXPECT_EQ (c.zone == 1, sliced && added) << "x " << c.x << ": " << gridMessage();
        EXPECT_EQ (c.zone == 2, captured && !added) << "x " << c.x;
    }
}

TEST_F (DropZones, DraggingShowsTheZoneUnderThePointer)
{
    // 1000 x 3 / 1360 = 3000 / 1360 = 2 in whole numbers, so the right third is highlighted; after
    // the move, 454 gives 1362 / 1360 = 1.
    view->fileDragEnter ({ "x" }, 1000, 100);
    EXPECT_TRUE (view->dragOver);
    EXPECT_EQ (view->dropZone, 2);
    view->fileDragMove ({ "x" }, 454, 100);
    EXPECT_EQ (view->dropZone, 1);

    // The highlighted panel is tinted amber over the darkened screen; the others are not.
    const auto image = tw::test::snapshot (*view);
    // x 480 lies in the middle third and x 30 in the left. The middle must match the left with
    // amber at alpha 41 laid over it, within 6. It must also differ from the plain left by more
    // than 3, so a tint too faint to see fails.
    const auto middle = tw::test::pixelAt (image, 480, 60);
    const auto left = tw::test::pixelAt (image, 30, 60);
    EXPECT_TRUE (
        tw::test::colourNear (middle, left.overlaidWith (tw::ui::palette::amber.withAlpha ((juce::uint8)41)), 6));
    EXPECT_FALSE (tw::test::coloursNear (middle, left, 3));

    view->fileDragExit ({ "x" });
    EXPECT_FALSE (view->dragOver);
    // A drop with an empty path list must still clear the highlight left by this enter.
    view->fileDragEnter ({ "x" }, 10, 100);
    view->filesDropped ({}, 10, 100);
    EXPECT_FALSE (view->dragOver);
}

TEST_F (DropZones, TheLeftThirdAddsSamplesAndShiftReplacesTheirSection)
{
    addOwnSamples (2); // two closed hats
    drop ({ writeHat ("open one.wav", 0.3, 0.8) }, 100);
    EXPECT_EQ (poolSize(), 3);
    // The status shows the pool's own count line; no drop message replaces it.
    EXPECT_EQ (statusText(), "3 samples loaded") << "a clean add leaves no message";

    // Shift: the closed section is replaced by the new closed hat, the open hat stays.
    drop ({ writeHat ("closed new.wav") }, 100, true);
    // Both closed hats are gone and the new closed hat follows the open hat that was kept, so the
    // pool now holds two entries.
    EXPECT_EQ (poolNames(), juce::StringArray ({ "open one", "closed new" }));

    // A folder is added with what it holds.
    writeHat ("kit/closed a.wav");
    writeHat ("kit/sub/closed b.wav");
    // The folder's subfolder is searched too, so both hats are added and the pool grows from 2 to
    // 4.
    drop ({ folder.child ("kit") }, 200);
    EXPECT_EQ (poolSize(), 4);
}

TEST_F (DropZones, MessagesOfTheThreeZones)
{
    const auto text = writeText ("notes.txt");
    const auto fakeWav = writeText ("fake.wav");
    const auto emptyFolder = folder.child ("empty");
    emptyFolder.createDirectory();
    const auto hat = writeHat ("closed good.wav");
    struct Case
    {
        std::vector<juce::File> files;
        int x;
        juce::String status;
    };
    // A fake .wav is refused on the left whether alone or mixed with text. Nothing audio in the
    // middle or right gets that zone's hint. A lone unreadable file on the right is named, and a
    // good hat beside a fake one loads the hat and names the fake.
    const Case cases[] = {
        { { fakeWav }, 100, "none of those could be read as audio" },
        { { text, fakeWav }, 100, "none of those could be read as audio" },
        { { emptyFolder, text }, 600, "drop an audio loop there to slice it" },
        { { emptyFolder, text }, 1200, "drop an audio loop there to capture its groove" },
        { { fakeWav }, 1200, "can't read fake.wav as audio" },
        { { hat, fakeWav }, 100, "not used: fake.wav" },
    };
    for (const auto& c : cases)
    {
        juce::StringArray paths;
        for (const auto& f : c.files)
            paths.add (f.getFullPathName());
        // The snapshot is taken per case, so the check compares against the pool as the previous
        // cases left it.
        const auto poolBefore = poolNames();
        drop (paths, c.x);
        EXPECT_EQ (statusText(), c.status) << paths.joinIntoString (" | ");
        // Each message starts the countdown at its full length, so the later loop of timer calls
        // is sure to run it out.
        EXPECT_EQ (view->statusMessageTicks, TickwrenMainView::messageTicks);
        // Only the mixed case really adds something (the hat), so the unchanged-pool check is
        // skipped there.
        if (c.status != "not used: fake.wav")
        {
            EXPECT_EQ (poolNames(), poolBefore) << "nothing half-added";
        }
    }

    // The message goes after 60 ticks of 100 ms and the pool's own line comes back.
    for (int i = 0; i < TickwrenMainView::messageTicks; ++i)
        view->timerCallback();
    // With no message left, the status falls back to the count of whatever the cases left in the
    // pool.
    EXPECT_EQ (statusText(), juce::String (poolSize()) + " samples loaded");
}

TEST_F (DropZones, BrokenAudioGivesTheServicesWordsAndNothingHalfDone)
{
    // A WAV cut off after 200 bytes, and one whose header promises 2 GB it does not hold.
    const auto full = writeLoop ("whole.wav");
    // The cut file keeps only the first 200 bytes of a valid loop, so its header is intact but its
    // samples stop short.
    juce::MemoryBlock bytes;
    full.loadFileAsData (bytes);
    const auto cut = folder.child ("cut.wav");
    cut.replaceWithData (bytes.getData(), 200);
    auto crafted = bytes;
    const juce::uint32 huge = 0x7fffff00u;
    // The search starts at 12, past the RIFF header ("RIFF", its size, "WAVE"). It stops at the
    // first "data" tag and overwrites the 4-byte chunk size right after it. The i + 8 bound keeps
    // that size field inside the block.
    for (size_t i = 12; i + 8 < crafted.getSize(); ++i)
        if (std::memcmp (static_cast<const char*> (crafted.getData()) + i, "data", 4) == 0)
        {
            crafted.copyFrom (&huge, (int)i + 4, 4);
            break;
        }
    const auto craftedFile = folder.child ("crafted.wav");
    craftedFile.replaceWithData (crafted.getData(), crafted.getSize());

    struct Case
    {
        juce::File file;
        juce::String capture, slice;
    };
    // The capture text for the cut file is checked only by its prefix, since the rest comes from
    // the reader. The slicing messages must match exactly.
    const Case cases[] = {
        { cut, "cut: ", "cut: no hits found in it" },
        { craftedFile, "crafted.wav is longer than a minute: use a loop of 1 to 8 bars",
          "crafted.wav is longer than a minute" },
    };
    for (const auto& c : cases)
    {
        // Each file starts on a rebuilt fixture, so the check that the built-in kit is still there
        // is not spoiled by the previous case.
        TearDown();
        SetUp();
        drop ({ c.file }, 1200);
        EXPECT_TRUE (statusText().startsWith (c.capture)) << statusText();
        EXPECT_FALSE (processor->getCapture().valid);

        drop ({ c.file }, 600);
        EXPECT_EQ (gridMessage(), c.slice);
        EXPECT_TRUE (builtIn()) << "no slices: the kit stays";

        // Added as a sample, the engine reads at most its first seconds, whatever the header says.
        drop ({ c.file }, 10);
        // 100 is the pool's limit, which the folder test below also meets.
        EXPECT_LE (poolSize(), 100);
    }
}

TEST_F (DropZones, SlicingWhileTheBuiltInKitPlaysAsksNothing)
{
    ASSERT_TRUE (builtIn());
    const auto first = writeLoop ("first loop.wav");
    const auto second = writeLoop ("second loop.wav", 100.0, 1);
    // At x 700 (middle third) with only the built-in kit, slicing starts without the confirm
    // dialog. Of the three entries, only the first loop is used.
    drop ({ folder.root, first, second }, 700); // the folder is skipped, the second loop ignored
    EXPECT_EQ (view->confirmDialog, nullptr);
    EXPECT_FALSE (builtIn());
    const int slices = poolSize();
    EXPECT_GT (slices, 1);
    // The message count is the pool size, because the slices replaced the built-in kit rather than
    // joining it.
    EXPECT_EQ (gridMessage(), slicesText (slices, "first loop"));
    for (const auto& name : poolNames())
        EXPECT_TRUE (name.startsWith ("first loop")) << name;

    // The slices are written under "Slices" in the data folder.
    const auto slicesFolder = tw::core::getDataFolder().getChildFile ("Slices");
    EXPECT_TRUE (slicesFolder.isDirectory());
    // The search goes into subfolders and only needs at least one file per slice; other files
    // matching the name may also be there.
    EXPECT_GE (slicesFolder.findChildFiles (juce::File::findFiles, true, "first loop*.wav").size(), slices);
}

TEST_F (DropZones, TheSliceQuestionSpeaksOfThePoolAndEachAnswerActs)
{
    struct Case
    {
        int ownSamples;
        const char* answer; // "Add", "Cancel", "Clear first", "Escape"
    };
    // One own sample and five own samples check the singular and plural wording. Each of the four
    // answers is tried, and "Add" is tried at both sizes.
    const Case cases[] = { { 1, "Add" }, { 5, "Add" }, { 5, "Cancel" }, { 1, "Clear first" }, { 5, "Escape" } };
    for (const auto& c : cases)
    {
        TearDown();
        SetUp();
        addOwnSamples (c.ownSamples);
        const auto loop = writeLoop ("break (take 2).wav");
        drop ({ loop }, 700);
        ASSERT_NE (view->confirmDialog, nullptr);
        auto& dialog = *view->confirmDialog;
        EXPECT_EQ (dialog.titleLabel.getText(), "Slice break (take 2)?");
        EXPECT_EQ (dialog.messageLabel.getText(), "Its hits become samples. Add them to the " +
                                                      juce::String (c.ownSamples) +
                                                      (c.ownSamples == 1 ? " sample" : " samples") +
                                                      " in the pool, or clear the pool first? Undo takes either back.");
        EXPECT_EQ (dialog.confirmButton.getButtonText(), "Add");
        EXPECT_EQ (dialog.cancelButton.getButtonText(), "Cancel");
        EXPECT_EQ (dialog.thirdButton.getButtonText(), "Clear first");

        // A second loop dropped on the middle while the question stands does nothing.
        drop ({ writeLoop ("other.wav") }, 700);
        // The dialog object must be the very same one, and the pool must still be untouched, so
        // the second drop neither replaced the question nor sliced.
        EXPECT_EQ (view->confirmDialog.get(), &dialog);
        EXPECT_EQ (poolSize(), c.ownSamples);

        const juce::String answer (c.answer);
        if (answer == "Add")
            dialog.confirmButton.triggerClick();
        else if (answer == "Cancel")
            dialog.cancelButton.triggerClick();
        else if (answer == "Clear first")
            dialog.thirdButton.triggerClick();
        else
            dialog.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
        EXPECT_EQ (poolSize(), c.ownSamples) << "the answer arrives in a later message";
        // Runs the message loop so the queued answer is carried out and the dialog is closed.
        tw::test::pump (60);
        EXPECT_EQ (view->confirmDialog, nullptr);

        // After Add, the pool holds the own samples plus the slices, so they are subtracted: 5 own
        // plus n slices leaves n. After Clear first, the pool holds only the slices.
        const int added = poolSize() - (answer == "Add" ? c.ownSamples : 0);
        if (answer == "Add" || answer == "Clear first")
        {
            EXPECT_GT (added, 1) << c.answer;
            EXPECT_EQ (gridMessage(), slicesText (added, "break (take 2)")) << c.answer;
            if (answer == "Clear first")
            {
                for (const auto& name : poolNames())
                    EXPECT_TRUE (name.startsWith ("break (take 2)")) << name;
            }
        }
        else
        {
            EXPECT_EQ (poolSize(), c.ownSamples) << c.answer;
            EXPECT_TRUE (gridMessage().isEmpty());
        }
    }
}

TEST_F (DropZones, TheRightThirdCapturesTheFirstLoopAndSaysSo)
{
    // The capture knob starts at 0, so a higher value afterwards shows that capturing moved it.
    set ("capture", 0.0f);
    // At 1300 (right third), the folder is skipped and only the first loop is captured; "later" is
    // ignored. The capture is named after the file without its extension.
    drop ({ folder.root, writeLoop ("funk loop.wav", 100.0, 2), writeLoop ("later.wav") }, 1300);
    ASSERT_TRUE (processor->getCapture().valid);
    EXPECT_EQ (processor->getCapture().name, "funk loop");
    EXPECT_EQ (statusText(), "groove captured: funk loop");
    EXPECT_GT (value ("capture"), 0.0f);
}

TEST_F (DropZones, OddCharactersInPathsAreJustNames)
{
    // The path holds non-ASCII letters, a subfolder and shell-like characters; each is treated as
    // part of the file name.
    const auto weird =
        writeHat (juce::CharPointer_UTF8 ("we\xc3\xafrd ~ dir/h\xc3\xa4t & 'quote' $(echo) [1] %20 closed.wav"));
    drop ({ weird }, 10);
    EXPECT_TRUE (poolNames().contains (weird.getFileNameWithoutExtension()));
    // A plain count line shows the file was not listed as unused.
    EXPECT_EQ (statusText(), juce::String (poolSize()) + " samples loaded");
}

TEST_F (DropZones, AFolderOfThousandsOfFilesFillsThePoolAndNamesTheRest)
{
    // 1200 readable but tiny files, two levels deep: the pool takes 100, the rest are named.
    std::vector<float> click ((size_t)(0.05 * rate), 0.0f);
    looptest::addHats (click, rate, { { 0.0, 1.0f, 0.005 } });
    // File i goes to folder i / 100, so file 250 lands in many/2. That gives 12 folders of 100
    // files each.
    for (int i = 0; i < 12; ++i)
        folder.child ("many/" + juce::String (i)).createDirectory();
    for (int i = 0; i < 1200; ++i)
        ASSERT_TRUE (looptest::writeWav (
            folder.child ("many/" + juce::String (i / 100) + "/closed " + juce::String (i) + ".wav"), rate, click));

    drop ({ folder.child ("many") }, 10);
    EXPECT_EQ (poolSize(), 100);
    // 1100 files are left out and listed in one message after "not used: ". Only its first 80
    // characters are printed when the check fails.
    EXPECT_TRUE (statusText().startsWith ("not used: ")) << statusText().substring (0, 80);
    EXPECT_TRUE (statusText().contains ("(the pool is full: 100 samples)"));
}

TEST_F (DropZones, TheSlicingMessageHoldsAPlayingSequenceLikeAnEdit)
{
    // The grid's message goes through its edit report, which holds the sequence while the options say so.
    set ("sequence", 1.0f);
    set ("editPauses", 1.0f);
    // The flag is cleared before the drop, so finding it set afterwards shows the slicing message
    // set it.
    processor->requests.sequenceHold.store (false);
    drop ({ writeLoop ("held.wav") }, 700);
    EXPECT_TRUE (gridMessage().endsWith (" from held"));
    EXPECT_TRUE (processor->requests.sequenceHold.load());

    set ("editPauses", 0.0f);
    processor->requests.sequenceHold.store (false);
    // With editPauses off, a message shown directly on the grid must leave the cleared hold flag
    // alone.
    view->patternView.showMessage ("a message while edits do not pause");
    EXPECT_FALSE (processor->requests.sequenceHold.load());
}
