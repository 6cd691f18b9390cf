#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

// A parameter tree needs a processor to live on and a message thread for its
// timer. This bare processor does nothing else.
class BareProcessor : public juce::AudioProcessor
{
public:
    BareProcessor() : juce::AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo())) {}

    const juce::String getName() const override { return "Bare"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return true; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}
};

/** Runs each test with the message manager up and a fresh processor whose
    tree is made from `layout`. */
class ParameterTreeFixture : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { juceRuntime = std::make_unique<juce::ScopedJuceInitialiser_GUI>(); }
    static void TearDownTestSuite() { juceRuntime.reset(); }

    void makeTree (juce::AudioProcessorValueTreeState::ParameterLayout layout)
    {
        tree.reset();
        processor = std::make_unique<BareProcessor>();
        tree =
            std::make_unique<juce::AudioProcessorValueTreeState> (*processor, nullptr, "Tickwren", std::move (layout));
    }

    void TearDown() override
    {
        tree.reset();
        processor.reset();
    }

    /** The parameter with `id`; fails the test when it does not exist. */
    juce::RangedAudioParameter& parameter (const char* id)
    {
        auto* p = tree->getParameter (id);
        if (p == nullptr)
            throw std::runtime_error (std::string ("no parameter ") + id);
        return *p;
    }

    inline static std::unique_ptr<juce::ScopedJuceInitialiser_GUI> juceRuntime;
    std::unique_ptr<BareProcessor> processor;
    std::unique_ptr<juce::AudioProcessorValueTreeState> tree;
};
