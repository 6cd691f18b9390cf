// The effect pages for pictures: each laid over the editor's design space as
// the main view will lay it, over the processor's present state.

#include "tools/snapshot/SnapshotPages.h"

#include "core/TickwrenAudioProcessor.h"
#include "ui/editor/TickwrenAudioProcessorEditor.h"
#include "ui/pages/fx/FxChainOverlay.h"
#include "ui/pages/fx/FxOverlay.h"
#include "ui/pages/fx/SpaceOverlay.h"

namespace
{
// Keeps the page until the tool shuts JUCE down (after the editor is gone).
struct PageKeeper : juce::DeletedAtShutdown
{
    std::unique_ptr<juce::Component> page;
};

bool show (TickwrenAudioProcessorEditor& editor, std::unique_ptr<juce::Component> page)
{
    auto* keeper = new PageKeeper();
    keeper->page = std::move (page);
    keeper->page->setBounds (0, 0, TickwrenAudioProcessorEditor::designWidth, TickwrenAudioProcessorEditor::designHeight);
    editor.addAndMakeVisible (*keeper->page);
    return true;
}

const tw::snapshot::PageRegistration fxChain { "fxchain", [] (TickwrenAudioProcessorEditor& editor, TickwrenAudioProcessor& processor)
                                               { return show (editor, std::make_unique<FxChainOverlay> (processor)); } };
const tw::snapshot::PageRegistration eq { "eq", [] (TickwrenAudioProcessorEditor& editor, TickwrenAudioProcessor& processor)
                                          { return show (editor, std::make_unique<FxOverlay> (processor, FxOverlay::eqMode)); } };
const tw::snapshot::PageRegistration clipper { "clipper",
                                               [] (TickwrenAudioProcessorEditor& editor, TickwrenAudioProcessor& processor) {
                                                   return show (editor, std::make_unique<FxOverlay> (processor, FxOverlay::clipperMode));
                                               } };
const tw::snapshot::PageRegistration space { "space", [] (TickwrenAudioProcessorEditor& editor, TickwrenAudioProcessor& processor)
                                             { return show (editor, std::make_unique<SpaceOverlay> (processor, SpaceOverlay::reverbSection)); } };
} // namespace
