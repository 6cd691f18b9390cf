// Pixel probes of the samples page on snapshots, at design coordinates worked
// out from the layout: panel 14..1346 x 10..766, header 10..44, settings
// strip 44..78, column heads 78..104, list viewport 104..484 (x 14..1322),
// overview 1322..1346, selection bar 484..522, editor 522..766.

#include "SamplesPageFixture.h"

namespace
{
using tw::test::colourNear;
using tw::test::pixelAt;
using tw::test::SamplesPageTest;

class SamplesPixelsTest : public SamplesPageTest
{
protected:
    void SetUp() override
    {
        loadPool ({ { "a", 0 }, { "b", 0 }, { "c", 0 } });
        setSettings (1, [] (SampleSettings& s) { s.weight = 0.5f; });
        setSettings (2, [] (SampleSettings& s) { s.mute = true; });
        openPage();
    }

    // list rows: closed header 0..30, samples at 30, 54, 78, open header 102, snares header 132
    static float rowCentre (int sample) { return 104.0f + 30.0f + 24.0f * (float)sample + 12.0f; }
};

TEST_F (SamplesPixelsTest, FrameStripsAndLines)
{
    const auto image = tw::test::snapshot (*page);
    ASSERT_EQ (page->getViewport().getBounds(), juce::Rectangle<int> (14, 104, 1308, 380));

    EXPECT_TRUE (colourNear (pixelAt (image, 5.0f, 400.0f), juce::Colour (0xff141517).withAlpha (0.6f), 6));
    EXPECT_TRUE (colourNear (pixelAt (image, 20.0f, 30.0f), juce::Colour (0xffb0b0b4)));  // header
    EXPECT_TRUE (colourNear (pixelAt (image, 600.0f, 43.0f), juce::Colour (0xff929296))); // its bottom line
    EXPECT_TRUE (colourNear (pixelAt (image, 20.0f, 70.0f), juce::Colour (0xffb0b0b4)));  // settings strip
    EXPECT_TRUE (colourNear (pixelAt (image, 600.0f, 77.0f), juce::Colour (0xff929296)));
    EXPECT_TRUE (colourNear (pixelAt (image, 400.0f, 400.0f), juce::Colour (0xffc6c6c8)));  // panel under the list
    EXPECT_TRUE (colourNear (pixelAt (image, 1000.0f, 500.0f), juce::Colour (0xffb0b0b4))); // selection bar
    EXPECT_TRUE (colourNear (pixelAt (image, 600.0f, 483.0f), juce::Colour (0xff929296)));  // the line above it
}

TEST_F (SamplesPixelsTest, SectionHeadersAndRowShading)
{
    const auto image = tw::test::snapshot (*page);
    EXPECT_TRUE (colourNear (pixelAt (image, 700.0f, 112.0f), juce::Colour (0xffa9a9ad)));
    EXPECT_TRUE (colourNear (pixelAt (image, 16.0f, 112.0f), juce::Colour (0xff5a8fd0))); // closed hats stripe
    EXPECT_TRUE (colourNear (pixelAt (image, 16.0f, 220.0f), juce::Colour (0xffd6a33e))); // open hats stripe
    EXPECT_TRUE (colourNear (pixelAt (image, 16.0f, 250.0f), juce::Colour (0xffe8e2d0))); // snares stripe

    // sample 0 is selected; then sample rows alternate, counted from the first
    EXPECT_TRUE (colourNear (pixelAt (image, 614.0f, rowCentre (0)), juce::Colour (0xff1c1c1e)));
    EXPECT_TRUE (colourNear (pixelAt (image, 614.0f, rowCentre (1)), juce::Colour (0xffbcbcbf)));
    EXPECT_TRUE (colourNear (pixelAt (image, 614.0f, rowCentre (2)), juce::Colour (0xffc4c4c7)));

    // the weight bar of sample 1 (cell 808..938 in the list, bar 92 wide): half gold, half dark
    EXPECT_TRUE (colourNear (pixelAt (image, 14.0f + 808.0f + 20.0f, rowCentre (1)), juce::Colour (0xffd6a33e)));
    EXPECT_TRUE (colourNear (pixelAt (image, 14.0f + 808.0f + 80.0f, rowCentre (1)), juce::Colour (0xff1c1c1e)));
}

TEST_F (SamplesPixelsTest, FlashDotAndOverviewTicks)
{
    // The picture is taken within the 140 ms flash however slowly the test runs.
    tw::test::ManualEditorClock clock;
    const uint64_t played[2] = { 0b10, 0 };
    processor->status.addPlayedSamples (played);
    page->tick();
    const auto image = tw::test::snapshot (*page);

    // the flash cell (list x 76..86) of sample 1 glows
    EXPECT_TRUE (colourNear (pixelAt (image, 14.0f + 81.0f, rowCentre (1)), juce::Colour (0xffffcf5a)));
    EXPECT_FALSE (colourNear (pixelAt (image, 14.0f + 81.0f, rowCentre (2)), juce::Colour (0xffffcf5a), 30));

    // ticks 6 apart from y 4: selected white, just played pale, the muted one grey (or orange when it can't reach)
    const float stripX = 1322.0f + 12.0f;
    EXPECT_TRUE (colourNear (pixelAt (image, stripX, 104.0f + 5.0f), juce::Colours::white));
    EXPECT_TRUE (colourNear (pixelAt (image, stripX, 104.0f + 11.0f), juce::Colour (0xfffff0b0)));
    const auto mutedTick =
        processor->getSampleAnalysis()[2].cantReach ? juce::Colour (0xffe07a3a) : juce::Colour (0xff8a8a8e);
    EXPECT_TRUE (colourNear (pixelAt (image, stripX, 104.0f + 17.0f), mutedTick));
    EXPECT_TRUE (colourNear (pixelAt (image, stripX, 104.0f + 30.0f), juce::Colour (0xffb0b0b4)));
}

TEST_F (SamplesPixelsTest, AStalePageDrawsOnlyBackgrounds)
{
    processor->removeSamples ({ 0 });
    const auto image = tw::test::snapshot (*page);
    EXPECT_TRUE (colourNear (pixelAt (image, 614.0f, rowCentre (0)), juce::Colour (0xffbdbdc0)));
    EXPECT_TRUE (colourNear (pixelAt (image, 1334.0f, 109.0f), juce::Colour (0xffb0b0b4)));
}

TEST_F (SamplesPixelsTest, IncomingRowsAreTintedAndMarkedWhenTheyWontFit)
{
    page->incomingRows = { { "new one", 0, 0, false }, { "too many", 0, 0, true } };
    page->refreshList();
    const auto image = tw::test::snapshot (*page);
    // they follow the closed hats' samples: list y 102 and 126
    const auto fits = pixelAt (image, 614.0f, 104.0f + 102.0f + 12.0f);
    const auto wontFit = pixelAt (image, 614.0f, 104.0f + 126.0f + 12.0f);
    EXPECT_TRUE (colourNear (
        fits, juce::Colour (0xffbdbdc0).overlaidWith (juce::Colour (0xffd6a33e).withAlpha ((juce::uint8)0x38))));
    EXPECT_TRUE (colourNear (
        wontFit, juce::Colour (0xffbdbdc0).overlaidWith (juce::Colour (0xff7a2a0a).withAlpha ((juce::uint8)0x1f))));
}
} // namespace
