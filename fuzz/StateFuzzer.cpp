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
//   6 gene stream bytes                 7 audio file: its first byte picks the
//                                         extension (wav, aiff, flac, ogg), the
//                                         rest is the file, read as a dropped
//                                         sample, its preview and a loop
//
//   skitterly_state_fuzzer --write-seeds DIR   writes one valid input per reader

#include "core/TickwrenAudioProcessor.h"
#include "core/presets/FactoryPresets.h"
#include "core/presets/FxChainPresets.h"
#include "core/presets/PresetXml.h"
#include "pattern/memory/GeneStream.h"
#include "pattern/memory/PatternFiles.h"
#include "samples/SampleFiles.h"
#include "samples/SamplePool.h"
#include "samples/slicer/LoopFile.h"
#include "tests/samples/CraftedWav.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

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
    audioFile,
    numReaders
};

const char* const audioExtensions[] = { ".wav", ".aiff", ".flac", ".ogg" };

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
    juce::MemoryBlock baseline;     // the start state without its pool
    juce::MemoryBlock baselinePool; // the same with the pool (the built-in kit, slow to rebuild)
    int baselineGeneration = 0;
    juce::File scratch = juce::File::getSpecialLocation (juce::File::tempDirectory)
                             .getChildFile ("skitterly-fuzz-" + juce::String (juce::Time::currentTimeMillis()) + "-" +
                                            juce::String (juce::Random::getSystemRandom().nextInt()));
    juce::AudioBuffer<float> buffer{ 2, 256 };
    juce::MidiBuffer midi;

    Harness()
    {
        scratch.createDirectory();
        processor.setPlayHead (&head);
        processor.prepareToPlay (44100.0, 256);
        midi.ensureSize (2048);
        processor.getStateInformation (baselinePool);
        baseline = withoutChild (baselinePool, "Samples");
        baselineGeneration = processor.getPoolGeneration();
    }

    /** Back to the start state; the pool is rebuilt only when an input changed it. */
    void restoreBaseline()
    {
        if (processor.getPoolGeneration() == baselineGeneration)
        {
            processor.setStateInformation (baseline.getData(), (int)baseline.getSize());
            return;
        }
        processor.setStateInformation (baselinePool.getData(), (int)baselinePool.getSize());
        baselineGeneration = processor.getPoolGeneration();
    }

    static juce::MemoryBlock withoutChild (const juce::MemoryBlock& state, const char* name)
    {
        juce::MemoryBlock result;
        if (auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int)state.getSize()))
        {
            if (auto* child = xml->getChildByName (name))
                xml->removeChildElement (child, true);
            juce::AudioProcessor::copyXmlToBinary (*xml, result);
        }
        return result;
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
                    if (!std::isfinite (buffer.getSample (c, i)))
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
    out.writeInt ((int)size + 1);
    out.write (data, size);
    out.writeByte (0);
    return out.getMemoryBlock();
}

void feed (Reader reader, const uint8_t* data, size_t size)
{
    auto& p = harness->processor;
    const auto text = juce::String::fromUTF8 (reinterpret_cast<const char*> (data), (int)size);

    switch (reader)
    {
        case stateBlob:
            p.setStateInformation (data, (int)size);
            break;

        case stateXml:
        {
            const auto blob = wrapAsStateBlob (data, size);
            p.setStateInformation (blob.getData(), (int)blob.getSize());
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
            slot.values = p.getPatternValues();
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

        case audioFile:
        {
            // Read only: a pool left uninstalled keeps the baseline's pool.
            if (size < 1)
                break;
            const auto file = harness->scratch.getChildFile (
                juce::String ("input") + audioExtensions[data[0] % std::size (audioExtensions)]);
            file.replaceWithData (data + 1, size - 1);
            juce::StringArray messages;
            SamplePool::loadFiles ({ file.getFullPathName() }, p.getFormatManager(), nullptr, messages);
            tw::core::measureFileLengthMs (file, p.getFormatManager());
            tw::core::readLoopFile (file, p.getFormatManager(), 2, true);
            file.deleteFile();
            break;
        }

        case numReaders:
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

/** A short decaying noise burst as a 16-bit mono WAV file (a closed hat). */
bool writeNoiseBurst (const juce::File& file, int frames, uint32_t seed)
{
    juce::AudioBuffer<float> burst (1, frames);
    uint32_t x = seed;
    for (int i = 0; i < frames; ++i)
    {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        const float noise = (float)x / 4294967295.0f * 2.0f - 1.0f;
        burst.setSample (0, i, 0.8f * noise * std::exp (-6.0f * (float)i / (float)frames));
    }

    file.deleteFile();
    std::unique_ptr<juce::OutputStream> stream (file.createOutputStream());
    if (stream == nullptr)
        return false;
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), 44100.0, 1, 16, {}, 0));
    if (writer == nullptr)
        return false;
    stream.release(); // the writer owns it now
    return writer->writeFromAudioSampleBuffer (burst, 0, frames);
}

