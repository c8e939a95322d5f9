#pragma once

#include <nlohmann/json.hpp>
#include <array>
#include <string>

struct EqBandSettings
{
    float frequencyHz = 0, q = 0, gainDb = 0;
    int filterType = 0;
    bool on = false;
};

void readEqNumber (const nlohmann::json& v, int& index, float& out);
void readEqBand (const nlohmann::json& entry, int& entryIndex, EqBandSettings& out);

/** Reads the three no-cabinet bands; never throws, anything malformed leaves all bands off. */
std::array<EqBandSettings, 3> readEqSettings (const std::string& text);
