/*
 * Tests how inkFor swaps the two ink colours for their light counterparts when the nearest panel
 * colour found up the parents is dark. It also tests how panelColourOf falls back to the default
 * panel, and how bandColour clamps its index.
 */
#include "ui/bench/UiBench.h"

#include "ui/look/PanelColour.h"
#include "ui/look/Palette.h"

namespace palette = tw::ui::palette;

namespace
{
// panel is set on the outer ancestor, given is the colour asked for, and expected is the ARGB
// inkFor must return.
struct InkCase
{
    const char* what;
    juce::uint32 panel;
    juce::uint32 given;
    juce::uint32 expected;
};
} // namespace

TEST (PanelColour, InkFollowsThePanelBrightness)
{
    // Brightness sqrt(0.241 R^2 + 0.691 G^2 + 0.068 B^2): 0xff808080 gives 0.502
    // (light), 0xff7f7f7f gives 0.498 (dark).
    const InkCase cases[] = {
        { "ink on the default panel", 0xffc3c5c7, 0xff1f2023, 0xff1f2023 },
        { "ink on a dark screen", 0xff1c1d20, 0xff1f2023, 0xfff2f1ec },
        { "muted ink on a dark screen", 0xff1c1d20, 0xff6c6f74, 0xffc4c6ca },
        { "ink at half alpha keeps its alpha", 0xff1c1d20, 0x801f2023, 0x80f2f1ec },
        { "muted ink at alpha 0x33", 0xff1c1d20, 0x336c6f74, 0x33c4c6ca },
        { "other colours pass on dark", 0xff1c1d20, 0xfff2b33d, 0xfff2b33d },
        { "near-ink RGB passes on dark", 0xff1c1d20, 0xff1f2024, 0xff1f2024 },
        { "just dark enough", 0xff7f7f7f, 0xff1f2023, 0xfff2f1ec },
        { "just light enough", 0xff808080, 0xff1f2023, 0xff1f2023 },
        { "green-heavy panel is light", 0xff00b400, 0xff6c6f74, 0xff6c6f74 },
        { "blue-heavy panel is dark", 0xff0000ff, 0xff6c6f74, 0xffc4c6ca },
    };

    // Only the exact ink RGBs are swapped on a dark panel, and their alpha is kept. A colour one
    // unit off, or any other colour, passes unchanged.
    for (const auto& c : cases)
    {
        juce::Component outer, inner, leaf;
        // The leaf sits two levels below this component, so the colour is found by walking up the
        // parents.
        outer.getProperties().set (tw::ui::panelColourId, (int) c.panel);
        outer.addChildComponent (inner);
        inner.addChildComponent (leaf);
        EXPECT_EQ (tw::ui::inkFor (leaf, juce::Colour (c.given)).getARGB(), c.expected) << c.what;
    }
}

TEST (PanelColour, NearestAncestorPropertyWinsAndDefaultIsThePanel)
{
    juce::Component outer, inner, leaf;
    outer.addChildComponent (inner);
    inner.addChildComponent (leaf);
    EXPECT_EQ (tw::ui::panelColourOf (&leaf), palette::panel);
    // A null component also falls back to the default panel colour.
    EXPECT_EQ (tw::ui::panelColourOf (nullptr), palette::panel);

    outer.getProperties().set (tw::ui::panelColourId, (int) 0xff102030u);
    EXPECT_EQ (tw::ui::panelColourOf (leaf).getARGB(), 0xff102030u);
    // The inner component's property is nearer the leaf, so it overrides the outer one.
    inner.getProperties().set (tw::ui::panelColourId, (int) 0xffa0b0c0u);
    EXPECT_EQ (tw::ui::panelColourOf (leaf).getARGB(), 0xffa0b0c0u);
    EXPECT_EQ (tw::ui::panelColourId.toString(), "twPanelColour");
}

TEST (Palette, BandColoursClampTheirIndex)
{
    // Indices below 0 give index 0's colour, and 10 or more give index 10's colour.
    const std::pair<int, juce::uint32> cases[] = {
        { -5, 0xff5aa0e6 }, { -1, 0xff5aa0e6 }, { 0, 0xff5aa0e6 }, { 4, 0xffb58ae0 },
        { 10, 0xff7fd67a }, { 11, 0xff7fd67a }, { 200, 0xff7fd67a },
    };
    for (auto [index, argb] : cases)
        EXPECT_EQ (palette::bandColour (index).getARGB(), argb) << index;
}
