#include "core/presets/PresetKinds.h"

#include "core/ParameterIds.h"
#include "pattern/PatternValues.h"

namespace tw::presets
{
juce::String getKindKey (int kind)
{
    if (kind == grooveKind)
        return "groove";
    if (kind == fxKind)
        return "fx";
    return "everything";
}

juce::String getKindLabel (int kind)
{
    if (kind == grooveKind)
        return "Groove";
    if (kind == fxKind)
        return "FX";
    return "Everything";
}

juce::StringArray getGrooveParameterIds()
{
    juce::StringArray ids;
    for (int i = 0; i < tw::core::numPatternValues; ++i)
    {
        // The loop points belong to the pattern being edited, not to a sound.
        if (i == tw::core::pvLoopStart || i == tw::core::pvLoopEnd)
            continue;
        ids.add (tw::core::patternValueIds[i]);
    }
    return ids;
}

juce::StringArray getFxParameterIds()
{
    juce::StringArray ids;
    for (const char* id : tw::core::effectParameterIds)
        // The analyser is a display switch, not part of the sound.
        if (juce::String (id) != "analyser")
            ids.add (id);
    return ids;
}

juce::StringArray getParameterIds (int kind)
{
    if (kind == grooveKind)
        return getGrooveParameterIds();
    if (kind == fxKind)
        return getFxParameterIds();

    auto ids = getGrooveParameterIds();
    ids.addArray (getFxParameterIds());
    ids.add ("pitch");
    return ids;
}

const juce::StringArray& getFxChainParameterIds()
{
    static const juce::StringArray ids = []
    {
        // The mix pan and the limiter sit outside the chain of blocks, and the
        // analyser only feeds the display.
        const juce::StringArray outsideTheChain{ "mixPan", "analyser", "limiterOn", "limiterCeiling", "limiterMakeup" };
        juce::StringArray list;
        for (const char* id : tw::core::effectParameterIds)
            if (!outsideTheChain.contains (id))
                list.add (id);
        // The grit and smear blocks take their amounts from the pattern controls.
        list.add ("grit");
        list.add ("smear");
        return list;
    }();
    return ids;
}
} // namespace tw::presets
