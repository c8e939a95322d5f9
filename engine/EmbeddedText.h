#pragma once

#include <string>

/** Turns embedded text bytes into the string handed to the JSON parser: the bytes are
    decoded as UTF-8 (or UTF-16 after a byte-order mark) and cut at the first zero byte.
*/
std::string embeddedText (const char* data, int size);
