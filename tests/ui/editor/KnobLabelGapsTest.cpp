// The small end labels under the main view's knobs ("sparse" and "busy" under
// density): each stands whole inside its own knob, and neighbouring labels keep
// clearly more than a word space between them, so that the labels of two knobs
// never read as one phrase ("busy plain"). Measured twice: from the font and the
// places the knob draws them at, and in the rendered pixels at scales 1 and 2.

#include "ui/bench/MainViewFixture.h"

#include <algorithm>
#include <map>
#include <vector>

using namespace viewtest;

namespace
{
/** One end label as drawn: its text's extent in the view, from the font. */
struct Placed
{
    const Knob* knob;
    juce::String text;
    float left, right, top;
    float size, space; // the font's height and the width of a blank in it
};

// The end labels of the main view's knobs, as the product names them.
struct EndTexts
{
    Knob TickwrenMainView::*knob;
    const char *low, *high;
};
const EndTexts endTexts[] = {
    { &TickwrenMainView::densityKnob, "sparse", "busy" },
    { &TickwrenMainView::grooveKnob, "plain", "funky" },
    { &TickwrenMainView::swingKnob, "50", "75" },
    { &TickwrenMainView::closedDecayKnob, "tight", "long" },
    { &TickwrenMainView::variKnob, "same", "wild" },
    { &TickwrenMainView::driftKnob, "still", "loose" },
    { &TickwrenMainView::pedalKnob, "off", "full" },
    { &TickwrenMainView::pitchKnob, "-48", "+48" },
    { &TickwrenMainView::captureKnob, "style", "loop" },
    { &TickwrenMainView::offbeatKnob, "off", "all" },
    { &TickwrenMainView::biteKnob, "soft", "hard" },
    { &TickwrenMainView::lowCutKnob, "20", "20k" },
    { &TickwrenMainView::highCutKnob, "20", "20k" },
    { &TickwrenMainView::smoothKnob, "off", "soft" },
    { &TickwrenMainView::rushKnob, "off", "full" },
    { &TickwrenMainView::pumpKnob, "off", "deep" },
    { &TickwrenMainView::smearKnob, "dry", "blur" },
    { &TickwrenMainView::noiseKnob, "off", "loud" },
    { &TickwrenMainView::chokeKnob, "ring", "cut" },
    { &TickwrenMainView::gritKnob, "clean", "dirty" },
    { &TickwrenMainView::opensKnob, "none", "more" },
    { &TickwrenMainView::openDecayKnob, "short", "long" },
    { &TickwrenMainView::snareDecayKnob, "short", "long" },
    { &TickwrenMainView::verbSizeKnob, "small", "big" },
    { &TickwrenMainView::verbDecayKnob, "0.1", "8 s" },
    { &TickwrenMainView::verbToneKnob, "dark", "lit" },
    { &TickwrenMainView::verbMixKnob, "dry", "wet" },
    { &TickwrenMainView::delayNoteKnob, "1/64", "1/1" },
    { &TickwrenMainView::delayMsKnob, "1 ms", "2 s" },
    { &TickwrenMainView::delayFeedbackKnob, "0", "110" },
    { &TickwrenMainView::delayToneKnob, "dark", "lit" },
    { &TickwrenMainView::delayMixKnob, "dry", "wet" },
    { &TickwrenMainView::snareKnob, "off", "ghost" },
    { &TickwrenMainView::volumeKnob, "-inf", "+6" },
    { &TickwrenMainView::ceilingKnob, "-12", "0" },
    { &TickwrenMainView::panKnob, "centre", "wide" },
    { &TickwrenMainView::widthKnob, "mono", "200" },
    { &TickwrenMainView::upKnob, "0", "100" },
    { &TickwrenMainView::downKnob, "0", "100" },
    { &TickwrenMainView::mutateKnob, "0", "100" },
    { &TickwrenMainView::anchorKnob, "free", "kept" },
    { &TickwrenMainView::fillAmountKnob, "less", "more" },
    { &TickwrenMainView::glitchKnob, "none", "lots" },
    { &TickwrenMainView::rateTempoKnob, "slow", "fast" },
    { &TickwrenMainView::rateNoteKnob, "C1", "C7" },
};

class KnobLabelGaps : public MainViewFixture
{
protected:
    /** Every visible knob's two labels, by row (the knobs' tops), left to right. */
    std::map<int, std::vector<Placed>> placedLabels() const
    {
        std::map<int, std::vector<Placed>> rows;
        for (auto* child : view->getChildren())
        {
            const auto* knob = dynamic_cast<const Knob*> (child);
            if (knob == nullptr || !knob->isVisible())
                continue;
            const auto labels = knob->getEndLabels();
            const auto texts = textsOf (*knob);
            if (texts.isEmpty())
                continue; // a knob of a page
            const juce::Rectangle<float> boxes[] = { labels.low, labels.high };
            for (int end = 0; end < 2; ++end)
            {
                juce::GlyphArrangement run;
                run.addLineOfText (labels.font, texts[end], 0.0f, 0.0f);
                const float width = run.getBoundingBox (0, -1, true).getWidth();
                // Drawn centred in its box; a box narrower than the text would end it in an ellipsis.
                EXPECT_LE (width, boxes[end].getWidth() + 0.5f) << texts[end] << " is cut short";
                const float left = (float)knob->getX() + boxes[end].getCentreX() - width / 2.0f;
                rows[knob->getY()].push_back ({ knob, texts[end], left, left + width,
                                                (float)knob->getY() + boxes[end].getY(), labels.font.getHeight(),
                                                labels.font.getStringWidthFloat (" ") });
            }
        }
        for (auto& [top, row] : rows)
            std::sort (row.begin(), row.end(), [] (const Placed& a, const Placed& b) { return a.left < b.left; });
        return rows;
    }

