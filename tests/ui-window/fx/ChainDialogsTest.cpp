/*
 * Each test builds an FxChainOverlay in a real window over an emptied chain folder, sends it a
 * presets-menu result, and answers the alert that opens by clicking that window's own button,
 * found by its caption. The fixture builds the page and the bench in SetUp and deletes the bench
 * before the page in TearDown. The checks cover what each chain file holds before and after an
 * answer, the save and question windows returning to null, the error notices, and questions that
 * the page outlives or that a newer question replaces.
 */
#include "ui/bench/UiBench.h"

#include "core/TickwrenAudioProcessor.h"
#include "core/presets/FxChainPresets.h"
#include "TestFolders.h"
#include "ui/pages/fx/FxChainOverlay.h"

// The fx chain page's questions are real alert windows: saving under a name
// that exists, deleting a chain of the user's, and the notices of failures.
// Each is answered through its own buttons, as the user would.

namespace
{
using Chains = std::vector<tw::presets::FxChainPreset>;

// Returns the first direct child button whose caption matches. A null window or no match gives
// null, which makes answer() fail with that caption.
juce::Button* buttonIn (juce::Component* window, const juce::String& caption)
{
    if (window != nullptr)
        for (auto* child : window->getChildren())
            if (auto* button = dynamic_cast<juce::Button*> (child); button != nullptr && button->getButtonText() == caption)
                return button;
    return nullptr;
}

/** The title and message an alert window shows (it keeps them in a label for screen readers). */
juce::String messageOf (juce::Component* window)
{
    // Returns the text of the first label among the window's direct children. It returns an empty
    // string when there is no window or no label.
    if (window != nullptr)
        for (auto* child : window->getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (child))
                return label->getText();
    return {};
}

// Members are initialised in declaration order, so dataFolder exists before the processor is made
// and before the chain folder is looked up.
struct DialogFixture : ::testing::Test
{
    tw::test::TemporaryHome dataFolder;
    std::unique_ptr<TickwrenAudioProcessor> processor = tw::test::makeProcessor();
    std::unique_ptr<FxChainOverlay> page;
    std::unique_ptr<tw::test::WindowBench> bench;
    juce::File folder = tw::presets::getFxChainFolder();

    void SetUp() override
    {
        // The chain folder is deleted and recreated, so every test starts with no chains in it.
        folder.deleteRecursively();
        folder.createDirectory();
        page = std::make_unique<FxChainOverlay> (*processor);
        page->setSize (1360, 776);
        bench = std::make_unique<tw::test::WindowBench> (*page);
    }

    void TearDown() override
    {
        // The bench wraps the page, so it goes first.
        bench.reset();
        page.reset();
        folder.deleteRecursively();
    }

    void answer (juce::Component* window, const juce::String& caption)
    {
        auto* button = buttonIn (window, caption);
        // An ASSERT inside a void helper returns only from the helper; the calling test carries
        // on.
        ASSERT_NE (button, nullptr) << caption.toStdString();
        button->triggerClick();
        // The pump gives the click's result time to arrive before the caller checks anything.
        tw::test::pump (150);
    }

    void saveAs (const juce::String& name)
    {
        // saveItem opens the save window. The name is typed into its "name" editor and then its
        // Save button is clicked.
        page->applyPresetsMenuResult (FxChainOverlay::saveItem, {}, {});
        auto* window = page->getSaveWindow();
        ASSERT_NE (window, nullptr);
        window->getTextEditor ("name")->setText (name);
        answer (window, "Save");
    }

    // A chain's file is its name plus ".xml" in the folder, so "Mine" becomes Mine.xml.
    juce::File fileOf (const juce::String& name) const { return folder.getChildFile (name + ".xml"); }
};
} // namespace

TEST_F (DialogFixture, SavingANewNameWritesAtOnce)
{
    saveAs ("Fresh");
    EXPECT_TRUE (fileOf ("Fresh").existsAsFile());
    EXPECT_EQ (page->getSaveWindow(), nullptr);
    EXPECT_EQ (page->getQuestionWindow(), nullptr);
}

TEST_F (DialogFixture, SavingOverAnExistingChainAsksFirst)
{
    // The old content carries a marker, so any rewrite of the file shows up in the comparison.
    const juce::String old ("<FxChain marker=\"old\"/>");
    fileOf ("Mine").replaceWithText (old);

    saveAs ("Mine");
    ASSERT_NE (page->getQuestionWindow(), nullptr);
    EXPECT_EQ (fileOf ("Mine").loadFileAsString(), old); // nothing written before the answer
    answer (page->getQuestionWindow(), "Cancel");
    EXPECT_EQ (fileOf ("Mine").loadFileAsString(), old);
    EXPECT_EQ (page->getQuestionWindow(), nullptr);

    saveAs ("Mine");
    answer (page->getQuestionWindow(), "Replace");
    const auto written = fileOf ("Mine").loadFileAsString();
    EXPECT_NE (written, old);
    EXPECT_TRUE (written.contains ("order"));
}

