/*
 * Tests the shared panel look-and-feel and the panel drawing helpers. Every handle from
 * getInstance shares one instance, which is JUCE's default while any handle is held. Tests check
 * its embedded fonts, font heights, scheme colours and cached tooltip. The PanelDrawing tests
 * paint into PaintBox components and compare sampled pixels with colours worked out by hand from
 * palette channel values, or compare whole images with JUCE's own drawing.
 */
#include "ui/bench/PaintBox.h"
#include "ui/bench/UiBench.h"

#include "ui/look/PanelDrawing.h"
#include "ui/look/PanelLookAndFeel.h"
#include "ui/look/Palette.h"

namespace palette = tw::ui::palette;
using tw::test::brighterChannel;
using tw::test::darkerChannel;

TEST (PanelLookAndFeel, OneSharedInstanceLivesWhileHeld)
{
    auto first = PanelLookAndFeelInstall::getInstance();
    auto second = PanelLookAndFeelInstall::getInstance();
    EXPECT_EQ (first.get(), second.get());
    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), &first->lookAndFeel);

    // The address is kept so the default can still be compared after both handles are released.
    const auto* held = &first->lookAndFeel;
    first.reset();
    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), held) << "still held by the second editor";
    // Only when the last handle goes does the default stop being this instance.
    second.reset();
    EXPECT_NE (&juce::LookAndFeel::getDefaultLookAndFeel(), held);
}

TEST (PanelLookAndFeel, DefaultSansFontsResolveToTheEmbeddedFaces)
{
    auto install = PanelLookAndFeelInstall::getInstance();
    auto& lnf = install->lookAndFeel;
    ASSERT_NE (lnf.getRegularFace(), nullptr);
    ASSERT_NE (lnf.getBoldFace(), nullptr);
    EXPECT_TRUE (lnf.getRegularFace()->getName().containsIgnoreCase ("Inter"));

    // A font that names no family resolves to the embedded regular face, and bold resolves to the
    // bold face.
    EXPECT_EQ (juce::Font (13.0f).getTypefacePtr(), lnf.getRegularFace());
    EXPECT_EQ (juce::Font (13.0f, juce::Font::bold).getTypefacePtr(), lnf.getBoldFace());
    EXPECT_EQ (tw::ui::smallFont().getTypefacePtr(), lnf.getRegularFace());
    EXPECT_EQ (tw::ui::smallFont().getHeight(), 12.0f);

    // A named face is left to the system.
    EXPECT_NE (juce::Font ("DejaVu Sans", 13.0f, juce::Font::plain).getTypefacePtr(), lnf.getRegularFace());
}

TEST (PanelLookAndFeel, ButtonAndComboFontsScaleWithHeightUpToFourteen)
{
    auto install = PanelLookAndFeelInstall::getInstance();
    auto& lnf = install->lookAndFeel;
    juce::TextButton button;
    // Font height grows with button height and stops at 14. A one-line label gives 11 at 20 px and
    // 14 at 40 px. A two-line label gives 11.1 at 30 px and 14 at 60 px.
    const struct
    {
        const char* text;
        int height;
        float expected;
    } cases[] = { { "ok", 20, 11.0f }, { "ok", 40, 14.0f }, { "two\nlines", 30, 11.1f }, { "two\nlines", 60, 14.0f } };
    for (auto& c : cases)
    {
        button.setButtonText (c.text);
        EXPECT_NEAR (lnf.getTextButtonFont (button, c.height).getHeight(), c.expected, 1e-4) << c.text << " " << c.height;
    }

    // The combo box height alone sets the font: 11 at 20 px tall, 14 at 40 px.
    juce::ComboBox box;
    box.setSize (100, 20);
    EXPECT_NEAR (lnf.getComboBoxFont (box).getHeight(), 11.0f, 1e-4);
    box.setSize (100, 40);
    EXPECT_NEAR (lnf.getComboBoxFont (box).getHeight(), 14.0f, 1e-4);
}

TEST (PanelLookAndFeel, SchemeAndWidgetColours)
{
    auto install = PanelLookAndFeelInstall::getInstance();
    auto& lnf = install->lookAndFeel;
    EXPECT_EQ (lnf.findColour (juce::TextButton::buttonColourId), palette::keyFace);
    EXPECT_EQ (lnf.findColour (juce::TextButton::buttonOnColourId), palette::selection);
    EXPECT_EQ (lnf.findColour (juce::Slider::textBoxTextColourId), palette::amber);
    EXPECT_EQ (lnf.findColour (juce::PopupMenu::highlightedTextColourId).getARGB(), 0xffffffffu);
    EXPECT_EQ (lnf.findColour (juce::Slider::rotarySliderFillColourId), palette::knobFill);
}

