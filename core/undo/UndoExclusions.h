#pragma once

#include <juce_core/juce_core.h>

namespace tw::core
{
inline constexpr int numUndoExcludedIds = 18;

/** Parameters that never enter the undo history: switches of how the plug-in
    is driven (sequence, MIDI control, gate), of what is shown or how it is
    computed (analyser, pitch algorithm, oversampling), the smoother and
    snare-fill set-up, and whether an empty pool is allowed. Undoing a knob
    turn must not silently flip any of these. */
// clang-format off
inline constexpr const char* undoExcludedIds[numUndoExcludedIds] = {
    "sequence", "editPauses", "midiControl", "noteSlots", "gateMode", "analyser", "pitchMode", "clipHq",
    "smoothBand", "smoothAttack", "smoothResonance", "smoothSnare",
    "snareFills", "snareFillWeight", "snareFillRatchets", "fillRatchetWeight", "snareGlitches",
    "emptyPool",
};
// clang-format on

/** Exact, case-sensitive comparison with the excluded ids. */
inline bool isExcludedFromUndo (const juce::String& parameterId) noexcept
{
    for (const char* id : undoExcludedIds)
        if (parameterId == id)
            return true;
    return false;
}
} // namespace tw::core
