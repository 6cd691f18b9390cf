// Adding samples: files and folders dropped on the page (with a preview of
// where each would land while they are dragged) and the "add..." chooser.

#include "ui/pages/samples/SamplesOverlay.h"

#include "core/TickwrenAudioProcessor.h"
#include "samples/SampleFiles.h"
#include "ui/pages/samples/SamplesList.h"

namespace
{
/** Files read for one preview at most; the rest keep the guess from their names. */
constexpr int maxReadRows = 200;
} // namespace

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

bool SamplesOverlay::previewRowFor (const juce::File& file, double deadlineMs, IncomingRow& row) const
{
    // Names and extensions come from the file object: on every platform the
    // folders above the file say nothing about it.
    row.name = file.getFileNameWithoutExtension();
    row.guessed = tw::core::guessSection (row.name, 0.0f);
    row.section = 0;

    const bool nameDecides = row.guessed == tw::core::guessSection (row.name, 1000.0f);
    if (nameDecides || (int)incomingRows.size() >= maxReadRows || file.isDirectory() ||
        juce::Time::getMillisecondCounterHiRes() >= deadlineMs)
        return true;

    // Read through the engine's guarded reader: a crafted header must not make
    // the preview allocate or loop.
    const float lengthMs = tw::core::measureFileLengthMs (file, processor->getFormatManager());
    if (lengthMs < 0.0f)
        return false;
    row.guessed = tw::core::guessSection (row.name, lengthMs);
    return true;
}

void SamplesOverlay::prepareIncoming (const juce::StringArray& files, int targetSection)
{
    if (files != draggedFiles)
    {
        draggedFiles = files;
        incomingRows.clear();
        const auto paths = tw::core::expandDroppedPaths (files, processor->getFormatManager());
        int freePlaces = SamplePool::poolCapacity - poolSize();
        const double deadline = juce::Time::getMillisecondCounterHiRes() + previewBudgetMs;
        for (const auto& path : paths)
        {
            if (path.isEmpty() || !juce::File::isAbsolutePath (path))
                continue;
            IncomingRow row;
            if (!previewRowFor (juce::File (path), deadline, row))
                continue;
            row.wontFit = freePlaces <= 0;
            --freePlaces;
            incomingRows.push_back (std::move (row));
        }
    }

    for (auto& row : incomingRows)
        row.section = targetSection >= 0 ? juce::jmin (targetSection, 2) : row.guessed;
    refreshList();
}

void SamplesOverlay::clearIncoming()
{
    draggedFiles.clear();
    const bool hadRows = !incomingRows.empty();
    incomingRows.clear();
    if (hadRows)
        refreshList();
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