int writeSeeds (const char* path)
{
    const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (path));
    folder.createDirectory();
    auto& p = harness->processor;

    // A state with something in every child: a loaded preset, slots and a sequence.
    const auto presets = tw::presets::getFactoryPresets (2);
    if (!presets.empty())
        p.loadPreset (presets.front());
    p.rollPattern();
    p.saveSlot (0);
    p.saveSlot (5);
    Sequence sequence;
    sequence.count = 2;
    sequence.entries[0] = { 0, 2 };
    sequence.entries[1] = { 5, 1 };
    p.setSequence (sequence);

    // Most state seeds leave the pool out: restoring the built-in kit
    // resynthesizes it, which would slow every run that keeps the child.
    juce::MemoryBlock withPool;
    p.getStateInformation (withPool);
    writeSeed (folder, "state-blob-pool", stateBlob, withPool.getData(), withPool.getSize());
    const auto state = Harness::withoutChild (withPool, "Samples");
    writeSeed (folder, "state-blob", stateBlob, state.getData(), state.getSize());
    if (const auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int)state.getSize()))
        writeSeed (folder, "state-xml", stateXml, xml->toString());

    writeSeed (folder, "preset", presetText,
               tw::presets::presetToXml (tw::presets::makePresetFromParameters (p.getParameterTree(), 2, "Seed")));
    for (int kind = 0; kind < 2; ++kind)
        if (const auto factory = tw::presets::getFactoryPresets (kind); factory.size() > 1)
            writeSeed (folder, "preset-factory-" + juce::String (kind), presetText,
                       tw::presets::presetToXml (factory[1]));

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

    // A state whose pool holds the user's own samples, audio included.
    juce::StringArray sampleFiles;
    for (int i = 0; i < 2; ++i)
    {
        const auto file = harness->scratch.getChildFile ("hat" + juce::String (i) + ".wav");
        if (writeNoiseBurst (file, 2000 + 3000 * i, (uint32_t)(i + 1)))
            sampleFiles.add (file.getFullPathName());
    }
    p.addSampleFiles (sampleFiles, false, -1, true);
    juce::MemoryBlock withSamples;
    p.getStateInformation (withSamples);
    writeSeed (folder, "state-blob-samples", stateBlob, withSamples.getData(), withSamples.getSize());

    // Audio files as the pool reads them (extension byte 0: ".wav"): plain,
    // and an 8-bit one whose odd data chunk is followed by its sampler chunk
    // without the pad byte.
    const auto writeWavSeed = [&folder] (const juce::String& name, const juce::MemoryBlock& wavBytes)
    {
        juce::MemoryBlock input ("\0", 1);
        input.append (wavBytes.getData(), wavBytes.getSize());
        writeSeed (folder, name, audioFile, input.getData(), input.getSize());
    };
    for (int i = 0; i < 2; ++i)
    {
        juce::MemoryBlock wavBytes;
        if (harness->scratch.getChildFile ("hat" + juce::String (i) + ".wav").loadFileAsData (wavBytes))
            writeWavSeed ("audio-wav-" + juce::String (i), wavBytes);
    }
    writeWavSeed ("audio-wav-unpadded", tw::test::oddDataWav (2425, false, "smpl", 36, tw::test::realSamplerChunk()));

    std::printf ("seed corpus written to %s\n", folder.getFullPathName().toRawUTF8());
    return 0;
}
} // namespace

// libFuzzer's entry points (it declares them nowhere for us).
extern "C" int LLVMFuzzerInitialize (int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);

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

    harness->restoreBaseline();
    feed ((Reader)(data[0] % numReaders), data + 1, size - 1);
    harness->render();
    return 0;
}
