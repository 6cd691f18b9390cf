#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "ui/editor/TickwrenMainView.h"

#include "ui/controls/HostMenuKeys.h"

class TickwrenAudioProcessor;

/** The plug-in window. It shows the main view, laid out at the design size,
    scaled by one factor between 0.5 and 2 that follows the window's size, and
    keeps that factor in the processor and the settings file. */
class TickwrenAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    static constexpr int designWidth = TickwrenMainView::designWidth;
    static constexpr int designHeight = TickwrenMainView::designHeight;
    static constexpr float minScale = 0.5f;
    static constexpr float maxScale = 2.0f;
    /** Scale changes this small are neither applied to the stored scale nor written. */
    static constexpr float storeThreshold = 0.0005f;

    explicit TickwrenAudioProcessorEditor (TickwrenAudioProcessor& processor);
    ~TickwrenAudioProcessorEditor() override;

    void parentHierarchyChanged() override;
    bool keyPressed (const juce::KeyPress& key) override;
    void resized() override;

    /** Sizes the window for a scale (clamped to 0.5..2) at its present position. */
    void setScale (float scale);
    float getCurrentScale() const noexcept { return currentScale; }
    TickwrenMainView& getMainView() noexcept { return mainView; }
    /** The top-level component the host-key listener sits on (none before showing). */
    juce::Component* getKeyListenerHost() const { return hostMenuKeys.getAttached(); }

private:
    TickwrenAudioProcessor& processor;
    TickwrenMainView mainView;
    juce::ComponentBoundsConstrainer constrainer;
    float currentScale = 1.0f;
    tw::ui::HostMenuKeys hostMenuKeys;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TickwrenAudioProcessorEditor)
};
