#pragma once

#include "ui/pages/samples/SamplesOverlay.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The lower panel of the samples page: the editor of the one selected sample. */
class SamplesOverlay::Detail : public juce::Component
{
public:
    /** The owner page creates the panel with itself, owns it and outlives it. */
    explicit Detail (SamplesOverlay& owner);
    ~Detail() override;

    /** Loads the selected sample into the controls and repaints. */
    void refresh();

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    SamplesOverlay* owner;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Detail)
};
