#pragma once

/** Marks a function that runs on the audio device thread. It, and everything it calls, allocates
    no memory, takes no lock, waits for nothing, logs nothing and does no file or network work;
    it shares data with other threads only through atomics and the hand-overs its class names.
    The mark compiles to nothing: it shows the reader (and grep) where these rules apply.
*/
#define VEXA_AUDIO_THREAD
