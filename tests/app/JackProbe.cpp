/*
 * Plays a mono signal on two JACK output ports while recording two input ports at the same sample
 * index, so any delay in the connected client shows up as a lag in the recording. The caller's
 * thread prepares the buffers and polls, while JACK's process thread moves the samples; atomics
 * such as the position and the running flag pass control between them. Calls go in the order open,
 * connectTo, play, waitUntilDone, and play may be repeated before close.
 */
#include "JackProbe.h"

#include <chrono>
#include <cstring>
#include <thread>

JackProbe::~JackProbe()
{
    close();
}

bool JackProbe::open (const std::string& serverName, int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds (timeoutMs);

    while (client == nullptr)
    {
        jack_status_t status {};
        // JackNoStartServer makes this fail until the named server is up, hence the retries;
        // JackUseExactName makes a taken name fail instead of being altered.
        client = jack_client_open ("vexa-probe", (jack_options_t) (JackNoStartServer | JackServerName | JackUseExactName), &status, serverName.c_str());

        if (client == nullptr)
        {
            // Checked only after an attempt, so even a timeout of 0 tries once.
            if (std::chrono::steady_clock::now() > deadline)
                return false;

            std::this_thread::sleep_for (std::chrono::milliseconds (50));
        }
    }

    sampleRate = jack_get_sample_rate (client);

    for (int i = 0; i < 2; ++i)
    {
        const auto n = std::to_string (i + 1);
        outs[i] = jack_port_register (client, ("play_" + n).c_str(), JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
        ins[i] = jack_port_register (client, ("record_" + n).c_str(), JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    }

    // The callback uses both port pairs from its first cycle, so they are registered before
    // activation.
    jack_set_process_callback (client, processCallback, this);
    return jack_activate (client) == 0;
}

bool JackProbe::hasPort (const std::string& fullName) const
{
    return client != nullptr && jack_port_by_name (client, fullName.c_str()) != nullptr;
}

bool JackProbe::connectTo (const std::string& clientName)
{
    bool ok = true;

    for (int i = 0; i < 2; ++i)
    {
        const auto n = std::to_string (i + 1);
        ok = ok && jack_connect (client, jack_port_name (outs[i]), (clientName + ":in_" + n).c_str()) == 0;
        ok = ok && jack_connect (client, (clientName + ":out_" + n).c_str(), jack_port_name (ins[i])) == 0;
    }

    return ok;
}

void JackProbe::play (const std::vector<float>& signal, size_t frames)
{
    // Stops the callback from using the vectors, which are reallocated below.
    running = false;

    // A cycle that began before may still read the old signal: two cycle ends later none does.
    // (A server that has stopped runs no cycles; the wait then ends at its limit.)
    const auto started = cycles.load();

    for (int i = 0; i < 500 && cycles.load() < started + 2; ++i)
        std::this_thread::sleep_for (std::chrono::milliseconds (2));

    toPlay = signal;
    recorded[0].assign (frames, 0.0f);
    recorded[1].assign (frames, 0.0f);
    position = 0;
    recordLength = frames;
    // Set last, so the callback sees the new buffers, position and length together.
    running = true;
}

bool JackProbe::waitUntilDone (int timeoutMs) const
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds (timeoutMs);

    while (! isDone())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;

        std::this_thread::sleep_for (std::chrono::milliseconds (20));
    }

    return true;
}

void JackProbe::close()
{
    if (client != nullptr)
    {
        jack_deactivate (client);
        jack_client_close (client);
        client = nullptr;
    }
}

int JackProbe::processCallback (jack_nframes_t frames, void* arg)
{
    return static_cast<JackProbe*> (arg)->process (frames);
}

int JackProbe::process (jack_nframes_t frames)
{
    float* out[2];
    const float* in[2];

    for (int i = 0; i < 2; ++i)
    {
        out[i] = static_cast<float*> (jack_port_get_buffer (outs[i], frames));
        in[i] = static_cast<const float*> (jack_port_get_buffer (ins[i], frames));
    }

    const size_t pos = position.load();
    const size_t length = recordLength.load();
    const bool active = running.load() && pos < length;

    for (jack_nframes_t f = 0; f < frames; ++f)
    {
        // A signal shorter than the recording is followed by silence, and idle cycles write zeros
        // too, as the output buffers must be filled every cycle.
        const float x = (active && pos + f < toPlay.size()) ? toPlay[pos + f] : 0.0f;
        out[0][f] = x;
        out[1][f] = x;

        if (active && pos + f < length)
        {
            recorded[0][pos + f] = in[0][f];
            recorded[1][pos + f] = in[1][f];
        }
    }

    // Stored after the samples, so a reader that sees the new position finds them recorded. With
    // length 300 and cycles of 256, it goes 0, 256, 300.
    if (active && pos < length)
        position.store (std::min (length, pos + frames));

    cycles.fetch_add (1);
    return 0;
}
