/*
 * Tears components down so that no callback, keyboard focus or modal state outlives them: editors
 * are detached and focus is dropped before modality ends and the component is deleted.
 */
#include "ui/look/ComponentTeardown.h"

namespace tw::ui
{
namespace
{
void giveAwayFocusInside (juce::Component& component)
{
    if (component.hasKeyboardFocus (true))
        juce::Component::unfocusAllComponents();
}
} // namespace

void detachTextEditor (juce::TextEditor& editor)
{
    editor.onTextChange = nullptr;
    editor.onReturnKey = nullptr;
    editor.onEscapeKey = nullptr;
    editor.onFocusLost = nullptr;
    giveAwayFocusInside (editor);
}

void resetOwnedComponent (std::unique_ptr<juce::Component>& owner)
{
    if (owner == nullptr)
        return;

    // Only direct children are scanned; an editor nested deeper is not detached here.
    for (auto* child : owner->getChildren())
        if (auto* editor = dynamic_cast<juce::TextEditor*> (child))
            detachTextEditor (*editor);

    giveAwayFocusInside (*owner);
    if (owner->isCurrentlyModal (false))
        owner->exitModalState (0);
    owner.reset();
}
} // namespace tw::ui
