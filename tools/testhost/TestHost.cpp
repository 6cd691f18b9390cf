/*
 * Loads a plug-in file through the host's format object and runs it offline block by block. It
 * records the note-ons and note-offs the plug-in emits at absolute sample positions and moves a
 * simulated transport forward by the audio rendered. It can also show the plug-in's editor in a
 * bare top-level window. Calls go in order: load first, then prepare, then render or processBlock;
 * the editor and state calls also need a loaded instance. The play head reads the host's
 * transport, sample rate and rendered-sample count by reference, so it sees every update without
 * being told. unload and the destructor close the editor before the instance is released.
 */
#include "TestHost.h"

namespace tw::testhost
{
// Holds references into its TestHost, so it must not outlive it; load creates it and hands it to
// the instance.
class TestHost::PlayHead : public juce::AudioPlayHead
{
public:
    explicit PlayHead (const Transport& t, const double& rate, const juce::int64& rendered)
        : transport (t), sampleRate (rate), samplesRendered (rendered)
    {
    }

    // Tempo is reported only when the transport has one, and the time signature is always 4/4.
    // Time in seconds comes from the rendered count: 96000 samples at 48000 Hz gives 2.0 s. Loop
    // points are given only while looping.
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        if (transport.hasTempo)
            info.setBpm (transport.bpm);
        info.setTimeSignature (juce::AudioPlayHead::TimeSignature{ 4, 4 });
        info.setIsPlaying (transport.playing);
        info.setPpqPosition (transport.ppq);
        info.setTimeInSamples (samplesRendered);
        info.setTimeInSeconds ((double)samplesRendered / sampleRate);
        info.setIsLooping (transport.looping);
        if (transport.looping)
            info.setLoopPoints (juce::AudioPlayHead::LoopPoints{ transport.loopStart, transport.loopEnd });
        return info;
    }

private:
    const Transport& transport;
    const double& sampleRate;
    const juce::int64& samplesRendered;
};

/** A bare top-level window around the editor that takes the editor's size
    whenever the plug-in changes it. */
class TestHost::EditorWindow : public juce::Component
{
public:
    explicit EditorWindow (juce::Component& content)
    {
        setOpaque (true);
        addAndMakeVisible (content);
        setSize (content.getWidth(), content.getHeight());
    }
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }
    // The editor sits at (0, 0), so its right and bottom edges are its size. An editor resized to
    // 800 x 600 makes the window 800 x 600.
    void childBoundsChanged (juce::Component* child) override
    {
        if (child != nullptr)
            setSize (child->getRight(), child->getBottom());
    }
};

TestHost::TestHost() = default;

TestHost::~TestHost()
{
    unload();
}

// The editor goes first, because closeEditor still calls into the instance. The instance releases
// its resources before it is destroyed.
void TestHost::unload()
{
    closeEditor();
    if (instance != nullptr)
    {
        instance->releaseResources();
        instance.reset();
    }
}

// Returns false when nothing is loaded or the plug-in has no editor, and any open editor is closed
// first. The editor is put at (0, 0) so that the window's size equals the editor's.
bool TestHost::openEditor (int x, int y)
{
    if (instance == nullptr || !instance->hasEditor())
        return false;
    closeEditor();
    editor.reset (instance->createEditorIfNeeded());
    if (editor == nullptr)
        return false;
    editor->setTopLeftPosition (0, 0);
    editorWindow = std::make_unique<EditorWindow> (*editor);
    editorWindow->setTopLeftPosition (x, y);
    editorWindow->addToDesktop (juce::ComponentPeer::windowAppearsOnTaskbar);
    editorWindow->setVisible (true);
    editorWindow->toFront (true);
    return true;
}

void TestHost::closeEditor()
{
    if (editor == nullptr)
        return;
    // JUCE 7.0.5's window embedding (XEmbedComponent) answers each resize of
    // the plug-in's window with a posted call that holds a raw pointer to
    // itself; deleting it with such a call queued makes the call run on freed
    // memory. Let queued calls run first, with the window hidden so that no
    // new resize arrives.
    if (editorWindow != nullptr)
        editorWindow->setVisible (false);
    pumpMessages (60);
    if (editorWindow != nullptr)
        editorWindow->removeChildComponent (editor.get());
    // The editor tells the instance it is going while the instance still lives.
    instance->editorBeingDeleted (editor.get());
    // The editor is destroyed after it has been taken out of the window and before the window
    // goes.
    editor.reset();
    editorWindow.reset();
}

// The window follows through childBoundsChanged.
void TestHost::resizeEditor (int width, int height)
{
    if (editor != nullptr)
        editor->setSize (width, height);
}

// Gives (0, 0) when no editor is open.
juce::Point<int> TestHost::editorOrigin() const
{
    return editor != nullptr ? editor->getScreenPosition() : juce::Point<int>();
}

// Empty when the variable is not set.
juce::String TestHost::bundlePath()
{
    return juce::SystemStats::getEnvironmentVariable ("SKITTERLY_VST3", {});
}

// Uses the first type found in the file. It returns an empty string on success, otherwise a
// message; the instance is created at 44100 Hz with 512-sample blocks until prepare is called.
juce::String TestHost::load (const juce::String& path)
{
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, path);
    if (found.isEmpty())
        return "no plug-in found in " + path;

    desc = *found.getFirst();
    juce::String error;
    instance = format.createInstanceFromDescription (desc, 44100.0, 512, error);
    if (instance == nullptr)
        return error.isEmpty() ? juce::String ("could not create the instance") : error;

    playHead = std::make_unique<PlayHead> (transport, sampleRate, samplesRendered);
    instance->setPlayHead (playHead.get());
    return {};
}

