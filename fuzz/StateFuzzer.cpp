// libFuzzer target: everything the plug-in reads from outside (the host's
// state blob, sound presets, pattern files, fx-chain files, gene streams)
// goes through its reader and, when accepted, into the processor, which then
// renders a few blocks. A crash, a hang, a sanitizer report or audio that is
// not a finite number is a finding.
//
// Input: the first byte picks the reader, the rest is its data.
//   0 host state blob as given          1 XML text in the host's blob wrapper
//   2 sound preset text                 3 pattern file
//   4 fx-chain file                     5 gene stream text
//   6 gene stream bytes
//
//   skitterly_state_fuzzer --write-seeds DIR   writes one valid input per reader

#include "core/TickwrenAudioProcessor.h"
#include "core/presets/FactoryPresets.h"
#include "core/presets/FxChainPresets.h"
#include "core/presets/PresetXml.h"
#include "pattern/memory/GeneStream.h"
#include "pattern/memory/PatternFiles.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
enum Reader : uint8_t
{
    stateBlob,
    stateXml,
    presetText,
    patternFile,
    chainFile,
    geneText,
    geneBytes,
    numReaders
};

class FixedPlayHead : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setIsPlaying (true);
        info.setBpm (128.0);
        info.setPpqPosition (ppq);
        return info;
    }

    double ppq = 0.0;
};

/** One processor for the whole run (making one starts threads and builds the
    kit); every input starts from the same baseline state. */
struct Harness
{
    juce::ScopedJuceInitialiser_GUI juce;
    TickwrenAudioProcessor processor;
    FixedPlayHead head;
    juce::MemoryBlock baseline;
    juce::File scratch = juce::File::getSpecialLocation (juce::File::tempDirectory)
                             .getChildFile ("skitterly-fuzz-" + juce::String (juce::Time::currentTimeMillis())
                                            + "-" + juce::String (juce::Random::getSystemRandom().nextInt()));
    juce::AudioBuffer<float> buffer { 2, 256 };
    juce::MidiBuffer midi;

    Harness()
    {
        scratch.createDirectory();
        processor.setPlayHead (&head);
        processor.prepareToPlay (44100.0, 256);
        midi.ensureSize (2048);
        processor.getStateInformation (baseline);
    }

    ~Harness() { scratch.deleteRecursively(); }

