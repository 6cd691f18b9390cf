#pragma once

// Reading a built popup menu without showing it: its rows in order (ids,
// texts, ticks, enabled, headers, separators, sub-menus) and its parameter
// items, which the tests run by hand. Header-only, for the window tests too.

#include "ui/controls/ParameterItems.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace menutest
{
struct Row
{
    int id = 0;
    juce::String text;
    bool enabled = true, ticked = false, header = false, separator = false, custom = false, submenu = false;
};

/** The rows of one level of a menu; a custom item's text is its title. */
inline std::vector<Row> rowsOf (const juce::PopupMenu& menu)
{
    std::vector<Row> rows;
    juce::PopupMenu::MenuItemIterator it (menu);
    while (it.next())
    {
        const auto& item = it.getItem();
        Row row;
        row.id = item.itemID;
        row.text = item.text;
        row.enabled = item.isEnabled;
        row.ticked = item.isTicked;
        row.header = item.isSectionHeader;
        row.separator = item.isSeparator;
        row.custom = item.customComponent != nullptr;
        row.submenu = item.subMenu != nullptr;
        rows.push_back (row);
    }
    return rows;
}

/** The texts of one level, separators as "-" and headers in brackets. */
inline juce::StringArray textsOf (const juce::PopupMenu& menu)
{
    juce::StringArray texts;
    for (const auto& row : rowsOf (menu))
        texts.add (row.separator ? juce::String ("-") : row.header ? "[" + row.text + "]" : row.text);
    return texts;
}

/** The sub-menu behind the row with that text, or null. */
inline const juce::PopupMenu* subMenu (const juce::PopupMenu& menu, const juce::String& text)
{
    juce::PopupMenu::MenuItemIterator it (menu);
    while (it.next())
        if (it.getItem().text == text && it.getItem().subMenu != nullptr)
            return it.getItem().subMenu.get();
    return nullptr;
}

/** The row with that id (the first), or a row with id 0 when none. */
inline Row rowWithId (const juce::PopupMenu& menu, int id)
{
    for (const auto& row : rowsOf (menu))
        if (row.id == id)
            return row;
    return {};
}

/** The custom item component with that id, as the wanted kind, or null. */
template <typename Item> Item* itemWithId (const juce::PopupMenu& menu, int id)
{
    juce::PopupMenu::MenuItemIterator it (menu, true);
    while (it.next())
        if (it.getItem().itemID == id && it.getItem().customComponent != nullptr)
            return dynamic_cast<Item*> (it.getItem().customComponent.get());
    return nullptr;
}

/** A tick item's tick as it would draw now. */
inline bool tickedNow (const juce::PopupMenu& menu, int id)
{
    auto* item = itemWithId<tw::ui::TickItem> (menu, id);
    return item != nullptr && item->isTicked && item->isTicked();
}

/** Clicks a tick item as the menu would (its action); false when none. */
inline bool runItem (const juce::PopupMenu& menu, int id)
{
    auto* item = itemWithId<tw::ui::TickItem> (menu, id);
    if (item == nullptr || !item->action)
        return false;
    item->action();
    return true;
}
} // namespace menutest
