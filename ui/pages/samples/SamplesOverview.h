#pragma once

// The narrow strip beside the pool list: every sample as one tick, section by
// section, whatever the list's filter, search, sort or collapsed state.

#include "ui/pages/samples/SamplesOverlay.h"

class SamplesOverlay::Overview : public juce::Component
{
public:
    explicit Overview (SamplesOverlay& owner);

    struct Tick
    {
        int index = 0;
        float y = 0.0f;
    };
    std::vector<Tick> buildTicks() const;

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;

private:
    SamplesOverlay* owner;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Overview)
};
