#pragma once

#include <atomic>

class TickwrenAudioProcessor;

namespace tw::ui::fx
{
/** The processor's switch that makes the audio thread feed the analyser. */
std::atomic<bool>& analyserSwitchOf (TickwrenAudioProcessor& processor);
} // namespace tw::ui::fx
