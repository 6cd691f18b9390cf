#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class TickwrenAudioProcessor;

/** "drag midi": dragging it hands the host the current two-bar pattern as a
    Standard MIDI File that the processor writes when the drag starts. */
class MidiDragButton : public juce::Component, public juce::SettableTooltipClient
{
public:
    /** Starts the operating system's drag of one file; replaceable so the
        threshold and the file can be checked without a real drag. */
    using DragStarter = std::function<void (const juce::StringArray& files)>;

    explicit MidiDragButton (TickwrenAudioProcessor& processor);
    ~MidiDragButton() override;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

    bool isDragging() const noexcept { return dragging; }
    void setDragStarter (DragStarter starter) { dragStarter = std::move (starter); }

    /** JUCE's external file drag, moving not allowed. */
    static void startExternalDrag (const juce::StringArray& files);

private:
    void pressOrRelease();

    TickwrenAudioProcessor* processor;
    bool dragging = false;
    DragStarter dragStarter;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiDragButton)
};
