#pragma once

#include "TestFolders.h"

#include <juce_core/juce_core.h>

#include <cstdlib>

namespace tw::test
{
/** Points HOME and XDG_CONFIG_HOME (which JUCE prefers for the user's
    application-data folder) at a fresh folder of its own for the object's
    life, so the data folder (presets, settings) of one test is never
    another's, even when test processes run in parallel. */
class TemporaryHome
{
public:
    TemporaryHome() : folder (uniqueTempFolder ("skitterly-home"))
    {
        folder.createDirectory();
        folder.getChildFile (".config").createDirectory();
        setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
        setenv ("XDG_CONFIG_HOME", folder.getChildFile (".config").getFullPathName().toRawUTF8(), 1);
    }

    ~TemporaryHome()
    {
        restore ("HOME", previousHome);
        restore ("XDG_CONFIG_HOME", previousConfig);
        folder.deleteRecursively();
    }

    const juce::File& getFolder() const noexcept { return folder; }

private:
    static juce::String read (const char* name)
    {
        const char* value = std::getenv (name);
        return value != nullptr ? juce::String (value) : juce::String();
    }

    static void restore (const char* name, const juce::String& value)
    {
        if (value.isNotEmpty())
            setenv (name, value.toRawUTF8(), 1);
        else
            unsetenv (name);
    }

    juce::String previousHome = read ("HOME");
    juce::String previousConfig = read ("XDG_CONFIG_HOME");
    juce::File folder;
};
} // namespace tw::test
