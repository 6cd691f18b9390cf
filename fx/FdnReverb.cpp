/*
 * Runs a stereo signal in place through a predelay, an optional allpass chirp, four short
 * allpasses per channel and an eight-line feedback delay network. The wet sum is then filtered,
 * widened, ducked and mixed with the dry input. prepare sizes every buffer for the sample rate and
 * calls reset. setParameters turns type, size, decay and tone into line lengths, feedback gains
 * and damping coefficients and caches those settings; process reruns it only when they differ from
 * the cache. The long buffers are cleared through GradualClear: all at once in reset, or a slice
 * per idle block once process sees a mix of zero.
 */
#include "fx/FdnReverb.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double pi = 3.14159265358979323846;
constexpr double twoPi = 2.0 * pi;

// Line lengths in ms by room type, before scaling by size.
constexpr double lineTimesMs[4][FdnReverb::numLines] = {
    { 11.3, 13.7, 15.1, 17.9, 19.3, 22.1, 24.7, 27.3 }, // room
    { 7.1, 9.7, 12.3, 14.9, 17.3, 20.1, 23.7, 26.9 },   // plate
    { 31.1, 37.9, 43.7, 49.3, 55.1, 61.7, 67.9, 75.3 }, // hall
    { 23.3, 27.1, 29.9, 33.7, 36.1, 39.7, 43.3, 47.9 }, // spring
};

constexpr double allpassTimesMs[FdnReverb::numInputAllpasses] = { 1.7, 3.1, 4.9, 7.3 };

constexpr int plateType = 1;
constexpr int springType = 3;
constexpr int modRenormInterval = 4096;

// One-pole low-pass that returns coef·memory + (1 − coef)·x, so a coef near 1 smooths more; the
// caller owns the memory, one per filter stage.
inline float onePole (float& memory, float x, float coef) noexcept
{
    memory = (memory - x) * coef + x;
    return memory;
}
} // namespace

void FdnReverb::prepare (double newSampleRate)
{
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;
    const double rate = sampleRate;

    // Lines hold 0.205 s. The longest hall line is 75.3 ms times the largest size factor of 2,
    // which is 150.6 ms, leaving room for the modulation excursion. At 48 kHz a line is 9840 + 8
    // floats.
    const auto lineSize = (size_t)std::ceil (0.205 * rate) + 8;
    for (int i = 0; i < numLines; ++i)
    {
        auto& line = lines[i];
        line.buffer.assign (lineSize, 0.0f);
        const double angle = twoPi * (0.31 + 0.109 * i) / rate;
        line.rotCos = std::cos (angle);
        line.rotSin = std::sin (angle);
        line.startPhase = 0.77 * i;
    }

    // Room for the 250 ms predelay cap in process, plus margin; 12484 floats at 48 kHz.
    const auto predelaySize = (size_t)std::ceil (0.26 * rate) + 4;
    predelayLeft.assign (predelaySize, 0.0f);
    predelayRight.assign (predelaySize, 0.0f);

    // 30 ms covers the longest input allpass, 7.3 ms stretched by 1.13 on the right channel, about
    // 8.2 ms.
    const auto allpassSize = (size_t)std::ceil (0.03 * rate) + 4;
    for (auto& channel : inputAllpasses)
        for (auto& allpass : channel)
            allpass.buffer.assign (allpassSize, 0.0f);

    // Line lengths depend on the buffer sizes just set, so process must call setParameters again
    // on its next block.
    cacheValid = false;
    reset();
}

void FdnReverb::resetOscillators() noexcept
{
    // The oscillators are unit vectors: zeroing them would stop the modulation
    // for good and make the periodic renormalisation divide by zero.
    for (auto& line : lines)
    {
        line.oscCos = std::cos (line.startPhase);
        line.oscSin = std::sin (line.startPhase);
    }
    // Samples counted toward the next oscillator renormalisation in process.
    modCounter = 0;
}

