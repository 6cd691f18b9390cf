// Renders the editor of a processor to PNG with JUCE's software renderer, no
// display needed:
//   skitterly_snapshot --out main.png [--scale 1.25] [--state project.bin]
// --state restores a host state blob (as a host saved it) before the editor
// opens, so a picture can show any project.

#include "core/TickwrenAudioProcessor.h"
#include "ui/editor/TickwrenAudioProcessorEditor.h"

#include <iostream>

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
    // Let the editor's timers pick up the processor's status once.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (250);

    const auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, scale);
    out.deleteFile();
    juce::FileOutputStream stream (out);
    juce::PNGImageFormat png;
    if (! stream.openedOk() || ! png.writeImageToStream (image, stream))
    {
        std::cerr << "cannot write " << out.getFullPathName() << "\n";
        return 1;
    }
    std::cout << out.getFullPathName() << " (" << image.getWidth() << " x " << image.getHeight() << ")\n";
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