    void render()
    {
        for (int b = 0; b < 4; ++b)
        {
            processor.processBlock (buffer, midi);
            midi.clear();
            for (int c = 0; c < buffer.getNumChannels(); ++c)
                for (int i = 0; i < buffer.getNumSamples(); ++i)
                    if (! std::isfinite (buffer.getSample (c, i)))
                    {
                        std::fprintf (stderr, "non-finite output at channel %d frame %d of block %d\n", c, i, b);
                        std::abort();
                    }
            head.ppq += buffer.getNumSamples() * 128.0 / (60.0 * 44100.0);
        }
        // Let the timer serve what the blocks and the state asked for.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    }
};

Harness* harness = nullptr;

/** The host's blob around arbitrary text: magic, length, text, terminator. */
juce::MemoryBlock wrapAsStateBlob (const uint8_t* data, size_t size)
{
    juce::MemoryOutputStream out;
    out.writeInt (0x21324356); // "VC2!"
    out.writeInt ((int) size + 1);
    out.write (data, size);
    out.writeByte (0);
    return out.getMemoryBlock();
}

void feed (Reader reader, const uint8_t* data, size_t size)
{
    auto& p = harness->processor;
    const auto text = juce::String::fromUTF8 (reinterpret_cast<const char*> (data), (int) size);

    switch (reader)
    {
        case stateBlob:
            p.setStateInformation (data, (int) size);
            break;

        case stateXml:
        {
            const auto blob = wrapAsStateBlob (data, size);
            p.setStateInformation (blob.getData(), (int) blob.getSize());
            break;
        }

        case presetText:
        {
            juce::String error;
            if (const auto preset = tw::presets::parsePreset (text, p.getParameterTree(), error))
                p.loadPreset (*preset);
            break;
        }

        case patternFile:
        {
            const auto file = harness->scratch.getChildFile ("input.twpattern");
            file.replaceWithData (data, size);
            Slot slot;
            slot.values = p.getDefaultPatternValues();
            if (tw::core::readPatternFile (file, slot))
            {
                p.setSlot (0, slot);
                p.recallSlot (0);
            }
            break;
        }

        case chainFile:
        {
            const auto folder = tw::presets::getFxChainFolderIn (harness->scratch);
            folder.getChildFile ("input.xml").replaceWithData (data, size);
            for (const auto& chain : tw::presets::loadUserFxChainsIn (harness->scratch))
                p.applyFxChain (chain.chain);
            break;
        }

        case geneText:
        {
            Pattern pattern;
            if (tw::core::readGeneStream (text, pattern))
                p.setPattern (pattern);
            break;
        }

        case geneBytes:
        {
            Pattern pattern;
            if (tw::core::readGeneStreamBytes (data, size, pattern))
                p.setPattern (pattern);
            break;
        }

        default:
            break;
    }
}

// ---- the seed corpus -------------------------------------------------------------

void writeSeed (const juce::File& folder, const juce::String& name, Reader reader, const void* data, size_t size)
{
    juce::MemoryBlock seed;
    seed.append (&reader, 1);
    seed.append (data, size);
    folder.getChildFile (name).replaceWithData (seed.getData(), seed.getSize());
}

void writeSeed (const juce::File& folder, const juce::String& name, Reader reader, const juce::String& text)
{
    const auto utf8 = text.toRawUTF8();
    writeSeed (folder, name, reader, utf8, std::strlen (utf8));
}

int writeSeeds (const char* path)
{
    const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (path));
    folder.createDirectory();
    auto& p = harness->processor;

    // A state with something in every child: a loaded preset, slots and a sequence.
    const auto presets = tw::presets::getFactoryPresets (2);
    if (! presets.empty())
        p.loadPreset (presets.front());
    p.rollPattern();
    p.saveSlot (0);
    p.saveSlot (5);
    Sequence sequence;
    sequence.count = 2;
    sequence.entries[0] = { 0, 2 };
    sequence.entries[1] = { 5, 1 };
    p.setSequence (sequence);

    juce::MemoryBlock state;
    p.getStateInformation (state);
    writeSeed (folder, "state-blob", stateBlob, state.getData(), state.getSize());
    if (const auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize()))
        writeSeed (folder, "state-xml", stateXml, xml->toString());

    if (! presets.empty())
        writeSeed (folder, "preset", presetText, tw::presets::presetToXml (presets.front()));

    const auto patternPath = harness->scratch.getChildFile ("seed.twpattern");
    if (tw::core::writePatternFile (p.getSlot (0), patternPath))
        writeSeed (folder, "pattern", patternFile, patternPath.loadFileAsString());

    const auto chain = tw::presets::currentFxChain (p.getParameterTree(), p.getFxOrder());
    if (const auto xml = chain.createXml())
        writeSeed (folder, "chain", chainFile, xml->toString());

    const auto pattern = p.getPattern();
    writeSeed (folder, "genes-text", geneText, tw::core::writeGeneStream (pattern));
    const auto bytes = tw::core::writeGeneStreamBytes (pattern);
    writeSeed (folder, "genes-bytes", geneBytes, bytes.getData(), bytes.getSize());

    std::printf ("seed corpus written to %s\n", folder.getFullPathName().toRawUTF8());
    return 0;
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int* argc, char*** argv)
{
    harness = new Harness(); // lives for the whole run

    for (int i = 1; i + 1 < *argc; ++i)
        if (std::strcmp ((*argv)[i], "--write-seeds") == 0)
            std::exit (writeSeeds ((*argv)[i + 1]));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;

    auto& p = harness->processor;
    p.setStateInformation (harness->baseline.getData(), (int) harness->baseline.getSize());
    feed ((Reader) (data[0] % numReaders), data + 1, size - 1);
    harness->render();
    return 0;
}