// Fills the caller's array of numBuffers pointers in a fixed order: lines, predelays, left
// allpasses, right allpasses. GradualClear keeps its progress as an index into that order, so
// every call must list them the same way.
int FdnReverb::gatherBuffers (std::vector<float>** buffers) noexcept
{
    int count = 0;
    for (auto& line : lines)
        buffers[count++] = &line.buffer;
    buffers[count++] = &predelayLeft;
    buffers[count++] = &predelayRight;
    for (auto& channel : inputAllpasses)
        for (auto& allpass : channel)
            buffers[count++] = &allpass.buffer;
    return count;
}

void FdnReverb::resetState() noexcept
{
    for (auto& line : lines)
    {
        line.position = 0;
        line.damping = 0.0f;
    }
    for (auto& channel : inputAllpasses)
        for (auto& allpass : channel)
            allpass.position = 0;
    predelayPosition = 0;
    for (int c = 0; c < 2; ++c)
    {
        std::fill (std::begin (chirp[c]), std::end (chirp[c]), 0.0f);
        lowCutMemory[c][0] = lowCutMemory[c][1] = 0.0f;
        highCutMemory[c][0] = highCutMemory[c][1] = 0.0f;
    }
    duckEnv = 0.0f;
    duckGain = 1.0f;
    resetOscillators();
}

void FdnReverb::reset() noexcept
{
    std::vector<float>* buffers[numBuffers];
    const int count = gatherBuffers (buffers);
    // Starting and finishing at once zeroes all 18 buffers now and leaves no gradual clear
    // pending.
    clearing.start();
    clearing.finish (buffers, count);
    resetState();
}

void FdnReverb::setParameters (const ReverbSettings& settings) noexcept
{
    const double rate = sampleRate;
    // Types outside 0..3 fall back to the plate.
    const int type = (settings.type >= 0 && settings.type <= 3) ? settings.type : plateType;
    // Size 0..1 becomes a length factor of 0.5..2.
    const double sz = std::clamp ((double)settings.size, 0.0, 1.0) * 1.5 + 0.5;
    const double T = std::clamp ((double)settings.decay, 0.1, 8.0);
    // The high-frequency decay time runs from 10% of T at tone 0 to all of T at tone 1, so Thf
    // never exceeds T.
    const double Thf = (0.1 + 0.9 * std::clamp ((double)settings.tone, 0.0, 1.0)) * T;

    for (int i = 0; i < numLines; ++i)
    {
        auto& line = lines[i];
        // Room at the top of the buffer for the modulation excursion.
        const long maxLength = (long)line.buffer.size() - (long)(rate * 0.0013) - 4;
        long length = std::lround (sz * lineTimesMs[type][i] * 0.001 * rate);
        // Clamped to 2..maxLength; if maxLength is below 2, the length is 2.
        length = length < 2 ? 2 : std::min (length, std::max (maxLength, 2L));
        line.length = (int)length;

        // Gains for a 60 dB decay in T seconds overall and in Thf at high frequencies.
        const double g = std::pow (10.0, -3.0 * (double)length / (T * rate));
        const double h = std::pow (10.0, -3.0 * (double)length / (Thf * rate));
        feedbackGain[i] = (float)g;
        // With r = h/g, the damping one-pole in process has gain 1 at DC and (1 − coef)/(1 + coef)
        // = r at Nyquist. Together with g, high frequencies therefore decay at h. Because Thf ≤ T,
        // r ≤ 1 and the coefficient lies in 0..1.
        dampingCoef[i] = (float)((1.0 - h / g) / (1.0 + h / g));
    }

    for (int c = 0; c < 2; ++c)
        for (int k = 0; k < numInputAllpasses; ++k)
        {
            auto& allpass = inputAllpasses[c][k];
            // The right channel's allpasses are 13% longer than the left's, and the plate's are
            // shortened to 70%.
            const double stretch = (c == 1 ? 1.13 : 1.0) * (type == plateType ? 0.7 : 1.0);
            long length = std::lround (allpassTimesMs[k] * stretch * 0.001 * rate);
            length = std::clamp (length, 1L, std::max ((long)allpass.buffer.size() - 1, 1L));
            allpass.length = (int)length;
            // process wraps a position only when it reaches length exactly, so a position already
            // past a new, shorter length is moved back to 0.
            if (allpass.position >= allpass.length)
                allpass.position = 0;
        }

    // A nonzero coefficient switches on the chirp cascade in process; only the spring type sets
    // one.
    chirpCoef = type == springType ? -0.62f : 0.0f;

    cached = settings;
    cacheValid = true;
}

