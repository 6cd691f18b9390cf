// "--page samples": the samples page laid over the editor, as the main view
// will open it.

#include "tools/snapshot/SnapshotPages.h"

#include "core/TickwrenAudioProcessor.h"
#include "ui/editor/TickwrenAudioProcessorEditor.h"
#include "ui/pages/samples/SamplesOverlay.h"

namespace
{
/** Keeps the page alive exactly as long as the editor it lies in. */
struct PageHolder : juce::ReferenceCountedObject
{
    std::unique_ptr<SamplesOverlay> page;
};

const tw::snapshot::PageRegistration samplesPage{
    "samples",
    [] (TickwrenAudioProcessorEditor& editor, TickwrenAudioProcessor& processor)
    {
        auto holder = juce::ReferenceCountedObjectPtr<PageHolder> (new PageHolder());
        holder->page = std::make_unique<SamplesOverlay> (processor);
        editor.addAndMakeVisible (*holder->page);
        holder->page->setBounds (editor.getLocalBounds());
        editor.getProperties().set ("samplesPage", juce::var (holder.get()));
        return true;
    }
};
} // namespace
