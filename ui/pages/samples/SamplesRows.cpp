// Rows, filter, sort, selection and the one path by which the page's edits
// reach the processor.

#include "ui/pages/samples/SamplesOverlay.h"

#include "core/TickwrenAudioProcessor.h"
#include "ui/pages/samples/SamplesControls.h"
#include "ui/pages/samples/SamplesList.h"
#include "ui/pages/samples/SamplesOverview.h"

#include <algorithm>

// ---- reads of the processor ------------------------------------------------------------

// A host may restore its state from a thread of its own, replacing the pool and
// its settings under the processor's message lock: every read takes the lock and
// copies, so a paint never holds a reference into records being replaced.

SampleSettings SamplesOverlay::settingsOf (int index) const
{
    const juce::ScopedLock sl (processor->getMessageLock());
    const auto& all = processor->getSampleSettings();
    // An index outside the current records yields a default record, so a row left over from an
    // older pool reads defaults instead of reading out of bounds.
    return index >= 0 && index < (int)all.size() ? all[(size_t)index] : SampleSettings {};
}

SampleAnalysis SamplesOverlay::analysisOf (int index) const
{
    const juce::ScopedLock sl (processor->getMessageLock());
    const auto& all = processor->getSampleAnalysis();
    return index >= 0 && index < (int)all.size() ? all[(size_t)index] : SampleAnalysis {};
}

int SamplesOverlay::poolSize() const
{
    const juce::ScopedLock sl (processor->getMessageLock());
    const auto* pool = processor->getPool();
    return pool != nullptr ? pool->size() : 0;
}

int SamplesOverlay::pedalSampleIndex() const
{
    const juce::ScopedLock sl (processor->getMessageLock());
    return processor->getPedalSample();
}

juce::String SamplesOverlay::sampleName (int index) const
{
    const juce::ScopedLock sl (processor->getMessageLock());
    const auto* pool = processor->getPool();
    return pool != nullptr && index >= 0 && index < pool->size() ? pool->samples[(size_t)index]->name : juce::String();
}

bool SamplesOverlay::isActive (int index) const
{
    const auto& s = settingsOf (index);
    // Active means not muted and weight above zero: a muted sample at weight 0.8 and an unmuted
    // one at 0 are both inactive.
    return !s.mute && s.weight > 0.0f;
}

int SamplesOverlay::countActive() const
{
    int count = 0;
    for (int i = 0, n = poolSize(); i < n; ++i)
        count += isActive (i) ? 1 : 0;
    return count;
}

int SamplesOverlay::countCannotReach() const
{
    int count = 0;
    for (int i = 0, n = poolSize(); i < n; ++i)
        count += analysisOf (i).cantReach ? 1 : 0;
    return count;
}

float SamplesOverlay::shownLevelTrim (int index) const
{
    const auto& s = settingsOf (index);
    const auto* autoLevel = processor->getParameterTree().getRawParameterValue ("autoLevel");
    // The shown trim follows the analysis suggestion only when the sample has no manual trim and
    // the autoLevel parameter exists and is above 0.5; otherwise the stored trimDb is shown.
    if (!s.manualTrim && autoLevel != nullptr && autoLevel->load() > 0.5f)
        return analysisOf (index).suggestDb;
    return s.trimDb;
}

// ---- filter and sort -------------------------------------------------------------------

bool SamplesOverlay::isShown (int index) const
{
    const auto search = controls->searchField.getText().trim();
    // The search matches name or group, ignoring case, after trimming; an index outside the pool
    // never matches, so any non-empty search hides it.
    if (search.isNotEmpty())
    {
        const juce::ScopedLock sl (processor->getMessageLock());
        const auto* pool = processor->getPool();
        const bool inPool = pool != nullptr && index >= 0 && index < pool->size();
        const bool matches = inPool && (pool->samples[(size_t)index]->name.containsIgnoreCase (search) ||
                                        pool->samples[(size_t)index]->group.containsIgnoreCase (search));
        if (!matches)
            return false;
    }
    // Filter modes: 0 shows all, 1 active, 2 inactive, 3 cannot reach. A sample must pass both the
    // search and the filter.
    switch (filterMode)
    {
        case 1:
            return isActive (index);
        case 2:
            return !isActive (index);
        case 3:
            return analysisOf (index).cantReach;
        default:
            return true;
    }
}

void SamplesOverlay::setFilterMode (int mode)
{
    // Clamped to 0..3 so it can index the four filter tabs; 7 becomes 3.
    filterMode = juce::jlimit (0, 3, mode);
    controls->filterTabs[(size_t)filterMode].setToggleState (true, juce::dontSendNotification);
    refreshList();
}

