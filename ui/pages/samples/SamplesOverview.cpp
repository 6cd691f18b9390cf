/*
 * Draws every pool sample as a short horizontal tick, section after section, and turns a click on
 * a tick into a jump to that sample in the list. buildTicks places the ticks from the page's
 * sections alone, so paint and mouseDown agree on every position. paint colours each tick by
 * selection, flash, reach and activity, and widens the ticks whose rows overlap the viewport.
 * mouseDown picks the nearest tick, opens its section, clears search and filter when they hide it,
 * then selects the sample and scrolls to it. Both do nothing while the page's rows were built for
 * an older pool.
 */
#include "ui/pages/samples/SamplesOverview.h"

#include "core/TickwrenAudioProcessor.h"
#include "ui/look/EditorClock.h"
#include "ui/pages/samples/SamplesControls.h"

#include <set>

SamplesOverlay::Overview::Overview (SamplesOverlay& page) : owner (&page) {}

std::vector<SamplesOverlay::Overview::Tick> SamplesOverlay::Overview::buildTicks() const
{
    size_t total = 0;
    for (const auto& section : owner->sections)
        total += section.indices.size();
    const int gaps = owner->sections.size() < 2 ? 0 : (int)owner->sections.size() - 1;
    // Spacing is 6 px unless the ticks would overflow: 4 px is kept at each end and 6 px per gap
    // between sections. Example: height 208, three sections (two gaps) and 100 samples give (208 -
    // 8 - 12) / 100 = 1.88 px, so the 3 px ticks overlap.
    const float spacing =
        total == 0 ? 6.0f : juce::jmin (6.0f, ((float)getHeight() - 8.0f - 6.0f * (float)gaps) / (float)total);

    std::vector<Tick> ticks;
    ticks.reserve (total);
    float y = 4.0f;
    for (const auto& section : owner->sections)
    {
        for (int index : section.indices)
        {
            ticks.push_back ({ index, y });
            y += spacing;
        }
        y += 6.0f;
    }
    return ticks;
}

void SamplesOverlay::Overview::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xffb0b0b4));
    if (!owner->isInSyncWithPool())
        return;

    std::set<int> inView;
    const auto visible = owner->getViewport().getViewArea();
    for (const auto& row : owner->rows)
        if (!row.header && row.incoming < 0 && row.y < visible.getBottom() && row.y + row.height > visible.getY())
            inView.insert (row.sample);

    const uint32_t now = tw::ui::editorMilliseconds();
    const float width = (float)getWidth();
    for (const auto& tick : buildTicks())
    {
        const int i = tick.index;
        juce::Colour colour (0xff8a8a8e);
        // Colour priority: selection first, then a running flash, then cannot-reach, then active;
        // anything else stays grey.
        if (i == owner->selectedSample || owner->multiSelection.count (i) != 0)
            colour = juce::Colour (0xffffffff);
        else if (i < (int)owner->flashUntil.size() && now < owner->flashUntil[(size_t)i])
            colour = juce::Colour (0xfffff0b0);
        else if (owner->analysisOf (i).cantReach)
            colour = juce::Colour (0xffe07a3a);
        else if (owner->isActive (i))
            colour = juce::Colour (0xffd6a33e);

        // Ticks whose rows are on screen span almost the full width; the rest take 45 % of it,
        // centred.
        const float w = inView.count (i) != 0 ? width - 6.0f : 0.45f * width;
        g.setColour (colour);
        g.fillRect (juce::Rectangle<float> ((width - w) / 2.0f, tick.y, w, 3.0f));
    }
}

void SamplesOverlay::Overview::mouseDown (const juce::MouseEvent& e)
{
    if (!owner->isInSyncWithPool())
        return;
    const auto ticks = buildTicks();
    if (ticks.empty())
        return;

    const float y = e.position.y;
    const Tick* nearest = &ticks.front();
    // Strict less-than keeps the earlier tick when two lie at the same distance.
    for (const auto& tick : ticks)
        if (std::abs (tick.y - y) < std::abs (nearest->y - y))
            nearest = &tick;
    const int index = nearest->index;

    for (auto& section : owner->sections)
        if (std::find (section.indices.begin(), section.indices.end(), index) != section.indices.end())
            section.collapsed = false;

    // A sample hidden by the search or the filter is made visible by emptying the search and
    // returning to the "all" filter tab, without firing their callbacks.
    if (!owner->isShown (index))
    {
        auto& controls = owner->getControls();
        controls.searchField.setText ({}, juce::dontSendNotification);
        owner->filterMode = 0;
        controls.filterTabs[0].setToggleState (true, juce::dontSendNotification);
        owner->refreshList();
    }
    // Rebuilds the rows so the section opened above lists the sample before it is selected and
    // scrolled to.
    owner->refreshList();
    owner->selectOnly (index);
    owner->scrollToSample (index);
}
