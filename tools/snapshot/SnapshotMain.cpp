// Renders the editor of a processor to PNG with JUCE's software renderer, no
// display needed:
//   skitterly_snapshot --out main.png [--scale 1.25] [--state project.bin] [--page name]
// --state restores a host state blob (as a host saved it) before the editor
// opens, so a picture can show any project; --page opens one of the pages
// registered in this folder (SnapshotPages.h).

#include "core/TickwrenAudioProcessor.h"
#include "ui/editor/TickwrenAudioProcessorEditor.h"
#include "tools/snapshot/SnapshotPages.h"

#include <map>

#include <iostream>

namespace tw::snapshot
{
namespace
{
std::map<juce::String, PageOpener>& registry()
{
    static std::map<juce::String, PageOpener> pages;
    return pages;
}
} // namespace

PageRegistration::PageRegistration (const char* name, PageOpener opener)
{
    registry()[name] = std::move (opener);
}

PageOpener findPage (const juce::String& name)
{
    auto found = registry().find (name);
    return found != registry().end() ? found->second : PageOpener {};
}

juce::StringArray pageNames()
{
    juce::StringArray names;
    for (auto& [name, opener] : registry())
        names.add (name);
    return names;
}
} // namespace tw::snapshot

namespace
{
juce::String argument (const juce::StringArray& args, const juce::String& name, const juce::String& fallback = {})
{
    const int index = args.indexOf (name);
    return index >= 0 && index + 1 < args.size() ? args[index + 1] : fallback;
}

int run (const juce::StringArray& args)
{
    const juce::File out = juce::File::getCurrentWorkingDirectory().getChildFile (argument (args, "--out", "skitterly.png"));
    const float scale = juce::jlimit (0.5f, 2.0f, argument (args, "--scale", "1").getFloatValue());

    TickwrenAudioProcessor processor;
    processor.setRateAndBufferSizeDetails (48000.0, 512);
    processor.prepareToPlay (48000.0, 512);

    const auto statePath = argument (args, "--state");
    if (statePath.isNotEmpty())
    {
        juce::MemoryBlock state;
        if (! juce::File::getCurrentWorkingDirectory().getChildFile (statePath).loadFileAsData (state))
        {
            std::cerr << "cannot read " << statePath << "\n";
            return 1;
        }
        processor.setStateInformation (state.getData(), (int)state.getSize());
    }

    auto editor = std::make_unique<TickwrenAudioProcessorEditor> (processor);
    // The editor sizes itself for the scale, as the options menu's window sizes
    // do; the scale it opened with is put back before it closes, so taking a
    // picture leaves the user's stored window size alone.
    const float openedScale = processor.getEditorScale();
    editor->setScale (scale);
    const auto page = argument (args, "--page");
    if (page.isNotEmpty())
    {
        auto opener = tw::snapshot::findPage (page);
        if (! opener || ! opener (*editor, processor))
        {
            std::cerr << "no page \"" << page << "\"; pages: " << tw::snapshot::pageNames().joinIntoString (", ") << "\n";
            return 1;
        }
    }
    // Let the editor's timers pick up the processor's status once.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (250);

    const auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
    out.deleteFile();
    juce::FileOutputStream stream (out);
    juce::PNGImageFormat png;
    if (! stream.openedOk() || ! png.writeImageToStream (image, stream))
    {
        std::cerr << "cannot write " << out.getFullPathName() << "\n";
        return 1;
    }
    std::cout << out.getFullPathName() << " (" << image.getWidth() << " x " << image.getHeight() << ")\n";
    editor->setScale (openedScale);
    editor.reset();
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (argv[i]);
    const int result = run (args);
    juce::DeletedAtShutdown::deleteAll();
    return result;
}
