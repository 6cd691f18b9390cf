#pragma once

// The samples page: the whole pool in three sections, its pool-wide settings,
// the editor of one sample. The page owns everything its three child views
// read (rows, selection, filter, sort, thumbnails, flash times) and keeps it
// in step with whatever pool the processor holds: undo, redo, drops on the
// main window, a restored host state or the pitch-follow install can replace
// the pool at any moment, and no view may read a row built for an older one.

#include "samples/SampleAnalysis.h"
#include "samples/SampleSettings.h"
#include "ui/pages/samples/SamplesPoolGesture.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <vector>

class TickwrenAudioProcessor;
class SamplesDropPreview;

class SamplesOverlay : public juce::Component, public juce::FileDragAndDropTarget, private juce::Timer
{
public:
    class List;
    class Overview;
    class Detail;
    struct Controls;

    /** One of the three sections, always in the order closed hats, open hats, snares. */
    struct Section
    {
        juce::String title;
        std::vector<int> indices; // pool indices in pool order
        bool collapsed = false;
        int id = 0; // its SampleSection
    };

    /** One row of the list; y runs from 0 at the list's top. */
    struct Row
    {
        bool header = false;
        int section = 0; // position in `sections`; -1 for the band of files not read yet
        int sample = -1; // pool index; -1 for headers and incoming rows
        int y = 0;
        int height = 0;
        int incoming = -1; // index into incomingRows, else -1
    };

    /** A whole settings record for one pool index: the unit of every edit. */
    struct SettingsEdit
    {
        int index = -1;
        SampleSettings settings;
    };

    /** One audio file of a running file drag. */
    struct IncomingRow
    {
        juce::String name;
        int guessed = 0; // the section its name (and length, when read) suggests
        int section = 0; // the section it is shown in; -1 while it is unread
        bool wontFit = false;
        bool unread = false; // not read yet: where it lands, and whether it lands, is not known
    };

    /** The eleven cells of a list row, in this order. */
    enum Cell
    {
        lampCell,
        numberCell,
        flashCell,
        nameCell,
        waveCell,
        decayCell,
        weightCell,
        levelCell,
        tuneCell,
        noteCell,
        removeCell,
        numCells
    };
    using RowCells = std::array<juce::Rectangle<int>, numCells>;

    static constexpr int headerRowHeight = 30;
    static constexpr int sampleRowHeight = 24;
    static constexpr int thumbnailWidth = 84;
    static constexpr int thumbnailHeight = 16;
    static constexpr int scrollBarThickness = 10;
    static constexpr uint32_t flashMs = 140;

    explicit SamplesOverlay (TickwrenAudioProcessor& processor);
    ~SamplesOverlay() override;

