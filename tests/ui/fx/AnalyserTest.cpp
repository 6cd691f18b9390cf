/*
 * Tests SpectrumAnalyser's transform against a direct Fourier sum, where its peak lands and how
 * loud it reads for sines, how held levels fall and reset, and EqGraph's use of the analyser. The
 * EqGraph tests alternate processor rendering with graph.tick(); the tick is what switches
 * processor->analyserEnabled and drains the samples the audio thread copied. The fill test then
 * compares snapshot pixels with an outline rebuilt here from graph.spectrumAt and the plot's
 * scales. sine and loudestBin are shared helpers.
 */
#include "ui/bench/UiBench.h"

#include "core/TickwrenAudioProcessor.h"
#include "pattern/RollAndMutate.h"
#include "ui/pages/fx/EqGraph.h"
#include "ui/pages/fx/SpectrumAnalyser.h"
#include "ui/look/Palette.h"

#include <cmath>
#include <complex>

namespace
{
// count samples of amplitude * sin(2 pi f i / rate) from phase zero; 1000 Hz at 48000 Hz gives 48
// samples per cycle.
std::vector<float> sine (double frequency, double rate, int count, float amplitude = 1.0f)
{
    std::vector<float> samples ((size_t)count);
    for (int i = 0; i < count; ++i)
        samples[(size_t)i] = amplitude * (float)std::sin (juce::MathConstants<double>::twoPi * frequency * i / rate);
    return samples;
}

// Scans from bin 1, so the DC bin never wins; on equal levels the lower bin stays because the
// comparison is strict.
int loudestBin (const SpectrumAnalyser& analyser)
{
    int best = 1;
    for (int k = 1; k < SpectrumAnalyser::numBins; ++k)
        if (analyser.levelAt (k) > analyser.levelAt (best))
            best = k;
    return best;
}
} // namespace

TEST (SpectrumAnalyser, TransformMatchesADirectFourierSum)
{
    // 64 points, a power of two; fft works in place on the re and im arrays.
    constexpr int n = 64;
    std::vector<float> re (n), im (n, 0.0f);
    // A fixed seed gives the same input on every run.
    juce::Random random (7);
    for (auto& x : re)
        x = random.nextFloat() * 2.0f - 1.0f;
    // A copy of the input, since fft overwrites re with the result.
    const auto input = re;
    SpectrumAnalyser::fft (re.data(), im.data(), n);
    // Bin 0 (DC), bin 32 (Nyquist), bin 63 (the last) and a few in between cover both ends of the
    // spectrum.
    for (int k : { 0, 1, 5, 31, 32, 63 })
    {
        std::complex<double> sum;
        for (int t = 0; t < n; ++t)
            sum += (double)input[(size_t)t] * std::polar (1.0, -juce::MathConstants<double>::twoPi * k * t / n);
        EXPECT_NEAR (re[(size_t)k], sum.real(), 1.0e-4) << k;
        EXPECT_NEAR (im[(size_t)k], sum.imag(), 1.0e-4) << k;
    }
}

// A full-scale sine reads about 0 dB in the bin of its frequency, within one bin.
TEST (SpectrumAnalyser, SineShowsItsPeakAtItsFrequency)
{
    struct Case
    {
        double frequency, rate;
    };
    // Two rates and four frequencies, each checked for where the peak lands and how loud it reads.
    for (const auto& c : { Case { 1000.0, 48000.0 }, Case { 93.75 * 40, 48000.0 }, Case { 5000.0, 44100.0 },
                           Case { 200.0, 44100.0 } })
    {
        SpectrumAnalyser analyser;
        const auto input = sine (c.frequency, c.rate, SpectrumAnalyser::size);
        analyser.push (input.data(), (int)input.size());
        // update must run after push for levelAt to show the new frame.
        analyser.update (1.0f);
        // The exact, possibly fractional bin of the tone: frequency over rate times the frame
        // size; 5000 Hz at 44100 Hz is about 0.113 of the frame size.
        const double expectedBin = c.frequency / c.rate * SpectrumAnalyser::size;
        const int peak = loudestBin (analyser);
        // The loudest bin may be the one on either side of the exact position.
        EXPECT_LE (std::abs (peak - expectedBin), 1.0) << c.frequency;
        // The Hann window's scalloping costs at most 1.5 dB between bins.
        EXPECT_NEAR (analyser.levelAt (peak), 0.0f, 1.6f) << c.frequency;
        // Far from the tone the spectrum is far down.
        EXPECT_LT (analyser.levelAt (peak + 40), -60.0f);
    }
}

