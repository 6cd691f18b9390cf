#pragma once

#include <juce_core/juce_core.h>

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
} // namespace tw::test
