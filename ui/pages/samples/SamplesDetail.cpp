#include "ui/pages/samples/SamplesDetail.h"

SamplesOverlay::Detail::Detail (SamplesOverlay& ownerPage) : owner (&ownerPage) {}

SamplesOverlay::Detail::~Detail() = default;

void SamplesOverlay::Detail::refresh()
{
    repaint();
}

void SamplesOverlay::Detail::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xffc6c6c8));
    g.setColour (juce::Colour (0xff929296));
    g.fillRect (0, 0, getWidth(), 1);
}

void SamplesOverlay::Detail::resized() {}
