/*
 * Maps a style index to its display name from a fixed table of fourteen, giving "?" for any index
 * outside 0..13.
 */
#include "pattern/StyleNames.h"

namespace tw::core
{
const char* getStyleName (int index) noexcept
{
    static constexpr const char* names[numStyleChoices] = {
        "Any",  "Break", "Oakland", "Strut",    "Pocket", "Shuffle", "Psy",
        "Disco", "One drop", "Pop", "Motown", "Afrobeat", "Go-go",  "Hip-hop",
    };

    return (index >= 0 && index < numStyleChoices) ? names[index] : "?";
}
} // namespace tw::core
