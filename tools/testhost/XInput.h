#pragma once

// The user's hand on a virtual X server: pointer clicks and key taps through
// the XTEST extension, and pixels read back from the screen. A hosted editor
// belongs to the plug-in's own copy of JUCE, so the host can neither send it
// events through its components nor snapshot it; the X server sees both.
// Kept apart from JUCE's headers (X11's macros clash with its names).

#include <cstdint>
#include <memory>

namespace tw::testhost
{
class XInput
{
public:
    XInput();
    ~XInput();

    /** False when no display or no XTEST extension is there. */
    bool isAvailable() const noexcept;

    /** Presses and releases a pointer button (1 left, 3 right) at a point. */
    void click (int screenX, int screenY, int button = 1);
    /** Taps the key of a lower-case letter or digit, without modifiers. */
    void tapKey (char key);
    /** How many top-level windows are mapped: a popup menu or an alert window
        of the plug-in's adds one. */
    int countShownWindows();
    /** 0xRRGGBB of the screen at that point. */
    std::uint32_t pixel (int screenX, int screenY);
    /** Mean brightness (0..255) of a square of the screen, a cheap sign of
        what is shown there. */
    double brightness (int screenX, int screenY, int size);

private:
    struct Connection;
    std::unique_ptr<Connection> connection;
};

/** What a console program that shows windows must do before JUCE opens its
    own X connection: a bare virtual server has no window manager, and JUCE
    installs its X error handler only for whole applications. */
void prepareXForWindows();
} // namespace tw::testhost
