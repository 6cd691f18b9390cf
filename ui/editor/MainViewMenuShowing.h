#pragma once

#include "ui/editor/TickwrenMainView.h"

#include <functional>

namespace tw::ui
{
/** Shows one of the main view's menus at the control that was clicked. The
    result arrives later, on the message thread, and is dropped once the view
    is gone; without a result handler only the menu's own items act. */
inline void showMainViewMenu (TickwrenMainView& view, juce::PopupMenu menu, juce::Component& control,
                              std::function<void (TickwrenMainView&, int)> onResult)
{
    juce::Component::SafePointer<TickwrenMainView> self (&view);
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&control),
                        [self, onResult = std::move (onResult)] (int id)
                        {
                            if (auto* v = self.getComponent(); v != nullptr && onResult)
                                onResult (*v, id);
                        });
}
} // namespace tw::ui
