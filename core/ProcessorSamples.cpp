// The sample pool on the message thread: installing pools and publishing the
// playback map the audio thread plays from.

#include "core/TickwrenAudioProcessor.h"

void TickwrenAudioProcessor::installPool (std::unique_ptr<SamplePool> pool)
{
    pools.install (std::move (pool));
    rebuildSampleMap();
}

void TickwrenAudioProcessor::rebuildSampleMap()
{
}
