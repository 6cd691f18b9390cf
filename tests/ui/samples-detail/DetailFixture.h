#pragma once

// The sample editor inside a real samples page over a real processor whose
// pool holds buffers the test writes itself (installed as they are, without
// preparing), so the frames that play are known to the test.

#include "ui/bench/UiBench.h"

#include "core/TickwrenAudioProcessor.h"
#include "samples/SamplePool.h"
#include "ui/pages/samples/SamplesDetail.h"
#include "ui/pages/samples/SamplesOverlay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace tw::test
{
/** A buffer of `frames` frames whose value at frame f is `valueAt (f)`. */
inline juce::AudioBuffer<float> makeBuffer (int frames, const std::function<float (int)>& valueAt)
{
    juce::AudioBuffer<float> buffer (1, frames);
    for (int f = 0; f < frames; ++f)
        buffer.setSample (0, f, valueAt (f));
    return buffer;
}

/** A hit loud from its first frame (so its onset, and the start that plays, is frame 0). */
inline juce::AudioBuffer<float> loudFromStart (int frames, float level = 0.5f)
{
    return makeBuffer (frames, [level] (int f) { return (f % 2 == 0 ? level : -level); });
}

/** The envelope formula, written out on its own: the level of a segment from
    l0 to l1 at fraction t with bend b (a quadratic Bezier whose control point
    slides towards the higher or lower level). */
inline double referenceSegmentValue (double l0, double l1, double t, double b)
{
    b = juce::jlimit (-1.0, 1.0, b);
    t = juce::jlimit (0.0, 1.0, t);
    const double s = ((b > 0) == (l0 >= l1)) ? 1.0 : 0.0;
    const double cx = 0.5 + (s - 0.5) * std::abs (b);
    const double m = 0.5 * (l0 + l1);
    const double e = b > 0 ? std::max (l0, l1) : std::min (l0, l1);
    const double cy = m + (e - m) * std::abs (b);
    const double p = 2.0 * cx, q = 1.0 - p;
    double u;
    if (std::abs (q) < 1e-5)
        u = p > 1e-6 ? t / p : t;
    else
        u = (std::sqrt (std::max (0.0, p * p + 4.0 * q * t)) - p) / (2.0 * q);
    u = juce::jlimit (0.0, 1.0, u);
    return juce::jlimit (0.0, 1.0, 2.0 * u * (1.0 - u) * cy + (1.0 - u) * (1.0 - u) * l0 + u * u * l1);
}

class DetailTest : public ::testing::Test
{
protected:
    static constexpr double rate = 48000.0;

    DetailTest() : processor (makeProcessor (rate)) {}
    ~DetailTest() override { page.reset(); }

    /** Replaces the pool with the given buffers, "hit 1", "hit 2"... in group "kit". */
    void installPool (std::vector<juce::AudioBuffer<float>> buffers)
    {
        auto pool = std::make_unique<SamplePool>();
        int n = 0;
        for (auto& buffer : buffers)
            pool->addSample ("hit " + juce::String (++n), "kit", std::move (buffer), rate, false);
        pool->rebuildViews();
        processor->installPool (std::move (pool));
    }

    /** Three loud hits of 4800, 2400 and 9600 frames, then the page with `selected` shown. */
    void openWithThreeHits (int selected = 0)
    {
        installPool ({ loudFromStart (4800), loudFromStart (2400), loudFromStart (9600) });
        openPage (selected);
    }

    void openPage (int selected = 0)
    {
        page = std::make_unique<SamplesOverlay> (*processor);
        page->setBounds (0, 0, 1360, 776);
        page->selectOnly (selected);
        detail = page->getDetail();
        ASSERT_NE (detail, nullptr);
    }

    const SampleSettings& settings (int index) const { return processor->getSampleSettings()[(size_t) index]; }

    /** Sets a sample's settings as the test's own set-up, then lets the page show them. */
    void setSettings (int index, const std::function<void (SampleSettings&)>& change)
    {
        auto s = settings (index);
        change (s);
        processor->storeSampleSettings ({ { index, s } });
        if (page != nullptr)
            page->refreshDetail();
    }

    void setEnvelope (int index, std::vector<juce::Point<float>> points, std::vector<float> bends = {})
    {
        setSettings (index,
                     [&] (SampleSettings& s)
                     {
                         s.envelope.count = (int) points.size();
                         for (size_t i = 0; i < points.size(); ++i)
                         {
                             s.envelope.x[i] = points[i].x;
                             s.envelope.level[i] = points[i].y;
                             s.envelope.bend[i] = i < bends.size() ? bends[i] : 0.0f;
                         }
                     });
    }

    int previewCount() const { return processor->requests.previewCount.load(); }
    int previewIndex() const { return processor->requests.previewIndex.load(); }

    // The panel's geometry on a 1360 x 776 page, worked out from the page's
    // layout: the panel is 1332 wide, its inner area 1308 x 224 from (12, 10),
    // so the wave box is min(1308, 654 + 60, 564) = 564 by min(190, 150) = 150.
    static constexpr int boxX = 12, boxY = 44, boxW = 564, boxH = 150;
    static constexpr int innerLeft = boxX + 4, columns = boxW - 8; // 556 columns from x = 16
    static constexpr int envTop = boxY + 6, envHeight = boxH - 12;   // 50 .. 188

    /** Where an envelope position sits with the start marker at x `markerX`. */
    static juce::Point<float> envelopeToPanel (float u, float v, int markerX = innerLeft)
    {
        const float width = (float) (innerLeft + columns - markerX);
        return { (float) markerX + width * u, (float) envTop + (float) envHeight * (1.0f - v) };
    }

    std::unique_ptr<TickwrenAudioProcessor> processor;
    std::unique_ptr<SamplesOverlay> page;
    SamplesOverlay::Detail* detail = nullptr;
};
} // namespace tw::test