float SamplesOverlay::sortKey (int index) const
{
    // Column 0 and any unknown column sort by pool index, 2 by weight, 3 by the shown level trim;
    // column 1 (name) is handled in sortLess and never reaches here.
    switch (sortColumn)
    {
        case 2:
            return settingsOf (index).weight;
        case 3:
            return shownLevelTrim (index);
        default:
            return (float)index;
    }
}

bool SamplesOverlay::sortLess (int a, int b) const
{
    if (sortColumn == 1)
    {
        // Names compare naturally and ignoring case, so "hat2" sorts before "hat10".
        const int order = sampleName (a).compareNatural (sampleName (b), false);
        return sortAscending ? order < 0 : order > 0;
    }
    const float ka = sortKey (a), kb = sortKey (b);
    return sortAscending ? ka < kb : ka > kb;
}

void SamplesOverlay::setSortColumn (int column)
{
    // A second press on the same column reverses the direction; a new column always starts
    // ascending.
    if (column == sortColumn)
        sortAscending = !sortAscending;
    else
    {
        sortColumn = column;
        sortAscending = true;
    }
    refreshList();
}

bool SamplesOverlay::clickColumnHead (juce::Point<int> position)
{
    const auto cells = rowLayout (columnHeadArea.withWidth (listWidth()));
    int column = -1;
    // The number head's hit area reaches 20 px further right, so a press just past the narrow
    // number cell still sorts by index.
    if (cells[numberCell].withWidth (cells[numberCell].getWidth() + 20).contains (position))
        column = 0;
    else if (cells[nameCell].contains (position))
        column = 1;
    else if (cells[weightCell].contains (position))
        column = 2;
    else if (cells[levelCell].contains (position))
        column = 3;
    if (column < 0)
        return false;
    setSortColumn (column);
    return true;
}

// ---- rows ------------------------------------------------------------------------------

void SamplesOverlay::refreshList()
{
    // When the pool stamp differs from the one the rows were built for, the sections may name
    // samples of an older pool, so the page rebuilds everything instead of filtering again.
    if (currentPoolStamp() != poolGenerationSeen)
    {
        rebuildFromPool();
        return;
    }

    rows.clear();
    const bool searching = controls->searchField.getText().trim().isNotEmpty();
    int y = 0;
    for (size_t position = 0; position < sections.size(); ++position)
    {
        const auto& section = sections[position];
        std::vector<int> shown;
        for (int index : section.indices)
            if (isShown (index))
                shown.push_back (index);

        // A section whose samples all fail a running search or filter disappears, header included;
        // a section with no samples at all still shows its header.
        if (!section.indices.empty() && shown.empty() && (searching || filterMode != 0))
            continue;

        rows.push_back ({ true, (int)position, -1, y, headerRowHeight, -1 });
        y += headerRowHeight;

        // A collapsed section still lists its matches while a search runs, so searching finds
        // samples inside collapsed sections.
        if (!section.collapsed || (searching && !shown.empty()))
        {
            // stable_sort keeps pool order among equal keys: two samples of weight 1.0 stay in
            // index order.
            std::stable_sort (shown.begin(), shown.end(), [this] (int a, int b) { return sortLess (a, b); });
            for (int index : shown)
            {
                rows.push_back ({ false, (int)position, index, y, sampleRowHeight, -1 });
                y += sampleRowHeight;
            }
        }
        // Read incoming files follow the section whose id matches theirs, and appear even when
        // that section is collapsed.
        for (size_t k = 0; k < incomingRows.size(); ++k)
            if (!incomingRows[k].unread && incomingRows[k].section == section.id)
            {
                rows.push_back ({ false, (int)position, -1, y, sampleRowHeight, (int)k });
                y += sampleRowHeight;
            }
    }

    // Files not read yet stand under no section: a band of their own after
    // the sections, so the sections above keep their places under the pointer.
    const bool anyUnread =
        std::any_of (incomingRows.begin(), incomingRows.end(), [] (const IncomingRow& r) { return r.unread; });
    if (anyUnread)
    {
        // Section -1 marks the header of the band of unread files.
        rows.push_back ({ true, -1, -1, y, headerRowHeight, -1 });
        y += headerRowHeight;
        for (size_t k = 0; k < incomingRows.size(); ++k)
            if (incomingRows[k].unread)
            {
                rows.push_back ({ false, -1, -1, y, sampleRowHeight, (int)k });
                y += sampleRowHeight;
            }
    }

    if (list != nullptr)
    {
        // The list's height is the sum of its rows, at least 1 px. Example: three headers and ten
        // samples give 3 × 30 + 10 × 24 = 330 px.
        list->setBounds (list->getX(), list->getY(), listWidth(), juce::jmax (1, y));
        list->repaint();
        overview->repaint();
    }
    repaint (columnHeadArea);
}

