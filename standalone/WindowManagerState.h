#pragma once

/** What the X window manager says about a top-level window, read from the window's
    _NET_WM_STATE property over a connection of our own (the framework keeps its own private).
    Message thread only.
*/
class WindowManagerState
{
public:
    /** True while the window manager holds the window's size: maximized (either way) or full
        screen. False when it cannot be told (no display, no window, no such property). */
    static bool holdsSize (void* nativeWindowHandle);
};
