#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

/** The processor state as the application stores it, read and written here without the
    application's code: the settings' text form of a byte block, and the binary XML chunk
    ("VC2!", length, XML text, zero byte) holding the "PARAMETERS" tree.
*/
namespace StateChunk
{
/** Text "<n>.<chars>" to bytes; nullopt unless the text is well formed. */
std::optional<std::vector<uint8_t>> decodeText (const std::string& text);
std::string encodeText (const std::vector<uint8_t>& bytes);

struct State
{
    std::map<std::string, double> params;
    std::map<std::string, std::string> rootAttributes;
};

/** Bytes of a chunk to its parameters and root attributes; nullopt when it is no valid chunk. */
std::optional<State> readChunk (const std::vector<uint8_t>& bytes);

/** The state the application stored in its settings (key "filterState"); nullopt when there is
    none or it is damaged. */
std::optional<State> fromSettings (const std::map<std::string, std::string>& settings);

/** A chunk with the given parameter values and the processor's three root attributes. */
std::vector<uint8_t> makeChunk (const std::map<std::string, double>& params, int uiWidth = 1000, bool monoOn = true, bool tunerMuteOn = false);
}
