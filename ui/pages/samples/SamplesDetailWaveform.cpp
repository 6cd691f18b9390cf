/*
 * Maps between panel pixels and the selected sample's frames and envelope, then paints the editor
 * from those maps. The inner strip of waveBox starts 4 px in from each side. The start marker sits
 * on the strip at the start frame over the processed length. The envelope's 0..1 square runs from
 * the marker to the strip's right edge, so envelope x is time after the start. paint rebuilds the
 * per-column peaks only when the sample or length they were built for has changed, and
 * paintEnvelope draws the hover and drag state the mouse handlers set.
 */
#include "ui/pages/samples/SamplesDetail.h"

#include "core/TickwrenAudioProcessor.h"
#include "samples/SamplePool.h"

#include <algorithm>
#include <cmath>

// The sample editor's painting: the name and facts, the waveform as it plays
// (from peaks cached per pixel column), the start marker, the envelope over the
// waveform, the row titles and the level readout.

namespace
{
const juce::Colour panelFill (0xffc6c6c8);
const juce::Colour panelLine (0xff929296);
const juce::Colour strongInk (0xff1d1d1f);
const juce::Colour softInk (0xff4f4f54);
const juce::Colour waveBackground (0xff1c1c1e);
const juce::Colour waveGold (0xffd6a33e);
const juce::Colour waveMuted (0xff6c6c70);
const juce::Colour warningInk (0xff7a2a0a);

juce::Font plain (float height) { return juce::Font (height); }
juce::Font bold (float height) { return juce::Font (height, juce::Font::bold); }
} // namespace

// ---- geometry ----------------------------------------------------------------------

int SamplesOverlay::Detail::shownFrameCount() const
{
    const auto* sample = selectedPoolSample();
    const int frames = sample != nullptr ? sample->processed.getNumSamples() : 0;
    // Fewer than 2 frames gives 1, so the count can always divide; e.g. an empty buffer shows as 1
    // frame.
    return frames < 2 ? 1 : frames;
}

int SamplesOverlay::Detail::startMarkerX() const
{
    const int left = waveBox.getX() + 4;
    const int index = selectedIndex();
    // With no selection the marker sits on the strip's left edge.
    if (index < 0)
        return left;
    // The start is read from the analysis, not from the settings; e.g. start 250 of 1000 frames in
    // a 408 px box at x 0 gives 4 + 250 * 400 / 1000 = 104.
    const auto startFrame = (double) owner->analysisOf (index).start;
    return left + (int) (startFrame * (waveBox.getWidth() - 8) / shownFrameCount());
}

juce::Rectangle<int> SamplesOverlay::Detail::envelopeArea() const
{
    const int markerX = startMarkerX();
    const int innerRight = waveBox.getX() + 4 + (waveBox.getWidth() - 8);
    // The area is inset 6 px at top and bottom and is at least 1 px wide, so a marker on the right
    // edge still leaves a divisor.
    return { markerX, waveBox.getY() + 6, std::max (innerRight - markerX, 1), waveBox.getHeight() - 12 };
}

juce::Point<float> SamplesOverlay::Detail::toEnvelope (juce::Point<float> p) const
{
    const auto area = envelopeArea();
    // Both values are clamped, so a drag past the area pins to its border; v grows upwards, with
    // the bottom at level 0.
    const float u = (p.x - (float) area.getX()) / (float) area.getWidth();
    const float v = ((float) area.getBottom() - p.y) / (float) area.getHeight();
    return { juce::jlimit (0.0f, 1.0f, u), juce::jlimit (0.0f, 1.0f, v) };
}

juce::Point<float> SamplesOverlay::Detail::pointPosition (int point) const
{
    const auto& curve = owner->settingsOf (selectedIndex()).envelope;
    const auto area = envelopeArea().toFloat();
    // Both callers shown loop below count; the clamp keeps any other index inside the arrays.
    const int i = std::clamp (point, 0, EnvelopeCurve::maxPoints - 1);
    return { area.getX() + area.getWidth() * curve.x[i], area.getY() + area.getHeight() * (1.0f - curve.level[i]) };
}

