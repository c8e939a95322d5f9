/*
 * Fetches a window's _NET_WM_STATE list and searches it for three size-holding states, over one
 * lazily opened display connection that all calls share.
 */
#include "WindowManagerState.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdint>
#include <memory>

namespace
{
struct DisplayCloser
{
    void operator() (Display* d) const { XCloseDisplay (d); }
};

/** Opened on first use and kept: one round trip per question, no new connection each time. */
Display* connection()
{
    // A failed open is kept too: the initialiser runs once, so later calls get null without a
    // retry.
    static std::unique_ptr<Display, DisplayCloser> display { XOpenDisplay (nullptr) };
    return display.get();
}
}

bool WindowManagerState::holdsSize (void* nativeWindowHandle)
{
    auto* d = connection();
    const auto window = (::Window) reinterpret_cast<uintptr_t> (nativeWindowHandle);

    if (d == nullptr || window == 0)
        return false;

    // True only looks the name up: None means no client has created it, so no window can carry the
    // property.
    const Atom state = XInternAtom (d, "_NET_WM_STATE", True);

    if (state == None)
        return false;

    const Atom holding[] = { XInternAtom (d, "_NET_WM_STATE_MAXIMIZED_VERT", True),
                             XInternAtom (d, "_NET_WM_STATE_MAXIMIZED_HORZ", True),
                             XInternAtom (d, "_NET_WM_STATE_FULLSCREEN", True) };

    // A window gone meanwhile only raises an X error, which the framework's handler ignores.
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    bool held = false;

    if (XGetWindowProperty (d, window, state, 0, 64, False, XA_ATOM, &type, &format, &count, &remaining, &data) == Success
        && type == XA_ATOM && format == 32 && data != nullptr)
    {
        // Xlib delivers format 32 items as longs, also where those have 64 bits, so they read as
        // Atoms.
        const auto* atoms = reinterpret_cast<const Atom*> (data);

        for (unsigned long i = 0; i < count && ! held; ++i)
            for (const auto atom : holding)
                held = held || (atom != None && atoms[i] == atom);
    }

    // Outside the branch because a property of another type can still return a buffer.
    if (data != nullptr)
        XFree (data);

    return held;
}
