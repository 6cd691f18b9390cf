// The host state: one blob with the parameters, the editor scale, the effect
// order and the children written by the pattern, capture, sample and preset
// stores. Unreadable pieces fall back silently, each on its own.

#include "core/TickwrenAudioProcessor.h"
#include "common/UntrustedXml.h"

#include "core/StepList.h"
#include "core/presets/PresetState.h"
#include "pattern/memory/GeneStream.h"
#include "pattern/memory/PatternTrees.h"
#include "samples/editing/SamplesState.h"

#include <cmath>

namespace
{
const juce::Identifier editorScaleId ("editorScale");
const juce::Identifier fxOrderId ("fxOrder");
const juce::Identifier paramType ("PARAM");
const juce::Identifier idId ("id");
const juce::Identifier valueId ("value");
// These are the children written by appendStoreChildren. They are removed before appending, and
// again from the copy handed to replaceState.
const char* const storeChildren[] = { "Genes", "Samples", "Patterns", "Capture", "Preset" };

void removeStoreChildren (juce::ValueTree& tree)
{
    // Only the first child with each name is removed.
    for (const char* name : storeChildren)
    {
        const auto child = tree.getChildWithName (name);
        if (child.isValid())
            tree.removeChild (child, nullptr);
    }
}

/** States written before the ping-pong switch kept it as delay mode 2. */
void migrateDelayMode (juce::ValueTree& tree)
{
    // Runs only when a delayMode entry exists and no delayPingPong entry does. The new entry
    // reuses delayMode's type, and delayMode itself is left unchanged.
    const auto delayMode = tree.getChildWithProperty (idId, "delayMode");
    if (!delayMode.isValid() || tree.getChildWithProperty (idId, "delayPingPong").isValid())
        return;

    const double mode = (double)delayMode.getProperty (valueId, 0.0);
    juce::ValueTree pingPong (delayMode.getType());
    pingPong.setProperty (idId, "delayPingPong", nullptr);
    // Ping-pong is on only when the mode rounds to 2: 2.0 and 1.6 give 1.0, while 1.4 or NaN give
    // 0.0.
    pingPong.setProperty (valueId, std::isfinite (mode) && std::nearbyint (mode) == 2.0 ? 1.0 : 0.0, nullptr);
    tree.appendChild (pingPong, nullptr);
}
} // namespace

void TickwrenAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    const juce::ScopedLock sl (messageLock);

    auto state = parameters.copyState();
    state.setProperty (editorScaleId, (double)editorScale.load(), nullptr);
    state.setProperty (fxOrderId, FxOrder::toText (getFxOrder()), nullptr);
    // Stale store children are dropped first, so the blob holds one fresh child of each.
    removeStoreChildren (state);
    appendStoreChildren (state);

    if (auto xml = state.createXml())
        copyXmlToBinary (*xml, destData);
}

void TickwrenAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const juce::ScopedLock sl (messageLock);

    // If the blob cannot be parsed, the method returns before anything is changed.
    auto xml = tw::core::parseUntrustedStateBlob (data, sizeInBytes);
    if (xml == nullptr)
        return;

    const auto tree = juce::ValueTree::fromXml (*xml);
    // A tree whose type differs from the parameter state's is ignored entirely.
    if (!tree.isValid() || tree.getType() != parameters.state.getType())
        return;

    if (tree.hasProperty (editorScaleId))
    {
        // A non-finite scale keeps the old one.
        const float scale = (float)(double)tree.getProperty (editorScaleId);
        if (std::isfinite (scale))
            editorScale.store (juce::jlimit (0.5f, 2.0f, scale));
    }

    const auto order = tree.hasProperty (fxOrderId) ? FxOrder::fromText (tree.getProperty (fxOrderId).toString())
                                                    : FxOrder::getDefault();
    // A missing fxOrder property resets the order to the default instead of keeping the current
    // one.
    fxOrderWord.exchange (FxOrder::pack (order));

    // The stores are restored while the parameters still hold their values from before the load.
    restoreStoreChildren (tree);

    // The copy keeps the source tree intact; only the copy loses its store children and gains
    // migrated entries.
    auto prepared = tree.createCopy();
    removeStoreChildren (prepared);
    migrateDelayMode (prepared);
    // A parameter the state does not mention keeps its current value. JUCE
    // 7.0.5 would give it a fresh child without a value and reset it to its
    // default, so write the kept value into the tree before handing it over.
    for (auto* parameter : juce::AudioProcessor::getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        // Non-ranged parameters are skipped. The kept value is written in real units through
        // convertFrom0to1, the same form as the other PARAM children.
        if (ranged == nullptr || prepared.getChildWithProperty (idId, ranged->paramID).isValid())
            continue;
        juce::ValueTree child (paramType);
        child.setProperty (idId, ranged->paramID, nullptr);
        child.setProperty (valueId, ranged->convertFrom0to1 (ranged->getValue()), nullptr);
        prepared.appendChild (child, nullptr);
    }

    parameters.replaceState (prepared);
}

