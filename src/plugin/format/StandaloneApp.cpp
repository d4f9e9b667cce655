// Entry point of the standalone app: without a display it says so and exits cleanly, where the
// windowing layer would otherwise fail deep inside start-up.
#include <juce_events/juce_events.h>

#include <cstdio>
#include <cstdlib>

#if JUCE_LINUX || JUCE_BSD
#include <dlfcn.h>
#endif

// Set as the factory below, before JUCE's main runs and creates the application.
juce::JUCEApplicationBase* juce_CreateApplication();

namespace
{
bool displayAvailable()
{
#if JUCE_LINUX || JUCE_BSD
    const char* name = std::getenv ("DISPLAY");
    // An unset or empty DISPLAY counts as no display, without loading any library.
    if (name == nullptr || *name == '\0')
        return false;

    // libX11 is loaded at run time, so this probe needs no link to it; a missing library counts as
    // no display.
    void* x11 = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
    if (x11 == nullptr)
        return false;

    using OpenDisplay = void* (*) (const char*);
    using CloseDisplay = int (*) (void*);
    auto open = reinterpret_cast<OpenDisplay> (dlsym (x11, "XOpenDisplay"));
    auto close = reinterpret_cast<CloseDisplay> (dlsym (x11, "XCloseDisplay"));
    // A null name makes XOpenDisplay use DISPLAY. The connection serves only as a test and is
    // closed at once.
    void* display = open != nullptr ? open (nullptr) : nullptr;
    if (display != nullptr && close != nullptr)
        close (display);
    dlclose (x11);
    return display != nullptr;
#else
    // On other platforms the windowing layer is trusted to start.
    return true;
#endif
}
} // namespace

int main (int argc, char* argv[])
{
    if (! displayAvailable())
    {
        std::fprintf (stderr,
                      "Velmora: no display available; the standalone app needs a graphical session "
                      "(check DISPLAY). Load the VST3 or LV2 plug-in in a host, or use velmora-render.\n");
        // Exits with status 1 before any JUCE start-up has run.
        return 1;
    }

    juce::JUCEApplicationBase::createInstance = &juce_CreateApplication;
    return juce::JUCEApplicationBase::main (argc, (const char**) argv);
}
