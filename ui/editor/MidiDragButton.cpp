#include "ui/editor/MidiDragButton.h"

#include "core/TickwrenAudioProcessor.h"
#include "ui/look/Palette.h"
#include "ui/look/PanelColour.h"
#include "ui/look/PanelDrawing.h"

MidiDragButton::MidiDragButton (TickwrenAudioProcessor& p) : processor (&p), dragStarter (&MidiDragButton::startExternalDrag)
{
    setMouseCursor (juce::MouseCursor::DraggingHandCursor);
    setTooltip ("Drag this into a track: the two-bar pattern as a MIDI clip (closed hat 42, open 46; swing and stutter "
                "repeats included).");
}

MidiDragButton::~MidiDragButton() = default;

void MidiDragButton::startExternalDrag (const juce::StringArray& files)
{
    juce::DragAndDropContainer::performExternalDragDropOfFiles (files, false, nullptr, nullptr);
}

void MidiDragButton::pressOrRelease()
{
    dragging = false;
    repaint();
}

void MidiDragButton::mouseDown (const juce::MouseEvent&)
{
    pressOrRelease();
}

void MidiDragButton::mouseUp (const juce::MouseEvent&)
{
    pressOrRelease();
}

void MidiDragButton::mouseDrag (const juce::MouseEvent& e)
{
    if (dragging)
        return; // one file per press

    const int distance = juce::roundToInt (e.position.getDistanceFrom (e.mouseDownPosition));
    if (distance <= 3)
        return;

    dragging = true;
    repaint();
    const juce::File file = processor->writeDraggedMidiFile();
    // A failed write gives an empty file: then there is nothing to hand over.
    if (file.getFullPathName().isNotEmpty() && file.existsAsFile() && dragStarter)
        dragStarter (juce::StringArray (file.getFullPathName()));
}

void MidiDragButton::paint (juce::Graphics& g)
{
    namespace palette = tw::ui::palette;
    const float w = (float)getWidth();
    const float h = (float)getHeight();
    tw::ui::drawDarkKey (g, { 1.0f, 1.0f, juce::jmax (0.0f, w - 2.0f), juce::jmax (0.0f, h - 2.0f) }, dragging, isMouseOver());

    const float s = juce::jmin (w - 2.0f, h - 2.0f);
    const float iconW = juce::jmax (0.0f, s - 12.0f);
    const float iconH = juce::jmax (0.0f, (h - 2.0f) - 12.0f);
    g.setColour (palette::amber);
    g.drawRoundedRectangle ({ 7.0f, 7.0f, iconW, iconH }, 2.0f, 1.2f);
    // A small piano-roll figure: four notes on three pitches.
    const int rows[] = { 0, 2, 1, 0 };
    const float noteWidth = (iconW - 4.0f) / 5.0f;
    for (int k = 0; k < 4; ++k)
        g.fillRect (juce::Rectangle<float> (9.0f + (float)k * (iconW - 4.0f) / 4.0f, 10.0f + (float)rows[k] * (iconH - 8.0f) / 3.0f,
                                            noteWidth, 2.0f));

    g.setColour (palette::shine);
    g.setFont (juce::Font (13.0f, juce::Font::bold));
    g.drawText ("drag midi", juce::Rectangle<float> (s + 1.0f, 1.0f, (w - 2.0f) - s, h - 2.0f), juce::Justification::centred, false);
}
