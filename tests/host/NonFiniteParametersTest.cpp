/*
 * After a second of playing, every parameter is set to NaN; the next two seconds must hold no
 * non-finite sample, and the left channel's second half must still be non-silent.
 */
#include "HostedPlugin.h"

#include <cmath>
#include <limits>

TEST_F (HostedPlugin, NotANumberOnEveryParameterLeavesTheOutputFinite)
{
    host.prepare (48000.0, 512);
    host.transport.playing = true;
    host.render (48000, 512);

    for (auto* parameter : host.plugin().getParameters())
        parameter->setValueNotifyingHost (std::numeric_limits<float>::quiet_NaN());

    const auto out = host.render (96000, 512);
    int notFinite = 0;
    for (int c = 0; c < out.getNumChannels(); ++c)
        for (int i = 0; i < out.getNumSamples(); ++i)
            notFinite += std::isfinite (out.getSample (c, i)) ? 0 : 1;
    EXPECT_EQ (notFinite, 0);

    // The plug-in still plays afterwards.
    EXPECT_GT (out.getMagnitude (0, 48000, 48000), 0.0f);
}
