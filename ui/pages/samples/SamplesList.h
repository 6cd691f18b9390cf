#pragma once

// The scrolling body of the samples page: section headers, one row per
// sample, the rows of files being dragged in. It keeps no copy of the pool:
// every paint and every gesture reads the page, which decides the rows.

#include "ui/pages/samples/SamplesOverlay.h"
#include "ui/pages/samples/SamplesPoolGesture.h"

class SamplesOverlay::List : public juce::Component, public juce::SettableTooltipClient
{
public:
    explicit List (SamplesOverlay& owner);

    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    juce::String getTooltip() override;
    /** The tooltip for a point in list coordinates. */
    juce::String tooltipAt (juce::Point<int> position);

    void paintSectionHeader (juce::Graphics& g, juce::Rectangle<int> row, int sectionPosition);
    /** The header of the dragged files not read yet, which stand under no section. */
    void paintUnreadHeader (juce::Graphics& g, juce::Rectangle<int> row);
    void paintSampleRow (juce::Graphics& g, juce::Rectangle<int> row, int index, int parity);
    void paintIncomingRow (juce::Graphics& g, juce::Rectangle<int> row, int incomingIndex);
    void paintTuneBar (juce::Graphics& g, juce::Rectangle<float> area, int value, int range, const juce::String& unit,
                       bool selected);

    /** The row under a y in list coordinates, or null. */
    const Row* rowAt (int y) const;
    /** The "all on" and "all off" buttons of a section header row. */
    static juce::Rectangle<int> allOnButton (juce::Rectangle<int> headerRow);
    static juce::Rectangle<int> allOffButton (juce::Rectangle<int> headerRow);
    /** The weight bar of a weight cell: the cell less its 38 px text. */
    static juce::Rectangle<int> weightBar (juce::Rectangle<int> weightCell);
    /** Whether x lies in the cents half of a tune cell. */
    static bool isCentsHalf (juce::Rectangle<int> tuneCell, int x);

    // gesture state
    bool rowDragActive = false;
    int pressedSample = -1;
    int dragTargetSection = -1;
    juce::Point<int> dragPosition;
    int weightDragSample = -1;
    std::vector<int> weightTargets;
    juce::Rectangle<int> weightBarArea;
    int tuneDragSample = -1;
    int tuneDragStart = 0;
    bool tuneDragCents = false;
    std::vector<int> tuneTargets;

private:
    void dragWeight (const juce::MouseEvent& e);
    void dragTune (const juce::MouseEvent& e);
    void endGestures();
    /** A weight, tune or row drag is under way. */
    bool dragging() const noexcept;
    /** The samples a row drag moves: the multi-selection when it holds the pressed sample, else that sample. */
    std::vector<int> rowDragSamples() const;

    SamplesOverlay* owner;
    juce::Point<int> downPosition;
    /** The pool the drag's indices were taken from. */
    SamplesPoolGesture gesture;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (List)
};