std::vector<int> SamplesOverlay::visibleOrder() const
{
    std::vector<int> order;
    for (const auto& row : rows)
        if (!row.header && row.incoming < 0 && row.sample >= 0)
            order.push_back (row.sample);
    return order;
}

void SamplesOverlay::toggleSectionCollapsed (int sectionPosition)
{
    if (sectionPosition < 0 || sectionPosition >= (int)sections.size())
        return;
    sections[(size_t)sectionPosition].collapsed = !sections[(size_t)sectionPosition].collapsed;
    refreshList();
}

// ---- selection -------------------------------------------------------------------------

void SamplesOverlay::selectSample (int index, bool toggle)
{
    if (index < 0 || index >= poolSize())
        return;
    anchorSample = index;
    if (toggle)
    {
        // The first toggle turns a lone selection into a set holding it, so toggling a second
        // sample selects both.
        if (multiSelection.empty() && selectedSample >= 0)
            multiSelection.insert (selectedSample);
        // A toggle removes a member only while the set holds at least two: from {3, 5} toggling 5
        // leaves {3}, and toggling 3 then keeps {3}.
        if (multiSelection.count (index) == 0 || multiSelection.size() < 2)
            multiSelection.insert (index);
        else
            multiSelection.erase (index);
    }
    else
        multiSelection.clear();

    selectedSample = index;
    refreshDetail();
    updateSelectionActions();
    list->repaint();
    overview->repaint();
}

void SamplesOverlay::selectOnly (int index)
{
    if (index < 0 || index >= poolSize())
        return;
    anchorSample = index;
    selectedSample = index;
    multiSelection.clear();
    refreshDetail();
    updateSelectionActions();
    list->repaint();
    overview->repaint();
}

void SamplesOverlay::selectRangeTo (int index)
{
    if (index < 0 || index >= poolSize())
        return;
    // The range starts at the anchor, else the selected sample, else the clicked sample itself.
    const int from = anchorSample >= 0 ? anchorSample : (selectedSample >= 0 ? selectedSample : index);

    multiSelection.clear();
    const auto order = visibleOrder();
    const auto a = std::find (order.begin(), order.end(), from);
    const auto b = std::find (order.begin(), order.end(), index);
    if (a != order.end() && b != order.end())
    {
        const auto first = std::min (a, b), last = std::max (a, b);
        // The range follows the list's visible order, not pool indices: with rows sorted 7, 2, 9,
        // anchor 7 and target 9 select all three. If either end has no row, only the target is
        // selected.
        multiSelection.insert (first, last + 1);
    }
    else
        multiSelection.insert (index);

    selectedSample = index;
    refreshDetail();
    updateSelectionActions();
    list->repaint();
    overview->repaint();
}

void SamplesOverlay::scrollToSample (int index)
{
    for (const auto& row : rows)
    {
        if (row.header || row.incoming >= 0 || row.sample != index)
            continue;
        const auto visible = viewport.getViewArea();
        if (row.y >= visible.getY() && row.y + row.height <= visible.getBottom())
            return;
        // A row already fully visible leaves the view alone; otherwise it is placed a third of the
        // way down the view, clamped at the top.
        viewport.setViewPosition (0, juce::jmax (0, row.y - visible.getHeight() / 3));
        return;
    }
}

std::vector<int> SamplesOverlay::editTargets (int index) const
{
    std::vector<int> targets;
    // With two or more selected, the targets are the selection plus the pressed index when it lies
    // outside it; otherwise they are every sample in the pressed sample's section.
    if (multiSelection.size() >= 2)
    {
        targets.assign (multiSelection.begin(), multiSelection.end());
        if (multiSelection.count (index) == 0)
            targets.push_back (index);
        return targets;
    }
    // A negative section (unassigned) counts as section 0, the closed hats.
    const auto sectionOf = [this] (int i) { return juce::jmax (0, (int)settingsOf (i).section); };
    const int section = sectionOf (index);
    for (int i = 0, n = poolSize(); i < n; ++i)
        if (sectionOf (i) == section)
            targets.push_back (i);
    return targets;
}

void SamplesOverlay::updateSelectionActions()
{
    // The selection's action buttons appear only when two or more samples are selected.
    const bool show = multiSelection.size() >= 2;
    for (auto* action : controls->selectionActions())
        action->setVisible (show);
    repaint (selectionBarArea);
}

