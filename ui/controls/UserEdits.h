#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class TickwrenAudioProcessor;

// The undo history takes a change as the user's only shortly after a stamped
// user edit. The main view's touch watcher stamps presses inside the editor,
// but popup menus (a control's own popup included) are windows of their own
// that it never sees, and a choice can come long after the press that opened
// them. So an edit made through a menu or a bound control stamps itself, at
// the moment it is made; a parameter that only follows the host never does.

namespace tw::ui
{
/** Records now as the time of the user's last edit of the processor that
    owns `state` (nothing for any other processor). */
void stampUserEdit (juce::AudioProcessorValueTreeState& state);

/** Shows `menu` asynchronously. Its answer arrives in a later message and
    only while `owner` still exists; an item chosen (any id but 0) first
    stamps the user's edit, however long the menu stayed open, then
    `onResult` runs. A dismissed menu passes 0 and stamps nothing. */
void showMenuForUser (juce::PopupMenu menu, const juce::PopupMenu::Options& options, juce::Component& owner,
                      TickwrenAudioProcessor& processor, std::function<void (int)> onResult);
} // namespace tw::ui
