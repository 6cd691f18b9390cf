/*
 * Places the overlay's children and stores the rectangles that paint and mouseDown use, each time
 * the component is resized. The EQ page stretches with the window, with margins clamped at zero so
 * a small window gives empty rectangles instead of negative sizes. The clipper page is a fixed 740
 * by 300 panel centred in the window.
 */
#include "ui/pages/fx/FxOverlay.h"

#include "ui/pages/fx/EqGraph.h"

void FxOverlay::resized()
{
    if (mode == eqMode)
        layOutEq();
    else
        layOutClipper();
}

void FxOverlay::layOutEq()
{
    const int W = getWidth(), H = getHeight();
    panel = { 20, 14, juce::jmax (W - 40, 0), juce::jmax (H - 28, 0) };
    const int left = 38, top = 24;
    const int G = juce::jmax (panel.getWidth() - 36, 0);
    const int innerH = juce::jmax (panel.getHeight() - 20, 0);

    const int r = juce::jmin (30, innerH);
    const int buttonH = juce::jmax (r - 4, 0);
    closeButton.setBounds (left + G - 70, 26, 70, buttonH);
    resetButton.setBounds (left + G - 70 - 8 - 70, 26, 70, buttonH);
    const int lampY = top + (r - 22) / 2;
    eqLamp.setBounds (left + 50, lampY, 70, 22);
    analyserLamp.setBounds (left + 50 + 70 + 8, lampY, 110, 22);

    // The bottom row sits 48 px above the inner bottom, but never higher than just under the
    // header row of height r.
    const int rowTop = top + juce::jmax (innerH - 48, r);
    const int graphTop = top + r + 6;
    graph->setBounds (left, graphTop, G, juce::jmax (rowTop - 6 - graphTop, 0));

    // Width of the bell strip: G/6 + 40 once G/6 passes 230, else 270, capped at G. For example, G
    // = 1500 gives 250 + 40 = 290, and G = 900 gives 270.
    const int E = juce::jmin (G / 6 > 230 ? G / 6 + 40 : 270, G);
    bellStrip = { 41 + G - E, rowTop, juce::jmax (E - 6, 0), 48 };
    {
        int x = bellStrip.getX() + 6;
        const int y = bellStrip.getY() + 2;
        const int right = bellStrip.getRight();
        // Each width and gap is clamped to the space left, so in a narrow strip the later bell
        // slots shrink to zero and gather at the right edge instead of spilling past it.
        const int addWidth = juce::jlimit (0, 64, right - x);
        addBellButton.setBounds (x, y, addWidth, 20);
        x += addWidth + juce::jlimit (0, 8, right - x - addWidth);
        for (int i = 0; i < numBells; ++i)
        {
            const int slot = juce::jlimit (0, 22, right - x);
            bellButtons[(size_t)i] = juce::Rectangle<int> (20, 20).withCentre ({ x + slot / 2, y + 10 });
            x += slot + juce::jlimit (0, 4, right - x - slot);
        }
    }

    // The band buttons share what the bell strip leaves. For example, G = 900 and E = 270 give
    // part = 126, so each button is 120 wide with a 6 px gap.
    const int part = (G - E) / numMainBands;
    for (int band = 0; band < numMainBands; ++band)
    {
        const auto button = juce::Rectangle<int> (41 + band * part, rowTop, juce::jmax (part - 6, 0), 48);
        bandButtons[(size_t)band] = button;
        auto lampArea = juce::Rectangle<int> (button.getX() + 6, rowTop + 1, juce::jmax (button.getWidth() - 12, 0), 22);
        // Only the two cuts, bands 0 and 4, get a slope box; it takes up to 92 px from the right
        // of the lamp area.
        juce::ComboBox* slope = band == 0 ? &lowCutSlopeBox : (band == 4 ? &highCutSlopeBox : nullptr);
        if (slope != nullptr)
        {
            const int boxWidth = juce::jmin (92, lampArea.getWidth());
            slope->setBounds (lampArea.getRight() - boxWidth, rowTop + 2, boxWidth, 20);
            lampArea.removeFromRight (boxWidth);
        }
        bandLamps[(size_t)band]->setBounds (lampArea);
    }
}

void FxOverlay::layOutClipper()
{
    // If the window is smaller than 740 by 300, px or py goes negative and the panel reaches past
    // the left or top edge.
    const int px = (getWidth() - 740) / 2, py = (getHeight() - 300) / 2;
    panel = { px, py, 740, 300 };
    closeButton.setBounds (px + 652, py + 12, 70, 26);
    resetButton.setBounds (px + 574, py + 12, 70, 26);
    curveBox = { px + 22, py + 56, 230, 230 };
    clipLamp.setBounds (px + 282, py + 141, 60, 58);
    driveKnob.setBounds (px + 344, py + 128, 84, 85);
    curveKnob.setBounds (px + 428, py + 128, 84, 85);
    outputKnob.setBounds (px + 512, py + 128, 84, 85);
    autoLamp.setBounds (px + 598, py + 141, 60, 58);
    hqLamp.setBounds (px + 661, py + 141, 60, 58);
}
