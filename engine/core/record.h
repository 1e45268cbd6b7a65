#pragma once
// The one dynamic value type for records and tables: text-keyed dictionaries
// that keep insertion order, lists, text, whole numbers, reals, booleans and
// null. Copies are deep. Whole numbers and reals stay apart (1 and 1.0).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

// Makes `dst` equal to `src` (of the same kinds, 1 and 1.0 apart), copying
// only the parts that differ: a dictionary with the same keys in the same
// order, and a list of the same length, are gone into member by member, so
// an update of a big record that changed in a few places copies those
// places only (and what stands elsewhere in `dst` stays where it is).
void rec_assign_changed(Record& dst, const Record& src);

// Parses text as JSON without throwing. Reals keep their point ("1.0").
// Takes time linear in the length of the text: a dictionary's keys are
// appended in their order without the ordered map's linear search for each
// one (a dictionary of n keys would cost n²/2 comparisons). A key written
// twice keeps its first place and its last value, as the ordered map does.
std::optional<Record> rec_parse(std::string_view text, std::string* error = nullptr);

// A stretch [begin, end) of a text.
struct TextSpan {
    size_t begin = 0;
    size_t end = 0;
    std::string_view of(std::string_view text) const { return text.substr(begin, end - begin); }
};

// One member of a JSON dictionary found by rec_scan_object: its key, the
// span of its value and, when the value is a list, the span of each element.
struct ScannedMember {
    std::string key;
    TextSpan value;
    std::vector<TextSpan> items;
};

// Checks that `text` is one JSON dictionary that rec_parse accepts (the
// grammar of RFC 8259, strings of valid UTF-8, numbers within the range of
// a real), nested no deeper than `max_depth`, and gives its members in
// order with the spans of their values, without building any record: a
// reader can then parse only the members it needs, each in its own time.
// Nothing, with the reason in `error`, when the text is not such a
// dictionary.
std::optional<std::vector<ScannedMember>> rec_scan_object(std::string_view text, int max_depth,
                                                          std::string* error = nullptr);
// Serialises without throwing; invalid UTF-8 is replaced.
std::string rec_dump(const Record& r, int indent = -1);

} // namespace dl
