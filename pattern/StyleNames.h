#pragma once

// The names of the "style" choices as the user sees them.

namespace tw::core
{
inline constexpr int numStyleChoices = 14; // 0 "Any" and the thirteen styles

/** The name of style `index` (0 "Any" .. 13 "Hip-hop"); any other index gives "?". */
const char* getStyleName (int index) noexcept;
} // namespace tw::core
