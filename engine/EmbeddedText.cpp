#include "EmbeddedText.h"

#include <juce_core/juce_core.h>

std::string embeddedText (const char* data, int size)
{
    if (data == nullptr || size <= 0)
        return {};

    juce::MemoryInputStream stream (data, (size_t) size, false);
    const auto text = stream.readEntireStreamAsString();

    // toStdString stops at the string's terminating zero, which is the first zero byte.
    return text.toStdString();
}