// The tooltip keeps its picture between paints; it must still look as JUCE's
// own tooltip does (blending a kept picture moves anti-aliased edges by a few
// units at most), and follow a change of text at once.
TEST (PanelLookAndFeel, TooltipDrawsAsJucesOwnAndFollowsItsText)
{
    auto install = PanelLookAndFeelInstall::getInstance();
    auto& lnf = install->lookAndFeel;
    // A plain LookAndFeel_V4 with the same three tooltip colours is the reference, so any
    // remaining difference comes from the panel look's own drawing.
    juce::LookAndFeel_V4 plain;
    for (auto id : { juce::TooltipWindow::backgroundColourId, juce::TooltipWindow::textColourId,
                     juce::TooltipWindow::outlineColourId })
        plain.setColour (id, lnf.findColour (id));

    // Each draw fills a fresh 240 by 60 image with the panel colour before drawing the tooltip, so
    // both looks start from the same pixels.
    auto draw = [] (juce::LookAndFeel& look, const juce::String& text) {
        juce::Image image (juce::Image::ARGB, 240, 60, true);
        juce::Graphics g (image);
        g.fillAll (palette::panel);
        look.drawTooltip (g, text, image.getWidth(), image.getHeight());
        return image;
    };
    auto difference = [] (const juce::Image& a, const juce::Image& b) { return tw::test::compareImages (a, b).largest; };

    const juce::String first = "Undo the last change (Ctrl+Z).";
    const juce::String second = "Redo (Ctrl+Shift+Z).";
    EXPECT_LE (difference (draw (lnf, first), draw (plain, first)), 4);
    // The identical second call is served from the kept picture and must still match the
    // reference.
    EXPECT_LE (difference (draw (lnf, first), draw (plain, first)), 4) << "drawn again from the kept picture";
    EXPECT_LE (difference (draw (lnf, second), draw (plain, second)), 4);
    // The new text against the old reference must differ widely. That shows the kept picture was
    // not reused after the text changed.
    EXPECT_GT (difference (draw (lnf, second), draw (plain, first)), 100);
}

// --- pixels -------------------------------------------------------------------------

TEST (PanelDrawing, KeyFaceGradientAndHalfAlphaWhenDisabled)
{
    // Top keyFace brighter by 0.05, bottom keyShade; at mid height halfway.
    const auto top = juce::Colour ((juce::uint8) brighterChannel (0xd3, 0.05f), (juce::uint8) brighterChannel (0xd5, 0.05f),
                                   (juce::uint8) brighterChannel (0xd7, 0.05f));
    // The face spans y 10 to 50, so the sample at (60, 30) sits halfway down the gradient.
    const auto middle = tw::test::mix (top, palette::keyShade, 0.5f);

    tw::test::PaintBox box (120, 60, palette::panel, [] (juce::Graphics& g) {
        tw::ui::drawKeyFace (g, { 10.0f, 10.0f, 100.0f, 40.0f }, false, false);
    });
    EXPECT_TRUE (tw::test::colourNear (tw::test::pixelAt (tw::test::snapshot (box), 60, 30), middle, 4));

    tw::test::PaintBox faded (120, 60, juce::Colours::black, [] (juce::Graphics& g) {
        tw::ui::drawKeyFace (g, { 10.0f, 10.0f, 100.0f, 40.0f }, false, false, 0.5f);
    });
    // getPixelARGB is premultiplied, so its RGB channels are the half-alpha colour already
    // composited over black: each channel halved.
    const auto expected = middle.withAlpha (0.5f).getPixelARGB();
    const auto onBlack = juce::Colour::fromRGB (expected.getRed(), expected.getGreen(), expected.getBlue());
    EXPECT_TRUE (tw::test::colourNear (tw::test::pixelAt (tw::test::snapshot (faded), 60, 30), onBlack, 4));

    // Pressed: keyShade to keyShade darker by 0.06.
    tw::test::PaintBox down (120, 60, palette::panel, [] (juce::Graphics& g) {
        tw::ui::drawKeyFace (g, { 10.0f, 10.0f, 100.0f, 40.0f }, true, false);
    });
    // The channels here are keyShade's, each darkened by 0.06 to give the gradient's bottom end.
    const auto shadeDark = juce::Colour ((juce::uint8) darkerChannel (0xb2, 0.06f), (juce::uint8) darkerChannel (0xb4, 0.06f),
                                         (juce::uint8) darkerChannel (0xb7, 0.06f));
    // The mid-height sample is again the halfway mix of the two ends.
    EXPECT_TRUE (tw::test::colourNear (tw::test::pixelAt (tw::test::snapshot (down), 60, 30),
                                       tw::test::mix (palette::keyShade, shadeDark, 0.5f), 4));
}

