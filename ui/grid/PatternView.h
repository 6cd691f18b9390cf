#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "pattern/Pattern.h"
#include "common/StepEvent.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>

class TickwrenAudioProcessor;

/** The step grid: shows the current two-bar pattern as the player will play it
    (levels, opens, snares, ratchets, glitches, the loop and the playhead) and
    takes the user's hand edits. It owns no pattern: its timer copies what it
    shows from the processor and repaints only when something shown changed. */
class PatternView : public juce::Component, public juce::FileDragAndDropTarget, public juce::Timer
{
public:
    static constexpr int numSteps = Pattern::numSteps;
    static constexpr int refreshMs = 33;
    static constexpr juce::uint32 messageMs = 4000;

    explicit PatternView (TickwrenAudioProcessor& processor);
    ~PatternView() override;

    /** Called after every hand edit and by showMessage. */
    std::function<void()> onEdit;
    /** While set, the step area takes drawing gestures without ctrl. */
    bool drawMode = false;
    /** The glitch-row step under the pointer, -1 when none. */
    int hoveredGlitchStep = -1;

    /** Shows a text in a box over the steps for four seconds. */
    void showMessage (const juce::String& text);
    const juce::String& getMessage() const noexcept { return message; }

    /** Sets one step's glitch pick (0 free .. 5 none). */
    void setGlitch (int step, int kind, bool pushHistory);
    void setLoop (int start, int end);
    void setParameterValue (const juce::String& id, float plainValue);

    struct Geometry
    {
        juce::Rectangle<float> inner, handleRow, stepArea, beatRow, glitchRow, ratchetRow, snareRow;
        float stepWidth = 0.0f;
        float barsTop = 0.0f;
        float baseline = 0.0f;
        float barHeight = 0.0f;
        juce::Rectangle<float> column (int step) const;
    };

    /** The grid's rows and steps for its present size. */
    Geometry layout() const;
    int stepAt (float x) const;
    /** bar.beat.sixteenth counted from 1: step 0 is 1.1.1, step 31 is 2.4.4. */
    static juce::String stepName (int step);

    // Refresh from the processor (runs every 33 ms).
    void timerCallback() override;

    void paint (juce::Graphics& g) override;

    // Editing gestures.
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void modifierKeysChanged (const juce::ModifierKeys& modifiers) override;

    // Files dropped over the grid belong to the main view's drop zones.
    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    /** How many times the grid has asked to be repainted (for the view's
        repaint accounting). */
    int getRefreshRepaints() const noexcept { return refreshRepaints; }
    /** The areas the last refresh repainted (empty when nothing changed). */
    const juce::RectangleList<int>& getLastTickRepaint() const noexcept { return lastTickRepaint; }

    // The step, snare, ratchet and glitch menus, built afresh for a step, and
    // what their items do (PatternViewMenus.cpp).
    juce::PopupMenu makeStepMenu (int step) const;
    juce::PopupMenu makeSnareMenu (int step) const;
    juce::PopupMenu makeRatchetMenu (int step) const;
    juce::PopupMenu makeGlitchMenu (int step) const;
    void handleStepMenuResult (int step, int id);
    void handleSnareMenuResult (int step, int id);
    void handleRatchetMenuResult (int step, int id);
    void handleGlitchMenuResult (int step, int id);

private:
    struct Shown
    {
        std::array<StepEvent, numSteps> events{};
        std::array<bool, numSteps> inFill{};
        std::array<int, numSteps> stepGlitches{};
        std::array<float, numSteps> drawnLevels{};
        std::array<std::uint8_t, numSteps> glitchPicks{};
        std::array<std::uint8_t, numSteps> ratchets{};
        std::array<std::uint8_t, numSteps> snarePicks{};
        std::array<bool, numSteps> snarePlays{};
        std::array<bool, numSteps> fillSnares{};
        std::array<int, numSteps> fillSnareCounts{};
        bool fillShown = false;
        int playStep = -1;
        int loopStart = 0;
        int loopEnd = numSteps;
    };

    bool loopSet() const noexcept { return shown.loopStart > 0 || shown.loopEnd < numSteps; }
    int paintedRatchets (int step) const noexcept;
    /** What a step's drawing covers: its column, with the decay tail reaching
        into the next steps when `withTail`, over the grid's whole height. */
    juce::Rectangle<int> stepArea (const Geometry& geo, int step, bool withTail) const;

    void paintSteps (juce::Graphics& g, const Geometry& geo) const;
    void paintHit (juce::Graphics& g, const Geometry& geo, int step, juce::Colour colour) const;
    void paintLoop (juce::Graphics& g, const Geometry& geo) const;
    void paintGlitchRow (juce::Graphics& g, const Geometry& geo) const;
    void paintRatchetRow (juce::Graphics& g, const Geometry& geo) const;
    void paintSnareRow (juce::Graphics& g, const Geometry& geo) const;
    void paintMessage (juce::Graphics& g, const Geometry& geo) const;
    void paintRowBeatLines (juce::Graphics& g, const Geometry& geo, juce::Rectangle<float> row, float offset) const;

    TickwrenAudioProcessor* processor;
    const std::atomic<float>* snareValue = nullptr;
    const std::atomic<float>* loopStartValue = nullptr;
    const std::atomic<float>* loopEndValue = nullptr;

    Shown shown;
    juce::String message;
    juce::uint32 messageTime = 0;
    int refreshRepaints = 0;
    juce::RectangleList<int> lastTickRepaint;

    // Gesture state of the editing gestures.
    bool ctrlHeld = false;
    int hoveredRatchetStep = -1;
    int ratchetStep = -1;
    friend struct PatternViewGestures;
    void endOpenGestures();
    bool drawing = false, drawOpens = false, ratchetMoved = false;
    int lastDrawnStep = -1, handleDrag = -1, loopDrag = -1, loopAnchor = 0, loopGrab = 0, loopLength = 0;
    int glitchPaint = -1, glitchPaintStep = -1, snarePaint = -1, snarePaintStep = -1, ratchetStartCount = 1;
    float ratchetStartY = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PatternView)
};