// A rate that is not positive leaves 44100 for the play head's arithmetic. Output bus 0 becomes
// mono for one channel and stereo for any other count.
void TestHost::prepare (double rate, int blockSize, int outputChannels)
{
    sampleRate = rate > 0 ? rate : 44100.0;
    channels = outputChannels;

    auto layout = instance->getBusesLayout();
    if (!layout.outputBuses.isEmpty())
        layout.outputBuses.getReference (0) =
            outputChannels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    instance->setBusesLayout (layout);
    instance->prepareToPlay (rate, blockSize);
}

// After the call the buffer holds the plug-in's MIDI output. Each note is stored at
// samplesRendered plus its offset in the block, and note-offs get velocity 0.
void TestHost::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    instance->processBlock (buffer, midi);

    for (const auto meta : midi)
    {
        const auto m = meta.getMessage();
        if (m.isNoteOn())
            midiOut.push_back ({ samplesRendered + meta.samplePosition, m.getNoteNumber(), m.getVelocity() });
        else if (m.isNoteOff())
            midiOut.push_back ({ samplesRendered + meta.samplePosition, m.getNoteNumber(), 0 });
    }

    const int n = buffer.getNumSamples();
    samplesRendered += n;
    if (transport.playing)
    {
        // Quarter notes advance by n × bpm / (60 × rate): 512 samples at 120 bpm and 48000 Hz
        // advance 0.0213. Reaching the loop end subtracts one loop length, so a 0–4 loop turns
        // 4.01 into 0.01.
        transport.ppq += n * transport.bpm / (60.0 * sampleRate);
        if (transport.looping && transport.loopEnd > transport.loopStart && transport.ppq >= transport.loopEnd)
            transport.ppq -= transport.loopEnd - transport.loopStart;
    }
}

// MIDI positions are absolute sample counts since load, not offsets from this call's start. The
// output has the prepared channel count, while the working block has at least as many channels as
// the plug-in writes; only the first channels are copied out.
juce::AudioBuffer<float> TestHost::render (int numSamples, int blockSize, const std::vector<NoteEvent>& midiIn)
{
    juce::AudioBuffer<float> out (channels, numSamples);
    out.clear();
    juce::AudioBuffer<float> block (juce::jmax (channels, instance->getTotalNumOutputChannels()),
                                    juce::jmax (1, blockSize));

    for (int done = 0; done < numSamples;)
    {
        const int n = juce::jmin (blockSize, numSamples - done);
        // The last block may be shorter; avoidReallocating keeps the buffer's memory.
        block.setSize (block.getNumChannels(), n, false, false, true);
        block.clear();

        juce::MidiBuffer midi;
        for (const auto& e : midiIn)
        {
            // An event at sample 1000 with 512-sample blocks falls in the second block, at offset
            // 488. An event with velocity 0 is sent as a note-off.
            const auto offset = e.samplePosition - samplesRendered;
            if (offset >= 0 && offset < n)
                midi.addEvent (e.velocity > 0 ? juce::MidiMessage::noteOn (1, e.note, (juce::uint8)e.velocity)
                                              : juce::MidiMessage::noteOff (1, e.note),
                               (int)offset);
        }

        processBlock (block, midi);
        for (int c = 0; c < channels; ++c)
            out.copyFrom (c, done, block, c, 0, n);
        done += n;
    }
    return out;
}

juce::String TestHost::vst3IdFor (const juce::String& id)
{
    // JUCE's VST3 client publishes each parameter under the 31-bit hash of its
    // string id; the hosting side shows that number as the parameter's id.
    const auto hash = (juce::uint32)id.hashCode() & 0x7fffffffu;
    return juce::String (hash);
}

// Searches every parameter that carries an id and compares it with the hashed form of the given
// id. Returns nullptr when none matches.
juce::AudioProcessorParameter* TestHost::findParameter (const juce::String& id)
{
    const auto wanted = vst3IdFor (id);
    for (auto* p : instance->getParameters())
        if (auto* withId = dynamic_cast<juce::HostedAudioProcessorParameter*> (p))
            if (withId->getParameterID() == wanted)
                return p;
    return nullptr;
}

// Returns false for an unknown id. The value is normalised, from 0 to 1.
bool TestHost::setParameter (const juce::String& id, float normalised)
{
    if (auto* p = findParameter (id))
    {
        p->setValueNotifyingHost (normalised);
        return true;
    }
    return false;
}

juce::MemoryBlock TestHost::getState()
{
    juce::MemoryBlock block;
    instance->getStateInformation (block);
    return block;
}

// The host state is binary XML whose IComponent child holds the plug-in's own state in base64. The
// result is empty when the blob is not such XML or has no such child.
juce::MemoryBlock TestHost::componentState (const juce::MemoryBlock& hostState)
{
    juce::MemoryBlock component;
    if (auto wrapper = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int)hostState.getSize()))
        if (auto* part = wrapper->getChildByName ("IComponent"))
            component.fromBase64Encoding (part->getAllSubText());
    return component;
}

// Null when the plug-in's own state is not JUCE binary XML.
std::unique_ptr<juce::XmlElement> TestHost::getPluginStateXml()
{
    const auto component = componentState (getState());
    return juce::AudioProcessor::getXmlFromBinary (component.getData(), (int)component.getSize());
}

void TestHost::setState (const juce::MemoryBlock& state)
{
    instance->setStateInformation (state.getData(), (int)state.getSize());
}

// Runs the message loop on the calling thread, which must be the message thread, for the given
// number of milliseconds.
void TestHost::pumpMessages (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}
} // namespace tw::testhost
