// What the main view paints itself: the gain-reduction bar, the etched lines
// and separators, and the drop overlay with its three zones.

#include "ui/bench/UiBench.h"
#include "ui/bench/MainViewFixture.h"

#include "core/TickwrenAudioProcessor.h"
#include "ui/editor/TickwrenMainView.h"
#include "ui/look/Palette.h"

namespace
{
namespace palette = tw::ui::palette;

class MainViewPaintTest : public viewtest::MainViewFixture
{
protected:
    juce::Colour at (const juce::Image& image, float x, float y) { return tw::test::pixelAt (image, x, y); }
};
} // namespace

TEST_F (MainViewPaintTest, TheReductionBarFillsFromItsTopTwelveDecibelsFull)
{
    // The bar is (1258, 695, 10, 54): 6 dB fills its upper 27 px.
    struct Case
    {
        float meter;
        float filledTo;
    };
    const Case cases[] = { { 0.0f, 0.0f }, { -6.0f, 27.0f }, { -12.0f, 54.0f }, { -20.0f, 54.0f }, { -3.0f, 13.5f } };
    for (const auto& c : cases)
    {
        view->grMeter = c.meter;
        const auto image = tw::test::snapshot (*view);
        for (float y = 697.0f; y < 748.0f; y += 4.0f)
        {
            const bool filled = y - 695.0f < c.filledTo - 1.0f;
            const bool empty = y - 695.0f > c.filledTo + 1.0f;
            if (filled)
            {
                EXPECT_TRUE (tw::test::colourNear (at (image, 1263.0f, y), palette::coral)) << c.meter << " at " << y;
            }
            if (empty)
            {
                EXPECT_TRUE (tw::test::colourNear (at (image, 1263.0f, y), palette::screen)) << c.meter << " at " << y;
            }
        }
    }
}

TEST_F (MainViewPaintTest, EtchedLinesAndSeparators)
{
    const auto image = tw::test::snapshot (*view);
    // Each 1 px line is centred on its y, so it shares two pixel rows: the dark
    // line half over the row above, the light one half over the row below.
    const auto upper = palette::panel.interpolatedWith (palette::edge, 0.5f);
    for (float y : { 395.0f, 645.0f })
    {
        EXPECT_TRUE (tw::test::colourNear (at (image, 700.0f, y - 1.0f), upper)) << y;
        EXPECT_TRUE (tw::test::colourNear (at (image, 700.0f, y), upper.interpolatedWith (palette::etchLight, 0.5f))) << y;
        EXPECT_TRUE (tw::test::colourNear (at (image, 700.0f, y + 1.0f), palette::panel.interpolatedWith (palette::etchLight, 0.5f)))
            << y;
    }
    struct Separator
    {
        float x, y;
    };
    const Separator separators[] = { { 635, 410 }, { 913, 500 }, { 357, 450 }, { 1059, 410 }, { 1205, 515 },
                                     { 311, 530 }, { 499, 600 }, { 941, 630 }, { 1103, 560 }, { 1201, 600 },
                                     { 305, 700 }, { 405, 760 }, { 883, 655 }, { 1093, 700 } };
    for (const auto& s : separators)
    {
        EXPECT_TRUE (tw::test::colourNear (at (image, s.x, s.y), palette::edge)) << s.x;
        EXPECT_TRUE (tw::test::colourNear (at (image, s.x + 1.0f, s.y), palette::etchLight)) << s.x;
    }
    // Where a row's separators stop, the panel shows.
    EXPECT_TRUE (tw::test::colourNear (at (image, 635.0f, 523.0f), palette::panel));
}

TEST_F (MainViewPaintTest, DropZonesLightTheHoveredThird)
{
    view->dragOver = true;
    EXPECT_EQ (view->dropZoneAt (0), 0);
    EXPECT_EQ (view->dropZoneAt (453), 0); // 1359 / 1360
    EXPECT_EQ (view->dropZoneAt (454), 1);
    EXPECT_EQ (view->dropZoneAt (906), 1);
    EXPECT_EQ (view->dropZoneAt (907), 2);
    EXPECT_EQ (view->dropZoneAt (5000), 2);
    EXPECT_EQ (view->dropZoneAt (-10), 0);

    for (int hovered = 0; hovered < 3; ++hovered)
    {
        view->dropZone = hovered;
        const auto image = tw::test::snapshot (*view);
        // Zones (8, 8, 445, 760), (457, 8, 445, 760), (906, 8, 446, 760); a
        // point of bare panel inside each, away from the texts.
        const float xs[] = { 30.0f, 480.0f, 930.0f };
        for (int zone = 0; zone < 3; ++zone)
        {
            auto expected = palette::panel.overlaidWith (palette::screenDeep.withAlpha ((juce::uint8)184));
            if (zone == hovered)
                expected = expected.overlaidWith (palette::amber.withAlpha ((juce::uint8)41));
            EXPECT_TRUE (tw::test::colourNear (at (image, xs[zone], 396.0f - 9.0f), expected, 6)) << zone << " of " << hovered;
        }
        // The hovered zone's outline is 3 px of full amber.
        const float left[] = { 8.0f, 457.0f, 906.0f };
        EXPECT_TRUE (tw::test::colourNear (at (image, left[hovered] + 1.0f, 300.0f), palette::amber, 6));
    }
}
