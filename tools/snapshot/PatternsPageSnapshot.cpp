// The patterns page for pictures: a few factory patterns in the slots, one
// recalled, and a short sequence, so every kind of tile shows.

#include "core/TickwrenAudioProcessor.h"
#include "pattern/memory/FactoryPatterns.h"
#include "tools/snapshot/SnapshotPages.h"
#include "ui/editor/TickwrenAudioProcessorEditor.h"
#include "ui/pages/patterns/PatternsOverlay.h"

namespace
{
// Owns the page and deletes it when the editor goes, while the processor the
// page's attachments listen to still exists.
struct PageKeeper : juce::ComponentListener
{
    std::unique_ptr<PatternsOverlay> page;

    void componentBeingDeleted (juce::Component& editor) override
    {
        editor.removeComponentListener (this);
        delete this;
    }
};

bool openPatternsPage (TickwrenAudioProcessorEditor& editor, TickwrenAudioProcessor& processor)
{
    const int rows[] = { 0, 3, 5, 7 };
    for (int i = 0; i < 4; ++i)
        processor.setSlot (i, tw::core::makeFactorySlot (rows[i], processor.getPatternValues()));
    processor.recallSlot (1);

    Sequence sequence;
    sequence.count = 3;
    sequence.entries[0] = { 0, 2 };
    sequence.entries[1] = { 1, 4 };
    sequence.entries[2] = { 5, 8 };
    processor.setSequence (sequence);

    auto* keeper = new PageKeeper();
    keeper->page = std::make_unique<PatternsOverlay> (processor);
    editor.addComponentListener (keeper);
    editor.addAndMakeVisible (*keeper->page);
    keeper->page->setBounds (editor.getLocalBounds());
    return true;
}

const tw::snapshot::PageRegistration registration { "patterns", openPatternsPage };
} // namespace
