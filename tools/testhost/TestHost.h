#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

namespace tw::testhost
{
/** The transport a block sees, as a host's play head reports it. */
struct Transport
{
    bool playing = false;
    double bpm = 120.0;
    double ppq = 0.0;
    bool looping = false;
    double loopStart = 0.0;
    double loopEnd = 0.0;
    bool hasTempo = true;
};

/** One MIDI note event the plug-in wrote, with its absolute sample position. */
struct NoteEvent
{
    juce::int64 samplePosition = 0;
    int note = 0;
    int velocity = 0; // 0 for a note-off
};

/** Loads the Skitterly bundle through JUCE's VST3 hosting and drives it like a
    host: prepare, blocks with a transport, MIDI in and out, parameters by id,
    state, bus layouts. */
class TestHost
{
public:
    TestHost();
    ~TestHost();

    /** The bundle path from the environment (SKITTERLY_VST3). */
    static juce::String bundlePath();

    /** Loads a new instance; returns an error text, empty on success. */
    juce::String load (const juce::String& path = bundlePath());

    juce::AudioPluginInstance& plugin() { return *instance; }
    const juce::PluginDescription& description() const { return desc; }

    void prepare (double sampleRate, int blockSize, int outputChannels = 2);

    /** Renders `numSamples` in blocks of `blockSize`, advancing the transport;
        MIDI input is placed at absolute sample positions. Returns the output. */
    juce::AudioBuffer<float> render (int numSamples, int blockSize, const std::vector<NoteEvent>& midiIn = {});

    /** One block with the current transport (advanced afterwards). */
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi);

    Transport transport;
    std::vector<NoteEvent> midiOut; // everything the plug-in sent since the last clear
    juce::int64 samplesRendered = 0;

    /** The id under which a host sees the parameter with string id `id`. */
    static juce::String vst3IdFor (const juce::String& id);

    juce::AudioProcessorParameter* findParameter (const juce::String& id);
    bool setParameter (const juce::String& id, float normalised);

    juce::MemoryBlock getState();

    /** The plug-in's own state blob inside a host state: the component part
        that JUCE's hosting wraps in its "VST3PluginState" XML. */
    static juce::MemoryBlock componentState (const juce::MemoryBlock& hostState);

    /** The plug-in's state tree as XML (null when it cannot be read). */
    std::unique_ptr<juce::XmlElement> getPluginStateXml();
    void setState (const juce::MemoryBlock& state);

    /** Runs the message loop so the plug-in's timer gets its ticks. */
    static void pumpMessages (int milliseconds);

    // ---- the editor, as a host shows it (needs a display) --------------------------
    /** Opens the plug-in's editor in a top-level window of its own with its
        top left at (x, y) on the screen; false when the plug-in has none. */
    bool openEditor (int x = 40, int y = 40);
    /** Deletes the editor and its window, as a host closing the window does. */
    void closeEditor();
    /** The host's side of the open editor, or null. */
    juce::AudioProcessorEditor* getEditor() const noexcept { return editor.get(); }
    /** Asks the editor for a new size, as a host resizing its window does. */
    void resizeEditor (int width, int height);
    /** Where the editor's top left lies on the screen. */
    juce::Point<int> editorOrigin() const;
    /** Deletes the instance at once (closing the editor first). */
    void unload();

private:
    class PlayHead;
    class EditorWindow;

    std::unique_ptr<juce::AudioPluginInstance> instance;
    std::unique_ptr<PlayHead> playHead;
    juce::PluginDescription desc;
    juce::VST3PluginFormat format;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    std::unique_ptr<EditorWindow> editorWindow;
    double sampleRate = 44100.0;
    int channels = 2;
};
} // namespace tw::testhost
