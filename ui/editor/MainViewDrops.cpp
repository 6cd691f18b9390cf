// Files dragged over the window: three drop zones side by side. The left
// third adds samples, the middle third slices a loop into the pool, the right
// third captures a loop's groove. The reading itself is the processor's; the
// view only decides which service gets which file and shows what it says.

#include "ui/editor/TickwrenMainView.h"

#include "core/TickwrenAudioProcessor.h"
#include "ui/editor/PoolSummary.h"
#include "samples/SampleFiles.h"

namespace
{
/** A dropped path as a file; an empty or relative path names no file. */
juce::File fileOf (const juce::String& path)
{
    return path.isNotEmpty() && juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();
}

/** The zone of a horizontal position, not clamped: x * 3 / width in whole
    numbers, whatever the painted panels suggest. */
int zoneOf (int x, int width)
{
    return width < 2 ? 1 : x * 3 / width;
}
} // namespace

bool TickwrenMainView::isInterestedInFileDrag (const juce::StringArray& files)
{
    auto& formats = processor->getFormatManager();
    for (const auto& path : files)
    {
        const auto file = fileOf (path);
        if (file != juce::File() && (file.isDirectory() || tw::core::isAudioFile (file, formats)))
            return true;
    }
    return false;
}

void TickwrenMainView::fileDragEnter (const juce::StringArray&, int x, int)
{
    dragOver = true;
    dropZone = dropZoneAt (x);
    repaint();
}

void TickwrenMainView::fileDragMove (const juce::StringArray&, int x, int)
{
    const int zone = dropZoneAt (x);
    if (zone == dropZone)
        return;
    dropZone = zone;
    repaint();
}

void TickwrenMainView::fileDragExit (const juce::StringArray&)
{
    dragOver = false;
    repaint();
}

void TickwrenMainView::filesDropped (const juce::StringArray& files, int x, int)
{
    dragOver = false;
    repaint();

    const int zone = zoneOf (x, getWidth());
    if (zone >= 1)
    {
        // The first audio file that exists is the loop; folders and the rest are passed over.
        auto& formats = processor->getFormatManager();
        for (const auto& path : files)
        {
            const auto file = fileOf (path);
            if (file == juce::File() || !file.existsAsFile() || !tw::core::isAudioFile (file, formats))
                continue;
            if (zone == 1)
                sliceLoopFile (file);
            else
                captureGrooveFromFile (file);
            return;
        }
        showStatusMessage (zone == 1 ? "drop an audio loop there to slice it"
                                     : "drop an audio loop there to capture its groove");
        return;
    }

    juce::StringArray paths;
    for (const auto& path : files)
        if (const auto file = fileOf (path); file != juce::File())
            paths.add (file.getFullPathName());

    // Shift at the drop replaces the sections the new samples land in.
    const bool append = !juce::ModifierKeys::getCurrentModifiers().isShiftDown();
    const int stampBefore = processor->getPoolStamp();
    const auto notUsed = processor->addSampleFiles (paths, append, -1, false);

    juce::String text;
    if (processor->getPoolStamp() == stampBefore)
        text = "none of those could be read as audio";
    else if (!notUsed.isEmpty())
        text = "not used: " + notUsed.joinIntoString (", ");

    statusMessage = text;
    statusMessageTicks = text.isNotEmpty() ? messageTicks : 0;
    updateSampleStatus();
}

// ---- slicing ---------------------------------------------------------------------------

void TickwrenMainView::sliceLoopFile (const juce::File& file)
{
    if (confirmDialog != nullptr)
        return;

    const auto pool = tw::ui::readPoolSummary (*processor);
    if (pool.builtIn)
    {
        // The slices replace the built-in kit: nothing of the user's to ask about.
        patternView.showMessage (processor->sliceLoopIntoPool (file, true));
        return;
    }

    const int count = pool.count;
    const juce::String message = "Its hits become samples. Add them to the " + juce::String (count) +
                                 (count == 1 ? " sample" : " samples") +
                                 " in the pool, or clear the pool first? Undo takes either back.";
    confirmDialog = std::make_unique<ConfirmDialog> ("Slice " + file.getFileNameWithoutExtension() + "?", message,
                                                     "Add", "Cancel", "Clear first");
    juce::Component::SafePointer<TickwrenMainView> self (this);
    const auto path = file.getFullPathName();
    confirmDialog->onResult = [self, path] (bool answer)
    {
        if (auto* view = self.getComponent())
            view->handleSliceChoice (path, answer);
    };
    addAndMakeVisible (*confirmDialog);
    confirmDialog->setBounds (getLocalBounds());
    confirmDialog->toFront (false);
    if (isShowing())
        confirmDialog->grabKeyboardFocus();
}

void TickwrenMainView::handleSliceChoice (const juce::String& path, bool answer)
{
    const bool clearFirst = confirmDialog != nullptr && confirmDialog->thirdChoice;
    if (confirmDialog != nullptr)
    {
        // The dialog is still on the stack that answered: it goes in a later message.
        removeChildComponent (confirmDialog.get());
        auto holder = std::make_shared<std::unique_ptr<ConfirmDialog>> (std::move (confirmDialog));
        juce::MessageManager::callAsync ([holder] { holder->reset(); });
    }
    if (answer)
        patternView.showMessage (processor->sliceLoopIntoPool (fileOf (path), clearFirst));
    if (isShowing())
        grabKeyboardFocus();
}
