// Cached drawing must look exactly like drawing afresh, whatever changed since
// the cache was made: a knob's value, its size, its state, the scale.

#include "ui/bench/UiBench.h"

#include "core/TickwrenAudioProcessor.h"
#include "core/ProcessorTestTransport.h"
#include "ui/controls/Knob.h"
#include "ui/controls/LampButton.h"
#include "ui/editor/TickwrenAudioProcessorEditor.h"
#include "ui/look/CachedLayer.h"
#include "ui/look/PanelLookAndFeel.h"
#include "ui/pages/fx/EqGraph.h"

#include <cmath>

namespace
{
using tw::ui::CachedLayer;

/** Every channel of every pixel within `tolerance`, except that a blended
    layer rounds differently from drawing straight onto the panel where several
    translucent anti-aliased edges meet (a scale tick under a dial's shadow):
    there a few pixels in a thousand may stray, by at most `edgeTolerance`. */
::testing::AssertionResult imagesNear (const juce::Image& actual, const juce::Image& expected, int tolerance = 3,
                                       int edgeTolerance = 24)
{
    if (actual.getBounds() != expected.getBounds())
        return ::testing::AssertionFailure() << "sizes differ: " << actual.getBounds().toString() << " vs "
                                             << expected.getBounds().toString();
    int worst = 0, strays = 0;
    juce::Point<int> where;
    for (int y = 0; y < actual.getHeight(); ++y)
        for (int x = 0; x < actual.getWidth(); ++x)
        {
            const auto a = actual.getPixelAt (x, y), e = expected.getPixelAt (x, y);
            const int d = juce::jmax (std::abs (a.getRed() - e.getRed()), std::abs (a.getGreen() - e.getGreen()),
                                      std::abs (a.getBlue() - e.getBlue()), std::abs (a.getAlpha() - e.getAlpha()));
            strays += d > tolerance ? 1 : 0;
            if (d > worst)
            {
                worst = d;
                where = { x, y };
            }
        }
    const int allowedStrays = actual.getWidth() * actual.getHeight() / 500;
    if (worst <= tolerance || (worst <= edgeTolerance && strays <= allowedStrays))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << strays << " pixels differ by more than " << tolerance << " (" << allowedStrays
                                         << " allowed), the most by " << worst << " at image pixel " << where.toString()
                                         << ": " << actual.getPixelAt (where.x, where.y).toDisplayString (true) << " vs "
                                         << expected.getPixelAt (where.x, where.y).toDisplayString (true);
}

juce::Image drawnAfresh (juce::Component& component, float scale)
{
    const CachedLayer::ScopedDirectDrawing direct;
    return tw::test::snapshot (component, scale);
}

/** A knob on an opaque panel, as the main view holds it. */
struct KnobOnPanel : juce::Component
{
    KnobOnPanel()
    {
        setOpaque (true);
        addAndMakeVisible (knob);
        knob.getSlider().setRange (0.0, 1.0);
        setSize (100, 120);
    }
    void resized() override { knob.setBounds (getLocalBounds().reduced (6)); }
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xffc3c5c7)); }

    Knob knob { "drive", juce::Colour (0xffd0703a), "soft", "hard" };
};
} // namespace

TEST (CachedLayer, KnobShowsEveryChangeMadeAfterItsCacheWasBuilt)
{
    auto look = PanelLookAndFeelInstall::getInstance();
    KnobOnPanel panel;
    auto& slider = panel.knob.getSlider();

    const std::function<void()> changes[] = {
        [&] { slider.setValue (1.0, juce::dontSendNotification); }, // the pointer turns to the other end
        [&] { slider.setValue (0.3, juce::dontSendNotification); },
        [&] { panel.setSize (80, 150); },                             // a new size lays the dial out anew
        [&] { panel.knob.setEnabled (false); },                       // dimmed
        [&] { slider.setColour (juce::Slider::rotarySliderFillColourId, juce::Colour (0xff3a70d0)); },
        [&] { panel.knob.setEnabled (true); },
    };
    for (float scale : { 1.0f, 2.0f })
    {
        slider.setValue (0.0, juce::dontSendNotification);
        const auto first = tw::test::snapshot (panel, scale); // builds the caches
        ASSERT_TRUE (imagesNear (first, drawnAfresh (panel, scale)));
        int step = 0;
        for (const auto& change : changes)
        {
            change();
            SCOPED_TRACE (juce::String ("scale ") + juce::String (scale) + ", change " + juce::String (step++));
            EXPECT_TRUE (imagesNear (tw::test::snapshot (panel, scale), drawnAfresh (panel, scale)));
        }
        panel.setSize (100, 120);
        slider.setColour (juce::Slider::rotarySliderFillColourId, juce::Colour (0xffd0703a));
    }
}

TEST (CachedLayer, PointerFollowsTheValueOverACachedDial)
{
    auto look = PanelLookAndFeelInstall::getInstance();
    KnobOnPanel panel;
    auto& slider = panel.knob.getSlider();
    slider.setValue (0.0, juce::dontSendNotification);
    tw::test::snapshot (panel, 1.0f);

    // The dial runs from 1.25 pi to 2.75 pi clockwise from twelve o'clock; the
    // pointer's outer part, 0.6 of the body radius out, must be drawn at the
    // angle of the new value and gone from the old one.
    slider.setValue (1.0, juce::dontSendNotification);
    const auto image = tw::test::snapshot (panel, 1.0f);
    const auto square = panel.knob.getKnobSquare().translated (panel.knob.getX(), panel.knob.getY());
    const auto centre = square.toFloat().getCentre();
    const float bodyRadius = 0.84f * 0.4f * (float) square.getWidth();
    auto along = [&] (float angle)
    { return centre + juce::Point<float> (std::sin (angle), -std::cos (angle)) * (0.6f * bodyRadius); };
    const float pi = juce::MathConstants<float>::pi;
    auto darkest = [] (juce::Colour c) { return juce::jmin (c.getRed(), c.getGreen(), c.getBlue()); };
    const auto atNewAngle = tw::test::pixelAt (image, along (2.75f * pi).x, along (2.75f * pi).y);
    const auto atOldAngle = tw::test::pixelAt (image, along (1.25f * pi).x, along (1.25f * pi).y);
    EXPECT_GT (darkest (atNewAngle), 200) << atNewAngle.toDisplayString (true); // the near-white pointer
    EXPECT_LT (darkest (atOldAngle), 120) << atOldAngle.toDisplayString (true); // the orange body
}