void FdnReverb::process (float* left, float* right, int numSamples, const ReverbSettings& settings) noexcept
{
    const float m = settings.mix;
    // Before prepare has allocated the buffers there is nothing to run, so this case takes the
    // idle path.
    const bool sized = !lines[0].buffer.empty() && !predelayLeft.empty() && !inputAllpasses[0][0].buffer.empty();
    // Written as !(m > 0) so that a NaN mix also counts as off.
    if (!(m > 0.0f) || left == nullptr || !sized)
    {
        // Cleared once when stopping, so a switched-off reverb never rings out
        // and never resumes an old tail; the long buffers a slice per idle block.
        if (active)
        {
            resetState();
            clearing.start();
            active = false;
        }
        if (clearing.pending)
        {
            std::vector<float>* buffers[numBuffers];
            const int count = gatherBuffers (buffers);
            // The budget is 256 floats per frame of this block; for example, 512 frames zero
            // 131072 floats. Once nothing is pending, further idle blocks do no work here.
            clearing.advance (buffers, count, (size_t)std::max (numSamples, 0) * tw::dsp::GradualClear::floatsPerFrame);
        }
        return;
    }
    if (clearing.pending)
    {
        std::vector<float>* buffers[numBuffers];
        const int count = gatherBuffers (buffers);
        // Switched back on before the clear ended, so whatever is left is zeroed now and no stale
        // tail plays.
        clearing.finish (buffers, count);
    }
    active = true;

    // Only the settings that shape the network trigger setParameters; all others are read fresh
    // every block.
    if (!cacheValid || settings.type != cached.type || settings.size != cached.size || settings.decay != cached.decay ||
        settings.tone != cached.tone)
        setParameters (settings);

    const double rate = sampleRate;
    const float mix = std::min (m, 1.0f);
    // Equal-power mix with dry at cos and wet at sin of mix·π/2; at mix 0.5 both are about 0.707,
    // and the wet is further scaled by 0.7.
    const float dryGain = std::cos (mix * (float)pi * 0.5f);
    const float wetGain = std::sin (mix * (float)pi * 0.5f) * 0.7f;

    const double releaseMs = std::clamp ((double)settings.duckRelease, 20.0, 1000.0);
    // One-pole coefficients for a 5 ms attack, the release setting of 20..1000 ms, and 10 ms gain
    // smoothing.
    const auto duckAttack = (float)std::exp (-1.0 / (0.005 * rate));
    const auto duckRelease = (float)std::exp (-1.0 / (releaseMs * 0.001 * rate));
    const auto duckSmoothing = (float)std::exp (-1.0 / (0.01 * rate));
    const float depth = std::clamp (settings.duckDepth, 0.0f, 1.0f);
    const float duckFloor = 1.0f - depth;

    // The allpass gain reaches 0.75 at full diffusion.
    const float ga = std::clamp (settings.diffusion, 0.0f, 1.0f) * 0.75f;
    const int predelaySize = (int)predelayLeft.size();
    // Predelay in samples, at most predelaySize − 1; for example, 20 ms at 48 kHz is 960.
    const int pd = (int)std::min ((long)predelaySize - 1,
                                  std::lround (std::clamp ((double)settings.predelay, 0.0, 250.0) * 0.001 * rate));
    // Modulation depth in samples, up to 1.2 ms, which is 57.6 samples at 48 kHz.
    const double D = std::clamp ((double)settings.mod, 0.0, 1.0) * 0.0012 * rate;

    const double fl = std::clamp ((double)settings.lowCut, 20.0, 1000.0);
    const auto kl = (float)std::exp (-twoPi * fl / rate);
    const double fh = std::clamp ((double)settings.highCut, 1000.0, 20000.0);
    // The high cut is capped at 0.45 of the sample rate, for example 19845 Hz at 44.1 kHz.
    const auto kh = (float)std::exp (-twoPi * std::min (fh, 0.45 * rate) / rate);
    // At their end values the cuts are skipped entirely, leaving the wet signal untouched.
    const bool useHighCut = settings.highCut < 19999.0f;
    const bool useLowCut = settings.lowCut > 20.5f;
    const float W = std::clamp (settings.width, 0.0f, 2.0f);
    const bool useWidth = std::abs (W - 1.0f) > 1e-6f;
    const float a = chirpCoef;

    const bool stereo = right != nullptr && right != left;
    const int lineSize = (int)lines[0].buffer.size();

    for (int n = 0; n < numSamples; ++n)
    {
        const float dryL = left[n];
        const float dryR = stereo ? right[n] : dryL;

        float u[2] = { dryL, dryR };
        // With zero predelay the input passes straight on, and the predelay buffer and position
        // keep their old state.
        if (pd > 0)
        {
            predelayLeft[(size_t)predelayPosition] = dryL;
            predelayRight[(size_t)predelayPosition] = dryR;
            // Reads pd samples behind the write, wrapping. For example, position 10, pd 960 and
            // size 12484 read index 11534.
            int readAt = predelayPosition - pd;
            if (readAt < 0)
                readAt += predelaySize;
            u[0] = predelayLeft[(size_t)readAt];
            u[1] = predelayRight[(size_t)readAt];
            if (++predelayPosition >= predelaySize)
                predelayPosition = 0;
        }

        for (int c = 0; c < 2; ++c)
        {
            if (a != 0.0f)
            {
                // The spring's dispersive chirp: a cascade of first-order allpasses.
                for (float& s : chirp[c])
                {
                    // Each of the 12 sections is y = a·x + s, s = x − a·y. With a = −0.62 a
                    // section delays about 4.26 samples at DC and 0.23 samples at Nyquist, so low
                    // frequencies arrive later.
                    const float y = a * u[c] + s;
                    s = u[c] - a * y;
                    u[c] = y;
                }
            }
            for (auto& allpass : inputAllpasses[c])
            {
                float& slot = allpass.buffer[(size_t)allpass.position];
                const float old = slot;
                // Schroeder allpass: w = x + g·old goes into the delay and y = old − g·w comes
                // out, giving unit gain at every frequency while the phase smears transients.
                const float w = old * ga + u[c];
                slot = w;
                if (++allpass.position >= allpass.length)
                    allpass.position = 0;
                u[c] = old - w * ga;
            }
        }

        float o[numLines];
        float sum = 0.0f;
        for (int i = 0; i < numLines; ++i)
        {
            auto& line = lines[i];
            float read;
            if (D > 0.0)
            {
                // Rotates the unit vector by the line's per-sample angle; s is the sine of the
                // running phase.
                const double c = line.oscCos * line.rotCos - line.oscSin * line.rotSin;
                const double s = line.oscSin * line.rotCos + line.oscCos * line.rotSin;
                line.oscCos = c;
                line.oscSin = s;
                // The read point sits length samples behind the write plus (s + 1)·D, which is
                // 0..2D more, so modulation only ever lengthens the delay.
                double position = (double)line.position - (double)line.length - (s + 1.0) * D;
                while (position < 0.0)
                    position += (double)lineSize;
                auto index = (int)position;
                const auto frac = (float)(position - (double)index);
                // Adding lineSize to a tiny negative position can round to exactly lineSize, which
                // maps to index 0.
                if (index >= lineSize)
                    index = 0;
                const int next = index + 1 < lineSize ? index + 1 : 0;
                // Linear interpolation between the two neighbouring samples, with wrap at the
                // buffer end.
                read = line.buffer[(size_t)index] + (line.buffer[(size_t)next] - line.buffer[(size_t)index]) * frac;
            }
            else
            {
                int index = line.position - line.length;
                if (index < 0)
                    index += lineSize;
                read = line.buffer[(size_t)index];
            }
            // The per-line damping low-pass, then the decay gain set in setParameters.
            line.damping = (line.damping - read) * dampingCoef[i] + read;
            o[i] = line.damping * feedbackGain[i];
            sum += o[i];
        }

        // Householder feedback: every line hears all the others, energy preserved.
        for (int i = 0; i < numLines; ++i)
        {
            auto& line = lines[i];
            // o[i] − 0.25·sum applies the 8-by-8 Householder matrix I − (2/8)·ones. Even lines
            // then take the left input and odd lines the right, each scaled by 0.35.
            line.buffer[(size_t)line.position] = o[i] - 0.25f * sum + 0.35f * u[i & 1];
            if (++line.position >= lineSize)
                line.position = 0;
        }

        // Renormalises every 4096 samples, and only while modulation is on.
        if (D > 0.0 && ++modCounter >= modRenormInterval)
        {
            modCounter = 0;
            // Rounding makes the rotating vectors drift off the unit circle.
            for (auto& line : lines)
            {
                const double length = std::sqrt (line.oscCos * line.oscCos + line.oscSin * line.oscSin);
                // If the length is zero or not finite, the oscillator restarts at its start phase
                // instead of dividing.
                if (length > 0.0 && std::isfinite (length))
                {
                    line.oscCos /= length;
                    line.oscSin /= length;
                }
                else
                {
                    line.oscCos = std::cos (line.startPhase);
                    line.oscSin = std::sin (line.startPhase);
                }
            }
        }

        // Even lines sum to the left wet channel and odd lines to the right, each halved.
        float wet[2] = { 0.5f * (o[0] + o[2] + o[4] + o[6]), 0.5f * (o[1] + o[3] + o[5] + o[7]) };

        if (useLowCut || useHighCut)
            for (int c = 0; c < 2; ++c)
            {
                float x = wet[c];
                if (useHighCut)
                    x = onePole (highCutMemory[c][1], onePole (highCutMemory[c][0], x, kh), kh);
                if (useLowCut)
                {
                    x = x - onePole (lowCutMemory[c][0], x, kl);
                    x = x - onePole (lowCutMemory[c][1], x, kl);
                }
                wet[c] = x;
            }

        if (useWidth)
        {
            const float mid = (wet[0] + wet[1]) * 0.5f;
            // W scales the side signal, so 0 collapses the wet pair to mono and 2 doubles the
            // side.
            const float side = (wet[0] - wet[1]) * 0.5f * W;
            wet[0] = mid + side;
            wet[1] = mid - side;
        }

        float duckTarget = 1.0f;
        if (settings.duck)
        {
            // Envelope of the summed dry magnitudes, rising with the 5 ms attack and falling with
            // the release.
            const float e = std::abs (dryL) + std::abs (dryR);
            duckEnv = (duckEnv - e) * (e > duckEnv ? duckAttack : duckRelease) + e;
            // The target is 1/(1 + env·8·depth), floored at 1 − depth. For example, depth 0.75 and
            // env 0.5 give 1/(1 + 3) = 0.25, exactly the floor.
            duckTarget = std::max (duckFloor, 1.0f / (duckEnv * 6.0f * depth / 0.75f + 1.0f));
        }
        // Smoothing runs even with ducking off, so turning ducking off glides the gain back to 1.
        duckGain = (duckGain - duckTarget) * duckSmoothing + duckTarget;

        const float wetScale = duckGain * wetGain;
        left[n] = wetScale * wet[0] + dryL * dryGain;
        // In mono only left is written.
        if (stereo)
            right[n] = wetScale * wet[1] + dryR * dryGain;
    }
}