TEST (SpectrumAnalyser, HeldLevelsFallByTheGivenStepAfterTheInputStops)
{
    SpectrumAnalyser analyser;
    // Amplitude 0.5 is 20 log10(0.5), about -6 dB, the level expected below.
    const auto input = sine (1000.0, 48000.0, SpectrumAnalyser::size, 0.5f);
    analyser.push (input.data(), (int)input.size());
    analyser.update (1.0f);
    const int peak = loudestBin (analyser);
    const float held = analyser.levelAt (peak);
    EXPECT_NEAR (held, -6.0f, 1.6f);

    const std::vector<float> silence ((size_t)SpectrumAnalyser::size, 0.0f);
    // A full frame of silence, so the held levels have nothing to rise to.
    analyser.push (silence.data(), (int)silence.size());
    for (int tick = 1; tick <= 10; ++tick)
    {
        analyser.update (1.0f); // 30 dB/s over 33 ms
        // Each update lowers the held level by exactly 1 dB: after tick 10 it is 10 dB below where
        // it started.
        EXPECT_NEAR (analyser.levelAt (peak), held - (float)tick, 1.0e-3f) << tick;
    }

    // A louder frame rises at once.
    analyser.push (input.data(), (int)input.size());
    // The louder frame is taken at once, not stepped up, so the level is back at its first value.
    analyser.update (1.0f);
    EXPECT_NEAR (analyser.levelAt (peak), held, 1.0e-3f);
    // clearLevels drops every bin to the -120 dB floor.
    analyser.clearLevels();
    EXPECT_EQ (analyser.levelAt (peak), -120.0f);
}

// The audio thread copies its output only while a shown graph asks for it.
TEST (EqGraphAnalyser, FeedRunsOnlyWhileAShownGraphWantsIt)
{
    // A processor at 48 kHz and its "analyser" switch parameter, used below to turn the feed off
    // and on.
    auto processor = tw::test::makeProcessor (48000.0);
    auto* analyser = processor->getParameterTree().getParameter ("analyser");
    // Large enough for every read below.
    std::vector<float> sink (4096);
    {
        juce::Component parent;
        parent.setBounds (0, 0, 900, 500);
        EqGraph graph (*processor);
        graph.setBounds (0, 0, 800, 400);

        graph.tick(); // no parent yet
        EXPECT_FALSE (processor->analyserEnabled.load());
        tw::test::renderBlocks (*processor, 4);
        // readAnalyserSamples returns how many samples it copied; nothing is copied while the feed
        // is off.
        EXPECT_EQ (processor->readAnalyserSamples (sink.data()), 0);

        parent.addAndMakeVisible (graph);
        graph.tick();
        EXPECT_TRUE (graph.isAnalyserOn());
        EXPECT_TRUE (processor->analyserEnabled.load());
        tw::test::renderBlocks (*processor, 4); // 2048 samples in
        graph.tick();                          // drained completely
        // The earlier tick read everything, so nothing is left to read.
        EXPECT_EQ (processor->readAnalyserSamples (sink.data()), 0);
        tw::test::renderBlocks (*processor, 2);
        // 4 blocks gave 2048 samples, so a block is 512 here and two blocks give 1024.
        EXPECT_EQ (processor->readAnalyserSamples (sink.data()), 1024);

        // Turning the switch parameter off turns the feed off at the next tick.
        analyser->setValueNotifyingHost (0.0f);
        graph.tick();
        EXPECT_FALSE (processor->analyserEnabled.load());
        EXPECT_EQ (graph.spectrumAt (100), -120.0f); // the display restarts at every switch

        analyser->setValueNotifyingHost (1.0f);
        graph.tick();
        EXPECT_TRUE (processor->analyserEnabled.load());
        // Hiding the graph also stops the feed; showing it starts the feed again at the next tick.
        graph.setVisible (false);
        graph.tick();
        EXPECT_FALSE (processor->analyserEnabled.load());
        graph.setVisible (true);
        graph.tick();
        EXPECT_TRUE (processor->analyserEnabled.load());
    }
    EXPECT_FALSE (processor->analyserEnabled.load()); // switched off with the graph
}