TEST_F (DialogFixture, AFailedSaveShowsTheEnginesError)
{
    // A folder that is not empty where the file should go: it cannot be replaced.
    ASSERT_TRUE (fileOf ("Blocked").getChildFile ("inside.txt").create());
    // A folder named Blocked.xml with a file inside cannot be replaced. After Replace, the
    // question window becomes the error notice.
    saveAs ("Blocked");
    answer (page->getQuestionWindow(), "Replace");
    auto* notice = page->getQuestionWindow();
    ASSERT_NE (notice, nullptr);
    EXPECT_TRUE (buttonIn (notice, "OK") != nullptr);
    EXPECT_TRUE (messageOf (notice).contains ("can't write ")) << messageOf (notice);
    answer (notice, "OK");
    EXPECT_EQ (page->getQuestionWindow(), nullptr);
}

TEST_F (DialogFixture, DeletingAChainAsksAndDeletesOnlyOnOk)
{
    juce::String error;
    // Saving through the processor leaves exactly one user chain for the delete menu to list.
    ASSERT_TRUE (processor->saveFxChain ("Doomed", error));
    const auto user = tw::presets::loadUserFxChains();
    ASSERT_EQ (user.size(), 1u);

    // deleteBase plus an index picks the chain from the list that is passed in; here that is index
    // 0.
    page->applyPresetsMenuResult (FxChainOverlay::deleteBase, {}, user);
    ASSERT_NE (page->getQuestionWindow(), nullptr);
    answer (page->getQuestionWindow(), "Cancel");
    EXPECT_TRUE (fileOf ("Doomed").existsAsFile());

    page->applyPresetsMenuResult (FxChainOverlay::deleteBase, {}, user);
    answer (page->getQuestionWindow(), "Delete");
    EXPECT_FALSE (fileOf ("Doomed").exists());
    EXPECT_EQ (page->getQuestionWindow(), nullptr);
}

TEST_F (DialogFixture, DeletingRefusesAFileOutsideTheChainFolderAndSaysSo)
{
    // The file sits one level above the chain folder, outside it.
    const auto outside = folder.getParentDirectory().getChildFile ("not-a-chain.xml");
    outside.replaceWithText ("<FxChain/>");
    tw::presets::FxChainPreset stray { "stray", juce::ValueTree ("FxChain"), outside.getFullPathName() };

    page->applyPresetsMenuResult (FxChainOverlay::deleteBase, {}, Chains { stray });
    answer (page->getQuestionWindow(), "Delete");
    EXPECT_TRUE (outside.existsAsFile());
    auto* notice = page->getQuestionWindow();
    ASSERT_NE (notice, nullptr);
    EXPECT_TRUE (messageOf (notice).contains ("couldn't delete")) << messageOf (notice);
    answer (notice, "OK");
    // TearDown removes only the chain folder, so this file has to be deleted here.
    outside.deleteFile();
}

TEST_F (DialogFixture, AnAnswerArrivingAfterThePageClosedDoesNothing)
{
    juce::String error;
    ASSERT_TRUE (processor->saveFxChain ("Kept", error));
    const auto user = tw::presets::loadUserFxChains();
    page->applyPresetsMenuResult (FxChainOverlay::deleteBase, {}, user);
    // The SafePointer becomes null once the question window is deleted.
    juce::Component::SafePointer<juce::Component> question (page->getQuestionWindow());
    ASSERT_NE (question.getComponent(), nullptr);

    // The bench is deleted before the page, in the same order as TearDown.
    bench.reset();
    page.reset(); // closing the page takes its question with it
    tw::test::pump (150);
    EXPECT_EQ (question.getComponent(), nullptr);
    // A question closed unanswered must leave the chain file in place.
    EXPECT_TRUE (fileOf ("Kept").existsAsFile());
}

TEST_F (DialogFixture, ANewQuestionReplacesTheOldOneAndOnlyItsAnswerCounts)
{
    juce::String error;
    ASSERT_TRUE (processor->saveFxChain ("First", error));
    ASSERT_TRUE (processor->saveFxChain ("Second", error));
    const auto user = tw::presets::loadUserFxChains();
    ASSERT_EQ (user.size(), 2u);

    // The first question is about First; the second, about Second, replaces it.
    page->applyPresetsMenuResult (FxChainOverlay::deleteBase + 0, {}, user);
    page->applyPresetsMenuResult (FxChainOverlay::deleteBase + 1, {}, user); // replaces the first question
    tw::test::pump (150); // the first window's dismissal arrives and must not touch the second
    ASSERT_NE (page->getQuestionWindow(), nullptr);
    answer (page->getQuestionWindow(), "Delete");
    // Only the answer to the second question takes effect, so Second is deleted and First stays.
    EXPECT_TRUE (fileOf ("First").existsAsFile());
    EXPECT_FALSE (fileOf ("Second").exists());
}
