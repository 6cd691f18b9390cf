#include "DetailFixture.h"

// What the editor draws: the peaks it caches per pixel column of the wave box,
// and pixels of the panel rendered as the page shows it.

namespace tw::test
{
namespace
{
const juce::Colour panel (0xffc6c6c8), topLine (0xff929296), waveBack (0xff1c1c1e), gold (0xffd6a33e),
    grey (0xff6c6c70);

juce::Colour faint (juce::Colour wave) { return waveBack.overlaidWith (wave.withAlpha (0.32f)); }
} // namespace

TEST_F (DetailTest, PeaksHoldTheLoudestFrameOfEachColumn)
{
    // Ten frames per column: a spike of -(c + 1) / 557 at the eighth frame of
    // column c, one column above full scale; then a sample of half as many
    // frames as columns, so every other column covers no frame at all.
    auto tenPerColumn = makeBuffer (columns * 10,
                                    [] (int f)
                                    {
                                        const int c = f / 10;
                                        if (f % 10 != 7)
                                            return 0.001f;
                                        return c == 100 ? 1.5f : -(float) (c + 1) / (float) (columns + 1);
                                    });
    auto halfAsMany = makeBuffer (columns / 2, [] (int f) { return 0.001f * (float) (f + 1); });
    installPool ({ std::move (tenPerColumn), std::move (halfAsMany) });
    openPage (0);

    {
        const auto& peaks = detail->getPeaks();
        ASSERT_EQ ((int) peaks.size(), columns);
        for (int c = 0; c < columns; ++c)
        {
            const float expected = c == 100 ? 1.0f : (float) (c + 1) / (float) (columns + 1);
            EXPECT_FLOAT_EQ (peaks[(size_t) c], expected) << "column " << c;
        }
    }

    page->selectOnly (1);
    {
        const auto& peaks = detail->getPeaks();
        ASSERT_EQ ((int) peaks.size(), columns);
        for (int k = 0; k < columns; ++k)
        {
            const float expected = k % 2 == 0 ? 0.0f : 0.001f * (float) ((k - 1) / 2 + 1);
            EXPECT_FLOAT_EQ (peaks[(size_t) k], expected) << "column " << k;
        }
    }
}

TEST_F (DetailTest, WaveformPixelsFollowMuteEnvelopeAndStart)
{
    // 0.5 in every frame: each column's line runs 35.5 px either side of the
    // centre line at y 119 (the box's inner height is 142).
    openWithThreeHits();
    const float x = 300.0f, insideHalf = 130.0f, outerHalf = 145.0f, aboveWave = 70.0f;

    struct Case
    {
        const char* name;
        std::function<void (SampleSettings&)> set;
        juce::Point<float> at;
        juce::Colour expected;
    };
    const Case cases[] = {
        { "panel", [] (SampleSettings&) {}, { 5.0f, 100.0f }, panel },
        { "top line", [] (SampleSettings&) {}, { 100.0f, 0.0f }, topLine },
        { "box above the wave", [] (SampleSettings&) {}, { x, aboveWave }, waveBack },
        { "flat: full colour", [] (SampleSettings&) {}, { x, outerHalf }, gold },
        { "muted", [] (SampleSettings& s) { s.mute = true; }, { x, outerHalf }, grey },
        { "envelope at half: inside", [] (SampleSettings& s) { s.envelope.level[0] = s.envelope.level[1] = 0.5f; },
          { x, insideHalf }, gold },
        { "envelope at half: faint beyond", [] (SampleSettings& s) { s.envelope.level[0] = s.envelope.level[1] = 0.5f; },
          { x, outerHalf }, faint (gold) },
        { "muted, envelope at half", [] (SampleSettings& s) { s.mute = true; s.envelope.level[0] = s.envelope.level[1] = 0.5f; },
          { x, outerHalf }, faint (grey) },
        { "left of the start: faint", [] (SampleSettings& s) { s.start = 2400; }, { 200.0f, outerHalf }, faint (gold) },
        { "right of the start", [] (SampleSettings& s) { s.start = 2400; }, { 400.0f, outerHalf }, gold },
        // the handle's top row (the first envelope point sits on the marker just below it)
        { "start handle", [] (SampleSettings& s) { s.start = 2400; }, { 291.0f, 43.0f }, juce::Colours::white },
        { "first point", [] (SampleSettings&) {}, { (float) innerLeft, (float) envTop }, juce::Colours::white },
    };
    for (const auto& c : cases)
    {
        setSettings (0, [&c] (SampleSettings& s) { s = SampleSettings(); c.set (s); });
        const auto image = snapshot (*detail);
        EXPECT_TRUE (colourNear (pixelAt (image, c.at.x, c.at.y), c.expected)) << c.name;
    }
}

TEST_F (DetailTest, AHoveredPointTurnsGold)
{
    openWithThreeHits();
    const juce::Point<float> firstPoint ((float) innerLeft + 1.0f, (float) envTop + 1.0f);
    MouseDriver mouse (*detail);
    mouse.move (firstPoint);
    EXPECT_TRUE (colourNear (pixelAt (snapshot (*detail), firstPoint.x, firstPoint.y), gold));
    mouse.move ({ 400.0f, 180.0f });
    EXPECT_TRUE (colourNear (pixelAt (snapshot (*detail), firstPoint.x, firstPoint.y), juce::Colours::white));
}

TEST_F (DetailTest, NothingButThePanelWithoutASampleOrWhileThePoolIsReplaced)
{
    installPool ({});
    openPage (-1);
    const auto empty = snapshot (*detail);
    EXPECT_TRUE (colourNear (pixelAt (empty, 300.0f, 140.0f), panel));

    // A pool of another size installed under the page: until it rebuilds, the panel draws no waveform.
    installPool ({ loudFromStart (4800) });
    page->selectedSample = 0;
    const auto stale = snapshot (*detail);
    EXPECT_TRUE (colourNear (pixelAt (stale, 300.0f, 140.0f), panel));
    EXPECT_TRUE (colourNear (pixelAt (stale, 100.0f, 0.0f), topLine));

    pump (100); // the page's posted rebuild
    EXPECT_TRUE (colourNear (pixelAt (snapshot (*detail), 300.0f, 140.0f), gold));
}
} // namespace tw::test
