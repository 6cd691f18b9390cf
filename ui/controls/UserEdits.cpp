/*
 * Marks the user's edits for the undo history, either by stamping through the processor directly
 * or by wrapping a menu so that the stamp happens when an item is chosen.
 */
#include "ui/controls/UserEdits.h"

#include "core/TickwrenAudioProcessor.h"

namespace tw::ui
{
void stampUserEdit (juce::AudioProcessorValueTreeState& state)
{
    // For any other processor type the cast fails and nothing is stamped.
    if (auto* processor = dynamic_cast<TickwrenAudioProcessor*> (&state.processor))
        processor->stampUserEdit();
}

void showMenuForUser (juce::PopupMenu menu, const juce::PopupMenu::Options& options, juce::Component& owner,
                      TickwrenAudioProcessor& processor, std::function<void (int)> onResult)
{
    // The processor outlives every component of its editor: reached only
    // while the owner lives, it is still there.
    juce::Component::SafePointer<juce::Component> alive (&owner);
    menu.showMenuAsync (options,
                        [alive, p = &processor, onResult = std::move (onResult)] (int id)
                        {
                            // The SafePointer becomes null once the owner is deleted, so a late
                            // answer does nothing, not even a stamp.
                            if (alive == nullptr)
                                return;
                            if (id != 0)
                                p->stampUserEdit();
                            if (onResult)
                                onResult (id);
                        });
}
} // namespace tw::ui
