#pragma once

#include <jack/jack.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

/** A JACK client that plays a prepared signal into the application's inputs and records its outputs.

    Both happen in the same process callback, frame by frame from the moment playing starts, so a
    recorded frame and the played frame of the same index are one moment on the server's clock.
*/
class JackProbe
{
public:
    JackProbe() = default;
    ~JackProbe();

    /** Opens the client on the named server, retrying until timeoutMs (the server may be starting). */
    bool open (const std::string& serverName, int timeoutMs);

    bool hasPort (const std::string& fullName) const;

    /** Connects probe outputs to the targets' inputs and the targets' outputs to the probe. */
    bool connectTo (const std::string& clientName);

    /** Starts playing the signal on both outputs and recording both inputs for frames samples. */
    void play (const std::vector<float>& signal, size_t frames);
    bool isDone() const { return position.load() >= recordLength.load() && recordLength.load() > 0; }

    /** How many frames of the current recording are in; those frames may be read meanwhile. */
    size_t getFramesRecorded() const { return position.load(); }

    /** Waits until the recording is complete, at most timeoutMs. */
    bool waitUntilDone (int timeoutMs) const;

    double getSampleRate() const { return sampleRate; }
    const std::vector<float>& getRecording (int channel) const { return recorded[channel]; }

    void close();

private:
    static int processCallback (jack_nframes_t frames, void* arg);
    int process (jack_nframes_t frames);

    jack_client_t* client = nullptr;
    jack_port_t* outs[2] = {};
    jack_port_t* ins[2] = {};
    double sampleRate = 0;

    std::vector<float> toPlay;
    std::vector<float> recorded[2];
    std::atomic<size_t> recordLength { 0 };
    std::atomic<size_t> position { 0 };
    std::atomic<bool> running { false };
    std::atomic<uint64_t> cycles { 0 }; // process callbacks completed
};