int SamplesOverlay::Detail::pointAt (juce::Point<float> p) const
{
    if (selectedIndex() < 0)
        return -1;
    const auto& curve = owner->settingsOf (selectedIndex()).envelope;
    int best = -1;
    // Starting at 8 px means anything farther away is no hit.
    float bestDistance = 8.0f;
    for (int i = 0; i < std::clamp ((int) curve.count, 0, EnvelopeCurve::maxPoints); ++i)
    {
        const float distance = pointPosition (i).getDistanceFrom (p);
        if (distance < bestDistance) // strictly nearer, so the lower index wins a tie
        {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

int SamplesOverlay::Detail::segmentAt (juce::Point<float> p) const
{
    if (selectedIndex() < 0)
        return -1;
    const auto area = envelopeArea().toFloat();
    if (p.x < area.getX() || p.x > area.getRight())
        return -1;

    const auto& curve = owner->settingsOf (selectedIndex()).envelope;
    int segment = 0;
    // The segment valueAt leaves in `segment` is the one returned; the hit is tested only
    // vertically, 6 px either side of the curve at the mouse's x.
    const float level = curve.valueAt ((p.x - area.getX()) / area.getWidth(), segment);
    const float curveY = area.getBottom() - area.getHeight() * level;
    return std::abs (curveY - p.y) <= 6.0f ? segment : -1;
}

// ---- peaks -------------------------------------------------------------------------

void SamplesOverlay::Detail::buildWaveformPeaks()
{
    // Cleared first, so a return before the key is set leaves the cache marked as built for no
    // sample, and paint tries again.
    peaks.clear();
    peaksFrameCount = -1;
    peaksSample = -1;

    const auto* sample = selectedPoolSample();
    if (sample == nullptr || waveBox.getWidth() <= 0 || waveBox.getHeight() <= 0)
        return;

    const int columns = waveBox.getWidth() - 8;
    const int frames = shownFrameCount();
    // The key is stored even when there are no columns, so a box too narrow to draw in does not
    // rebuild on every paint.
    peaksFrameCount = frames;
    peaksSample = selectedIndex();
    if (columns <= 0)
        return;

    const auto& buffer = sample->processed;
    const int length = buffer.getNumSamples();
    const float* data = length > 0 ? buffer.getReadPointer (0) : nullptr;

    peaks.resize ((size_t) columns);
    for (int k = 0; k < columns; ++k)
    {
        // Column k covers frames k * frames / columns up to the next column's start, in 64 bits so
        // the product cannot overflow; e.g. 1000 frames over 400 columns give column 0 frames 0..1
        // and column 1 frames 2..4. With fewer frames than columns some columns are empty and stay
        // at 0. With an empty buffer, to is 0, so the null data pointer is never read.
        const int from = (int) ((juce::int64) k * frames / columns);
        const int to = std::min ((int) ((juce::int64) (k + 1) * frames / columns), length);
        float peak = 0.0f;
        for (int f = from; f < to; ++f)
            peak = std::max (peak, std::abs (data[f]));
        // Peaks above full scale are drawn at full height.
        peaks[(size_t) k] = std::min (peak, 1.0f);
    }
}

// ---- paint -------------------------------------------------------------------------

void SamplesOverlay::Detail::paint (juce::Graphics& g)
{
    g.fillAll (panelFill);
    g.setColour (panelLine);
    g.fillRect (0, 0, getWidth(), 1);
    // Out of step with the pool, only the background and top line are drawn.
    if (! owner->isInSyncWithPool())
        return;

    const int index = selectedIndex();
    const auto* sample = selectedPoolSample();
    if (sample == nullptr)
    {
        g.setColour (softInk);
        g.setFont (plain (12.0f));
        g.drawText ("click a sample's name to edit it here", getLocalBounds().reduced (12, 10),
                    juce::Justification::centred, true);
        return;
    }

    const auto& settings = owner->settingsOf (index);
    paintHeader (g, *sample, index);

    g.setColour (waveBackground);
    g.fillRoundedRectangle (waveBox.toFloat(), 4.0f);
    // The peaks are rebuilt when the cached sample or length no longer match.
    if (peaksSample != index || peaksFrameCount != shownFrameCount())
        buildWaveformPeaks();

    paintWave (g, settings);
    paintStartMarker (g, *sample, index);
    paintEnvelope (g, settings.envelope);

    g.setColour (softInk);
    g.setFont (plain (12.0f));
    g.drawText ("on the waveform: double-click adds or removes a point; drag a point, or the line to bend it; "
                "double-click a bend: straight",
                hintArea, juce::Justification::centredLeft, true);

    paintRowTitles (g);
    paintReadout (g, index);
}

void SamplesOverlay::Detail::paintHeader (juce::Graphics& g, const PoolSample& sample, int index)
{
    g.setColour (strongInk);
    g.setFont (bold (15.0f));
    g.drawFittedText (sample.name, { 12, 10, waveBox.getWidth(), 18 }, juce::Justification::centredLeft, 1);

    const auto dot = juce::String::fromUTF8 ("  \xc2\xb7  ");
    const auto facts = sample.group + dot + "#" + juce::String (index + 1) + dot
                       + juce::String (juce::roundToInt (sample.processedMeasure.lengthMs)) + " ms";
    g.setColour (softInk);
    g.setFont (plain (12.0f));
    g.drawFittedText (facts, { 12, 28, waveBox.getWidth(), 14 }, juce::Justification::centredLeft, 1);
}

void SamplesOverlay::Detail::paintWave (juce::Graphics& g, const SampleSettings& settings)
{
    const int X = waveBox.getX();
    const int Y = waveBox.getY();
    const int H = waveBox.getHeight();
    // centre is the middle of the strip, 4 px in from top and bottom.
    const float centre = (float) (Y + 4 + (H - 8) / 2);
    const int markerX = startMarkerX();
    const int columns = (int) peaks.size();
    const int lastColumnX = X + 4 + columns - 1;
    // span maps the columns from the marker to the last one onto envelope 0..1; it is at least 1
    // so it can divide.
    const float span = (float) std::max (lastColumnX - markerX, 1);

    const auto colour = settings.mute ? waveMuted : waveGold;
    const auto faint = colour.withAlpha (0.32f);
    const auto& curve = settings.envelope;
    const bool flat = curve.isFlat();
    int segment = 0;

    for (int k = 0; k < columns; ++k)
    {
        const int x = X + 4 + k;
        const float s = (float) (H - 8) * peaks[(size_t) k] * 0.5f;
        // Columns before the marker, which don't play, are drawn faint at full height.
        if (x < markerX)
        {
            g.setColour (faint);
            g.drawVerticalLine (x, centre - s, centre + s);
            continue;
        }

        // Each column is scaled by the envelope at its time after the start; segment is kept
        // across columns and passed back in each call.
        const float e = flat ? 1.0f : curve.valueAt ((float) (x - markerX) / span, segment);
        // Where the envelope lowers the level, a faint full-height line shows what is cut away
        // under the bright scaled one.
        if (e < 0.999f)
        {
            g.setColour (faint);
            g.drawVerticalLine (x, centre - s, centre + s);
        }
        g.setColour (colour);
        g.drawVerticalLine (x, centre - e * s, centre + e * s);
    }
}

void SamplesOverlay::Detail::paintStartMarker (juce::Graphics& g, const PoolSample& sample, int index)
{
    const int markerX = startMarkerX();
    const auto top = (float) (waveBox.getY() + 4);
    const auto fx = (float) markerX;

    g.setColour (juce::Colours::white);
    g.drawLine (fx, top, fx, top + (float) (waveBox.getHeight() - 8), 1.5f);
    // The handle on the marker's top rises 2 px above the box.
    g.fillRoundedRectangle (fx - 5.0f, (float) waveBox.getY() - 2.0f, 10.0f, 8.0f, 2.0f);

    // Frames become ms at the sample's rate, held at least 1 so it can divide; e.g. frame 441 at
    // 44100 Hz is 10.0 ms.
    const double startMs = owner->analysisOf (index).start * 1000.0 / std::max (sample.rate, 1.0);
    g.setFont (plain (12.0f));
    g.drawText ("start " + juce::String (startMs, 1) + " ms", juce::Rectangle<int> (markerX + 6, waveBox.getY() + 4, 120, 14),
                juce::Justification::centredLeft, false);
}

void SamplesOverlay::Detail::paintEnvelope (juce::Graphics& g, const EnvelopeCurve& curve)
{
    const auto area = envelopeArea();
    const int width = area.getWidth();
    // One vertex per pixel from 0 to width inclusive, so the path ends on the area's right edge; a
    // width below 2 divides by 1.
    const float divisor = width < 2 ? 1.0f : (float) width;
    // With fewer than two points the line is drawn flat at full level.
    const bool usable = curve.count >= 2;

    juce::Path path;
    int segment = 0;
    for (int j = 0; j <= width; ++j)
    {
        const float level = usable ? curve.valueAt ((float) j / divisor, segment) : 1.0f;
        const juce::Point<float> p ((float) (area.getX() + j), (float) area.getBottom() - (float) area.getHeight() * level);
        if (j == 0)
            path.startNewSubPath (p);
        else
            path.lineTo (p);
    }

    // The line and the discs are drawn larger while hovered or dragged.
    const bool lineActive = hoverSegment >= 0 || dragSegment >= 0;
    g.setColour (juce::Colours::white.withAlpha (lineActive ? 0.95f : 0.75f));
    g.strokePath (path, juce::PathStrokeType (lineActive ? 2.0f : 1.5f, juce::PathStrokeType::curved,
                                              juce::PathStrokeType::rounded));

    for (int i = 0; i < std::clamp ((int) curve.count, 0, EnvelopeCurve::maxPoints); ++i)
    {
        const bool active = i == hoverPoint || i == dragPoint;
        const float radius = active ? 5.5f : 4.0f;
        const auto centre = pointPosition (i);
        // A dark disc 1 px wider sits under each point as a rim.
        g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x99));
        g.fillEllipse (juce::Rectangle<float> (2.0f * (radius + 1.0f), 2.0f * (radius + 1.0f)).withCentre (centre));
        g.setColour (active ? waveGold : juce::Colours::white);
        g.fillEllipse (juce::Rectangle<float> (2.0f * radius, 2.0f * radius).withCentre (centre));
    }
}

void SamplesOverlay::Detail::paintRowTitles (juce::Graphics& g)
{
    // One title per entry of rowTops, six in both, drawn 64 px left of the level well at each
    // row's top.
    static const char* const titles[] = { "level", "weight", "tune", "shape", "envelope", "options" };
    g.setColour (strongInk);
    g.setFont (bold (12.0f));
    for (size_t r = 0; r < rowTops.size(); ++r)
        g.drawText (titles[r], juce::Rectangle<int> (levelWell.getX() - 64, rowTops[r], 60, 26), juce::Justification::centredLeft, false);
}

SamplesOverlay::Detail::Readout SamplesOverlay::Detail::levelReadout (int index) const
{
    const auto& settings = owner->settingsOf (index);
    const auto& analysis = owner->analysisOf (index);

    Readout readout;
    // A target the analysis could not reach is shown in warning ink, with the gain it got to.
    if (analysis.cantReach)
    {
        readout.colour = warningInk;
        readout.text = "can't reach target (" + juce::String (analysis.gainDb, 1) + " dB)";
    }
    else
    {
        readout.colour = softInk;
        const auto* autoLevel = owner->processor->getParameterTree().getRawParameterValue ("autoLevel");
        // "auto" is shown only when the sample has no manual trim and the autoLevel parameter
        // exists and is on; otherwise the text is "manual".
        const bool following = ! settings.manualTrim && autoLevel != nullptr && autoLevel->load() > 0.5f;
        readout.text = following ? "auto " + SamplesOverlay::decibelText (analysis.suggestDb) : juce::String ("manual");
    }
    // Taming is added after either text; e.g. "manual, tamed 2.5 dB".
    if (analysis.tameDb > 0.0f)
        readout.text << ", tamed " << juce::String (analysis.tameDb, 1) << " dB";
    return readout;
}

void SamplesOverlay::Detail::paintReadout (juce::Graphics& g, int index)
{
    const auto readout = levelReadout (index);
    g.setColour (readout.colour);
    g.setFont (plain (12.0f));
    g.drawText (readout.text, readoutArea, juce::Justification::centredLeft, true);
}
