// Another project restored while the editor is open with pages on it: the
// pages show the project's pool and order, and nothing they hold from the old
// project is written back.

#include "ui/pages/PageFixture.h"
#include "TestFolders.h"

#include "fx/FxOrder.h"

namespace
{
using ProjectRestore = tw::test::MainViewPages;

juce::StringArray writeHats (const juce::File& folder, int count)
{
    folder.createDirectory();
    juce::StringArray paths;
    juce::WavAudioFormat wav;
    for (int i = 0; i < count; ++i)
    {
        auto file = folder.getChildFile ("restored hat " + juce::String (i + 1) + ".wav");
        std::unique_ptr<juce::AudioFormatWriter> writer (
            wav.createWriterFor (new juce::FileOutputStream (file), 48000.0, 1, 16, {}, 0));
        juce::AudioBuffer<float> buffer (1, 4800);
        for (int n = 0; n < buffer.getNumSamples(); ++n)
            buffer.setSample (0, n, 0.8f * std::exp (-(float)n / 300.0f) * ((n % 5) < 2 ? 1.0f : -1.0f));
        writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples());
        paths.add (file.getFullPathName());
    }
    return paths;
}
} // namespace

TEST_F (ProjectRestore, PagesFollowAProjectRestoredUnderThem)
{
    // The other project: three samples of its own, a reversed chain, slot 3 used.
    tw::test::TemporaryFolder hats; // no other test process writes here
    auto other = tw::test::makeProcessor();
    other->addSampleFiles (writeHats (hats.root, 3), false, 0, true);
    ASSERT_EQ (other->getPool()->size(), 3);
    FxOrder reversed;
    reversed.units = { 7, 6, 5, 4, 3, 2, 1, 0 };
    other->setFxOrder (reversed);
    other->saveSlot (3);
    ASSERT_TRUE (other->getSlot (3).used);
    juce::MemoryBlock project;
    other->getStateInformation (project);

    // This editor: the fx chain page with the samples page above it, timers running.
    view->startTimer (TickwrenMainView::timerMs);
    view->openFxChainPage();
    view->openSamplesPage();
    tw::test::pump (200);
    ASSERT_EQ (processor->getFxOrder(), FxOrder::getDefault());
    ASSERT_FALSE (processor->getSlot (3).used);

    processor->setStateInformation (project.getData(), (int)project.getSize());
    tw::test::renderBlocks (*processor, 4); // the audio side takes the new pool
    // The pages' and the view's timers catch up, however late they run.
    tw::test::pumpUntil ([&] {
        return view->fxChainPage->getOrder() == reversed && view->samplesPage->isInSyncWithPool()
               && view->samplesPage->visibleOrder().size() == 3u && view->statusLabel.getText().contains ("3 samples");
    });

    EXPECT_EQ (view->fxChainPage->getOrder(), reversed);
    EXPECT_EQ (processor->getFxOrder(), reversed) << "the chain page wrote its old order back";
    EXPECT_TRUE (view->samplesPage->isInSyncWithPool());
    EXPECT_EQ (view->samplesPage->visibleOrder().size(), 3u);
    EXPECT_TRUE (processor->getSlot (3).used);
    EXPECT_TRUE (view->statusLabel.getText().contains ("3 samples")) << view->statusLabel.getText();
}
