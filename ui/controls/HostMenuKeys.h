#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tw::ui
{
/** A key listener that takes no key, kept on the editor's top-level window so
    the window passes every key on to the host. */
class HostMenuKeys : public juce::KeyListener
{
public:
    HostMenuKeys() = default;
    ~HostMenuKeys() override { detach(); }

    bool keyPressed (const juce::KeyPress&, juce::Component*) override { return false; }
    bool keyStateChanged (bool, juce::Component*) override { return false; }

    /** Listens to `component` (detaching from any earlier one first). */
    void attachTo (juce::Component& component);
    /** Stops listening to the attached component when it still exists. */
    void detach();

    juce::Component* getAttached() const noexcept { return attached.get(); }

private:
    juce::WeakReference<juce::Component> attached;
};
} // namespace tw::ui
