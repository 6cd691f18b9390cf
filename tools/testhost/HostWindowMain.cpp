#include "XInput.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

// The host's main thread is JUCE's message thread, as in a real host; X is
// made ready for windows before JUCE opens its connection.
int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    tw::testhost::prepareXForWindows();
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