TEST (PanelDrawing, LampLitGlowsAndDarkDoesNot)
{
    // Diameter 40 (c = 20) centred at (50, 50). The radial gradient runs from
    // (cx - 8, cy - 8) out to (cx + 20, cy + 20): radius 28 sqrt 2.
    const float c = 20.0f;
    // Each lamp is drawn 40 wide at (50, 50) over the panel, lit or dark.
    auto lamp = [] (bool lit) {
        return tw::test::PaintBox (100, 100, palette::panel, [lit] (juce::Graphics& g) {
            tw::ui::drawLamp (g, { 50.0f, 50.0f }, 40.0f, lit);
        });
    };
    auto litBox = lamp (true);
    auto darkBox = lamp (false);
    const auto lit = tw::test::snapshot (litBox);
    const auto dark = tw::test::snapshot (darkBox);

    // Inside the lamp at (cx + 10, cy + 10): 18 sqrt 2 from the focus of 28 sqrt 2.
    const float t = 18.0f / 28.0f;
    // The lit centre keeps red at 255 and brightens the other two channels by 0.6.
    const auto litInner = juce::Colour (255, (juce::uint8) brighterChannel (0x54, 0.6f), (juce::uint8) brighterChannel (0x24, 0.6f));
    EXPECT_TRUE (tw::test::colourNear (tw::test::pixelAt (lit, 60, 60), tw::test::mix (litInner, palette::lampLit, t), 6));
    const auto darkInner = juce::Colour ((juce::uint8) brighterChannel (0x3c, 0.25f), (juce::uint8) brighterChannel (0x29, 0.25f),
                                         (juce::uint8) brighterChannel (0x25, 0.25f));
    const auto darkOuter = juce::Colour ((juce::uint8) darkerChannel (0x3c, 0.4f), (juce::uint8) darkerChannel (0x29, 0.4f),
                                         (juce::uint8) darkerChannel (0x25, 0.4f));
    EXPECT_TRUE (tw::test::colourNear (tw::test::pixelAt (dark, 60, 60), tw::test::mix (darkInner, darkOuter, t), 6));

    // In the outer glow ring only (1.35 c .. 1.9 c): lampLit at 0x47 over the panel.
    const float ring = 50.0f + 1.6f * c;
    // Alpha 0x47 means a mix of 71/255, about 0.28, of lampLit over the panel.
    EXPECT_TRUE (tw::test::colourNear (tw::test::pixelAt (lit, ring, 50), tw::test::mix (palette::panel, palette::lampLit, 0x47 / 255.0f), 4));
    // A dark lamp draws no glow, so the ring stays panel colour within 2.
    EXPECT_TRUE (tw::test::colourNear (tw::test::pixelAt (dark, ring, 50), palette::panel, 2));
}

TEST (PanelDrawing, EtchedLineIsDarkAboveLight)
{
    tw::test::PaintBox box (40, 20, palette::panel, [] (juce::Graphics& g) { tw::ui::drawEtchedLine (g, 0.0f, 40.0f, 10.0f); });
    const auto image = tw::test::snapshot (box);
    // A 1 px line centred on y covers half of two rows; sample the rows' sum.
    const auto above = image.getPixelAt (20, 9), at = image.getPixelAt (20, 10), below = image.getPixelAt (20, 11);
    EXPECT_LT (above.getBrightness() + at.getBrightness(), 2.0f * palette::panel.getBrightness());
    EXPECT_GT (below.getBrightness(), palette::panel.getBrightness());
}

// A panel's rounded rectangle drawn in pieces must look as JUCE's one path
// does, whole or repainted through a clip of thin strips, at whole and
// fractional positions, and fall back where the corners meet.
TEST (PanelDrawing, RoundedPanelInPiecesLooksAsOnePath)
{
    struct Case
    {
        juce::Rectangle<float> area;
        float radius, thickness;
    };
    // The second case is at fractional positions. The last, 14 wide with radius 8, is narrower
    // than the 16 its two corners need.
    const Case cases[] = {
        { { 10.0f, 12.0f, 150.0f, 90.0f }, 8.0f, 2.0f },
        { { 10.5f, 12.25f, 150.3f, 90.6f }, 8.0f, 2.0f },
        { { 20.0f, 20.0f, 60.0f, 40.0f }, 10.0f, 1.0f },
        { { 30.0f, 30.0f, 14.0f, 80.0f }, 8.0f, 2.0f }, // narrower than two corners
    };
    // The same shapes are drawn either as JUCE's single path or by the piecewise helpers,
    // optionally through the strip clip.
    auto render = [] (const Case& c, bool inPieces, bool strips) {
        juce::Image image (juce::Image::ARGB, 200, 130, true);
        juce::Graphics g (image);
        g.fillAll (palette::screenDeep);
        if (strips)
        {
            juce::RectangleList<int> clip;
            // Strips are 4 px wide, one every 9 px, with staggered tops and heights. At x = 9 the
            // strip starts at y 13 and is 49 tall.
            for (int x = 0; x < 200; x += 9)
                clip.addWithoutMerging ({ x, (x * 7) % 50, 4, 40 + (x % 30) });
            g.reduceClipRegion (clip);
        }
        g.setColour (palette::panel);
        if (inPieces)
            tw::ui::fillRoundedPanel (g, c.area, c.radius);
        else
            g.fillRoundedRectangle (c.area, c.radius);
        g.setColour (palette::coral);
        if (inPieces)
            tw::ui::outlineRoundedPanel (g, c.area, c.radius, c.thickness);
        else
            g.drawRoundedRectangle (c.area, c.radius, c.thickness);
        return image;
    };
    for (const auto& c : cases)
        for (bool strips : { false, true })
        {
            SCOPED_TRACE (c.area.toString() + (strips ? " through strips" : " whole"));
            // Every channel of every pixel must match JUCE's own path within 3.
            EXPECT_LE (tw::test::compareImages (render (c, false, strips), render (c, true, strips)).largest, 3);
        }
}
