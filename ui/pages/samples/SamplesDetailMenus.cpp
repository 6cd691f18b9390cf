/*
 * Builds the note and section menus for the selected sample, shows each beside its button, and
 * turns the chosen item id into a processor change. Note ids are 1 for the detected note and 1000
 * plus a MIDI note for a hand-set one. Section ids are 11..13 for the three sections and 1..10 for
 * a job, passed on as id minus 1. The section callback captures the sample index when the menu
 * opens, so its result goes to that sample even if the selection has moved since.
 */
#include "ui/pages/samples/SamplesDetail.h"

#include "core/TickwrenAudioProcessor.h"

#include <algorithm>

// The note and section menus of the sample editor. Both are built afresh at
// each opening and shown asynchronously; their results hold only a weak
// reference to the panel, so a result that arrives after the page closed does
// nothing.

juce::PopupMenu SamplesOverlay::Detail::buildNoteMenu() const
{
    juce::PopupMenu menu;
    if (selectedIndex() < 0)
        return menu;

    // A negative note means none is set by hand, so the detected-note item is ticked; otherwise
    // the matching octave item is.
    const int handSet = owner->settingsOf (selectedIndex()).note;
    menu.addItem (1, "Use the detected note", true, handSet < 0);
    menu.addSeparator();

    for (int octave = 1; octave <= 7; ++octave)
    {
        juce::PopupMenu notes;
        // Octave 1 starts at MIDI 24, so the seven submenus cover notes 24..107; e.g. octave 3
        // holds 48..59, with ids 1048..1059.
        const int first = 24 + 12 * (octave - 1);
        for (int note = first; note <= first + 11; ++note)
            notes.addItem (1000 + note, SamplesOverlay::noteText ((float) note), true, note == handSet);
        menu.addSubMenu ("Octave " + juce::String (octave), notes);
    }
    return menu;
}

juce::PopupMenu SamplesOverlay::Detail::buildSectionMenu() const
{
    juce::PopupMenu menu;
    if (selectedIndex() < 0)
        return menu;

    const auto& settings = owner->settingsOf (selectedIndex());
    // A negative section is shown, and ticked, as section 0.
    const int section = std::max (0, (int) settings.section);

    menu.addSectionHeader ("section");
    menu.addItem (11, "Closed hats", true, section == 0);
    menu.addItem (12, "Open hats", true, section == 1);
    menu.addItem (13, "Snares (the snare knob)", true, section == 2);

    menu.addSectionHeader ("job");
    const bool mainOpen = settings.role == tw::core::roleMainOpen;
    const bool pedal = settings.role == tw::core::rolePedal;
    // Ids 2 and 4 reach setSampleRole as 1 and 3; "No job" (id 1) becomes role 0 and is offered
    // only while a job is set.
    menu.addItem (2, "Main open hat (every offbeat open hat; moves it to open hats)", true, mainOpen);
    menu.addItem (4, "Pedal (the pedal knob; moves it to closed hats)", true, pedal);
    if (mainOpen || pedal)
        menu.addItem (1, "No job");
    return menu;
}

std::function<void (int)> SamplesOverlay::Detail::makeNoteMenuCallback()
{
    return [panel = juce::Component::SafePointer<Detail> (this)] (int result)
    {
        // A result of 0 means the menu closed without a choice.
        if (panel != nullptr && result != 0)
            panel->setNote (result);
    };
}

std::function<void (int)> SamplesOverlay::Detail::makeSectionMenuCallback()
{
    // The index is taken now, at opening, not when the result arrives.
    return [panel = juce::Component::SafePointer<Detail> (this), sample = selectedIndex()] (int result)
    {
        if (panel != nullptr && result != 0)
            panel->applySectionMenuResult (result, sample);
    };
}

void SamplesOverlay::Detail::showNoteMenu()
{
    if (selectedIndex() < 0)
        return;
    buildNoteMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&noteButton),
                                   makeNoteMenuCallback());
}

void SamplesOverlay::Detail::showSectionMenu()
{
    if (selectedIndex() < 0)
        return;
    buildSectionMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&sectionButton),
                                      makeSectionMenuCallback());
}

void SamplesOverlay::Detail::applySectionMenuResult (int itemId, int sample)
{
    if (itemId == 0)
        return;

    auto& processor = *owner->processor;
    // Ids outside 1..13 change nothing, but the page is still rebuilt.
    if (itemId >= 1 && itemId <= 10)
        processor.setSampleRole (sample, itemId - 1);
    else if (itemId >= 11 && itemId <= 13)
        owner->moveSamplesToSection ({ sample }, itemId - 11); // drops a job the new section cannot hold

    // Rebuilt after either change, so the page's lists show the sample's new section or job.
    owner->rebuildFromPool();
}
