#pragma once

// Files for drop tests, written by the tests themselves: drum loops of short
// noise clicks at known onsets and tempos, single hats, and files that only
// pretend to be audio.

#include "ui/bench/MainViewFixture.h"

#include "samples/slicer/LoopTestFixtures.h"

namespace droptest
{
constexpr double rate = 44100.0;

class DropFixture : public viewtest::MainViewFixture
{
protected:
    looptest::TempFolder folder;

    /** `bars` bars of eighth-note clicks at `bpm`, accents on the beats. */
    juce::File writeLoop (const juce::String& fileName, double bpm = 120.0, int bars = 2)
    {
        const double eighth = 30.0 / bpm;
        const int clicks = bars * 8;
        std::vector<float> loop ((size_t)(clicks * eighth * rate), 0.0f);
        std::vector<looptest::Hat> hats;
        for (int i = 0; i < clicks; ++i)
            hats.push_back ({ i * eighth, i % 2 == 0 ? 1.0f : 0.6f, 0.012 });
        looptest::addHats (loop, rate, hats);
        return write (fileName, loop);
    }

    /** One hat: a click that rings for `decay` seconds. */
    juce::File writeHat (const juce::String& fileName, double decay = 0.02, double seconds = 0.25)
    {
        std::vector<float> hat ((size_t)(seconds * rate), 0.0f);
        looptest::addHats (hat, rate, { { 0.01, 1.0f, decay } });
        return write (fileName, hat);
    }

    juce::File writeText (const juce::String& fileName, const juce::String& text = "not audio at all")
    {
        const auto file = folder.child (fileName);
        file.getParentDirectory().createDirectory();
        file.replaceWithText (text);
        return file;
    }

    juce::File write (const juce::String& fileName, const std::vector<float>& samples)
    {
        const auto file = folder.child (fileName);
        file.getParentDirectory().createDirectory();
        EXPECT_TRUE (looptest::writeWav (file, rate, samples));
        return file;
    }

    void drop (std::initializer_list<juce::File> files, int x, bool shift = false)
    {
        juce::StringArray paths;
        for (const auto& f : files)
            paths.add (f.getFullPathName());
        drop (paths, x, shift);
    }

    void drop (const juce::StringArray& paths, int x, bool shift = false)
    {
        juce::ModifierKeys::currentModifiers = shift ? juce::ModifierKeys::shiftModifier : juce::ModifierKeys();
        view->filesDropped (paths, x, 300);
        juce::ModifierKeys::currentModifiers = {};
    }

    int poolSize() const { return processor->getPool() != nullptr ? processor->getPool()->size() : 0; }
    bool builtIn() const { return processor->getPool() == nullptr || processor->getPool()->builtIn; }
    juce::StringArray poolNames() const
    {
        juce::StringArray names;
        if (const auto* pool = processor->getPool())
            for (int i = 0; i < pool->size(); ++i)
                names.add (pool->samples[(size_t)i]->name);
        return names;
    }
    juce::String gridMessage() const { return view->patternView.getMessage(); }

    /** Gives the pool `count` samples of the user's own. */
    void addOwnSamples (int count)
    {
        juce::StringArray paths;
        for (int i = 0; i < count; ++i)
            paths.add (writeHat ("own/closed " + juce::String (i + 1) + ".wav").getFullPathName());
        processor->addSampleFiles (paths, false, -1, true);
        ASSERT_EQ (poolSize(), count);
        ASSERT_FALSE (builtIn());
    }
};
} // namespace droptest
