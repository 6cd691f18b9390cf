#include "ui/pages/fx/AnalyserSwitch.h"

#include "core/TickwrenAudioProcessor.h"

namespace tw::ui::fx
{
std::atomic<bool>& analyserSwitchOf (TickwrenAudioProcessor&)
{
    // Placeholder until the processor exposes its switch.
    static std::atomic<bool> placeholder { false };
    return placeholder;
}
} // namespace tw::ui::fx
