// The EQ page's curve follows the rate the audio runs at: a host that prepares
// again at another rate while the page is open, or only after it opened, gets
// the response of the filters at the new rate. The expected response is worked
// out here from the published cookbook low-pass and the cut's section plan.

#include "ui/bench/UiBench.h"
#include "ui/bench/ParameterValues.h"

#include "core/TickwrenAudioProcessor.h"
#include "ui/pages/fx/EqGraph.h"
#include "ui/pages/fx/FxOverlay.h"

#include <cmath>
#include <complex>

namespace
{
using tw::test::plain;
using tw::test::setPlain;

constexpr double pi = 3.14159265358979323846;

/** |H| in dB at `f` of one cookbook low-pass section at f0 with quality q. */
double lowPassDb (double f, double f0, double q, double rate)
{
    const double w0 = 2.0 * pi * f0 / rate;
    const double cs = std::cos (w0), alpha = std::sin (w0) / (2.0 * std::max (q, 0.1));
    const double b0 = (1.0 - cs) / 2.0, b1 = 1.0 - cs, b2 = b0;
    const double a0 = 1.0 + alpha, a1 = -2.0 * cs, a2 = 1.0 - alpha;
    const auto z1 = std::polar (1.0, -2.0 * pi * f / rate); // z^-1 on the unit circle
    const auto h = (b0 + b1 * z1 + b2 * z1 * z1) / (a0 + a1 * z1 + a2 * z1 * z1);
    return 20.0 * std::log10 (std::abs (h));
}

/** A 48 dB/oct high cut: four Butterworth sections, the last one's quality
    scaled by the band's q over 0.7071. */
double highCut48Db (double f, double f0, double q, double rate)
{
    const double qualities[] = { 0.5098, 0.6013, 0.9, 2.5629 * q / 0.7071 };
    double db = 0.0;
    for (double quality : qualities)
        db += lowPassDb (f, std::min (f0, 0.49 * rate), quality, rate);
    return db;
}

/** What the host does before it plays at a rate. */
void hostPrepares (TickwrenAudioProcessor& processor, double rate)
{
    processor.setRateAndBufferSizeDetails (rate, 512);
    processor.prepareToPlay (rate, 512);
}

struct CurvePoint
{
    double frequency, drawnDb, expectedDb;
};

/** The drawn summed curve's points from 10 kHz up, each with its level read
    back from the plot's y and the level the filters give at `rate`. */
std::vector<CurvePoint> curveAbove10k (const EqGraph& graph, double cutHz, double q, double rate)
{
    const auto plot = graph.plotArea;
    std::vector<CurvePoint> points;
    for (juce::Path::Iterator it (graph.getSumPath()); it.next();)
    {
        const double f = 20.0 * std::pow (1000.0, (it.x1 - plot.getX()) / plot.getWidth());
        if (f < 10000.0)
            continue;
        const double drawn = (plot.getCentreY() - it.y1) / (plot.getHeight() / 2.0) * 24.0;
        points.push_back ({ f, drawn, highCut48Db (f, cutHz, q, rate) });
    }
    return points;
}

/** The point nearest `frequency` on a logarithmic axis. */
CurvePoint nearest (const std::vector<CurvePoint>& points, double frequency)
{
    CurvePoint best{ 0.0, 0.0, 0.0 };
    for (const auto& p : points)
        if (best.frequency == 0.0 || std::abs (std::log (p.frequency / frequency)) < std::abs (std::log (best.frequency / frequency)))
            best = p;
    return best;
}

/** The drawn curve above 10 kHz is the cut's response at `rate`, within a
    hundredth of a decibel where it lies inside the plot (the curve stops at
    1.1 times the 24 dB axis), and at 14 kHz in particular. */
void expectCurveOfRate (const EqGraph& graph, double q, double rate)
{
    const auto points = curveAbove10k (graph, 12000.0, q, rate);
    ASSERT_GT (points.size(), 20u);
    CurvePoint worst{ 0.0, 0.0, 0.0 };
    double largest = -1.0;
    for (const auto& p : points)
    {
        const double miss = std::abs (p.drawnDb - juce::jlimit (-26.4, 26.4, p.expectedDb));
        if (miss > largest)
        {
            largest = miss;
            worst = p;
        }
    }
    EXPECT_LT (largest, 0.01) << "at " << worst.frequency << " Hz drawn " << worst.drawnDb << " dB, the filters give "
                              << worst.expectedDb << " dB";
    const auto at14k = nearest (points, 14000.0);
    EXPECT_NEAR (at14k.frequency, 14000.0, 14000.0 * 0.01);
    EXPECT_GT (at14k.expectedDb, -26.4); // inside the plot: a real level, not the clamp
    EXPECT_NEAR (at14k.drawnDb, at14k.expectedDb, 0.01);
}
} // namespace

TEST (EqGraphRate, TheCurveFollowsTheRateTheHostPreparesAt)
{
    // The same design differs by several decibels at 14 kHz between the two
    // rates, so a curve left at the old rate cannot pass.
    ASSERT_GT (std::abs (highCut48Db (14000.0, 12000.0, 0.7071, 48000.0) - highCut48Db (14000.0, 12000.0, 0.7071, 96000.0)),
               3.0);

    for (const bool preparedBeforeOpening : { true, false })
    {
        SCOPED_TRACE (preparedBeforeOpening ? "prepared at 48 kHz, then opened" : "opened before the first prepare");
        auto processor = std::make_unique<TickwrenAudioProcessor>();
        if (preparedBeforeOpening)
            hostPrepares (*processor, 48000.0);

        FxOverlay page (*processor, FxOverlay::eqMode);
        page.setBounds (0, 0, 1360, 776);
        auto* graph = page.getGraph();
        ASSERT_NE (graph, nullptr);
        setPlain (*processor, "highCutOn", 1.0f);
        setPlain (*processor, "highCut", 12000.0f);
        setPlain (*processor, "highCutSlope", 5.0f); // 48 dB/oct
        const double q = plain (*processor, "highCutQ");
        graph->tick();
        ASSERT_NEAR (plain (*processor, "highCut"), 12000.0f, 0.5f);
        if (preparedBeforeOpening)
            expectCurveOfRate (*graph, q, 48000.0);

        hostPrepares (*processor, 96000.0);
        graph->tick(); // what the graph's timer does next
        expectCurveOfRate (*graph, q, 96000.0);

        // And back, with no band setting touched in between.
        hostPrepares (*processor, 44100.0);
        graph->tick();
        expectCurveOfRate (*graph, q, 44100.0);
    }
}
