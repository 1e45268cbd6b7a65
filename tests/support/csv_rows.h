#pragma once
// Reads a translation file's rows through the game's own CSV reader, for
// tests that check the texts.

#include <string>
#include <vector>

#include "engine/text/translation.h"

inline bool parse_csv(const std::string& text, std::vector<std::vector<std::string>>& rows) {
    std::vector<dl::CsvRow> parsed;
    if (!dl::parse_csv(text, parsed)) return false;
    rows.clear();
    for (auto& r : parsed)
        rows.push_back(std::move(r.fields));
    return true;
}
