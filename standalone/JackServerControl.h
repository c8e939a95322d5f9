#pragma once

#include <juce_core/juce_core.h>

/** The one setting of a JACK server that its clients may change: the period. The framework's
    JACK device only reports the server's buffer size; this lets the device panel choose it.
*/
namespace JackServerControl
{
/** The periods offered for a JACK server, besides the one it runs at. */
juce::Array<int> offeredBufferSizes (int currentSize);

/** Asks the running server (JACK_DEFAULT_SERVER, as for every client) for a new period.
    Returns an error text, empty on success. Never starts a server. */
juce::String setBufferSize (int numSamples);

/** While quiet, the JACK library's error and information messages are dropped; otherwise they go
    to the standard error output, as the library's own default sends them. A device that opens
    installs the framework's handler in place of this one. */
void setLibraryMessagesQuiet (bool quiet);
}