// The trace is filled under the outline the held spectrum gives (0 dB at the
// plot's top, -96 dB at its bottom, each point the loudest bin it spans):
// tinted a little below a point of the outline, the bare screen a little
// above it. Checked where the outline is level, away from grid lines, scale
// and curve.
TEST (EqGraphAnalyser, FillLiesUnderTheOutlineTheSpectrumGives)
{
    // The same hats and ticks 33 ms apart on every run, however fast it runs.
    tw::test::ManualEditorClock clock;
    // Rolls a pattern from a fixed seed so the hats and their spectrum are the same on every run.
    auto processor = tw::test::makeProcessor (48000.0);
    Pattern pattern = processor->getPattern();
    std::uint32_t seed = 20240611u;
    tw::core::rollPattern (pattern, seed);
    processor->setPattern (pattern);
    processor->previewTransport.store (true); // hats with the host stopped
    juce::Component parent;
    parent.setBounds (0, 0, 900, 500);
    EqGraph graph (*processor);
    graph.setBounds (0, 0, 800, 400);
    parent.addAndMakeVisible (graph);
    // The first tick with the graph shown switches the feed on.
    graph.tick();
    ASSERT_TRUE (graph.isAnalyserOn());
    // Twelve rounds of four blocks, each followed by a 33 ms clock step and a tick, build up the
    // held spectrum the snapshot shows.
    for (int i = 0; i < 12; ++i)
    {
        tw::test::renderBlocks (*processor, 4);
        clock.advance (33);
        graph.tick();
    }
    const auto image = tw::test::snapshot (graph);

    const auto plot = graph.plotArea;
    const double rate = 48000.0;
    // Rebuilds the outline's y at column x: the bins from the frequency at x up to the frequency 2
    // px to its right, their loudest level clamped to -96..0 dB, 0 dB at the plot's top. At x = 0,
    // lowBin = floor(20 / 48000 * 4096) = floor(1.71) = 1.
    auto pointY = [&] (int x) {
        const int lowBin = (int)std::floor (20.0 * std::pow (1000.0, juce::jlimit (0.0, 1.0, x / (double)plot.getWidth())) / rate * 4096.0);
        const int highBin = (int)std::ceil (graph.frequencyAtX (plot.getX() + (float)x + 2.0f) / rate * 4096.0);
        // Bins are kept inside 1..2047 and last is never below first, so the loop reads at least
        // one bin.
        const int first = juce::jlimit (1, 2047, lowBin), last = juce::jlimit (first, 2047, highBin);
        // Starts below the -96 dB clamp so any bin's level replaces it.
        float v = -140.0f;
        for (int k = first; k <= last; ++k)
            v = std::max (v, graph.spectrumAt (k));
        v = juce::jlimit (-96.0f, 0.0f, v);
        return plot.getY() + -v * plot.getHeight() / 96.0f;
    };
    const auto screen = tw::ui::palette::screen;
    // The colour expected under the outline: the screen with the fill colour laid over it.
    const auto tinted = screen.overlaidWith (juce::Colour (0x478fa4c0));
    // False within 3 px of a frequency grid line, within 4 px of a level grid line, or within 4 px
    // of the plot's top or bottom.
    auto clearOfLines = [&] (float x, float y) {
        for (float hz : { 30.f, 40.f, 50.f, 60.f, 70.f, 80.f, 90.f, 100.f, 200.f, 300.f, 400.f, 500.f, 600.f, 700.f,
                          800.f, 900.f, 1000.f, 2000.f, 3000.f, 4000.f, 5000.f, 6000.f, 7000.f, 8000.f, 9000.f, 10000.f })
            if (std::abs (x - graph.xAtFrequency (hz)) < 3.0f)
                return false;
        for (float db : { -18.f, -12.f, -6.f, 0.f, 6.f, 12.f, 18.f })
            if (std::abs (y - graph.yAtDb (db)) < 4.0f)
                return false;
        return y > plot.getY() + 4.0f && y < plot.getBottom() - 4.0f;
    };

    int checked = 0;
    // Every second column, 4 px clear of the plot's ends.
    for (int x = 4; x + 4 < (int)plot.getWidth(); x += 2)
    {
        const float y = pointY (x);
        // Skips columns where the outline is not level: a neighbour 2 px away differing by more
        // than 1 px.
        if (std::abs (pointY (x - 2) - y) > 1.0f || std::abs (pointY (x + 2) - y) > 1.0f)
            continue;
        const float px = plot.getX() + (float)x;
        // Both probe points, 6 px below and 6 px above the outline, must be clear of lines and
        // edges.
        if (!clearOfLines (px, y - 6.0f) || !clearOfLines (px, y + 6.0f))
            continue;
        SCOPED_TRACE (juce::String (px) + ", " + juce::String (y));
        // Below the outline the pixel is the tint, above it the bare screen, each within 3 per
        // channel.
        EXPECT_TRUE (tw::test::colourNear (tw::test::pixelAt (image, px, y + 6.0f), tinted, 3));
        EXPECT_TRUE (tw::test::colourNear (tw::test::pixelAt (image, px, y - 6.0f), screen, 3));
        ++checked;
    }
    // More than ten columns must have been checked, so an empty or flat trace cannot pass by
    // skipping them all.
    EXPECT_GT (checked, 10);
}
