// Row cells, thumbnails and value texts the page, the list and the editor share.

#include "ui/pages/samples/SamplesOverlay.h"

#include "ui/bench/UiBench.h"

#include <gtest/gtest.h>

namespace
{
using Cell = SamplesOverlay::Cell;

// One expected cell of a row: the width passed to rowLayout, which cell, and the x and width it
// must get. A width of 0 marks a hidden cell whose x goes unchecked.
struct CellCase
{
    int rowWidth;
    // The Cell value is used directly as the index into the cells rowLayout returns.
    Cell cell;
    int x, width;
};

// Worked out by hand: 12 px margins; from the left 22, 10, 28, 4, 10, 10; from
// the right 22, 10, 52, 10, 124, 10, 110, 10, 130, 10, 56, 10, 84, 10.
const CellCase cellCases[] = {
    { 1200, SamplesOverlay::lampCell, 12, 22 },
    { 1200, SamplesOverlay::numberCell, 44, 28 },
    { 1200, SamplesOverlay::flashCell, 76, 10 },
    { 1200, SamplesOverlay::nameCell, 96, 444 },
    { 1200, SamplesOverlay::waveCell, 550, 84 },
    { 1200, SamplesOverlay::decayCell, 644, 56 },
    { 1200, SamplesOverlay::weightCell, 710, 130 },
    { 1200, SamplesOverlay::levelCell, 850, 110 },
    { 1200, SamplesOverlay::tuneCell, 970, 124 },
    { 1200, SamplesOverlay::noteCell, 1104, 52 },
    { 1200, SamplesOverlay::removeCell, 1166, 22 },
    // narrow: the name goes first, then the right block from its left end
    { 300, SamplesOverlay::lampCell, 12, 22 },
    { 300, SamplesOverlay::flashCell, 76, 10 },
    { 300, SamplesOverlay::removeCell, 266, 22 },
    { 300, SamplesOverlay::noteCell, 204, 52 },
    { 300, SamplesOverlay::tuneCell, 96, 98 },
    { 300, SamplesOverlay::nameCell, 96, 0 },
    { 300, SamplesOverlay::waveCell, 96, 0 },
    { 300, SamplesOverlay::decayCell, 96, 0 },
    { 300, SamplesOverlay::weightCell, 96, 0 },
    { 300, SamplesOverlay::levelCell, 96, 0 },
};

// Traced at 1200, the right block ends at 1188, so remove starts at 1166 and note at 1104, and so
// on down to wave at 550. The name then fills 96..540, 444 wide. At 300 the right block reaches
// tune first, which is cut to 96..194 (98 wide), and name, wave, decay, weight and level get width
// 0.
TEST (SamplesRowLayout, CellsOfWideAndNarrowRows)
{
    for (const auto& c : cellCases)
    {
        // Every row sits at y 40 with height 24, so the y and height checks show that each cell
        // takes the row's full vertical span whatever its width.
        const auto cells = SamplesOverlay::rowLayout ({ 0, 40, c.rowWidth, 24 });
        const auto& cell = cells[(size_t)c.cell];
        // One test walks all cases, so the trace names the row width and cell index of any failing
        // expectation.
        SCOPED_TRACE ("row " + std::to_string (c.rowWidth) + " cell " + std::to_string ((int)c.cell));
        EXPECT_EQ (cell.getWidth(), c.width);
        // x is compared only for visible cells; the 96 given for the hidden ones is not checked.
        if (c.width > 0)
        {
            EXPECT_EQ (cell.getX(), c.x);
        }
        EXPECT_EQ (cell.getY(), 40);
        EXPECT_EQ (cell.getHeight(), 24);
    }
}

// With 12 px margins on both sides, a row of 24 px or less has no inner width. Every cell must
// then be empty, including the fixed-width lamp and remove cells.
TEST (SamplesRowLayout, RowsOfTwentyFourOrLessHaveNoCells)
{
    for (int width : { 0, 10, 24 })
        for (const auto& cell : SamplesOverlay::rowLayout ({ 0, 0, width, 24 }))
            EXPECT_EQ (cell.getWidth(), 0) << width;
}

// One decimal with an explicit sign. Anything that rounds to 0.0 (0.04, -0.04, -0.0) gets a space
// in the sign's place, so no "-0.0" appears. -5.96 rounds to "-6.0".
TEST (SamplesValueTexts, DecibelTexts)
{
    const std::pair<float, const char*> cases[] = {
        { 3.04f, "+3.0 dB" },  { -12.36f, "-12.4 dB" }, { 0.04f, " 0.0 dB" },  { -0.04f, " 0.0 dB" },
        { 0.0f, " 0.0 dB" },   { -0.0f, " 0.0 dB" },    { 0.06f, "+0.1 dB" },  { -0.06f, "-0.1 dB" },
        { 12.0f, "+12.0 dB" }, { -24.0f, "-24.0 dB" },  { -5.96f, "-6.0 dB" },
    };
    for (const auto& [db, text] : cases)
        EXPECT_EQ (SamplesOverlay::decibelText (db), juce::String (text)) << db;
}

TEST (SamplesValueTexts, NoteTexts)
{
    const std::pair<float, const char*> cases[] = {
        { 60.3f, "C3 +30" }, { 59.8f, "C3 -20" },  { 60.04f, "C3" },    { 69.0f, "A3" },       { 0.0f, "C-2" },
        { 61.5f, "D3 -50" }, { 127.6f, " -40" },   { 127.0f, "G8" },    { -1.0f, "no pitch" }, { -0.01f, "no pitch" },
        { 72.96f, "C#4" },   { 72.94f, "C#4 -6" }, { 64.07f, "E3 +7" },
    };
    for (const auto& [note, text] : cases)
        EXPECT_EQ (SamplesOverlay::noteText (note), juce::String (text)) << note;
}

// Note 60 is C3, so the octave is n / 12 - 2: 11 falls in octave -2 as B-2, and 128, past the MIDI
// range, gets no name.
TEST (SamplesValueTexts, NoteNamesOfWholeNotes)
{
    EXPECT_EQ (SamplesOverlay::noteName (60), "C3");
    EXPECT_EQ (SamplesOverlay::noteName (61), "C#3");
    EXPECT_EQ (SamplesOverlay::noteName (11), "B-2");
    EXPECT_EQ (SamplesOverlay::noteName (128), "");
}

// The colours the thumbnail tests expect for empty space and for the waveform; pixels are compared
// with colourNear rather than exactly.
const juce::Colour thumbBackground{ 0xff1c1c1e };
const juce::Colour thumbWave{ 0xffd6a33e };

// A one-channel buffer whose every frame holds `value`, so each thumbnail column's peak is that
// value wherever the column falls.
juce::AudioBuffer<float> constantBuffer (int frames, float value)
{
    juce::AudioBuffer<float> buffer (1, frames);
    for (int i = 0; i < frames; ++i)
        buffer.setSample (0, i, value);
    return buffer;
}

TEST (SamplesThumbnail, FullScaleColumnsStandAroundTheCentre)
{
    // 8200 frames over the 82 inner columns give 100 frames a column; the second argument is the
    // first frame drawn, here the start.
    const auto image = SamplesOverlay::makeWaveformThumbnail (constantBuffer (8200, 1.0f), 0);
    ASSERT_EQ (image.getWidth(), 84);
    ASSERT_EQ (image.getHeight(), 16);
    EXPECT_TRUE (image.hasAlphaChannel());
    // peak 1: y from 1 to 15.5 in every column 1..82; columns 0 and 83 stay background
    for (int x : { 1, 40, 82 })
        for (int y : { 1, 8, 14 })
            EXPECT_TRUE (tw::test::colourNear (image.getPixelAt (x, y), thumbWave)) << x << "," << y;
    // The outermost columns stay background at every height, so the wave is drawn only in columns
    // 1..82.
    for (int y : { 4, 8, 12 })
    {
        EXPECT_TRUE (tw::test::colourNear (image.getPixelAt (0, y), thumbBackground)) << y;
        EXPECT_TRUE (tw::test::colourNear (image.getPixelAt (83, y), thumbBackground)) << y;
    }
}

TEST (SamplesThumbnail, HalfPeakColumnIsSevenHigh)
{
    // peak 0.5: m = 3.5, the column runs from y 4.5 to 12
    const auto image = SamplesOverlay::makeWaveformThumbnail (constantBuffer (8200, 0.5f), 0);
    // Rows 3 and 13 lie just outside the 4.5..12 span, and rows 6 and 11 lie inside it.
    EXPECT_TRUE (tw::test::colourNear (image.getPixelAt (30, 3), thumbBackground));
    EXPECT_TRUE (tw::test::colourNear (image.getPixelAt (30, 6), thumbWave));
    EXPECT_TRUE (tw::test::colourNear (image.getPixelAt (30, 11), thumbWave));
    EXPECT_TRUE (tw::test::colourNear (image.getPixelAt (30, 13), thumbBackground));
}

TEST (SamplesThumbnail, ShortBufferLeavesEmptySpansAsCentreLine)
{
    // 41 frames over 82 columns: column i covers frames (i-1)*41/82 .. i*41/82,
    // so the odd columns cover nothing and show only the 0.5-high centre line
    const auto image = SamplesOverlay::makeWaveformThumbnail (constantBuffer (41, 1.0f), 0);
    for (int x = 1; x <= 82; ++x)
    {
        // The integer spans from the comment above: column 1 spans 0*41/82 = 0 to 41/82 = 0, no
        // frames, while column 2 spans 0 to 82/82 = 1, one frame.
        const bool empty = ((x - 1) * 41 / 82) == (x * 41 / 82);
        EXPECT_EQ (empty, x % 2 == 1) << x;
        // Row 3 is well above the centre line, so it shows wave only where a column has frames and
        // background where it has none.
        EXPECT_TRUE (tw::test::colourNear (image.getPixelAt (x, 3), empty ? thumbBackground : thumbWave)) << x;
    }
}

TEST (SamplesThumbnail, FirstFrameBeyondTheEndShowsOnlyTheLastColumn)
{
    // The first frame, 500, lies past the 100-frame buffer; column 82 still shows the wave while
    // the earlier columns tested stay background.
    const auto image = SamplesOverlay::makeWaveformThumbnail (constantBuffer (100, 1.0f), 500);
    EXPECT_TRUE (tw::test::colourNear (image.getPixelAt (82, 3), thumbWave));
    for (int x : { 1, 20, 81 })
        EXPECT_TRUE (tw::test::colourNear (image.getPixelAt (x, 3), thumbBackground)) << x;
}

TEST (SamplesThumbnail, EmptyBufferGivesCentreLinesOnly)
{
    // A buffer with no channels and no frames must still give an image; row 3 staying background
    // shows no column rose above the centre line.
    const auto image = SamplesOverlay::makeWaveformThumbnail (juce::AudioBuffer<float>(), 0);
    EXPECT_TRUE (tw::test::colourNear (image.getPixelAt (40, 3), thumbBackground));
}

// monoFont keeps the asked height but never goes below 0.1, so a request for 0 still yields a
// font, and it uses the platform's default monospaced typeface.
TEST (SamplesValueTexts, MonoFontLimitsItsHeight)
{
    EXPECT_FLOAT_EQ (SamplesOverlay::monoFont (11.0f).getHeight(), 11.0f);
    EXPECT_FLOAT_EQ (SamplesOverlay::monoFont (0.0f).getHeight(), 0.1f);
    EXPECT_EQ (SamplesOverlay::monoFont (11.0f).getTypefaceName(), juce::Font::getDefaultMonospacedFontName());
}
} // namespace
