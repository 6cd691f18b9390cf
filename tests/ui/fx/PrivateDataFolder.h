#pragma once

#include "ui/bench/TemporaryHome.h"

#include <cstdlib>

namespace tw::test
{
/** A data folder of the test's own for the object's life. JUCE takes the
    application data folder from XDG_CONFIG_HOME when it is set (the test
    runner sets it), so pointing HOME elsewhere is not enough: both move, and
    tests that run in parallel never see each other's chain or preset files. */
class PrivateDataFolder
{
public:
    PrivateDataFolder()
        : previous (std::getenv ("XDG_CONFIG_HOME") != nullptr ? juce::String (std::getenv ("XDG_CONFIG_HOME"))
                                                                : juce::String())
    {
        setenv ("XDG_CONFIG_HOME", home.getFolder().getChildFile (".config").getFullPathName().toRawUTF8(), 1);
    }

    ~PrivateDataFolder()
    {
        if (previous.isNotEmpty())
            setenv ("XDG_CONFIG_HOME", previous.toRawUTF8(), 1);
        else
            unsetenv ("XDG_CONFIG_HOME");
    }

private:
    TemporaryHome home;
    juce::String previous;
};
} // namespace tw::test
