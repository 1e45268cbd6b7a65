#pragma once
// The one dynamic value type for records and tables: text-keyed dictionaries
// that keep insertion order, lists, text, whole numbers, reals, booleans and
// null. Copies are deep. Whole numbers and reals stay apart (1 and 1.0).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace dl {

using Record = nlohmann::ordered_json;

// Reads a whole number that may be stored as a number or as text ("12").
// Reals are truncated toward zero. Anything else gives `fallback`.
int64_t rec_int(const Record& r, int64_t fallback = 0);
// Same for a member of a dictionary; a missing key gives `fallback`.
int64_t rec_int(const Record& r, std::string_view key, int64_t fallback);

// Reads a real that may be stored as a whole number, a real or text.
double rec_real(const Record& r, double fallback = 0.0);
double rec_real(const Record& r, std::string_view key, double fallback);

// Reads text; numbers are written out ("12", "1.5"), anything else gives `fallback`.
std::string rec_str(const Record& r, std::string_view fallback = "");
std::string rec_str(const Record& r, std::string_view key, std::string_view fallback);

bool rec_bool(const Record& r, std::string_view key, bool fallback);

// Member access that never inserts and never throws: null when absent.
const Record& rec_get(const Record& r, std::string_view key);
bool rec_has(const Record& r, std::string_view key);

// Parses text as JSON without throwing. Reals keep their point ("1.0").
std::optional<Record> rec_parse(std::string_view text, std::string* error = nullptr);
// Serialises without throwing; invalid UTF-8 is replaced.
std::string rec_dump(const Record& r, int indent = -1);

} // namespace dl