    // ---- juce::Component, juce::FileDragAndDropTarget --------------------------
    void mouseDown (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void resized() override;
    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragMove (const juce::StringArray& files, int x, int y) override;
    void fileDragExit (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    /** Set by the opener; the page never deletes itself. */
    std::function<void()> onClose;

    // ---- pool synchronisation ----------------------------------------------------
    /** True while the rows were built for the pool in use; otherwise posts one
        rebuild and tells whether the rows still point at existing samples. */
    bool isInSyncWithPool();
    void rebuildFromPool();
    /** Shows the selected sample's current settings in the editor below. */
    void refreshDetail();
    /** The pool generation plus the restore count, as the processor reports it now. */
    int currentPoolStamp() const;

    // ---- rows, filter, sort ---------------------------------------------------------
    void refreshList();
    bool isShown (int index) const;
    bool isActive (int index) const;
    void setFilterMode (int mode);
    bool sortLess (int a, int b) const;
    float sortKey (int index) const;
    std::vector<int> visibleOrder() const;
    /** A press on the column heads (page coordinates); true when it picked a column. */
    bool clickColumnHead (juce::Point<int> position);
    void setSortColumn (int column);

    // ---- selection -----------------------------------------------------------------
    void selectSample (int index, bool toggle);
    void selectRangeTo (int index);
    void scrollToSample (int index);
    std::vector<int> editTargets (int index) const;
    void updateSelectionActions();
    void clearSelection();
    /** Selects `index` alone, as a plain click does (anchor, selected, multi-selection emptied). */
    void selectOnly (int index);

    // ---- edits ---------------------------------------------------------------------
    void applySettings (const std::vector<SettingsEdit>& edits);
    /** One edit per target: a copy of its settings changed by `change`. */
    void editSamples (const std::vector<int>& targets, const std::function<void (SampleSettings&)>& change);
    void setSelectionInUse (bool on);
    void setSelectionAutoLevel();
    void setSelectionTame();
    void setSelectionDecay (bool on);
    void setSelectionWeight (double weight);
    void setSectionInUse (int sectionPosition, bool on);
    void toggleSectionCollapsed (int sectionPosition);
    /** Posts the removal of `indices`; it runs only on the pool it was asked for. */
    void postRemoval (std::vector<int> indices);
    /** Moves samples to a section (0..2), clearing roles that no longer fit. */
    void moveSamplesToSection (const std::vector<int>& indices, int section);

    // ---- adding and file drops ------------------------------------------------------
    int sectionAtY (int listY) const;
    int sectionUnder (int x, int y) const;
    void prepareIncoming (const juce::StringArray& files, int targetSection);
    void clearIncoming();
    void chooseSamplesToAdd();
    /** The "add..." button's tooltip: what the chooser offers on this system. */
    static juce::String addButtonTooltip();
    /** How long the drag callback reads files for the preview; the rest are
        read on a thread of their own and show under no section until then. */
    double previewBudgetMs = 40.0;
    /** Files of the running drag are still being read. */
    bool isReadingDroppedFiles() const noexcept;

    // ---- reads of the processor (a default record for an index out of range) --------
    SampleSettings settingsOf (int index) const;
    SampleAnalysis analysisOf (int index) const;
    float shownLevelTrim (int index) const;
    int poolSize() const;
    int pedalSampleIndex() const;
    juce::String sampleName (int index) const;
    int countCannotReach() const;
    int countActive() const;

    // ---- shared geometry, texts and drawing -----------------------------------------
    static RowCells rowLayout (juce::Rectangle<int> row);
    static juce::Image makeWaveformThumbnail (const juce::AudioBuffer<float>& buffer, int firstFrame);
    static void drawWarningTriangle (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour);
    static juce::String decibelText (float db);
    static juce::String noteText (float note);
    /** A whole MIDI note's sharp name and octave (60 is C3); empty outside 0..127. */
    static juce::String noteName (int note);
    static juce::Font monoFont (float height);
    /** Styles a value well of the page (every tw::ui::DragWell is a slider). */
    static void styleWell (juce::Slider& well);
    void paintColumnHead (juce::Graphics& g, juce::Rectangle<int> cell, const juce::String& text, int column,
                          bool sortable, juce::Justification justification);

    // ---- the page-wide state the children read --------------------------------------
    TickwrenAudioProcessor* processor = nullptr;

    int incomingSection = -2;
    std::vector<IncomingRow> incomingRows;
    juce::StringArray draggedFiles;

    std::vector<Section> sections;
    std::vector<Row> rows;
    std::vector<juce::Image> thumbnails;
    std::vector<uint32_t> flashUntil;
    int filterMode = 0;
    int sortColumn = 0;
    bool sortAscending = true;
    std::set<int> multiSelection;
    int selectedSample = -1;
    int anchorSample = -1;
    int poolGenerationSeen = 0;
    bool rebuildPending = false;
    int sampleCountSeen = -1;

    // ---- the child views and controls (tests and the children reach them here) ------
    List& getList() noexcept { return *list; }
    Overview& getOverview() noexcept { return *overview; }
    Detail* getDetail() noexcept { return detail.get(); }
    juce::Viewport& getViewport() noexcept { return viewport; }
    Controls& getControls() noexcept { return *controls; }
    juce::TextEditor& getSearchField() noexcept;
    juce::Rectangle<int> getPanelBounds() const noexcept { return panelArea; }
    juce::Rectangle<int> getHeaderArea() const noexcept { return headerArea; }
    juce::Rectangle<int> getColumnHeadArea() const noexcept { return columnHeadArea; }
    juce::Rectangle<int> getSelectionBarArea() const noexcept { return selectionBarArea; }
    /** The list's width for rows and column heads: the viewport less its bar. */
    int listWidth() const;
    /** The part of the list a flash of `index` changes (empty when it has no row). */
    juce::Rectangle<int> flashArea (int index) const;
    /** The ticks of this page's timer since it opened. */
    int getTimerTicks() const noexcept { return timerTicks; }
    /** One tick of the page's timer, callable by tests. */
    void tick() { timerCallback(); }
    /** How many periodic refreshes found something new to show. */
    int getPeriodicRefreshes() const noexcept { return periodicRefreshes; }

private:
    void timerCallback() override;
    void takePlayedSamples();
    /** Whether anything the rows, the counts or the detail show changed since
        the last periodic refresh, without the page being told: the settings
        and analysis of every sample, the pool, the pedal and Autolevel. */
    bool shownPoolChanged();
    void layoutHeader (juce::Rectangle<int> header);
    void layoutSettingsStrip (juce::Rectangle<int> strip);
    void layoutSelectionBar (juce::Rectangle<int> bar);
    void paintColumnHeads (juce::Graphics& g);
    void paintSelectionBar (juce::Graphics& g);
    /** Takes what the preview's reading thread has read since the last tick. */
    void collectDropPreview();

    std::unique_ptr<Controls> controls;
    std::unique_ptr<List> list;
    std::unique_ptr<Overview> overview;
    std::unique_ptr<Detail> detail;
    juce::Viewport viewport;
    std::unique_ptr<juce::FileChooser> fileChooser;
    /** A drag of the selection's weight well: the pool its selection was made in. */
    SamplesPoolGesture selectionWeightGesture;
    std::unique_ptr<SamplesDropPreview> dropPreview;
    int dropPreviewTarget = -1; // the section the preview's rows are shown for

    juce::Rectangle<int> panelArea, headerArea, settingsArea, columnHeadArea, selectionBarArea, countsArea;
    int timerTicks = 0;
    int periodicRefreshes = 0;

    struct ShownPool
    {
        const void* pool = nullptr;
        std::vector<SampleSettings> settings;
        std::vector<SampleAnalysis> analysis;
        int pedal = -1;
        bool autoLevel = false;
    } shownPool;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SamplesOverlay)
};
