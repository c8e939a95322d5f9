/*
 * Parses a JSON text into three equaliser bands. readEqSettings checks the outer shape and passes
 * each entry of the first element to readEqBand, which pulls three floats through readEqNumber
 * with a running index, then reads filter type and on flag from slots 3 and 4. A missing or
 * mistyped value becomes zero or off on its own, while a wrong band count or a parse error gives
 * back default bands.
 */
#include "EqSettings.h"

#include <algorithm>
#include <cmath>

void readEqNumber (const nlohmann::json& v, int& index, float& out)
{
    const auto i = index;
    // Moves on even when the slot is absent or no number, so a bad value zeroes its own field and
    // the later ones keep their slots.
    index = i + 1;

    if (v.is_array() && i >= 0 && v.size() > (size_t) i && v[(size_t) i].is_number())
        out = v[(size_t) i].get<float>();
    else
        out = 0.0f;
}

void readEqBand (const nlohmann::json& entry, int& entryIndex, EqBandSettings& out)
{
    const auto i = entryIndex;
    entryIndex = i + 1;

    static const nlohmann::json missing;
    const auto& record = (entry.is_array() && i >= 0 && entry.size() > (size_t) i) ? entry[(size_t) i] : missing;

    int element = 0;
    readEqNumber (record, element, out.frequencyHz);
    readEqNumber (record, element, out.q);
    readEqNumber (record, element, out.gainDb);

    const auto has = [&record] (size_t k)
    { return record.is_array() && record.size() > k; };

    // Read as a double and saturated, so that a number beyond the int range is no undefined cast.
    out.filterType = 0;
    if (has (3) && record[3].is_number())
        out.filterType = (int) std::clamp (std::trunc (record[3].get<double>()), -2147483648.0, 2147483647.0);

    out.on = has (4) && record[4].is_boolean() && record[4].get<bool>();
}

std::array<EqBandSettings, 3> readEqSettings (const std::string& text)
{
    std::array<EqBandSettings, 3> bands {};

    try
    {
        const auto doc = nlohmann::json::parse (text);

        if (! doc.is_array() || doc.empty())
            return bands;

        const auto& list = doc[0];
        if (! list.is_array() || list.size() != bands.size())
            return bands;

        for (size_t k = 0; k < bands.size(); ++k)
        {
            int entryIndex = 0;
            readEqBand (list[k], entryIndex, bands[k]);
        }
    }
    catch (...)
    {
        return {};
    }

    return bands;
}
