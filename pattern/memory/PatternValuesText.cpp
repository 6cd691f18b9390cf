#include "pattern/memory/PatternValuesText.h"

#include <cmath>
#include <limits>

namespace tw::core
{
namespace
{
int findValueIndex (const juce::String& id) noexcept
{
    for (int i = 0; i < numPatternValues; ++i)
        if (id == patternValueIds[i])
            return i;

    return -1;
}
} // namespace

juce::String writePatternValues (const PatternValues& values)
{
    juce::StringArray pairs;
    for (int i = 0; i < numPatternValues; ++i)
        pairs.add (juce::String (patternValueIds[i]) + "=" + juce::String (values[i], 4));

    return pairs.joinIntoString (";");
}

bool readPatternValues (const juce::String& text, PatternValues& values)
{
    bool anyId = false;
    int start = 0;

    while (start <= text.length())
    {
        int end = text.indexOfChar (start, ';');
        if (end < 0)
            end = text.length();

        const juce::String piece = text.substring (start, end);
        const int equals = piece.indexOfChar ('=');
        const int index = findValueIndex (equals < 0 ? piece : piece.substring (0, equals));

        if (index >= 0)
        {
            anyId = true;
            const double value = equals < 0 ? 0.0 : piece.substring (equals + 1).getDoubleValue();

            // JUCE reads "nan" and "inf" as numbers; a value that is not a
            // finite float would poison slot matching (NaN never equals
            // itself), so it is treated like a missing one.
            if (std::isfinite (value) && std::abs (value) <= std::numeric_limits<float>::max())
                values[index] = static_cast<float> (value);
        }

        start = end + 1;
    }

    return anyId;
}
} // namespace tw::core