TEST (CachedLayer, LampButtonShowsItsStateAndCaption)
{
    auto look = PanelLookAndFeelInstall::getInstance();
    LampButton lamp ("swing", false);
    lamp.setSize (60, 64);
    for (float scale : { 1.0f, 2.0f })
    {
        tw::test::snapshot (lamp, scale);
        lamp.setToggleState (true, juce::dontSendNotification);
        EXPECT_TRUE (imagesNear (tw::test::snapshot (lamp, scale), drawnAfresh (lamp, scale)));
        lamp.setButtonText ("shuffle");
        EXPECT_TRUE (imagesNear (tw::test::snapshot (lamp, scale), drawnAfresh (lamp, scale)));
        lamp.setEnabled (false);
        EXPECT_TRUE (imagesNear (tw::test::snapshot (lamp, scale), drawnAfresh (lamp, scale)));
        lamp.setEnabled (true);
        lamp.setToggleState (false, juce::dontSendNotification);
        lamp.setButtonText ("swing");
    }
}

TEST (CachedLayer, WholeEditorLooksAsDrawnAfresh)
{
    auto processor = tw::test::makeProcessor();
    processor->setEditorScale (1.0f);
    TickwrenAudioProcessorEditor editor (*processor);
    for (float scale : { 1.0f, 2.0f })
    {
        SCOPED_TRACE (scale);
        const auto cached = tw::test::snapshot (editor, scale);
        EXPECT_TRUE (imagesNear (cached, drawnAfresh (editor, scale)));
        // Drawn a second time from the caches alone.
        EXPECT_TRUE (imagesNear (tw::test::snapshot (editor, scale), cached, 0));
    }
}

TEST (CachedLayer, EqGraphRepaintingOnlyWhatATickAskedForMatchesAFullPaint)
{
    auto look = PanelLookAndFeelInstall::getInstance();
    // Ticks 33 ms apart, as the graph's timer makes them, however fast or slow
    // the test runs: the held spectrum falls by the same step every tick.
    tw::test::ManualEditorClock clock;
    auto processor = tw::test::makeProcessor();
    TestPlayHead host;
    processor->setPlayHead (&host);
    juce::Component parent; // a graph feeds its analyser only while it has a parent
    parent.setBounds (0, 0, 700, 400);
    EqGraph graph (*processor);
    graph.setBounds (0, 0, 700, 400);
    parent.addAndMakeVisible (graph);
    graph.tick();
    ASSERT_TRUE (graph.isAnalyserOn());

    for (int scale : { 1, 2 })
    {
        SCOPED_TRACE (scale);
        // What the screen holds: painted whole once, then only where each tick asks.
        // The page under the graph is painted first wherever it repaints, as a window would.
        juce::Image screen (juce::Image::ARGB, 700 * scale, 400 * scale, true, juce::SoftwareImageType());
        auto paintInto = [&] (juce::Image& image, const juce::RectangleList<int>* only)
        {
            juce::Graphics g (image);
            g.addTransform (juce::AffineTransform::scale ((float) scale));
            if (only != nullptr)
                g.reduceClipRegion (*only);
            g.fillAll (juce::Colour (0xff2a2b2e));
            graph.paintEntireComponent (g, true);
        };
        paintInto (screen, nullptr);

        int repaintedTicks = 0;
        double repaintedShare = 0.0;
        for (int tick = 0; tick < 24; ++tick)
        {
            tw::test::renderBlocks (*processor, 3);
            host.advance (3 * 512, 48000.0);
            if (tick == 12) // a band setting changes midway: the curves move too
                graph.setParameterValue ("midGain", 9.0f);
            clock.advance (33);
            graph.tick();
            if (graph.getTickRepaintArea().isEmpty())
                continue;
            ++repaintedTicks;
            const auto area = graph.getTickRepaintArea();
            for (const auto& part : area)
                repaintedShare += (double) (part.getWidth() * part.getHeight()) / (700.0 * 400.0);
            paintInto (screen, &area);
        }
        EXPECT_GT (repaintedTicks, 12);
        EXPECT_LT (repaintedShare / repaintedTicks, 0.5); // bands of the plot, not all of it

        juce::Image whole (juce::Image::ARGB, 700 * scale, 400 * scale, true, juce::SoftwareImageType());
        paintInto (whole, nullptr);
        EXPECT_TRUE (imagesNear (screen, whole, 2, 2)); // the same drawing, only clipped
        const CachedLayer::ScopedDirectDrawing direct;
        juce::Image fresh (juce::Image::ARGB, 700 * scale, 400 * scale, true, juce::SoftwareImageType());
        paintInto (fresh, nullptr);
        EXPECT_TRUE (imagesNear (whole, fresh, 3));
    }
    processor->setPlayHead (nullptr);
}
