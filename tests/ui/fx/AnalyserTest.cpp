#include "ui/bench/UiBench.h"

#include "core/TickwrenAudioProcessor.h"
#include "ui/pages/fx/EqGraph.h"
#include "ui/pages/fx/SpectrumAnalyser.h"

#include <cmath>
#include <complex>

namespace
{
std::vector<float> sine (double frequency, double rate, int count, float amplitude = 1.0f)
{
    std::vector<float> samples ((size_t)count);
    for (int i = 0; i < count; ++i)
        samples[(size_t)i] = amplitude * (float)std::sin (juce::MathConstants<double>::twoPi * frequency * i / rate);
    return samples;
}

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
    constexpr int n = 64;
    std::vector<float> re (n), im (n, 0.0f);
    juce::Random random (7);
    for (auto& x : re)
        x = random.nextFloat() * 2.0f - 1.0f;
    const auto input = re;
    SpectrumAnalyser::fft (re.data(), im.data(), n);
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
    for (const auto& c : { Case { 1000.0, 48000.0 }, Case { 93.75 * 40, 48000.0 }, Case { 5000.0, 44100.0 },
                           Case { 200.0, 44100.0 } })
    {
        SpectrumAnalyser analyser;
        const auto input = sine (c.frequency, c.rate, SpectrumAnalyser::size);
        analyser.push (input.data(), (int)input.size());
        analyser.update (1.0f);
        const double expectedBin = c.frequency / c.rate * SpectrumAnalyser::size;
        const int peak = loudestBin (analyser);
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
    const auto input = sine (1000.0, 48000.0, SpectrumAnalyser::size, 0.5f);
    analyser.push (input.data(), (int)input.size());
    analyser.update (1.0f);
    const int peak = loudestBin (analyser);
    const float held = analyser.levelAt (peak);
    EXPECT_NEAR (held, -6.0f, 1.6f);

    const std::vector<float> silence ((size_t)SpectrumAnalyser::size, 0.0f);
    analyser.push (silence.data(), (int)silence.size());
    for (int tick = 1; tick <= 10; ++tick)
    {
        analyser.update (1.0f); // 30 dB/s over 33 ms
        EXPECT_NEAR (analyser.levelAt (peak), held - (float)tick, 1.0e-3f) << tick;
    }

    // A louder frame rises at once.
    analyser.push (input.data(), (int)input.size());
    analyser.update (1.0f);
    EXPECT_NEAR (analyser.levelAt (peak), held, 1.0e-3f);
    analyser.clearLevels();
    EXPECT_EQ (analyser.levelAt (peak), -120.0f);
}

// The audio thread copies its output only while a shown graph asks for it.
TEST (EqGraphAnalyser, FeedRunsOnlyWhileAShownGraphWantsIt)
{
    auto processor = tw::test::makeProcessor (48000.0);
    auto* analyser = processor->getParameterTree().getParameter ("analyser");
    std::vector<float> sink (4096);
    {
        juce::Component parent;
        parent.setBounds (0, 0, 900, 500);
        EqGraph graph (*processor);
        graph.setBounds (0, 0, 800, 400);

        graph.tick(); // no parent yet
        EXPECT_FALSE (processor->analyserEnabled.load());
        tw::test::renderBlocks (*processor, 4);
        EXPECT_EQ (processor->readAnalyserSamples (sink.data()), 0);

        parent.addAndMakeVisible (graph);
        graph.tick();
        EXPECT_TRUE (graph.isAnalyserOn());
        EXPECT_TRUE (processor->analyserEnabled.load());
        tw::test::renderBlocks (*processor, 4); // 2048 samples in
        graph.tick();                          // drained completely
        EXPECT_EQ (processor->readAnalyserSamples (sink.data()), 0);
        tw::test::renderBlocks (*processor, 2);
        EXPECT_EQ (processor->readAnalyserSamples (sink.data()), 1024);

        analyser->setValueNotifyingHost (0.0f);
        graph.tick();
        EXPECT_FALSE (processor->analyserEnabled.load());
        EXPECT_EQ (graph.spectrumAt (100), -120.0f); // the display restarts at every switch

        analyser->setValueNotifyingHost (1.0f);
        graph.tick();
        EXPECT_TRUE (processor->analyserEnabled.load());
        graph.setVisible (false);
        graph.tick();
        EXPECT_FALSE (processor->analyserEnabled.load());
        graph.setVisible (true);
        graph.tick();
        EXPECT_TRUE (processor->analyserEnabled.load());
    }
    EXPECT_FALSE (processor->analyserEnabled.load()); // switched off with the graph
}
