/*
 * Guards the stream pointer and a cancelled flag that is never reset with one mutex: a cancel
 * before attach() makes attach() refuse, and a later one reaches the stream while detach() has to
 * wait.
 */
#include "NewsCancellation.h"

bool NewsCancellation::attach (juce::WebInputStream& streamToAttach)
{
    const std::lock_guard<std::mutex> guard (lock);

    if (cancelled)
        return false;

    stream = &streamToAttach;
    return true;
}

void NewsCancellation::detach()
{
    const std::lock_guard<std::mutex> guard (lock);
    stream = nullptr;
}

void NewsCancellation::cancel()
{
    // Held while cancelling, so the worker cannot destroy the stream underneath us.
    const std::lock_guard<std::mutex> guard (lock);
    cancelled = true;

    if (stream != nullptr)
        stream->cancel();
}

bool NewsCancellation::isCancelled() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return cancelled;
}
