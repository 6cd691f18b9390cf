#include <X11/Xlib.h>

namespace tw::test
{
// A bare virtual X server has no window manager, and JUCE installs its own X
// error handler only for whole applications: without these, the first window
// property JUCE sets ends the process.
void prepareWindowSystem()
{
    XInitThreads();
    XSetErrorHandler ([] (Display*, XErrorEvent*) { return 0; });
}
} // namespace tw::test
