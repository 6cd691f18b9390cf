/*
 * Decides for each block whether its settings change the sound, and turns the parameters into the
 * short line shown on its box. `tick` calls `computeSummary` for every block, which checks the
 * switch, then `isBlockActive`, before formatting the block's own values.
 */
#include "ui/pages/fx/FxChainOverlay.h"

#include "core/TickwrenAudioProcessor.h"
#include "ui/pages/fx/ParameterEdits.h"

#include <cmath>

// What each box says about its block: off, idle (on but leaving the sound as
// it is), or the one or two settings that matter most.

namespace
{
int countEqSectionsInUse (const EqSettings& settings)
{
    // Cut bands count whenever switched on; other bands only when their gain is more than 0.01
    // from zero. Low cut on, one band at +3 and one at 0.005 gives 2.
    int count = 0;
    for (int band = 0; band < EqSettings::numBands; ++band)
    {
        const auto& b = settings.bands[(size_t)band];
        const bool cut = band == EqSettings::lowCutBand || band == EqSettings::highCutBand;
        if (b.on && (cut || std::abs (b.gain) > 0.01f))
            ++count;
    }
    return count;
}
} // namespace

bool FxChainOverlay::isBlockActive (int block) const
{
    auto& tree = processor->getParameterTree();
    const auto value = [&tree] (const char* id) { return tw::ui::fx::plainValueOf (tree, id); };
    switch (block)
    {
        case FxOrder::grit: return value ("grit") > 0.0f;
        // Rush counts at half weight against smear; the same sum drives the summary's percentage.
        case FxOrder::smear: return value ("rush") * 0.5f + value ("smear") > 0.0f;
        case FxOrder::reverb: return value ("verbMix") > 0.0f;
        case FxOrder::eq:
        {
            const auto settings = processor->getParameterTable().readEqSettings();
            return settings.eqOn && !settings.isFlat();
        }
        case FxOrder::dynamics: return value ("compUp") > 0.0f || value ("compDown") > 0.0f;
        case FxOrder::width:
        {
            auto* width = tw::ui::fx::findParameter (tree, "width");
            // Width is active once its value is more than 0.002 from its default; a missing
            // parameter counts as inactive.
            return width != nullptr && std::abs (width->getValue() - width->getDefaultValue()) > 0.002f;
        }
        case FxOrder::clipper: return value ("clipOn") > 0.5f;
        case FxOrder::delay: return value ("delayMix") > 0.0f;
        default: return false;
    }
}

juce::String FxChainOverlay::computeSummary (int block) const
{
    // Off is checked before idle, so a switched-off block never shows its settings.
    if (!isBlockOn (block))
        return "switched off";
    if (!isBlockActive (block))
        return "idle";

    auto& tree = processor->getParameterTree();
    const auto text = [&tree] (const char* id) { return tw::ui::fx::valueTextOf (tree, id); };
    switch (block)
    {
        case FxOrder::grit: return text ("grit");
        case FxOrder::smear:
        {
            const float amount = tw::ui::fx::plainValueOf (tree, "rush") * 0.5f + tw::ui::fx::plainValueOf (tree, "smear");
            // Capped at 100 %: rush 0.6 and smear 0.5 give 0.8, shown as "80 %"; rush 1 and smear
            // 1 still show "100 %".
            return juce::String (juce::roundToInt (juce::jmin (amount, 1.0f) * 100.0f)) + " %";
        }
        case FxOrder::reverb: return text ("verbType") + ", " + text ("verbMix");
        case FxOrder::eq:
        {
            const int sections = countEqSectionsInUse (processor->getParameterTable().readEqSettings());
            return juce::String (sections) + (sections == 1 ? " band" : " bands");
        }
        case FxOrder::dynamics: return "up " + text ("compUp") + ", down " + text ("compDown");
        case FxOrder::width: return text ("width");
        case FxOrder::clipper: return "drive " + text ("clipDrive");
        case FxOrder::delay:
            // With delay sync on, the note value is shown instead of milliseconds.
            return (tw::ui::fx::isSwitchOn (tree, "delaySync") ? text ("delayNote") : text ("delayMs")) + ", "
                   + text ("delayMix");
        default: return {};
    }
}
