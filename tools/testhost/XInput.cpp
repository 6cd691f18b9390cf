/*
 * Lets a program act on a virtual X server as a user would, through one connection opened at
 * construction: fake pointer and key events go through the XTEST extension, and window counts and
 * pixels are read back from the root window. Clicks and key taps do nothing unless both the
 * display and XTEST are there; the reads need only the display. Each fake event is flushed at once
 * and followed by a short sleep, so motion, press and release reach the receiving program as
 * separate steps.
 */
#include "XInput.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <chrono>
#include <thread>

namespace tw::testhost
{
struct XInput::Connection
{
    Display* display = nullptr;
    bool xtest = false;
};

XInput::XInput() : connection (std::make_unique<Connection>())
{
    connection->display = XOpenDisplay (nullptr);
    if (connection->display != nullptr)
    {
        int event = 0, error = 0, major = 0, minor = 0;
        // Only whether XTEST exists is kept; the event base, error base and version numbers are
        // dropped.
        connection->xtest = XTestQueryExtension (connection->display, &event, &error, &major, &minor) != 0;
    }
}

XInput::~XInput()
{
    if (connection->display != nullptr)
        XCloseDisplay (connection->display);
}

bool XInput::isAvailable() const noexcept
{
    return connection->display != nullptr && connection->xtest;
}

void XInput::click (int screenX, int screenY, int button)
{
    if (!isAvailable())
        return;
    auto* d = connection->display;
    XTestFakeMotionEvent (d, -1, screenX, screenY, CurrentTime);
    XFlush (d);
    std::this_thread::sleep_for (std::chrono::milliseconds (30));
    XTestFakeButtonEvent (d, (unsigned)button, True, CurrentTime);
    XFlush (d);
    std::this_thread::sleep_for (std::chrono::milliseconds (30));
    XTestFakeButtonEvent (d, (unsigned)button, False, CurrentTime);
    XFlush (d);
}

void XInput::tapKey (char key)
{
    if (!isAvailable())
        return;
    auto* d = connection->display;
    const char name[2] = { key, 0 };
    // The one-character string is read as a keysym name, so a lower-case letter or digit maps to
    // its keysym. A code of 0 means the server has no key for it, and then nothing is sent.
    const auto code = XKeysymToKeycode (d, XStringToKeysym (name));
    if (code == 0)
        return;
    XTestFakeKeyEvent (d, code, True, CurrentTime);
    XFlush (d);
    std::this_thread::sleep_for (std::chrono::milliseconds (20));
    XTestFakeKeyEvent (d, code, False, CurrentTime);
    XFlush (d);
}

int XInput::countShownWindows()
{
    if (connection->display == nullptr)
        return 0;
    auto* d = connection->display;
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree (d, DefaultRootWindow (d), &root, &parent, &children, &count) == 0)
        return 0;
    int shown = 0;
    for (unsigned i = 0; i < count; ++i)
    {
        XWindowAttributes attributes;
        // Only viewable children of the root are counted; with no window manager these are the
        // top-level windows.
        if (XGetWindowAttributes (d, children[i], &attributes) != 0 && attributes.map_state == IsViewable)
            ++shown;
    }
    if (children != nullptr)
        XFree (children);
    return shown;
}

std::uint32_t XInput::pixel (int screenX, int screenY)
{
    if (connection->display == nullptr)
        return 0;
    auto* d = connection->display;
    XImage* image = XGetImage (d, DefaultRootWindow (d), screenX, screenY, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr)
        return 0;
    // The mask keeps the low 24 bits, read as 0xRRGGBB.
    const auto value = (std::uint32_t)XGetPixel (image, 0, 0) & 0xffffffu;
    XDestroyImage (image);
    return value;
}

double XInput::brightness (int screenX, int screenY, int size)
{
    if (connection->display == nullptr || size <= 0)
        return 0.0;
    auto* d = connection->display;
    XImage* image = XGetImage (d, DefaultRootWindow (d), screenX, screenY, (unsigned)size, (unsigned)size, AllPlanes, ZPixmap);
    if (image == nullptr)
        return 0.0;
    double sum = 0.0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            const auto p = (std::uint32_t)XGetPixel (image, x, y);
            // Each pixel adds its three 8-bit channels, and the sum is divided by 3 × size². For
            // example, size 2 over pure white sums 4 × 765 = 3060, and 3060 / 12 = 255.
            sum += ((p >> 16) & 0xff) + ((p >> 8) & 0xff) + (p & 0xff);
        }
    XDestroyImage (image);
    return sum / (3.0 * size * size);
}

void prepareXForWindows()
{
    XInitThreads();
    // Returning 0 ignores every X error, where Xlib's default handler would end the process.
    XSetErrorHandler ([] (Display*, XErrorEvent*) { return 0; });
}
} // namespace tw::testhost