    void checkGaps (const char* state)
    {
        SCOPED_TRACE (state);
        const auto rows = placedLabels();
        ASSERT_EQ (rows.size(), 3u) << "three rows of knobs";
        for (float scale : { 1.0f, 2.0f })
        {
            const auto image = tw::test::snapshot (*view, scale);
            for (const auto& [top, row] : rows)
                for (size_t i = 0; i < row.size(); ++i)
                {
                    const auto& a = row[i];
                    const auto knob = a.knob->getBounds().toFloat();
                    EXPECT_GE (a.left, knob.getX()) << "\"" << a.text << "\" cut at its knob's edge";
                    EXPECT_LE (a.right, knob.getRight()) << "\"" << a.text << "\" cut at its knob's edge";
                    EXPECT_GE (a.size, 8.5f) << "\"" << a.text << "\" in a readable size";
                    EXPECT_TRUE (inkBetween (image, scale, a.left + 1.0f, a.right - 1.0f, a.top))
                        << a.text << " is drawn";
                    if (i + 1 == row.size())
                        continue;

                    const auto& b = row[i + 1];
                    const float gap = b.left - a.right;
                    const bool sameKnob = a.knob == b.knob;
                    const float space = juce::jmax (a.space, b.space);
                    // Two knobs' labels stand clearly further apart than a word space; one knob's two
                    // are never closer than a space and a half either.
                    EXPECT_GE (gap, (sameKnob ? 1.5f : 2.5f) * space)
                        << "\"" << a.text << "\" and \"" << b.text << "\" at scale " << scale;
                    // Where two knobs stand side by side, nothing but panel lies between their labels.
                    const bool sideBySide = sameKnob || a.knob->getRight() == b.knob->getX();
                    if (sideBySide)
                    {
                        EXPECT_FALSE (inkBetween (image, scale, a.right + 1.0f, b.left - 1.0f, a.top))
                            << "ink between \"" << a.text << "\" and \"" << b.text << "\" at scale " << scale;
                    }
                }
        }
    }

    /** Whether any pixel of the label row between two x positions (design
        coordinates) is clearly darker than the panel: the labels' ink. */
    static bool inkBetween (const juce::Image& image, float scale, float fromX, float toX, float labelTop)
    {
        const float panel = tw::ui::palette::panel.getPerceivedBrightness();
        for (int y = juce::roundToInt ((labelTop + 2.0f) * scale); y <= juce::roundToInt ((labelTop + 12.0f) * scale);
             ++y)
            for (int x = (int)std::ceil (fromX * scale); x <= (int)std::floor (toX * scale); ++x)
                if (image.getPixelAt (x, y).getPerceivedBrightness() < panel - 0.12f)
                    return true;
        return false;
    }

    juce::StringArray textsOf (const Knob& knob) const
    {
        for (const auto& e : endTexts)
            if (&(view.get()->*e.knob) == &knob)
                return { e.low, e.high };
        return {};
    }
};
} // namespace

TEST_F (KnobLabelGaps, EveryLabelStandsWholeAndApartFromItsNeighbours)
{
    checkGaps ("the reverb's knobs");

    view->showSendSection (1);
    checkGaps ("the delay's knobs, synced");

    set ("delaySync", 0.0f);
    set ("rateMode", 1.0f);
    view->showSendSection (1);
    view->updateRateKnobs();
    ASSERT_TRUE (view->delayMsKnob.isVisible());
    ASSERT_TRUE (view->rateNoteKnob.isVisible());
    checkGaps ("the delay in milliseconds, the glitch rate as a note");
}
