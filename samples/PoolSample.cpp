/*
 * Decides what plays: the pitch-follow render if it is non-empty and exactly as long as the
 * processed audio, otherwise the processed audio.
 */
#include "samples/PoolSample.h"

bool PoolSample::playsPitched() const noexcept
{
    return pitched.getNumChannels() > 0
        && pitched.getNumSamples() > 0
        && pitched.getNumSamples() == processed.getNumSamples();
}

const juce::AudioBuffer<float>& PoolSample::playedBuffer() const noexcept
{
    return playsPitched() ? pitched : processed;
}