void TickwrenAudioProcessor::appendStoreChildren (juce::ValueTree& state)
{
    // A preset child is written only when a preset is loaded, and capture only when it is valid.
    // Genes and Patterns are always written.
    if (loadedPreset.has_value())
        state.appendChild (tw::presets::makePresetStateTree (*loadedPreset), nullptr);

    if (capture.valid)
    {
        juce::ValueTree child ("Capture");
        tw::core::writeCaptureDetails (capture, child);
        child.setProperty ("hit", tw::core::writeStepList (capture.hit), nullptr);
        child.setProperty ("accent", tw::core::writeStepList (capture.accent), nullptr);
        child.setProperty ("ghost", tw::core::writeStepList (capture.ghost), nullptr);
        child.setProperty ("open", tw::core::writeStepList (capture.open), nullptr);
        state.appendChild (child, nullptr);
    }

    juce::ValueTree genes ("Genes");
    genes.setProperty ("data", tw::core::writeGeneStream (getPattern()), nullptr);
    state.appendChild (genes, nullptr);

    // There is no Samples child when there is no pool.
    if (const auto* pool = getPool())
        state.appendChild (tw::core::saveSamplesState (*pool, sampleSettings), nullptr);

    state.appendChild (tw::core::writePatternsTree (slots, sequence), nullptr);
}

void TickwrenAudioProcessor::restoreStoreChildren (const juce::ValueTree& state)
{
    // The loaded preset is reset first, so a state without a Preset child clears it.
    loadedPreset.reset();
    if (const auto child = state.getChildWithName ("Preset"); child.isValid())
        loadedPreset = tw::presets::readPresetStateTree (child, parameters);

    // Always called: a missing child leaves the capture reset and publishes that empty capture.
    restoreCapture (state.getChildWithName ("Capture"));

    if (const auto genes = state.getChildWithName ("Genes"); genes.isValid())
    {
        Pattern restored;
        // Only a stream that reads successfully replaces the pattern. History is then cleared and
        // seeded with the restored pattern.
        if (tw::core::readGeneStream (genes.getProperty ("data").toString(), restored))
        {
            setPattern (restored);
            history.clear();
            history.push (restored);
        }
    }

    if (const auto samples = state.getChildWithName ("Samples"); samples.isValid())
    {
        std::vector<SampleSettings> restored;
        auto pool = tw::core::restoreSamplesState (samples, restored);
        // An unreadable samples state falls back to the built-in kit with empty settings.
        if (pool == nullptr)
        {
            restored.clear();
            pool = SamplePool::createBuiltInKit();
        }
        // Settings are padded with defaults or trimmed to one per sample in the pool.
        restored.resize ((size_t)pool->size());

        // Recorded as a pool change not made by the user, and no user edit is stamped.
        undoHistory.notePoolChange (false);
        processingPending = false;
        sampleSettings = std::move (restored);
        installPool (std::move (pool));
    }

    // Called even when the Patterns child is missing. The default pattern values are passed in,
    // and afterwards no slot counts as current.
    tw::core::readPatternsTree (slots, sequence, state.getChildWithName ("Patterns"), getPatternValues());
    publishSlots();
    status.currentSlot.store (-1);
}

void TickwrenAudioProcessor::restoreCapture (const juce::ValueTree& child)
{
    capture.reset();
    if (child.isValid())
    {
        float hit[32], accent[32], ghost[32], open[32];
        // All four lists must read, or the capture stays reset; a partial capture is never taken
        // over.
        const bool valid =
            tw::core::readStepList (child, "hit", hit) && tw::core::readStepList (child, "accent", accent) &&
            tw::core::readStepList (child, "ghost", ghost) && tw::core::readStepList (child, "open", open);
        if (valid)
        {
            std::copy (std::begin (hit), std::end (hit), std::begin (capture.hit));
            std::copy (std::begin (accent), std::end (accent), std::begin (capture.accent));
            std::copy (std::begin (ghost), std::end (ghost), std::begin (capture.ghost));
            std::copy (std::begin (open), std::end (open), std::begin (capture.open));
            capture.valid = true;
            // The details are read only after the step lists have been accepted.
            tw::core::readCaptureDetails (child, capture);
        }
    }
    publishCapture();
}
