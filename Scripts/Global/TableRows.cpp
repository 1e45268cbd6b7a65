/*
 * Turns ids into numbers under a strict digit test and finds table rows by id; failure comes back
 * as an empty optional or a null pointer, never as an exception from the parsing.
 */
#include "Scripts/Global/TableRows.h"

#include <charconv>

#include "Scripts/Global/Services.h"
#include "engine/core/log.h"

std::optional<int64_t> id_number(std::string_view id) {
    if (id.empty()) return std::nullopt;
    const char* first = id.data();
    const char* last = id.data() + id.size();
    if (*first == '-' && id.size() == 1) return std::nullopt;
    for (const char* p = (*first == '-') ? first + 1 : first; p != last; ++p)
        if (*p < '0' || *p > '9') return std::nullopt;
    int64_t value = 0;
    // Twenty digits pass the loop yet overflow int64_t; `from_chars` then sets `ec`, so the id
    // gives nothing.
    auto [end, ec] = std::from_chars(first, last, value);
    if (ec != std::errc() || end != last) return std::nullopt;
    return value;
}

const dl::Record* find_table_row(std::string_view tableName, std::string_view id) {
    const dl::Record& t = table(tableName);
    if (t.is_object()) {
        auto it = t.find(id);
        if (it != t.end()) return &*it;
    }
    dl::log::error(dl::str("[DataManager] ", tableName, " 未找到 id: ", id));
    return nullptr;
}
