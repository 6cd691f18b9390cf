#pragma once

#include "ui/controls/UserEdits.h"
#include "ui/editor/TickwrenMainView.h"

#include <functional>

namespace tw::ui
{
/** Shows one of the main view's menus at the control that was clicked. The
    result arrives later, on the message thread, and is dropped once the view
    is gone; a chosen item counts as the user's edit however long the menu was
    open. Without a result handler only the menu's own items act. */
inline void showMainViewMenu (TickwrenMainView& view, juce::PopupMenu menu, juce::Component& control,
                              std::function<void (TickwrenMainView&, int)> onResult)
{
    showMenuForUser (menu, juce::PopupMenu::Options().withTargetComponent (&control), view, *view.processor,
                     [&view, onResult = std::move (onResult)] (int id)
                     {
                         if (onResult)
                             onResult (view, id);
                     });
}
} // namespace tw::ui
