// Adding samples: files and folders dropped on the page (with a preview of
// where each would land while they are dragged) and the "add..." chooser.

#include "ui/pages/samples/SamplesOverlay.h"

#include "core/TickwrenAudioProcessor.h"
#include "samples/SampleFiles.h"
#include "samples/SamplePool.h"
#include "ui/pages/samples/SamplesDropPreview.h"
#include "ui/pages/samples/SamplesList.h"

bool SamplesOverlay::isInterestedInFileDrag (const juce::StringArray& files)
{
    auto& formats = processor->getFormatManager();
    for (const auto& path : files)
    {
        if (!juce::File::isAbsolutePath (path))
            continue;
        const juce::File file (path);
        if (file.isDirectory())
            return true;
        const auto extension = file.getFileExtension();
        if (extension.isNotEmpty() && formats.findFormatForFileExtension (extension) != nullptr)
            return true;
    }
    return false;
}

int SamplesOverlay::sectionAtY (int listY) const
{
    for (const auto& row : rows)
        if (listY >= row.y && listY < row.y + row.height)
            return row.section >= 0 && row.section < (int)sections.size() ? sections[(size_t)row.section].id : -1;
    return -1;
}

int SamplesOverlay::sectionUnder (int x, int y) const
{
    if (!viewport.getBounds().contains (x, y))
        return -1;
    return sectionAtY (viewport.getViewPositionY() + y - viewport.getY());
}

void SamplesOverlay::fileDragMove (const juce::StringArray& files, int x, int y)
{
    const int section = sectionUnder (x, y);
    if (section != incomingSection || files != draggedFiles)
    {
        incomingSection = section;
        prepareIncoming (files, section);
    }
}

void SamplesOverlay::fileDragExit (const juce::StringArray&)
{
    incomingSection = -2;
    clearIncoming();
    list->repaint();
}

void SamplesOverlay::filesDropped (const juce::StringArray& files, int x, int y)
{
    fileDragMove (files, x, y);
    const int target = incomingSection;
    incomingSection = -2;
    clearIncoming();

    // The processor reports the files it could not take; the page shows the
    // pool it ends up with.
    processor->addSampleFiles (files, true, target >= 0 ? target : -1, false);
    list->repaint();
}

void SamplesOverlay::prepareIncoming (const juce::StringArray& files, int targetSection)
{
    if (files != draggedFiles)
    {
        draggedFiles = files;
        dropPreview.reset(); // the reading for an earlier list ends first
        // Expanded as the processor expands a drop, so the rows come in the order it loads them.
        dropPreview = std::make_unique<SamplesDropPreview> (
            tw::core::expandDroppedPaths (files, processor->getFormatManager()),
            SamplePool::poolCapacity - poolSize(), processor->getFormatManager());
        dropPreview->start (previewBudgetMs);
    }
    dropPreviewTarget = targetSection;
    incomingRows = dropPreview->rows (targetSection);
    refreshList();
}

void SamplesOverlay::collectDropPreview()
{
    if (dropPreview != nullptr && dropPreview->collect())
    {
        incomingRows = dropPreview->rows (dropPreviewTarget);
        refreshList();
    }
}

bool SamplesOverlay::isReadingDroppedFiles() const noexcept
{
    return dropPreview != nullptr && !dropPreview->isFinished();
}

void SamplesOverlay::clearIncoming()
{
    dropPreview.reset();
    draggedFiles.clear();
    const bool hadRows = !incomingRows.empty();
    incomingRows.clear();
    if (hadRows)
        refreshList();
}

juce::String SamplesOverlay::addButtonTooltip()
{
    // Linux's system choosers (zenity, kdialog) cannot offer files and folders
    // in one box: asked for both, they offer files only. Folders still come in
    // by a drop.
   #if JUCE_LINUX || JUCE_BSD
    if (juce::FileChooser::isPlatformDialogAvailable())
        return "Add samples to the pool; or drop samples or folders on this page, or anywhere on the window.";
   #endif
    return "Add samples (or folders) to the pool; or drop them on this page, or anywhere on the window.";
}

void SamplesOverlay::chooseSamplesToAdd()
{
    fileChooser = std::make_unique<juce::FileChooser> ("Add samples", juce::File(),
                                                       processor->getFormatManager().getWildcardForAllFormats());
    // Files and folders together where the platform's chooser offers both; the
    // Linux chooser then offers files only (folders can still be dropped).
    const int chooserFlags = juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles |
                             juce::FileBrowserComponent::canSelectDirectories |
                             juce::FileBrowserComponent::canSelectMultipleItems;
    juce::Component::SafePointer<SamplesOverlay> weak (this);
    fileChooser->launchAsync (chooserFlags,
                              [weak] (const juce::FileChooser& chooser)
                              {
                                  auto* page = weak.getComponent();
                                  if (page == nullptr)
                                      return;
                                  juce::StringArray paths;
                                  for (const auto& file : chooser.getResults())
                                      if (file != juce::File())
                                          paths.add (file.getFullPathName());
                                  if (!paths.isEmpty())
                                      page->processor->addSampleFiles (paths, true, -1, false);
                              });
}
