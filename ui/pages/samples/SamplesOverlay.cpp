/*
 * Builds and runs the samples page: a panel with header controls, a settings strip bound to
 * processor parameters, a scrolling list, an overview strip, a detail pane and a selection bar. It
 * reads all rows from the processor's pool and remembers the pool stamp and sample count it last
 * built from. isInSyncWithPool lets gestures go ahead only against that pool, and it queues a
 * rebuild once the stamp has moved. rebuildFromPool regroups the samples into three sections,
 * remakes thumbnails and flash times, trims the selection and records what it showed. A 33 ms
 * timer updates undo and redo, catches pool changes and flashes played samples. Every tenth tick
 * it repaints if shownPoolChanged finds a difference.
 */
#include "ui/pages/samples/SamplesOverlay.h"

#include "core/TickwrenAudioProcessor.h"
#include "samples/AnalysisScales.h"
#include "ui/look/ComponentTeardown.h"
#include "ui/look/EditorClock.h"
#include "ui/look/Palette.h"

#include <algorithm>
#include <map>
#include "ui/pages/samples/SamplesControls.h"
#include "ui/pages/samples/SamplesDropPreview.h"
#include "ui/pages/samples/SamplesList.h"
#include "ui/pages/samples/SamplesOverview.h"
#include "ui/pages/samples/SamplesDetail.h"

namespace
{
const juce::Colour panelColour{ 0xffc6c6c8 };
const juce::Colour stripColour{ 0xffb0b0b4 };
const juce::Colour lineColour{ 0xff929296 };
const juce::Colour inkColour{ 0xff1d1d1f };
const juce::Colour secondaryInk{ 0xff4f4f54 };

constexpr int timerMs = 33;
// At 33 ms a tick, ten ticks make the periodic check run about every 330 ms.
constexpr int refreshEveryTicks = 10;

// Clamps the amount to the width. Asking for more than is left takes the whole rectangle and
// leaves it zero wide, with no negative width.
void removeFromLeft (juce::Rectangle<int>& r, int amount)
{
    r.removeFromLeft (juce::jmin (amount, r.getWidth()));
}
void removeFromRight (juce::Rectangle<int>& r, int amount)
{
    r.removeFromRight (juce::jmin (amount, r.getWidth()));
}

/** A control 22 high centred vertically in the row. */
juce::Rectangle<int> centred22 (juce::Rectangle<int> cell)
{
    // withSizeKeepingCentre keeps the full width, and withX pins the result to the cell's own left
    // edge.
    return cell.withSizeKeepingCentre (cell.getWidth(), 22).withX (cell.getX());
}
} // namespace