void SamplesOverlay::clearSelection()
{
    multiSelection.clear();
    updateSelectionActions();
    list->repaint();
    overview->repaint();
}

// ---- edits -----------------------------------------------------------------------------

void SamplesOverlay::applySettings (const std::vector<SettingsEdit>& edits)
{
    if (edits.empty())
        return;

    // The processor notes the undo step, stores and rebuilds the playback map
    // only when some record really differs.
    std::vector<std::pair<int, SampleSettings>> changes;
    changes.reserve (edits.size());
    for (const auto& edit : edits)
        changes.emplace_back (edit.index, edit.settings);
    processor->storeSampleSettings (changes);

    // With a filter on, an edit can move a sample into or out of it, so the rows are rebuilt; with
    // every sample shown, a repaint is enough.
    if (filterMode != 0)
        refreshList();
    list->repaint();
    overview->repaint();
    refreshDetail();
    repaint (headerArea);
}

void SamplesOverlay::editSamples (const std::vector<int>& targets, const std::function<void (SampleSettings&)>& change)
{
    std::vector<SettingsEdit> edits;
    edits.reserve (targets.size());
    for (int index : targets)
    {
        // Each edit starts from a fresh locked copy of the current record, so only the fields that
        // `change` sets differ.
        SettingsEdit edit{ index, settingsOf (index) };
        change (edit.settings);
        edits.push_back (std::move (edit));
    }
    applySettings (edits);
}

namespace
{
void setInUse (SampleSettings& s, bool on)
{
    s.mute = !on;
    // Turning a sample on at weight 0 or below also sets weight 1, since clearing mute alone would
    // leave it inactive.
    if (on && s.weight <= 0.0f)
        s.weight = 1.0f;
}
} // namespace

void SamplesOverlay::setSelectionInUse (bool on)
{
    editSamples ({ multiSelection.begin(), multiSelection.end() }, [on] (SampleSettings& s) { setInUse (s, on); });
}

void SamplesOverlay::setSelectionAutoLevel()
{
    editSamples ({ multiSelection.begin(), multiSelection.end() }, [] (SampleSettings& s) { s.manualTrim = false; });
}

void SamplesOverlay::setSelectionTame()
{
    editSamples ({ multiSelection.begin(), multiSelection.end() }, [] (SampleSettings& s) { s.tame = true; });
}

void SamplesOverlay::setSelectionDecay (bool on)
{
    editSamples ({ multiSelection.begin(), multiSelection.end() }, [on] (SampleSettings& s) { s.decay = on; });
}

void SamplesOverlay::setSelectionWeight (double weight)
{
    // Clamped to 0..1: 1.3 becomes 1.0.
    const float w = (float)juce::jlimit (0.0, 1.0, weight);
    editSamples ({ multiSelection.begin(), multiSelection.end() }, [w] (SampleSettings& s) { s.weight = w; });
}

void SamplesOverlay::setSectionInUse (int sectionPosition, bool on)
{
    if (sectionPosition < 0 || sectionPosition >= (int)sections.size())
        return;
    // Edits every sample of the section, including those the search or filter hides.
    editSamples (sections[(size_t)sectionPosition].indices, [on] (SampleSettings& s) { setInUse (s, on); });
}

void SamplesOverlay::moveSamplesToSection (const std::vector<int>& indices, int section)
{
    // An unassigned sample lives in the closed hats, so dropping it there moves
    // nothing. The processor clears the roles that no longer fit.
    section = juce::jlimit (0, 2, section);
    // The processor is called only when at least one sample would change section, an unassigned
    // sample counting as section 0.
    const bool anyMoves =
        std::any_of (indices.begin(), indices.end(),
                     [this, section] (int i) { return juce::jmax (0, (int)settingsOf (i).section) != section; });
    if (anyMoves)
        processor->setSampleSection (indices, section);
}

void SamplesOverlay::postRemoval (std::vector<int> indices)
{
    juce::Component::SafePointer<SamplesOverlay> weak (this);
    // The stamp of the pool at the press travels with the indices.
    const int stamp = currentPoolStamp();
    juce::MessageManager::callAsync (
        [weak, stamp, indices = std::move (indices)]
        {
            auto* page = weak.getComponent();
            if (page == nullptr)
                return;
            // The indices name samples of the pool the press saw; on any other
            // pool they would remove different samples.
            if (page->currentPoolStamp() != stamp)
            {
                page->rebuildFromPool();
                return;
            }
            // The multi-selection is emptied before the removal, and the rebuild afterwards reads
            // the new pool.
            page->multiSelection.clear();
            page->processor->removeSamples (indices);
            page->rebuildFromPool();
        });
}
