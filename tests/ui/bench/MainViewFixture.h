/*
 * A gtest fixture that builds a real processor and a main view over it, with the view's timer
 * stopped so tests drive updates by hand. Its helpers read and write parameters in plain units and
 * read the status label. TearDown destroys the view before the processor, because the view was
 * built on a reference to it.
 */
#pragma once

// A main view over a real processor, its timer stopped (ticks by hand).

#include "ui/bench/UiBench.h"

#include "core/TickwrenAudioProcessor.h"
#include "ui/editor/ParameterWrites.h"
#include "ui/editor/TickwrenMainView.h"

namespace viewtest
{
class MainViewFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        processor = tw::test::makeProcessor();
        view = std::make_unique<TickwrenMainView> (*processor);
        view->stopTimer();
    }
    void TearDown() override
    {
        // The mouse helpers set the global modifier state, so clearing it keeps one test's held
        // buttons or keys out of the next test.
        juce::ModifierKeys::currentModifiers = {};
        view.reset();
        tw::test::pump (20);
        processor.reset();
    }

    float value (const char* id) const { return tw::ui::parameterValue (*processor, id); }
    void set (const char* id, float plain) { tw::ui::writeParameter (*processor, id, plain); }
    float defaultOf (const char* id) const
    {
        auto* parameter = processor->getParameterTree().getParameter (id);
        // getDefaultValue is normalised to 0..1, so it is converted back to plain units to compare
        // with value().
        return parameter->convertFrom0to1 (parameter->getDefaultValue());
    }
    juce::String statusText() const { return view->statusLabel.getText(); }

    std::unique_ptr<TickwrenAudioProcessor> processor;
    std::unique_ptr<TickwrenMainView> view;
};
} // namespace viewtest