// The Controls object is made in the initialiser list, before the body wires its members. The
// list, overview and detail are created later, after every control exists.
SamplesOverlay::SamplesOverlay (TickwrenAudioProcessor& p)
    : processor (&p), controls (std::make_unique<Controls>()), selectionWeightGesture (p)
{
    auto& c = *controls;
    auto& tree = processor->getParameterTree();

    // A tooltip is set only when the component can hold one and the text is not empty. Otherwise
    // the component is simply added and shown.
    const auto add = [this] (juce::Component& component, const juce::String& tooltip = {})
    {
        if (auto* client = dynamic_cast<juce::SettableTooltipClient*> (&component);
            client != nullptr && tooltip.isNotEmpty())
            client->setTooltip (tooltip);
        addAndMakeVisible (component);
    };

    add (c.closeButton);
    c.closeButton.onClick = [this]
    {
        if (onClose)
            onClose();
    };
    add (c.addButton, addButtonTooltip());
    c.addButton.onClick = [this] { chooseSamplesToAdd(); };
    add (c.undoButton, "Undo the last change, here or on the main window (Ctrl+Z).");
    // Undo and redo rebuild at once instead of waiting for the timer to notice the new pool stamp,
    // so the page never shows the old pool for a tick.
    c.undoButton.onClick = [this]
    {
        processor->undo();
        rebuildFromPool();
    };
    add (c.redoButton, "Redo (Ctrl+Shift+Z).");
    c.redoButton.onClick = [this]
    {
        processor->redo();
        rebuildFromPool();
    };

    c.searchField.setTextToShowWhenEmpty ("search", juce::Colour (0xff4f4f54));
    c.searchField.setColour (juce::TextEditor::backgroundColourId, juce::Colours::white.withAlpha (0.7f));
    c.searchField.setColour (juce::TextEditor::textColourId, inkColour);
    c.searchField.setColour (juce::TextEditor::outlineColourId, lineColour);
    // Each keystroke in the search field rebuilds the rows.
    c.searchField.onTextChange = [this] { refreshList(); };
    add (c.searchField);

    const char* tabTexts[] = { "all", "active", "off", "issues" };
    for (int i = 0; i < 4; ++i)
    {
        auto& tab = c.filterTabs[(size_t)i];
        tab.setButtonText (tabTexts[i]);
        tab.setClickingTogglesState (true);
        tab.setRadioGroupId (4711);
        tab.setToggleState (i == 0, juce::dontSendNotification);
        // Only a tab that ends up on sets the filter mode. A click that leaves a tab off changes
        // nothing here.
        tab.onClick = [this, i, &tab]
        {
            if (tab.getToggleState())
                setFilterMode (i);
        };
        add (tab);
    }

    add (c.autoLevelLamp, "Level every sample to the same loudness (the RMS of the hit, not its peak).");
    styleWell (c.maxTamingWell);
    add (c.maxTamingWell, "Max taming: the most peak taming may take off a sample (samples with tame on).");
    // Combo box item IDs run from 1, because 0 means no selection in JUCE. Note i therefore gets
    // ID i + 1: C is 1 and B is 12.
    for (int i = 0; i < 12; ++i)
    {
        static const char* names[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
        c.keyBox.addItem (names[i], i + 1);
    }
    add (c.keyBox);
    c.keyBox.setTooltip ("The key Auto-tune tunes to.");
    // Scales with an empty name are skipped, but the others keep ID i + 1. A skipped index leaves
    // a gap in the IDs instead of shifting the later scales.
    for (int i = 0; i < 8; ++i)
        if (const auto name = tw::core::scaleName (i); name.isNotEmpty())
            c.scaleBox.addItem (name, i + 1);
    add (c.scaleBox);
    c.scaleBox.setTooltip ("The scale Auto-tune tunes to.");
    add (c.autoTuneLamp, "Tune each sample with a note to the nearest note of the key; its tuning adds to that.");
    add (c.openFollowLamp, "On: the pitch knob moves the open hats too. Off: they stay where they are (their own pitch "
                           "is on the offbeat knob's right-click).");
    add (c.snareFollowLamp, "On: the pitch knob moves the snares too. Off (at first): they stay where they are (their "
                            "own pitch is on the snare knob's right-click).");
    add (c.emptyPoolLamp, "On: removing the last sample leaves the pool empty (the pattern still plays, and sends its "
                          "MIDI). Off (at first): the factory kit comes back. Also in the options menu.");

    // Returns null when the tree has no parameter with that id. The lamp then stays unbound and
    // toggles only itself.
    const auto bindButton = [&tree] (juce::Button& b, const char* id) {
        return tree.getParameter (id) != nullptr ? std::make_unique<Controls::ButtonAttachment> (tree, id, b) : nullptr;
    };
    c.openFollowAttachment = bindButton (c.openFollowLamp, "openFollowsPitch");
    c.snareFollowAttachment = bindButton (c.snareFollowLamp, "snareFollowsPitch");
    c.emptyPoolAttachment = bindButton (c.emptyPoolLamp, "emptyPool");
    c.autoLevelAttachment = bindButton (c.autoLevelLamp, "autoLevel");
    c.autoTuneAttachment = bindButton (c.autoTuneLamp, "autoTune");
    if (tree.getParameter ("maxTaming") != nullptr)
        c.maxTamingAttachment = std::make_unique<tw::ui::SliderBinding> (tree, "maxTaming", c.maxTamingWell);
    // After the attachment, which would put the parameter's own text in its place.
    c.maxTamingWell.textFromValueFunction = [] (double v) { return "max taming " + juce::String (v, 1) + " dB"; };
    c.maxTamingWell.updateText();
    if (tree.getParameter ("key") != nullptr)
        c.keyAttachment = std::make_unique<Controls::ComboBoxAttachment> (tree, "key", c.keyBox);
    if (tree.getParameter ("scale") != nullptr)
        c.scaleAttachment = std::make_unique<Controls::ComboBoxAttachment> (tree, "scale", c.scaleBox);

    // Unlike add, the selection actions are added hidden with addChildComponent, so nothing in the
    // selection bar shows until it is made visible.
    const auto addAction = [this] (juce::Component& action, const juce::String& tooltip = {})
    {
        if (auto* client = dynamic_cast<juce::SettableTooltipClient*> (&action);
            client != nullptr && tooltip.isNotEmpty())
            client->setTooltip (tooltip);
        addChildComponent (action);
    };
    addAction (c.useOnButton);
    c.useOnButton.onClick = [this] { setSelectionInUse (true); };
    addAction (c.useOffButton);
    c.useOffButton.onClick = [this] { setSelectionInUse (false); };
    addAction (c.autoLevelButton);
    c.autoLevelButton.onClick = [this] { setSelectionAutoLevel(); };
    addAction (c.tameOnButton);
    c.tameOnButton.onClick = [this] { setSelectionTame(); };
    addAction (c.decayOnButton, "Every selected sample follows the decay knobs.");
    c.decayOnButton.onClick = [this] { setSelectionDecay (true); };
    addAction (c.decayOffButton, "Every selected sample plays to its end, whatever the decay knobs say.");
    c.decayOffButton.onClick = [this] { setSelectionDecay (false); };
    addAction (c.clearSelectionButton);
    c.clearSelectionButton.onClick = [this] { clearSelection(); };
    // Shows the 0 to 1 weight as a whole percent. For example, 0.37 gives "weight 37 %".
    c.selectionWeightWell.textFromValueFunction = [] (double v)
    { return "weight " + juce::String (juce::roundToInt (v * 100.0)) + " %"; };
    styleWell (c.selectionWeightWell);
    // The 0.01 step matches the list's weight drag, which also rounds to hundredths.
    c.selectionWeightWell.setRange (0.0, 1.0, 0.01);
    c.selectionWeightWell.setValue (1.0, juce::dontSendNotification);
    c.selectionWeightWell.updateText();
    // The drag start and end bracket the gesture, so onValueChange can tell whether the pool it
    // began on is still installed.
    c.selectionWeightWell.onDragStart = [this] { selectionWeightGesture.begin(); };
    c.selectionWeightWell.onDragEnd = [this] { selectionWeightGesture.end(); };
    c.selectionWeightWell.onValueChange = [this]
    {
        // A pool installed mid-drag can give the selected indices to other samples.
        if (selectionWeightGesture.isUnderWay() && !selectionWeightGesture.holds())
            return;
        // The gesture is marked as written only after a value has actually reached the samples.
        setSelectionWeight (controls->selectionWeightWell.getValue());
        selectionWeightGesture.wrote();
    };
    addAction (c.selectionWeightWell, "One weight for every selected sample.");

    setWantsKeyboardFocus (true);

    // The list is owned by this page. It is given to the viewport with false, so the viewport
    // never deletes it.
    list = std::make_unique<List> (*this);
    overview = std::make_unique<Overview> (*this);
    detail = std::make_unique<Detail> (*this);
    viewport.setScrollBarsShown (true, false, false, false);
    viewport.setScrollBarThickness (scrollBarThickness);
    viewport.setViewedComponent (list.get(), false);
    addAndMakeVisible (viewport);
    addAndMakeVisible (*overview);
    addAndMakeVisible (*detail);

    // The rebuild runs before the timer starts. The first tick therefore compares against a pool
    // that is already shown and recorded.
    rebuildFromPool();
    startTimer (timerMs);
}

SamplesOverlay::~SamplesOverlay()
{
    // The timer stops first, so no tick reaches the controls, list or processor while members are
    // being torn down.
    stopTimer();
    dropPreview.reset(); // its thread reads through the processor's formats
    tw::ui::detachTextEditor (controls->searchField);
    // The list is detached before the unique_ptr holding it is destroyed, so the viewport holds no
    // pointer to a freed component.
    viewport.setViewedComponent (nullptr, false);
}

juce::TextEditor& SamplesOverlay::getSearchField() noexcept
{
    return controls->searchField;
}

int SamplesOverlay::listWidth() const
{
    // This is the width the rows are laid out in: the viewport less its scroll bar, and never
    // below 1.
    return juce::jmax (1, viewport.getWidth() - viewport.getScrollBarThickness());
}

// ---- pool synchronisation ------------------------------------------------------------

int SamplesOverlay::currentPoolStamp() const
{
    return processor->getPoolStamp();
}

bool SamplesOverlay::isInSyncWithPool()
{
    // A matching stamp means the rows still describe the installed pool.
    if (currentPoolStamp() == poolGenerationSeen)
        return true;

    // rebuildPending allows only one queued rebuild at a time. The SafePointer makes the callback
    // do nothing if the page has been deleted before it runs.
    if (!rebuildPending)
    {
        rebuildPending = true;
        juce::Component::SafePointer<SamplesOverlay> weak (this);
        juce::MessageManager::callAsync (
            [weak]
            {
                if (auto* page = weak.getComponent())
                {
                    page->rebuildPending = false;
                    // The stamp is checked again, because the timer may already have rebuilt by
                    // the time the queued call runs.
                    if (page->currentPoolStamp() != page->poolGenerationSeen)
                        page->rebuildFromPool();
                }
            });
    }
    // With a stale stamp, callers may still go ahead when the sample count is unchanged. When the
    // count differs, they stop until the rebuild comes.
    return poolSize() == sampleCountSeen;
}

void SamplesOverlay::rebuildFromPool()
{
    // One consistent pool for the whole rebuild, even while a host restores
    // its state from a thread of its own.
    const juce::ScopedLock sl (processor->getMessageLock());
    // The stamp and count are read under the same lock as the settings, so all three come from one
    // pool.
    poolGenerationSeen = currentPoolStamp();
    const int n = poolSize();
    sampleCountSeen = n;

    // The collapsed state is carried over by title, so rebuilding keeps each section folded or
    // open as the user left it.
    std::map<juce::String, bool> collapsedByTitle;
    for (const auto& section : sections)
        collapsedByTitle[section.title] = section.collapsed;

    sections.clear();
    const char* titles[] = { "closed hats", "open hats", "snares" };
    for (int id = 0; id < 3; ++id)
    {
        Section section;
        section.title = titles[id];
        section.id = id;
        // operator[] inserts false for a title not seen before, so a section starts unfolded on
        // the first build.
        section.collapsed = collapsedByTitle[section.title];
        sections.push_back (std::move (section));
    }
    for (int j = 0; j < n; ++j)
        sections[(size_t)juce::jlimit (0, 2, (int)settingsOf (j).section)].indices.push_back (j);

    thumbnails.clear();
    thumbnails.reserve ((size_t)n);
    // With no pool object, thumbnails stays empty. Each thumbnail starts 64 samples before the
    // analysed start: a start of 1000 gives 936, and a start of 20 gives 0.
    if (const auto* pool = processor->getPool())
        for (int j = 0; j < n; ++j)
            thumbnails.push_back (makeWaveformThumbnail (pool->samples[(size_t)j]->processed,
                                                         juce::jmax (0, (int)analysisOf (j).start - 64)));

    // Every flash time is reset to 0, so no played dot stays lit across a rebuild.
    flashUntil.assign ((size_t)n, 0u);

    // Indices at or past the new count are dropped. erase returns the next iterator, so the loop
    // only advances by hand when it keeps an entry.
    for (auto it = multiSelection.begin(); it != multiSelection.end();)
        it = *it >= n ? multiSelection.erase (it) : std::next (it);
    // A selection lost to a shrunk pool falls back to the first sample, or to -1 when the pool is
    // empty.
    if (selectedSample >= n || selectedSample < 0)
        selectedSample = n > 0 ? 0 : -1;

    refreshList();
    refreshDetail();
    updateSelectionActions();
    shownPoolChanged(); // what was just shown is what the periodic refresh compares with
}

void SamplesOverlay::refreshDetail()
{
    if (detail != nullptr)
        detail->refresh();
}

// ---- timer ---------------------------------------------------------------------------

void SamplesOverlay::timerCallback()
{
    // Undo and redo are re-enabled on every tick, so edits made in the main window show here
    // within 33 ms.
    controls->undoButton.setEnabled (processor->canUndo());
    controls->redoButton.setEnabled (processor->canRedo());
    collectDropPreview();

    // A changed pool is rebuilt, and the rest of the tick is skipped. The rebuild already repaints
    // and records the new state.
    if (currentPoolStamp() != poolGenerationSeen)
    {
        rebuildFromPool();
        return;
    }

    takePlayedSamples();

    // One counter per page: pages of two plug-in instances must not share it,
    // or each would see only some of the ticks and refresh late. The refresh
    // catches what changed behind the page's back (an analysis finishing, a
    // second editor's edit); repainting a page that shows the same thing
    // again would cost a whole page's paint three times a second.
    if (++timerTicks % refreshEveryTicks == 0 && shownPoolChanged())
    {
        // periodicRefreshes only counts how often the periodic check found something to repaint.
        ++periodicRefreshes;
        list->repaint();
        refreshDetail();
        // Only the header strip is repainted, because the active and issue counts drawn there can
        // change.
        repaint (headerArea);
    }
}

bool SamplesOverlay::shownPoolChanged()
{
    // Only the analysis fields the page draws are compared. A change elsewhere in an analysis
    // repaints nothing.
    const auto sameAnalysis = [] (const SampleAnalysis& a, const SampleAnalysis& b) {
        return a.suggestDb == b.suggestDb && a.trimDb == b.trimDb && a.gainDb == b.gainDb && a.cantReach == b.cantReach
               && a.tameDb == b.tameDb && a.note == b.note && a.autoTuneSemis == b.autoTuneSemis && a.start == b.start;
    };
    // The autoLevel value is read before taking the lock. A missing parameter counts as off.
    const auto* autoLevel = processor->getParameterTree().getRawParameterValue ("autoLevel");
    const bool autoLevelOn = autoLevel != nullptr && autoLevel->load() > 0.5f;

    const juce::ScopedLock sl (processor->getMessageLock());
    const auto& settings = processor->getSampleSettings();
    const auto& analysis = processor->getSampleAnalysis();
    const void* pool = processor->getPool();
    const int pedal = processor->getPedalSample();
    // The pool is compared by address, so an installed pool with equal settings still counts as
    // changed. The four-iterator std::equal returns false when the two analysis lists differ in
    // length.
    if (pool == shownPool.pool && pedal == shownPool.pedal && autoLevelOn == shownPool.autoLevel
        && settings == shownPool.settings
        && std::equal (analysis.begin(), analysis.end(), shownPool.analysis.begin(), shownPool.analysis.end(), sameAnalysis))
        return false;

    // Assigned into the vectors kept from the last time, so a pool that keeps
    // its size allocates nothing here.
    shownPool.pool = pool;
    shownPool.pedal = pedal;
    shownPool.autoLevel = autoLevelOn;
    shownPool.settings = settings;
    shownPool.analysis = analysis;
    return true;
}

void SamplesOverlay::takePlayedSamples()
{
    // The two 64-bit words carry one bit per sample for indices 0..127. For example, index 70 is
    // bit 6 of the second word, and samples past 127 never flash.
    uint64_t played[2] = {};
    processor->status.takePlayedSamples (played);
    const uint32_t now = tw::ui::editorMilliseconds();

    bool changed = false;
    for (size_t i = 0; i < flashUntil.size(); ++i)
    {
        const bool bit = i < 128 && ((played[i / 64] >> (i % 64)) & 1u) != 0;
        const uint32_t before = flashUntil[i];
        // A played bit restarts the dot's time. An unplayed dot goes out once now reaches its
        // stored end, and 0 means unlit.
        if (bit)
            flashUntil[i] = now + flashMs;
        else if (before != 0 && now >= before)
            flashUntil[i] = 0;

        // Only the dot changes: repainting just it keeps a playing page cheap.
        if ((before != 0) != (flashUntil[i] != 0))
        {
            list->repaint (flashArea ((int)i));
            changed = true;
        }
    }
    // The overview is repainted whole, but only when at least one dot went on or off this tick.
    if (changed)
        overview->repaint();
}

juce::Rectangle<int> SamplesOverlay::flashArea (int index) const
{
    // This is a linear search of the shown rows. A sample that is folded away or filtered out has
    // no row, and the empty rectangle repaints nothing.
    for (const auto& row : rows)
        if (!row.header && row.incoming < 0 && row.sample == index)
            return rowLayout ({ 0, row.y, listWidth(), row.height })[flashCell].expanded (4, 0);
    return {};
}

// ---- mouse and keys --------------------------------------------------------------------

void SamplesOverlay::mouseDown (const juce::MouseEvent& e)
{
    // The event is converted to page coordinates, because children can pass on mouse events.
    const auto position = e.getEventRelativeTo (this).getPosition();
    // A click on the dimmed area outside the panel closes the page.
    if (!panelArea.contains (position))
    {
        if (onClose)
            onClose();
        return;
    }
    // Sorting by column head is refused while the page shows an older pool.
    if (columnHeadArea.contains (position) && isInSyncWithPool())
        clickColumnHead (position);
}

bool SamplesOverlay::keyPressed (const juce::KeyPress& key)
{
    if (key.getKeyCode() == juce::KeyPress::escapeKey)
    {
        const auto mods = key.getModifiers();
        // Only a bare Escape closes. With any modifier, or with no close handler, the key is left
        // for others.
        if (mods.isShiftDown() || mods.isCommandDown() || mods.isCtrlDown() || mods.isAltDown() || !onClose)
            return false;
        onClose();
        return true;
    }

    const bool up = key.getKeyCode() == juce::KeyPress::upKey;
    const bool down = key.getKeyCode() == juce::KeyPress::downKey;
    if (!up && !down)
        return false;
    // Arrow keys are consumed even while out of sync, so they do not reach other handlers.
    if (!isInSyncWithPool())
        return true;

    const auto order = visibleOrder();
    if (order.empty())
        return true;
    const auto found = std::find (order.begin(), order.end(), selectedSample);
    // A selection not in the visible order counts as position 0. With 5 visible rows, Down then
    // selects the second row, and Up stays on the first.
    const int position = found == order.end() ? 0 : (int)std::distance (order.begin(), found);
    const int next = juce::jlimit (0, (int)order.size() - 1, position + (up ? -1 : 1));
    selectSample (order[(size_t)next], false);
    scrollToSample (order[(size_t)next]);
    return true;
}

// ---- layout ----------------------------------------------------------------------------

void SamplesOverlay::resized()
{
    // Bands are cut in order from a panel inset 14 by 10: header 34, settings 34, detail 244 from
    // the bottom, selection bar 38, column heads 26. An overview 24 wide comes off the right, and
    // the list takes what is left. Each cut is clamped to the space remaining.
    auto panel = getLocalBounds().reduced (14, 10);
    panelArea = panel;
    headerArea = panel.removeFromTop (34);
    settingsArea = panel.removeFromTop (juce::jmin (34, panel.getHeight()));
    const auto detailArea = panel.removeFromBottom (juce::jmin (244, panel.getHeight()));
    selectionBarArea = panel.removeFromBottom (juce::jmin (38, panel.getHeight()));
    columnHeadArea = panel.removeFromTop (juce::jmin (26, panel.getHeight()));
    const auto overviewArea = panel.removeFromRight (juce::jmin (24, panel.getWidth()));

    layoutHeader (headerArea);
    layoutSettingsStrip (settingsArea);
    layoutSelectionBar (selectionBarArea);
    detail->setBounds (detailArea);
    overview->setBounds (overviewArea);
    viewport.setBounds (panel);
    // Rows are rebuilt at the new width, since the cell layout depends on it.
    refreshList();
}

void SamplesOverlay::layoutHeader (juce::Rectangle<int> header)
{
    auto& c = *controls;
    auto inner = header.reduced (12, 4);
    // Controls are placed from the right edge leftwards, so the call order below is their order
    // from right to left.
    const auto takeRight = [&inner] (juce::Component& component, int width, int gapAfter)
    {
        component.setBounds (inner.removeFromRight (juce::jmin (width, inner.getWidth())));
        removeFromRight (inner, gapAfter);
    };
    takeRight (c.closeButton, 64, 8);
    takeRight (c.addButton, 64, 16);
    takeRight (c.redoButton, 52, 4);
    takeRight (c.undoButton, 52, 16);
    takeRight (c.filterTabs[3], 86, 2);
    takeRight (c.filterTabs[2], 62, 2);
    takeRight (c.filterTabs[1], 62, 2);
    takeRight (c.filterTabs[0], 62, 2);
    removeFromRight (inner, 12);
    takeRight (c.searchField, 200, 0);
    // The 90 px skipped on the left is where paint draws the "samples" title, which is 90 wide.
    // The counts text gets what remains.
    removeFromLeft (inner, 90);
    countsArea = inner;
}

void SamplesOverlay::layoutSettingsStrip (juce::Rectangle<int> strip)
{
    auto& c = *controls;
    // The strip is inset 12 on each side and 5 top and bottom, with sizes clamped at 0.
    auto inner = juce::Rectangle<int> (strip.getX() + 12, strip.getY() + 5, juce::jmax (0, strip.getWidth() - 24),
                                       juce::jmax (0, strip.getHeight() - 10));
    const auto takeLeft = [&inner] (int width)
    {
        auto cell = inner.removeFromLeft (juce::jmin (width, inner.getWidth()));
        return cell;
    };
    c.autoLevelLamp.setBounds (centred22 (takeLeft (110)));
    removeFromLeft (inner, 8);
    c.maxTamingWell.setBounds (takeLeft (180));
    removeFromLeft (inner, 24);
    c.keyBox.setBounds (takeLeft (64));
    removeFromLeft (inner, 6);
    c.scaleBox.setBounds (takeLeft (150));
    removeFromLeft (inner, 10);
    c.autoTuneLamp.setBounds (centred22 (takeLeft (110)));
    removeFromLeft (inner, 20);
    c.emptyPoolLamp.setBounds (centred22 (takeLeft (160)));

    // The follow lamps are placed from the right edge of a fresh copy of the same inset strip,
    // independently of the left-hand controls.
    auto right = juce::Rectangle<int> (strip.getX() + 12, strip.getY() + 5, juce::jmax (0, strip.getWidth() - 24),
                                       juce::jmax (0, strip.getHeight() - 10));
    c.snareFollowLamp.setBounds (centred22 (right.removeFromRight (juce::jmin (190, right.getWidth()))));
    removeFromRight (right, 10);
    c.openFollowLamp.setBounds (centred22 (right.removeFromRight (juce::jmin (210, right.getWidth()))));
}

void SamplesOverlay::layoutSelectionBar (juce::Rectangle<int> bar)
{
    auto& c = *controls;
    auto inner = juce::Rectangle<int> (bar.getX() + 12, bar.getY() + 6, juce::jmax (0, bar.getWidth() - 24),
                                       juce::jmin (26, juce::jmax (0, bar.getHeight() - 6)));
    // The clear button takes the rightmost 120 px of the bar.
    c.clearSelectionButton.setBounds (inner.withTrimmedLeft (juce::jmax (0, inner.getWidth() - 120)));
    // The 110 px kept on the left holds the "N selected" text that paintSelectionBar draws 100
    // wide.
    removeFromLeft (inner, 110);
    const std::pair<juce::Component*, int> buttons[] = { { &c.useOnButton, 72 },     { &c.useOffButton, 72 },
                                                         { &c.autoLevelButton, 90 }, { &c.tameOnButton, 72 },
                                                         { &c.decayOnButton, 96 },   { &c.decayOffButton, 96 } };
    for (const auto& [button, width] : buttons)
    {
        button->setBounds (inner.removeFromLeft (juce::jmin (width, inner.getWidth())));
        removeFromLeft (inner, 6);
    }
    removeFromLeft (inner, 10);
    c.selectionWeightWell.setBounds (inner.removeFromLeft (juce::jmin (180, inner.getWidth())));
}

// ---- painting --------------------------------------------------------------------------

void SamplesOverlay::paint (juce::Graphics& g)
{
    g.fillAll (tw::ui::palette::screenDeep.withAlpha (0.6f));
    g.setColour (panelColour);
    g.fillRect (panelArea);
    g.setColour (stripColour);
    g.fillRect (headerArea);
    g.fillRect (settingsArea);

    g.setColour (lineColour);
    const auto line = [&] (int y) { g.fillRect (panelArea.getX(), y, panelArea.getWidth(), 1); };
    line (headerArea.getBottom() - 1);
    line (settingsArea.getBottom() - 1);
    line (columnHeadArea.getBottom() - 1);
    line (selectionBarArea.getY() - 1);
    // The outline as four strips: drawRect fills them as one shape, whose
    // edge table spans the whole panel at a scaled window size however
    // little of it a repaint asks for.
    g.fillRect (panelArea.withHeight (1));
    // These are the bottom, left and right strips. The side strips are shortened by one pixel at
    // each end so they do not cover the top and bottom rows twice.
    g.fillRect (panelArea.withTrimmedTop (panelArea.getHeight() - 1));
    g.fillRect (panelArea.reduced (0, 1).withWidth (1));
    g.fillRect (panelArea.reduced (0, 1).withTrimmedLeft (panelArea.getWidth() - 1));

    g.setColour (inkColour);
    g.setFont (juce::Font (17.0f, juce::Font::bold));
    g.drawText ("samples", juce::Rectangle<int> (headerArea.getX() + 12, headerArea.getY(), 90, headerArea.getHeight()),
                juce::Justification::centredLeft, false);

    g.setColour (secondaryInk);
    g.setFont (juce::Font (12.0f));
    // countsArea is set by layoutHeader, so this text follows the header layout.
    g.drawText (juce::String (countActive()) + " active of " + juce::String (poolSize()) + "  (up to " +
                    juce::String (SamplePool::poolCapacity) + ")",
                countsArea, juce::Justification::centredLeft, true);

    // The issues tab's count is refreshed in every paint.
    controls->filterTabs[3].setButtonText ("issues (" + juce::String (countCannotReach()) + ")");

    paintColumnHeads (g);
    paintSelectionBar (g);
}

void SamplesOverlay::paintColumnHeads (juce::Graphics& g)
{
    g.setColour (stripColour);
    g.fillRect (columnHeadArea);
    // listWidth leaves out the scroll bar, so the heads line up with the list's row cells.
    const auto cells = rowLayout (columnHeadArea.withWidth (listWidth()));
    g.setFont (juce::Font (11.0f, juce::Font::bold));
    const auto left = juce::Justification::centredLeft;
    const auto centred = juce::Justification::centred;
    // Columns 0 to 3 are sortable and match sortColumn. A column of -1 is never sortable.
    paintColumnHead (g, cells[lampCell], "on", -1, false, left);
    // The number head is drawn 20 px wider than its cell, so the sort triangle has room beside the
    // "#".
    paintColumnHead (g, cells[numberCell].withWidth (cells[numberCell].getWidth() + 20), "#", 0, true, left);
    paintColumnHead (g, cells[nameCell], "sample", 1, true, left);
    paintColumnHead (g, cells[waveCell], "wave", -1, false, left);
    paintColumnHead (g, cells[decayCell], "decay", -1, false, centred);
    paintColumnHead (g, cells[weightCell], "weight", 2, true, left);
    paintColumnHead (g, cells[levelCell], "level", 3, true, left);
    paintColumnHead (g, cells[tuneCell], "tune", -1, false, centred);
    paintColumnHead (g, cells[noteCell], "note", -1, false, centred);
}

void SamplesOverlay::paintColumnHead (juce::Graphics& g, juce::Rectangle<int> cell, const juce::String& text,
                                      int column, bool sortable, juce::Justification justification)
{
    // Only the sorted column is drawn in full ink and given a triangle.
    const bool current = sortable && column == sortColumn;
    g.setColour (current ? inkColour : secondaryInk);
    g.drawText (text, cell, justification, false);
    if (!current)
        return;

    // The triangle is 7 wide and 5 high, starting 6 px past the measured text.
    const int textWidth = (int)g.getCurrentFont().getStringWidthFloat (text);
    const float left = (float)cell.getX() + (float)textWidth + 6.0f;
    const float centreY = (float)cell.getCentreY();
    juce::Path triangle;
    // Ascending puts the base below the centre and the tip above, so the triangle points up.
    // Descending points down.
    if (sortAscending)
        triangle.addTriangle (left, centreY + 2.5f, left + 7.0f, centreY + 2.5f, left + 3.5f, centreY - 2.5f);
    else
        triangle.addTriangle (left, centreY - 2.5f, left + 7.0f, centreY - 2.5f, left + 3.5f, centreY + 2.5f);
    g.fillPath (triangle);
}

void SamplesOverlay::paintSelectionBar (juce::Graphics& g)
{
    g.setColour (stripColour);
    g.fillRect (selectionBarArea);
    // With fewer than two selected, the bar shows usage hints instead of a count.
    if (multiSelection.size() < 2)
    {
        const juce::String separator = juce::String ("  ") + juce::String::fromUTF8 ("\xc2\xb7") + "  ";
        g.setColour (secondaryInk);
        g.setFont (juce::Font (12.0f));
        // The command key is Ctrl on this platform, as in the main view's tooltips.
        g.drawText ("click a name to edit" + separator + "shift-click a range, ctrl-click one more" + separator
                        + "click a waveform to hear it",
                    selectionBarArea.reduced (12, 0), juce::Justification::centredLeft, true);
        return;
    }
    g.setColour (inkColour);
    g.setFont (juce::Font (12.0f, juce::Font::bold));
    // The count is drawn 100 px wide in the space that layoutSelectionBar keeps free on the left.
    g.drawText (
        juce::String ((int)multiSelection.size()) + " selected",
        juce::Rectangle<int> (selectionBarArea.getX() + 12, selectionBarArea.getY(), 100, selectionBarArea.getHeight()),
        juce::Justification::centredLeft, true);
}
