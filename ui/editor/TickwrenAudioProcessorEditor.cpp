#include "ui/editor/TickwrenAudioProcessorEditor.h"

#include "core/TickwrenAudioProcessor.h"

namespace
{
juce::Point<int> sizeForScale (float scale)
{
    return { juce::roundToInt (scale * (float)TickwrenMainView::designWidth),
             juce::roundToInt (scale * (float)TickwrenMainView::designHeight) };
}
} // namespace

TickwrenAudioProcessorEditor::TickwrenAudioProcessorEditor (TickwrenAudioProcessor& p)
    : juce::AudioProcessorEditor (p), processor (p), mainView (p)
{
    addAndMakeVisible (mainView);
    mainView.onScaleChosen = [this] (float scale) { setScale (scale); };

    constrainer.setFixedAspectRatio ((double)designWidth / (double)designHeight);
    constrainer.setSizeLimits (sizeForScale (minScale).x, sizeForScale (minScale).y, sizeForScale (maxScale).x,
                               sizeForScale (maxScale).y);
    setConstrainer (&constrainer);
    setResizable (true, true);

    currentScale = processor.getEditorScale();
    const auto size = sizeForScale (currentScale);
    setSize (size.x, size.y);
    setWantsKeyboardFocus (false);
}

TickwrenAudioProcessorEditor::~TickwrenAudioProcessorEditor()
{
    hostMenuKeys.detach();
    setConstrainer (nullptr);
    // The file saves itself after a delay; a scale set just before closing
    // would otherwise be lost with the editor.
    if (auto* settings = processor.getUiSettings())
        if (settings->needsToBeSaved())
            settings->saveIfNeeded();
}

void TickwrenAudioProcessorEditor::setScale (float scale)
{
    const auto size = sizeForScale (juce::jlimit (minScale, maxScale, scale));
    setSize (size.x, size.y);
}

void TickwrenAudioProcessorEditor::resized()
{
    if (getWidth() <= 0)
        return;
    // The constrainer keeps the aspect, so the width alone gives the scale.
    const float scale = juce::jlimit (minScale, maxScale, (float)getWidth() / (float)designWidth);
    mainView.setBounds (0, 0, designWidth, designHeight);
    mainView.setTransform (juce::AffineTransform::scale (scale));

    if (std::abs (scale - currentScale) > storeThreshold || std::abs (scale - processor.getEditorScale()) > storeThreshold)
    {
        currentScale = scale;
        processor.setEditorScale (scale);
    }
}

bool TickwrenAudioProcessorEditor::keyPressed (const juce::KeyPress& key)
{
    return mainView.keyPressed (key);
}

void TickwrenAudioProcessorEditor::parentHierarchyChanged()
{
    juce::Component* top = this;
    while (top->getParentComponent() != nullptr)
        top = top->getParentComponent();
    if (top == hostMenuKeys.getAttached())
        return;
    hostMenuKeys.detach();
    hostMenuKeys.attachTo (*top);
}
