#pragma once

#include <juce_core/juce_core.h>

#include <mutex>

/** Lets another thread abort a news request in flight.

    The worker attaches its stream while it uses it and detaches it before destroying it; cancel()
    marks the request as abandoned and cancels the attached stream, if any. Safe from any thread.
*/
class NewsCancellation
{
public:
    NewsCancellation() = default;

    /** Returns false (and attaches nothing) when the request has already been cancelled. */
    bool attach (juce::WebInputStream& stream);
    void detach();

    void cancel();
    bool isCancelled() const;

private:
    mutable std::mutex lock;
    juce::WebInputStream* stream = nullptr;
    bool cancelled = false;

    JUCE_DECLARE_NON_COPYABLE (NewsCancellation)
};
