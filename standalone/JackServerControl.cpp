/*
 * Loads the JACK client library at run time and uses it to list buffer sizes, change the server's
 * buffer size and silence the library's messages. The function pointers are looked up once, on
 * first use, and shared by the calls that need the library. A size change opens a short-lived
 * client, makes the request and closes the client again. The quiet flag is atomic because the
 * message handler reads it from whichever thread the library calls it on.
 */
#include "JackServerControl.h"

#include <atomic>
#include <cstdio>
#include <dlfcn.h>

namespace JackServerControl
{
namespace
{
    // The library is reached the way the framework reaches it, so nothing links against it.
    struct Library
    {
        using ClientOpen = void* (*) (const char*, int, int*, ...);
        using ClientClose = int (*) (void*);
        using SetBufferSize = int (*) (void*, juce::uint32);
        using MessageHandler = void (*) (const char*);
        using SetMessageHandler = void (*) (MessageHandler);

        Library()
        {
            handle = dlopen ("libjack.so.0", RTLD_LAZY);

            if (handle == nullptr)
                handle = dlopen ("libjack.so", RTLD_LAZY);

            // On Linux a null handle makes dlsym search the libraries already loaded, so the
            // lookups wait for a successful dlopen.
            if (handle != nullptr)
            {
                open = reinterpret_cast<ClientOpen> (dlsym (handle, "jack_client_open"));
                close = reinterpret_cast<ClientClose> (dlsym (handle, "jack_client_close"));
                setSize = reinterpret_cast<SetBufferSize> (dlsym (handle, "jack_set_buffer_size"));
                setErrorHandler = reinterpret_cast<SetMessageHandler> (dlsym (handle, "jack_set_error_function"));
                setInfoHandler = reinterpret_cast<SetMessageHandler> (dlsym (handle, "jack_set_info_function"));
            }
        }

        // The two message handler setters are left out: without them the size can still be
        // changed, and their caller checks each for null.
        bool isUsable() const { return open != nullptr && close != nullptr && setSize != nullptr; }

        void* handle = nullptr;
        ClientOpen open = nullptr;
        ClientClose close = nullptr;
        SetBufferSize setSize = nullptr;
        SetMessageHandler setErrorHandler = nullptr;
        SetMessageHandler setInfoHandler = nullptr;
    };

    const Library& library()
    {
        // Built once, so a failed load is remembered until the program ends. The handle is never
        // closed, which keeps the pointers valid.
        static const Library jack;
        return jack;
    }

    // The library calls its handlers from its own threads too.
    std::atomic<bool> messagesQuiet { false };

    void passMessageOn (const char* message)
    {
        if (! messagesQuiet.load())
            std::fprintf (stderr, "%s\n", message);
    }

    constexpr int noStartServer = 0x01; // JackNoStartServer
} // namespace

juce::Array<int> offeredBufferSizes (int currentSize)
{
    juce::Array<int> sizes;

    for (int n = 16; n <= 4096; n *= 2)
        sizes.add (n);

    // A current size of 1000 ends up between 512 and 1024 after the sort; 256 adds nothing, and 0
    // or less is skipped.
    if (currentSize > 0)
        sizes.addIfNotAlreadyThere (currentSize);

    sizes.sort();
    return sizes;
}

juce::String setBufferSize (int numSamples)
{
    const auto& jack = library();

    if (! jack.isUsable())
        return "The JACK library could not be loaded.";

    int status = 0;
    auto* client = jack.open ("Torvane - Vexa settings", noStartServer, &status);

    if (client == nullptr)
        return "The JACK server could not be reached.";

    const auto result = jack.setSize (client, (juce::uint32) numSamples);
    // Closed before the result is looked at, so a refusal leaves no client behind.
    jack.close (client);

    return result == 0 ? juce::String() : "The JACK server refused a buffer size of " + juce::String (numSamples) + " samples.";
}

void setLibraryMessagesQuiet (bool quiet)
{
    // Set before the handlers are installed, so their first message already follows the new state.
    messagesQuiet.store (quiet);

    const auto& jack = library();

    if (jack.setErrorHandler != nullptr)
        jack.setErrorHandler (passMessageOn);

    if (jack.setInfoHandler != nullptr)
        jack.setInfoHandler (passMessageOn);
}
} // namespace JackServerControl
