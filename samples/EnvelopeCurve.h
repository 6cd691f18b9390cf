#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <cstdint>

/** The level envelope a user draws over one sample's length: 2 to 16 points,
    each segment bent towards its higher or lower level.

    A plain record with fixed arrays, so it can be copied into the audio
    thread's playback records; valueAt() and segmentValue() neither allocate nor
    lock and are called per frame by the voices. The default curve is flat at
    full level and leaves the sound unchanged.
*/
struct EnvelopeCurve
{
    static constexpr int maxPoints = 16;

    /** The property of a "Sample" tree that holds the curve as text. */
    static constexpr const char* stateProperty = "envelope";

    std::int32_t count = 2;           // points in use, 2..16
    float x[maxPoints]{ 0.0f, 1.0f }; // ascending 0..1; x[0] = 0, x[count-1] = 1
    float level[maxPoints]{ 1.0f, 1.0f };
    float bend[maxPoints]{}; // -1..1, bend of the segment starting at the point

    /** Level at `position` (0..1 along the sample). `cursor` is the caller's
        segment cache: start it at 0 and keep passing the same int while the
        position advances, so each lookup costs constant time. A jump backwards
        restarts the search from the first segment, never gives a wrong value. */
    float valueAt (float position, int& cursor) const noexcept;

    /** Level inside segment `segment` at `fraction` (0..1) with `bendAmount`
        (-1..1): a quadratic Bezier from the segment's start level to its end
        level whose control point moves towards the higher (bend > 0) or the
        lower (bend < 0) level. */
    float segmentValue (int segment, float fraction, float bendAmount) const noexcept;

    /** True when the curve never lowers the sound; the voices skip such curves. */
    bool isFlat() const noexcept;

    /** The text form: points joined by ";", each "x level bend" with four decimals. */
    juce::String toText() const;

    /** Reads the text form leniently; anything malformed gives the default curve. */
    static EnvelopeCurve fromText (const juce::String& text);

    /** Reads the curve from the "envelope" property of a "Sample" tree. */
    static EnvelopeCurve fromState (const juce::ValueTree& sampleTree);

    /** Writes the curve into the "envelope" property of a "Sample" tree; a plain
        two-point curve at full level writes nothing. The tree is a shared
        handle, so a temporary such as parent.getChild (i) can be passed. */
    void toState (juce::ValueTree sampleTree) const;

    /** Equal point count and equal points; entries beyond `count` are ignored. */
    bool operator== (const EnvelopeCurve& other) const noexcept;
    bool operator!= (const EnvelopeCurve& other) const noexcept { return !(*this == other); }
};
