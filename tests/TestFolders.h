#pragma once

// Throw-away folders for tests. Every test program shares these one
// definitions: a second class of the same name in another test file would be
// merged with it by the linker, and one of the two would run the other's code.

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <unistd.h>

namespace tw::test
{
/** A temporary folder name no other test process can pick: ctest runs tests
    in parallel processes, and JUCE's "non-existent child" check races between
    them. */
inline juce::File uniqueTempFolder (const juce::String& prefix)
{
    return juce::File::getSpecialLocation (juce::File::tempDirectory)
        .getChildFile (prefix + "-" + juce::String ((int)::getpid()) + "-" + juce::Uuid().toString());
}

/** A fresh folder under the temp directory, removed with the object. */
struct TemporaryFolder
{
    juce::File root = uniqueTempFolder ("skitterly-test");

    TemporaryFolder() { root.createDirectory(); }
    ~TemporaryFolder() { root.deleteRecursively(); }
    TemporaryFolder (const TemporaryFolder&) = delete;
    TemporaryFolder& operator= (const TemporaryFolder&) = delete;

    juce::File operator/ (const juce::String& relative) const { return root.getChildFile (relative); }

    /** A child joined literally, so names like "~" or ".." stay plain names. */
    juce::File child (const juce::String& name) const { return juce::File (root.getFullPathName() + "/" + name); }
};

/** Points HOME and XDG_CONFIG_HOME (which JUCE prefers for the user's
    application-data folder) at a fresh folder of its own for the object's
    life, so the data folder (presets, settings, pattern files) of one test is
    never another's, even when test processes run in parallel. */
class TemporaryHome
{
public:
    TemporaryHome() : folder (uniqueTempFolder ("skitterly-home"))
    {
        folder.createDirectory();
        folder.getChildFile (".config").createDirectory();
        ::setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
        ::setenv ("XDG_CONFIG_HOME", folder.getChildFile (".config").getFullPathName().toRawUTF8(), 1);
    }

    ~TemporaryHome()
    {
        restore ("HOME", previousHome);
        restore ("XDG_CONFIG_HOME", previousConfig);
        folder.deleteRecursively();
    }

    TemporaryHome (const TemporaryHome&) = delete;
    TemporaryHome& operator= (const TemporaryHome&) = delete;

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
            ::setenv (name, value.toRawUTF8(), 1);
        else
            ::unsetenv (name);
    }

    juce::String previousHome = read ("HOME");
    juce::String previousConfig = read ("XDG_CONFIG_HOME");
    juce::File folder;
};
} // namespace tw::test
