#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <atomic>
#include <memory>

namespace tw::core
{
/** Process-wide mirrors of the "tooltips" and "verticalDrag" keys: every open
    editor of every instance reads them. */
extern std::atomic<bool> tooltipsFlag;
extern std::atomic<bool> verticalDragFlag;

inline const char* const uiSettingsName = "Skitterly UI";

/** The user interface's settings file, one object per process shared by every
    instance: separate objects for one file would each save their own stale
    copy of the keys and overwrite each other's changes. The file is released
    (and saved) with the last instance that holds it. */
std::shared_ptr<juce::PropertiesFile> acquireUiSettings();

/** The editor scale as stored, falling back to 1 for a missing or non-finite
    value, and clamped to 0.5..2. */
float readEditorScale (const juce::PropertiesFile& settings);

float clampEditorScale (float scale) noexcept;
} // namespace tw::core

namespace tw::ui
{
/** The editor's names for the two process-wide flags: read by the tooltip
    window on every query and by value wells at every mouse event. */
inline std::atomic<bool>& tooltipsShown = tw::core::tooltipsFlag;
inline std::atomic<bool>& verticalDragOn = tw::core::verticalDragFlag;
} // namespace tw::ui
